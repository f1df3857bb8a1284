#include "platform/WinWindows.h"

#include <QCoreApplication>
#include <QDir>
#include <QHash>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QStandardPaths>
#include <QWidget>

#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <optional>

struct TWindowHandle {
    QString className;
};

namespace {

constexpr int kConnectTimeoutMs = 5000;
constexpr int kRequestTimeoutMs = 10000;
constexpr qsizetype kMaxRequest = 64;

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

QString SocketPath(const QString& className) { return WindowSocketFolder() + u'/' + className; }

// The peer of a connection must be this same user.
bool PeerIsSameUser(const QLocalSocket* socket)
{
    ucred credentials{};
    socklen_t length = sizeof credentials;
    if (::getsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0)
        return false;
    return credentials.uid == ::getuid();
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
        const QString path = SocketPath(FClassName);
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
        if (!socket->canReadLine()) {
            if (socket->bytesAvailable() > kMaxRequest)
                socket->abort();
            return;
        }
        const QByteArray request = socket->readLine(kMaxRequest).trimmed();
        const QByteArray reply = Handle(FWindow, request) + '\n';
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

    QLocalSocket socket;
    const QString path = SocketPath(window->className);
    socket.connectToServer(path);
    if (!socket.waitForConnected(kConnectTimeoutMs)) {
        if (socket.error() == QLocalSocket::ConnectionRefusedError)
            QLocalServer::removeServer(path); // a program that died left it
        return std::nullopt;
    }
    if (request.isEmpty())
        return QByteArray();
    socket.write(request + '\n');
    socket.flush();
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(kRequestTimeoutMs) && socket.state() != QLocalSocket::ConnectedState)
            return std::nullopt;
    }
    // The answer comes once the target's GUI thread has handled it.
    while (!socket.canReadLine()) {
        if (!socket.waitForReadyRead(kRequestTimeoutMs) && !socket.canReadLine() &&
            socket.state() != QLocalSocket::ConnectedState)
            return std::nullopt;
    }
    return socket.readLine().chopped(1);
}

} // namespace

QString WindowSocketFolder()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath() + QStringLiteral("/runtime-") + QString::number(::getuid());
    return folder + QStringLiteral("/pz-windows");
}

bool RegisterWindowClass(QWidget* window, const QString& className)
{
    if (!window || !IsValidClassName(className))
        return false;
    const QString folder = WindowSocketFolder();
    if (!QDir().mkpath(folder))
        return false;
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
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
