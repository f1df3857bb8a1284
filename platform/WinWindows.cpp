#include "platform/WinWindows.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QHash>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QStandardPaths>
#include <QWidget>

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
        FServer.close();
        Registered().remove(FClassName);
    }

    bool Listen()
    {
        const QString folder = WindowSocketFolder();
        if (folder.isEmpty())
            return false;
        const QString path = folder + u'/' + FClassName;
        if (FServer.listen(path))
            return true;
        if (FServer.serverError() != QAbstractSocket::AddressInUseError)
            return false;
        // The name is taken: by a live window, or by a program that died.
        QLocalSocket probe;
        probe.connectToServer(path);
        if (probe.waitForConnected(kConnectTimeoutMs))
            return false;
        QLocalServer::removeServer(path);
        return FServer.listen(path);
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
        const QByteArray reply = Handle(FWindow, request.trimmed()) + '\n';
        socket->write(reply);
        socket->flush();
        socket->waitForBytesWritten(kRequestTimeoutMs);
        socket->disconnectFromServer();
    }

    QLocalServer FServer;
    QPointer<QWidget> FWindow;
    QString FClassName;
};

HWND HandleFor(const QString& className)
{
    static QHash<QString, std::shared_ptr<TWindowHandle>> handles;
    auto& handle = handles[className];
    if (!handle)
        handle = std::make_shared<TWindowHandle>(TWindowHandle{className});
    return handle.get();
}

// Sends one request to the window's program and waits for the answer; a
// null result when the window is not there (any more).
std::optional<QByteArray> Request(HWND window, const QByteArray& request)
{
    if (!window)
        return std::nullopt;
    // A window of this very process is served at once, as a window
    // procedure would be.
    const auto& own = TWindowListener::Registered();
    if (auto it = own.constFind(window->className); it != own.constEnd() && *it)
        return Handle(*it, request);

    const QString folder = WindowSocketFolder();
    if (folder.isEmpty())
        return std::nullopt;
    const QString path = folder + u'/' + window->className;
    // One deadline for the whole exchange: a program that accepted the
    // connection and then stopped (a stopped process) holds nobody up.
    const QDeadlineTimer deadline(kRequestTimeoutMs);
    auto remaining = [&] { return int(qMax<qint64>(deadline.remainingTime(), 0)); };
    QLocalSocket socket;
    socket.connectToServer(path);
    if (!socket.waitForConnected(qMin(kConnectTimeoutMs, remaining()))) {
        if (socket.error() == QLocalSocket::ConnectionRefusedError)
            QLocalServer::removeServer(path); // a program that died left it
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
        base = QDir::tempPath() + QStringLiteral("/runtime-") + QString::number(::getuid());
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
