// The window layer's trust in its sockets: a socket that another user
// serves is no window, and names that fit whatever the folders are called.
#include "platform/WinWindows.h"
#include "tests/support/TestSupport.h"

#include <QFile>
#include <QScopeGuard>
#include <QSet>
#include <QWidget>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <signal.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>

namespace {

constexpr uid_t Nobody = 65534;

// A process that serves copy 0 of a window class as another user would: it
// binds the name and listens after taking the uid, which is the identity its
// peers see. It answers "1" to every request. -1 when it could not be started.
pid_t ServeSocketAs(const QString& className, uid_t uid)
{
    const QByteArray name = WindowSocketName(className, 0);
    int ready[2];
    if (name.isEmpty() || ::pipe(ready) != 0)
        return -1;
    const pid_t pid = ::fork();
    if (pid == 0) {
        // Only system calls from here on: the parent has threads.
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path + 1, name.constData(), size_t(name.size()));
        const socklen_t length = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + size_t(name.size()));
        char ok = 0;
        if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), length) == 0 &&
            (uid == ::getuid() || (::setresgid(uid, uid, uid) == 0 && ::setresuid(uid, uid, uid) == 0)) &&
            ::listen(fd, 8) == 0)
            ok = 1;
        (void)!::write(ready[1], &ok, 1);
        if (!ok)
            ::_exit(1);
        for (;;) {
            const int peer = ::accept(fd, nullptr, nullptr);
            if (peer < 0)
                continue;
            char request[64];
            (void)!::read(peer, request, sizeof request);
            (void)!::send(peer, "1\n", 2, MSG_NOSIGNAL);
            ::close(peer);
        }
    }
    ::close(ready[1]);
    char ok = 0;
    const bool started = pid > 0 && ::read(ready[0], &ok, 1) == 1 && ok == 1;
    ::close(ready[0]);
    if (!started && pid > 0) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
    return started ? pid : -1;
}

} // namespace

class TestWinWindows : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // SO_PEERCRED tells who listens: this user's socket is a window,
    // another user's is none, although it answers like one, and it does
    // not keep this user's window of that class from being registered and
    // found.
    void serverIsThisUser_data()
    {
        QTest::addColumn<bool>("otherUser");
        QTest::newRow("this user") << false;
        QTest::newRow("another user") << true;
    }
    void serverIsThisUser()
    {
        QFETCH(bool, otherUser);
        if (otherUser && ::getuid() != 0)
            QSKIP("another user's socket needs root to set up");
        const pid_t server = ServeSocketAs(QStringLiteral("TPZFOREIGN"), otherUser ? Nobody : ::getuid());
        QVERIFY(server > 0);
        const auto stop = qScopeGuard([server] {
            ::kill(server, SIGKILL);
            ::waitpid(server, nullptr, 0);
        });

        HWND window = FindWindowA("TPZFOREIGN", nullptr);
        QCOMPARE(window != nullptr, !otherUser);
        QCOMPARE(SetForegroundWindow(window), otherUser ? FALSE : TRUE);

        QWidget own;
        own.setWindowTitle(QStringLiteral("Własne"));
        QVERIFY(RegisterWindowClass(&own, QStringLiteral("TPZFOREIGN")));
        HWND found = FindWindowA("TPZFOREIGN", "Własne");
        QVERIFY(found);
        QCOMPARE(FindWindowA("TPZFOREIGN", nullptr) == found, otherUser);
        // Served all along: refused for who serves it.
        QCOMPARE(::kill(server, 0), 0);
    }

    // The socket names stay within a local socket's limit however long the
    // runtime folder's name is, and differ between folders and copies.
    void socketNamesFitAnyFolder()
    {
        const QByteArray savedRuntime = qgetenv("XDG_RUNTIME_DIR");
        const auto restore = qScopeGuard([&] { qputenv("XDG_RUNTIME_DIR", savedRuntime); });
        QSet<QByteArray> names;
        for (const QString& folder : QStringList{QStringLiteral("/run/user/0"), QStringLiteral("/tmp/") + QString(300, u'x')}) {
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(folder));
            for (int copy : {0, MaxWindowCopies - 1}) {
                const QByteArray name = WindowSocketName(QString(64, u'A'), copy);
                QVERIFY(!name.isEmpty());
                QVERIFY(name.size() + 1 <= qsizetype(sizeof(sockaddr_un::sun_path)));
                names.insert(name);
            }
        }
        QCOMPARE(names.size(), 4);
        QVERIFY(WindowSocketName(QStringLiteral("TPZ/../X"), 0).isEmpty());
        QVERIFY(WindowSocketName(QStringLiteral("TPZ"), MaxWindowCopies).isEmpty());
    }
};

PZ_TEST_MAIN(TestWinWindows)
#include "tst_WinWindows.moc"
