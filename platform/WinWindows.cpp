#include "platform/WinWindows.h"

#include "platform/TempFolder.h"
#include "platform/WorkerThread.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QHash>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QStandardPaths>
#include <QThread>
#include <QWidget>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>

struct TWindowHandle {
    QString className;
};

namespace {

constexpr int kConnectTimeoutMs = 5000;
// The whole exchange with another program's window: connecting, the
// request and the reply.
constexpr int kRequestTimeoutMs = 10000;

// Class names become file names: only letters, digits and the underscore.
bool IsValidClassName(const QString& name)
{
    if (name.isEmpty() || name.size() > 64)
        return false;
    for (QChar c : name)
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != u'_')
            return false;
    return true;
}

// The peer of a connection must be this same user: the client that a
// window serves, and the program that serves a socket a client connects to.
bool PeerIsSameUser(const QLocalSocket* socket)
{
    ucred credentials{};
    socklen_t length = sizeof credentials;
    if (::getsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0)
        return false;
    return credentials.uid == ::getuid();
}

// Why the folder is no private folder of this user; empty when it is one:
// a real folder (not a link to one) that the user owns and may use, and
// that nobody else may even look into.
QString FolderFault(const QString& folder)
{
    struct stat st{};
    if (::lstat(QFile::encodeName(folder).constData(), &st) != 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    if (S_ISLNK(st.st_mode))
        return QStringLiteral("jest dowiązaniem");
    if (!S_ISDIR(st.st_mode))
        return QStringLiteral("nie jest folderem");
    if (st.st_uid != ::getuid())
        return QStringLiteral("należy do innego użytkownika");
    if ((st.st_mode & 077) != 0 || (st.st_mode & 0700) != 0700)
        return QStringLiteral("ma prawa dostępu %1 zamiast 700").arg(st.st_mode & 0777, 3, 8, QLatin1Char('0'));
    return QString();
}

// Makes the folder with mode 0700 unless it exists; the fault of what is
// there then (FolderFault).
QString MakePrivateFolder(const QString& folder)
{
    if (::mkdir(QFile::encodeName(folder).constData(), 0700) != 0 && errno != EEXIST)
        return QString::fromLocal8Bit(std::strerror(errno));
    return FolderFault(folder);
}

// A window's name is held by the program that holds the lock on the file
// "<class name>.lock" beside the window's socket, for as long as that
// program lives, stopped or not; the system releases the lock of a
// program that ends in any way. So two programs that start at once cannot
// both take the name, and a socket without a holder is a dead program's.
QString LockPath(const QString& socketPath) { return socketPath + QStringLiteral(".lock"); }

// The lock on the name, held through the returned descriptor; -1 when
// another program holds it or the lock file cannot be opened.
int TakeNameLock(const QString& socketPath)
{
    const int fd = ::open(QFile::encodeName(LockPath(socketPath)).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return -1;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Removes the socket of a program that died, unless a program holds the
// name (one that has just taken it and is about to listen).
void RemoveStaleSocket(const QString& socketPath)
{
    const int lock = TakeNameLock(socketPath);
    if (lock < 0)
        return;
    QLocalServer::removeServer(socketPath);
    ::close(lock);
}

// Whether the client of a connection has closed its end: it gave up waiting
// for the answer (this program was stopped or busy past its deadline).
bool PeerHasHungUp(const QLocalSocket* socket)
{
    if (socket->state() != QLocalSocket::ConnectedState || socket->socketDescriptor() < 0)
        return true;
    pollfd p{int(socket->socketDescriptor()), POLLRDHUP, 0};
    return ::poll(&p, 1, 0) > 0 && (p.revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0;
}

// Tells once per program run why the windows cannot be registered.
void ReportFolderFault(const QString& folder, const QString& fault)
{
    static std::mutex mutex;
    static QString reported;
    const QString message = QStringLiteral("Okna programów nie będą rozpoznawane: folder %1 %2.").arg(folder, fault);
    const std::lock_guard<std::mutex> lock(mutex);
    if (message == reported)
        return;
    reported = message;
    std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
}

} // namespace

namespace WindowMessages {

TLine TakeLine(const QByteArray& received, qsizetype limit, QByteArray* line)
{
    const qsizetype end = received.indexOf('\n');
    if (end < 0 || end > limit)
        return received.size() > limit ? TLine::TooLong : TLine::Incomplete;
    if (line)
        *line = received.left(end);
    return TLine::Complete;
}

QByteArray Handle(QWidget* window, const QByteArray& request)
{
    if (!window)
        return "0";
    if (request == "title")
        return window->windowTitle().toUtf8();
    if (request == "activate") {
        // Brought to the front as it is: a minimised window stays minimised.
        window->raise();
        window->activateWindow();
        return "1";
    }
    if (request == "close") {
        window->close();
        return "1";
    }
    if (request == "minimize") {
        window->showMinimized();
        return "1";
    }
    if (request == "restore") {
        if (window->isMinimized())
            window->showNormal();
        return "1";
    }
    return "0";
}

} // namespace WindowMessages

namespace {

using WindowMessages::Handle;
using WindowMessages::TakeLine;
using WindowMessages::TLine;

// One registered window and its listening socket.
class TWindowListener : public QObject {
public:
    TWindowListener(QWidget* window, const QString& className) : QObject(window), FWindow(window)
    {
        FServer.setSocketOptions(QLocalServer::UserAccessOption);
        QObject::connect(&FServer, &QLocalServer::newConnection, this, [this] { Accept(); });
        FClassName = className;
    }
    ~TWindowListener() override
    {
        // The socket goes before the name is given up.
        FServer.close();
        if (FNameLock >= 0)
            ::close(FNameLock);
        if (FListening)
            Registered().remove(FClassName);
    }

    // False when a live program holds the name (FindWindowA finds its window)
    // or the socket cannot be made.
    bool Listen()
    {
        const QString folder = WindowSocketFolder();
        if (folder.isEmpty())
            return false;
        const QString path = folder + u'/' + FClassName;
        FNameLock = TakeNameLock(path);
        if (FNameLock < 0)
            return false;
        // What is left there is the socket of a program that died. Qt's
        // server would replace it anyway; only the holder of the name may.
        QLocalServer::removeServer(path);
        FListening = FServer.listen(path);
        return FListening;
    }

    static QHash<QString, QPointer<QWidget>>& Registered()
    {
        static QHash<QString, QPointer<QWidget>> windows;
        return windows;
    }

private:
    void Accept()
    {
        while (QLocalSocket* socket = FServer.nextPendingConnection()) {
            socket->setParent(this);
            if (!PeerIsSameUser(socket)) {
                socket->abort();
                socket->deleteLater();
                continue;
            }
            QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            QObject::connect(socket, &QLocalSocket::readyRead, this, [this, socket] { Serve(socket); });
            if (socket->bytesAvailable())
                Serve(socket);
        }
    }

    void Serve(QLocalSocket* socket)
    {
        QByteArray request;
        switch (TakeLine(socket->peek(WindowMessages::MaxRequest + 1), WindowMessages::MaxRequest, &request)) {
        case TLine::Incomplete: return;
        case TLine::TooLong: socket->abort(); return;
        case TLine::Complete: break;
        }
        // A request whose sender has stopped waiting is not carried out:
        // the sender counted it as unanswered and will ask again if need be.
        if (PeerHasHungUp(socket)) {
            socket->abort();
            return;
        }
        const QByteArray reply = Handle(FWindow, request.trimmed()) + '\n';
        socket->write(reply);
        socket->flush();
        // What did not fit goes out in the background; then the socket closes.
        socket->disconnectFromServer();
    }

    QLocalServer FServer;
    QPointer<QWidget> FWindow;
    QString FClassName;
    int FNameLock = -1;
    bool FListening = false;
};

HWND HandleFor(const QString& className)
{
    static std::mutex mutex;
    const std::lock_guard<std::mutex> lock(mutex);
    static QHash<QString, std::shared_ptr<TWindowHandle>> handles;
    auto& handle = handles[className];
    if (!handle)
        handle = std::make_shared<TWindowHandle>(TWindowHandle{className});
    return handle.get();
}

// The exchange with the program that serves the socket; any thread.
std::optional<QByteArray> Exchange(const QString& path, const QByteArray& request)
{
    // One deadline for the whole exchange: a program that accepted the
    // connection and then stopped (a stopped process) holds nobody up.
    const QDeadlineTimer deadline(kRequestTimeoutMs);
    auto remaining = [&] { return int(qMax<qint64>(deadline.remainingTime(), 0)); };
    QLocalSocket socket;
    socket.connectToServer(path);
    if (!socket.waitForConnected(qMin(kConnectTimeoutMs, remaining()))) {
        if (socket.error() == QLocalSocket::ConnectionRefusedError)
            RemoveStaleSocket(path);
        return std::nullopt;
    }
    // A socket that another user serves is no window of this user.
    if (!PeerIsSameUser(&socket))
        return std::nullopt;
    if (request.isEmpty())
        return QByteArray();
    socket.write(request + '\n');
    socket.flush();
    while (socket.bytesToWrite() > 0) {
        if (deadline.hasExpired() ||
            (!socket.waitForBytesWritten(remaining()) && socket.state() != QLocalSocket::ConnectedState))
            return std::nullopt;
    }
    // The answer comes once the target's GUI thread has handled it.
    QByteArray reply;
    for (;;) {
        switch (TakeLine(socket.peek(WindowMessages::MaxReply + 1), WindowMessages::MaxReply, &reply)) {
        case TLine::Complete: return reply;
        case TLine::TooLong: return std::nullopt;
        case TLine::Incomplete: break;
        }
        if (deadline.hasExpired() || socket.state() != QLocalSocket::ConnectedState)
            return std::nullopt;
        socket.waitForReadyRead(remaining());
    }
}

// Sends one request to the window's program and waits for the answer; a
// null result when the window is not there (any more) or gave no answer
// within the time limit.
std::optional<QByteArray> Request(HWND window, const QByteArray& request)
{
    if (!window)
        return std::nullopt;
    const QCoreApplication* app = QCoreApplication::instance();
    if (app && QThread::currentThread() == app->thread()) {
        // A window of this very process is served at once, as a window
        // procedure would be.
        const auto& own = TWindowListener::Registered();
        if (auto it = own.constFind(window->className); it != own.constEnd() && *it)
            return Handle(*it, request);
    }
    const QString folder = WindowSocketFolder();
    if (folder.isEmpty())
        return std::nullopt;
    const QString path = folder + u'/' + window->className;
    // The GUI thread keeps painting and serving while a program that is
    // stopped or hangs lets the request wait for its deadline.
    std::optional<QByteArray> reply;
    RunOnWorkerThread([&] { reply = Exchange(path, request); });
    return reply;
}

} // namespace

QString WindowSocketFolder()
{
    QString base;
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        // Qt refuses a runtime folder that is not the user's own.
        base = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
        if (base.isEmpty()) {
            ReportFolderFault(qEnvironmentVariable("XDG_RUNTIME_DIR"), QStringLiteral("nie nadaje się do użytku"));
            return QString();
        }
    } else {
        // Without a runtime folder of the session, one of our own in the
        // shared temporary folder, where another user may have been first.
        base = TempFolder() + QStringLiteral("/runtime-") + QString::number(::getuid());
        if (const QString fault = MakePrivateFolder(base); !fault.isEmpty()) {
            ReportFolderFault(base, fault);
            return QString();
        }
    }
    const QString folder = base + QStringLiteral("/pz-windows");
    if (const QString fault = MakePrivateFolder(folder); !fault.isEmpty()) {
        ReportFolderFault(folder, fault);
        return QString();
    }
    return folder;
}

bool RegisterWindowClass(QWidget* window, const QString& className)
{
    if (!window || !IsValidClassName(className))
        return false;
    if (WindowSocketFolder().isEmpty())
        return false;
    auto* listener = new TWindowListener(window, className);
    if (!listener->Listen()) {
        delete listener;
        return false;
    }
    TWindowListener::Registered().insert(className, window);
    return true;
}

HWND FindWindowA(const char* className, const char* windowName)
{
    const QString name = QString::fromUtf8(className ? className : "");
    if (!IsValidClassName(name))
        return nullptr;
    HWND handle = HandleFor(name);
    if (!windowName)
        return Request(handle, QByteArray()) ? handle : nullptr;
    const auto title = Request(handle, "title");
    return title && QString::fromUtf8(*title) == QString::fromUtf8(windowName) ? handle : nullptr;
}

BOOL SetForegroundWindow(HWND window)
{
    const auto reply = Request(window, "activate");
    return reply && *reply == "1" ? TRUE : FALSE;
}

LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM /*lParam*/)
{
    if (message != WM_SYSCOMMAND)
        return 0;
    QByteArray request;
    switch (wParam & 0xFFF0) {
    case SC_CLOSE: request = "close"; break;
    case SC_MINIMIZE: request = "minimize"; break;
    case SC_RESTORE: request = "restore"; break;
    default: return 0;
    }
    Request(window, request);
    return 0;
}

int GetWindowTextW(HWND window, char16_t* buffer, int maxCount)
{
    if (!buffer || maxCount <= 0)
        return 0;
    const auto title = Request(window, "title");
    const QString text = title ? QString::fromUtf8(*title) : QString();
    const int n = int(std::min<qsizetype>(text.size(), maxCount - 1));
    std::copy_n(reinterpret_cast<const char16_t*>(text.utf16()), n, buffer);
    buffer[n] = 0;
    return n;
}
