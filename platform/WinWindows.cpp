#include "platform/WinWindows.h"

#include "platform/TempFolder.h"
#include "platform/WorkerThread.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QHash>
#include <QLocalSocket>
#include <QPointer>
#include <QScopeGuard>
#include <QSocketNotifier>
#include <QThread>
#include <QWidget>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>

struct TWindowHandle {
    QString className;
    int copy;
};

namespace {

// The whole exchange with another program's window: the request and the
// reply (connecting takes no time: a full queue counts as no answer).
constexpr int kRequestTimeoutMs = 10000;
// Connections a window's socket queues while its program does not take them.
constexpr int kBacklog = 16;

// Class names go into socket names: only letters, digits and the underscore.
bool IsValidClassName(const QString& name)
{
    if (name.isEmpty() || name.size() > 64)
        return false;
    for (QChar c : name)
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != u'_')
            return false;
    return true;
}

// The address of a name in the abstract namespace and its length.
socklen_t AbstractAddress(const QByteArray& name, sockaddr_un* address)
{
    *address = sockaddr_un{};
    address->sun_family = AF_UNIX;
    std::memcpy(address->sun_path + 1, name.constData(), size_t(name.size()));
    return socklen_t(offsetof(sockaddr_un, sun_path) + 1 + size_t(name.size()));
}

// The peer of a connection must be this same user: the client that a
// window serves, and the program that serves a socket a client connects to.
bool PeerIsSameUser(int fd)
{
    ucred credentials{};
    socklen_t length = sizeof credentials;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0)
        return false;
    return credentials.uid == ::getuid();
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

} // namespace

QByteArray WindowSocketName(const QString& className, int copy)
{
    if (!IsValidClassName(className) || copy < 0 || copy >= MaxWindowCopies)
        return QByteArray();
    // The user and the runtime folder, as the session names it: the programs
    // of one session meet, those of other sessions and users do not.
    QString folder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (folder.isEmpty())
        folder = TempFolder() + QStringLiteral("/runtime-") + QString::number(::getuid());
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(QByteArray(QByteArray::number(::getuid()) + '\0' + QFile::encodeName(QDir::cleanPath(folder))));
    return "pz-windows/" + hash.result().toHex().left(24) + '/' + className.toLatin1() + '/' +
           QByteArray::number(copy);
}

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
    TWindowListener(QWidget* window, const QString& className)
        : QObject(window), FWindow(window), FClassName(className)
    {
    }
    ~TWindowListener() override
    {
        // The name is free again the moment the socket closes.
        delete FNotifier;
        if (FListener >= 0)
            ::close(FListener);
        // Another window of this process may have registered the class since.
        if (auto it = Registered().find(FClassName); it != Registered().end() && it->copy == FCopy)
            Registered().erase(it);
    }

    // Listens under the lowest copy number that no live program holds; the
    // reason when there is none.
    QString Listen()
    {
        for (int copy = 0; copy < MaxWindowCopies; ++copy) {
            const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
            if (fd < 0)
                return QString::fromLocal8Bit(std::strerror(errno));
            sockaddr_un address;
            const socklen_t length = AbstractAddress(WindowSocketName(FClassName, copy), &address);
            if (::bind(fd, reinterpret_cast<sockaddr*>(&address), length) == 0 && ::listen(fd, kBacklog) == 0) {
                FListener = fd;
                FCopy = copy;
                FNotifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
                QObject::connect(FNotifier, &QSocketNotifier::activated, this, [this] { Accept(); });
                return QString();
            }
            const int error = errno;
            ::close(fd);
            if (error != EADDRINUSE)
                return QString::fromLocal8Bit(std::strerror(error));
        }
        return QStringLiteral("działa już %1 okien tego rodzaju (lub zajęły ich miejsca programy innego "
                              "użytkownika)")
            .arg(MaxWindowCopies);
    }

    int Copy() const { return FCopy; }

    struct TOwn {
        QPointer<QWidget> window;
        int copy;
    };
    static QHash<QString, TOwn>& Registered()
    {
        static QHash<QString, TOwn> windows;
        return windows;
    }

private:
    void Accept()
    {
        for (;;) {
            const int fd = ::accept4(FListener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (fd < 0)
                return;
            // Anybody may connect to a name in the abstract namespace: only
            // this user is served.
            if (!PeerIsSameUser(fd)) {
                ::close(fd);
                continue;
            }
            auto* socket = new QLocalSocket(this);
            if (!socket->setSocketDescriptor(fd)) {
                ::close(fd);
                delete socket;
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

    QPointer<QWidget> FWindow;
    QString FClassName;
    int FListener = -1;
    int FCopy = -1;
    QSocketNotifier* FNotifier = nullptr;
};

HWND HandleFor(const QString& className, int copy)
{
    static std::mutex mutex;
    const std::lock_guard<std::mutex> lock(mutex);
    static QHash<QString, std::shared_ptr<TWindowHandle>> handles;
    auto& handle = handles[className + u'/' + QString::number(copy)];
    if (!handle)
        handle = std::make_shared<TWindowHandle>(TWindowHandle{className, copy});
    return handle.get();
}

// What came of a request to a window's socket.
struct TAnswer {
    enum { Absent, NoAnswer, Answered } outcome = Absent;
    QByteArray reply;
};

// The exchange with the program that serves the socket; any thread. An
// empty request only connects.
TAnswer Exchange(const QByteArray& name, const QByteArray& request)
{
    const QDeadlineTimer deadline(kRequestTimeoutMs);
    TAnswer answer;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return answer;
    const auto closeSocket = qScopeGuard([fd] { ::close(fd); });
    sockaddr_un address;
    const socklen_t length = AbstractAddress(name, &address);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), length) != 0) {
        // The queue of a program that takes no connections (a stopped one)
        // is full: it is there, but does not answer.
        if (errno == EAGAIN)
            answer.outcome = TAnswer::NoAnswer;
        return answer;
    }
    // A socket that another user serves is no window of this user.
    if (!PeerIsSameUser(fd))
        return answer;
    answer.outcome = TAnswer::NoAnswer;
    if (request.isEmpty()) {
        answer.outcome = TAnswer::Answered;
        return answer;
    }
    const QByteArray line = request + '\n';
    if (::send(fd, line.constData(), size_t(line.size()), MSG_NOSIGNAL) != line.size())
        return answer;
    // The answer comes once the target's GUI thread has handled it.
    QByteArray received;
    for (;;) {
        switch (TakeLine(received, WindowMessages::MaxReply, &answer.reply)) {
        case TLine::Complete: answer.outcome = TAnswer::Answered; return answer;
        case TLine::TooLong: return answer;
        case TLine::Incomplete: break;
        }
        pollfd p{fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, int(qMax<qint64>(deadline.remainingTime(), 0)));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return answer;
        char buffer[4096];
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (n <= 0)
            return answer;
        received.append(buffer, n);
    }
}

// Sends one request to the window's program and waits for the answer;
// Absent when the window is not there (any more), NoAnswer when it gave no
// answer within the time limit.
TAnswer Request(HWND window, const QByteArray& request)
{
    if (!window)
        return TAnswer();
    const QCoreApplication* app = QCoreApplication::instance();
    if (app && QThread::currentThread() == app->thread()) {
        // A window of this very process is served at once, as a window
        // procedure would be.
        const auto& own = TWindowListener::Registered();
        if (auto it = own.constFind(window->className);
            it != own.constEnd() && it->window && it->copy == window->copy)
            return TAnswer{TAnswer::Answered, request.isEmpty() ? QByteArray() : Handle(it->window, request)};
    }
    const QByteArray name = WindowSocketName(window->className, window->copy);
    if (name.isEmpty())
        return TAnswer();
    // The GUI thread keeps painting and serving while a program that is
    // stopped or hangs lets the request wait for its deadline.
    TAnswer answer;
    RunOnWorkerThread([&] { answer = Exchange(name, request); });
    return answer;
}

} // namespace

bool RegisterWindowClass(QWidget* window, const QString& className, QString* fault)
{
    if (!window || !IsValidClassName(className))
        return false;
    auto* listener = new TWindowListener(window, className);
    if (const QString reason = listener->Listen(); !reason.isEmpty()) {
        delete listener;
        if (fault)
            *fault = reason;
        return false;
    }
    TWindowListener::Registered().insert(className, {window, listener->Copy()});
    return true;
}

HWND FindWindowExA(HWND parent, HWND after, const char* className, const char* windowName)
{
    const QString name = QString::fromUtf8(className ? className : "");
    if (parent || !IsValidClassName(name) || (after && after->className != name))
        return nullptr;
    const std::optional<QString> title =
        windowName ? std::optional<QString>(QString::fromUtf8(windowName)) : std::nullopt;
    // A window of this very process is looked at here, as a window
    // procedure would answer; the others in one go on a worker thread.
    int ownCopy = -1;
    QString ownTitle;
    const QCoreApplication* app = QCoreApplication::instance();
    if (app && QThread::currentThread() == app->thread()) {
        const auto& own = TWindowListener::Registered();
        if (auto it = own.constFind(name); it != own.constEnd() && it->window) {
            ownCopy = it->copy;
            ownTitle = it->window->windowTitle();
        }
    }
    int found = -1;
    RunOnWorkerThread([&] {
        for (int copy = after ? after->copy + 1 : 0; copy < MaxWindowCopies && found < 0; ++copy) {
            if (copy == ownCopy) {
                if (!title || ownTitle == *title)
                    found = copy;
                continue;
            }
            const TAnswer answer = Exchange(WindowSocketName(name, copy), title ? "title" : "");
            if (title ? answer.outcome == TAnswer::Answered && QString::fromUtf8(answer.reply) == *title
                      : answer.outcome != TAnswer::Absent)
                found = copy;
        }
    });
    return found < 0 ? nullptr : HandleFor(name, found);
}

HWND FindWindowA(const char* className, const char* windowName)
{
    return FindWindowExA(nullptr, nullptr, className, windowName);
}

BOOL SetForegroundWindow(HWND window)
{
    const TAnswer answer = Request(window, "activate");
    return answer.outcome == TAnswer::Answered && answer.reply == "1" ? TRUE : FALSE;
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
    const TAnswer title = Request(window, "title");
    const QString text = title.outcome == TAnswer::Answered ? QString::fromUtf8(title.reply) : QString();
    const int n = int(std::min<qsizetype>(text.size(), maxCount - 1));
    std::copy_n(reinterpret_cast<const char16_t*>(text.utf16()), n, buffer);
    buffer[n] = 0;
    return n;
}
