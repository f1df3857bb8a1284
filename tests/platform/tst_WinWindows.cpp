// The window layer's trust in its sockets: only this user is served and
// believed at either end, the folders are private whatever they are
// called, and a socket left behind by a killed program is taken over.
#include "platform/WinWindows.h"
#include "tests/support/OtherUser.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QWidget>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

namespace {

constexpr uid_t Nobody = TestSupport::NobodyUid;

// Environment variables set for the life of the object, the old values
// back afterwards.
class TEnvironment {
public:
    ~TEnvironment()
    {
        for (auto it = FSaved.cbegin(); it != FSaved.cend(); ++it) {
            if (it.value().isNull())
                qunsetenv(it.key().constData());
            else
                qputenv(it.key().constData(), it.value());
        }
    }
    void Set(const char* name, const QString& value)
    {
        if (!FSaved.contains(name))
            FSaved.insert(name, qEnvironmentVariableIsSet(name) ? qgetenv(name) : QByteArray());
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, QFile::encodeName(value));
    }

private:
    QHash<QByteArray, QByteArray> FSaved;
};

using TestSupport::TForkedChild;

// A process that serves copy 0 of a window class as `uid` would: it binds
// the socket in the class's folder and listens after taking the uid, which
// is the identity its peers see. It answers "1" to every request and writes
// a byte to `accepted` for every connection it takes.
bool ServeAs(const TWindowSocketFolder& folder, uid_t uid, TForkedChild* child, int* accepted)
{
    sockaddr_un address;
    const socklen_t length = folder.Address(0, &address);
    folder.RemoveIfUnserved(0); // left by an earlier server
    int ready[2], counter[2];
    if (!length || ::pipe(ready) != 0 || ::pipe2(counter, O_NONBLOCK) != 0)
        return false;
    child->Pid = ::fork();
    if (child->Pid == 0) {
        // Only system calls from here on: the parent has threads.
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        char ok = 0;
        if (fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0 &&
            TestSupport::BecomeUser(uid) &&
            ::listen(fd, 8) == 0)
            ok = 1;
        (void)!::write(ready[1], &ok, 1);
        if (!ok)
            ::_exit(1);
        for (;;) {
            const int peer = ::accept(fd, nullptr, nullptr);
            if (peer < 0)
                continue;
            (void)!::write(counter[1], "+", 1);
            char request[64];
            (void)!::read(peer, request, sizeof request);
            (void)!::send(peer, "1\n", 2, MSG_NOSIGNAL);
            ::close(peer);
        }
    }
    ::close(ready[1]);
    ::close(counter[1]);
    char ok = 0;
    const bool started = child->Pid > 0 && ::read(ready[0], &ok, 1) == 1 && ok == 1;
    ::close(ready[0]);
    *accepted = counter[0];
    return started;
}

// The connections a serving child has taken so far.
int Taken(int accepted)
{
    int count = 0;
    char buffer[64];
    for (ssize_t n; (n = ::read(accepted, buffer, sizeof buffer)) > 0;)
        count += int(n);
    return count;
}

} // namespace

class TestWinWindows : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The client's end: SO_PEERCRED tells who listens. This user's socket is
    // a window, another user's is none although it answers like one (it
    // was reached and asked), and it does not keep this user's window of
    // that class from being registered and found.
    void serverIsThisUser_data()
    {
        QTest::addColumn<bool>("otherUser");
        QTest::newRow("this user") << false;
        QTest::newRow("another user") << true;
    }
    void serverIsThisUser()
    {
        QFETCH(bool, otherUser);
        if (otherUser && *TestSupport::OtherUserFault())
            QSKIP(TestSupport::OtherUserFault());
        const TWindowSocketFolder folder(QStringLiteral("TPZFOREIGN"), true);
        QVERIFY2(folder.IsOpen(), qPrintable(folder.Fault()));
        TForkedChild server;
        int accepted = -1;
        QVERIFY(ServeAs(folder, otherUser ? Nobody : ::getuid(), &server, &accepted));
        const auto closeCounter = qScopeGuard([accepted] { ::close(accepted); });

        HWND window = FindWindowA("TPZFOREIGN", nullptr);
        QCOMPARE(window != nullptr, !otherUser);
        QCOMPARE(SetForegroundWindow(window), otherUser ? FALSE : TRUE);
        if (otherUser) {
            QVERIFY(!FindAnsweringWindow("TPZFOREIGN"));
            // The serving child counts the connection once it has taken it.
            int taken = 0;
            QVERIFY(TestSupport::WaitUntil([&] { return (taken += Taken(accepted)) > 0; }));
        }

        QWidget own;
        own.setWindowTitle(QStringLiteral("Własne"));
        QVERIFY(RegisterWindowClass(&own, QStringLiteral("TPZFOREIGN")));
        HWND found = FindWindowA("TPZFOREIGN", "Własne");
        QVERIFY(found);
        QCOMPARE(FindWindowA("TPZFOREIGN", nullptr) == found, otherUser);
        QVERIFY(server.Running());
    }

    // The window's end: a request is answered for this user and refused
    // (the connection closed unanswered) for another user who has reached
    // the socket.
    void clientIsThisUser_data()
    {
        QTest::addColumn<bool>("otherUser");
        QTest::addColumn<QByteArray>("reply");
        QTest::newRow("this user") << false << QByteArray("Okno gościa\n");
        QTest::newRow("another user") << true << QByteArray();
    }
    void clientIsThisUser()
    {
        QFETCH(bool, otherUser);
        QFETCH(QByteArray, reply);
        if (otherUser && *TestSupport::OtherUserFault())
            QSKIP(TestSupport::OtherUserFault());
        QWidget guest;
        guest.setWindowTitle(QString::fromUtf8("Okno gościa"));
        QVERIFY(RegisterWindowClass(&guest, QStringLiteral("TPZGUEST")));
        const TWindowSocketFolder folder(QStringLiteral("TPZGUEST"), false);
        sockaddr_un address;
        const socklen_t length = folder.Address(0, &address);
        QVERIFY(length);
        int out[2];
        QVERIFY(::pipe(out) == 0);
        TForkedChild client;
        client.Pid = ::fork();
        if (client.Pid == 0) {
            const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            if (!TestSupport::BecomeUser(otherUser ? Nobody : ::getuid(), TestSupport::TActAs::Peer) ||
                ::connect(fd, reinterpret_cast<const sockaddr*>(&address), length) != 0)
                ::_exit(1);
            (void)!::send(fd, "title\n", 6, MSG_NOSIGNAL);
            char buffer[256];
            for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
                (void)!::write(out[1], buffer, size_t(n));
            ::_exit(0);
        }
        ::close(out[1]);
        const auto closeOut = qScopeGuard([&] { ::close(out[0]); });
        QCOMPARE(client.Finished(), 0);
        QByteArray got;
        char buffer[256];
        for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;)
            got.append(buffer, n);
        QCOMPARE(got, reply);
    }

    // Folders that nobody else may enter, however they are called and
    // however long their names: a socket listened on there is reached, and
    // each folder on the way is this user's alone. A runtime folder that is
    // not private, or not named with a full path, is not used.
    void foldersArePrivate_data()
    {
        QTest::addColumn<QString>("runtime"); // below the test's folder; null: none
        QTest::addColumn<int>("runtimeMode");
        QTest::addColumn<QString>("temp");
        QTest::addColumn<bool>("inRuntime");
        const QString odd = QString::fromUtf8("zażółć gęślą\tjaźń 'x' \"y\" $z");
        const QString deep = QString(120, u'd') + u'/' + QString(120, u'e') + u'/' + QString(120, u'f');
        QTest::newRow("runtime folder") << QStringLiteral("run") << 0700 << QStringLiteral("tmp") << true;
        QTest::newRow("runtime folder, long and odd") << deep + u'/' + odd << 0700 << QStringLiteral("tmp") << true;
        QTest::newRow("runtime folder open to others") << QStringLiteral("run") << 0755 << QStringLiteral("tmp") << false;
        QTest::newRow("runtime folder named relatively") << QStringLiteral("relative") << 0700 << QStringLiteral("tmp")
                                                         << false;
        QTest::newRow("no runtime folder") << QString() << 0 << QStringLiteral("tmp") << false;
        QTest::newRow("no runtime folder, long and odd temporary folder") << QString() << 0 << deep + u'/' + odd
                                                                          << false;
    }
    void foldersArePrivate()
    {
        QFETCH(QString, runtime);
        QFETCH(int, runtimeMode);
        QFETCH(QString, temp);
        QFETCH(bool, inRuntime);
        QTemporaryDir base;
        QVERIFY(base.isValid());
        TEnvironment env;
        const QString tempPath = base.filePath(temp);
        QVERIFY(QDir().mkpath(tempPath));
        env.Set("TMPDIR", tempPath);
        QString runtimePath;
        if (!runtime.isNull()) {
            runtimePath = base.filePath(runtime);
            QVERIFY(QDir().mkpath(runtimePath));
            QVERIFY(::chmod(QFile::encodeName(runtimePath).constData(), mode_t(runtimeMode)) == 0);
            env.Set("XDG_RUNTIME_DIR", runtime == u"relative" ? runtime : runtimePath);
        } else {
            env.Set("XDG_RUNTIME_DIR", QString());
        }
        env.Set("DISPLAY", QStringLiteral(":7"));

        const TWindowSocketFolder folder(QStringLiteral("TPZFOLDER"), true);
        QVERIFY2(folder.IsOpen(), qPrintable(folder.Fault()));
        QVERIFY(folder.Path().startsWith((inRuntime ? runtimePath : tempPath) + u'/'));
        for (QString path = folder.Path(); path != (inRuntime ? runtimePath : tempPath); path = QFileInfo(path).path()) {
            struct stat info{};
            QVERIFY(::lstat(QFile::encodeName(path).constData(), &info) == 0);
            QCOMPARE(info.st_uid, ::getuid());
            QCOMPARE(info.st_mode & 07777, mode_t(0700));
        }
        const int listener = folder.Listen(MaxWindowCopies - 1);
        QVERIFY(listener >= 0);
        const auto closeListener = qScopeGuard([listener] { ::close(listener); });
        const int client = TWindowSocketFolder(QStringLiteral("TPZFOLDER"), false).Connect(MaxWindowCopies - 1);
        QVERIFY(client >= 0);
        ::close(client);
    }

    // A socket file whose program was killed is taken over; one that a
    // live program listens on is not; the file of a program that ended
    // goes with it.
    void socketsLeftBehind()
    {
        const TWindowSocketFolder folder(QStringLiteral("TPZSTALE"), true);
        QVERIFY2(folder.IsOpen(), qPrintable(folder.Fault()));
        const QString file = folder.Path() + QStringLiteral("/0");
        const int killed = folder.Listen(0);
        QVERIFY(killed >= 0);
        ::close(killed); // as a killed program leaves it
        QVERIFY(QFileInfo::exists(file));
        int fd = folder.Connect(0);
        int error = errno;
        QCOMPARE(fd, -1);
        QCOMPARE(error, ECONNREFUSED);

        const int live = folder.Listen(0);
        QVERIFY(live >= 0);
        fd = folder.Listen(0);
        error = errno;
        QCOMPARE(fd, -1);
        QCOMPARE(error, EADDRINUSE);
        ::close(live);

        {
            QWidget window;
            QVERIFY(RegisterWindowClass(&window, QStringLiteral("TPZSTALE")));
            QVERIFY(QFileInfo::exists(file));
        }
        QVERIFY(!QFileInfo::exists(file));
    }

    // What every user can read of the system's sockets names neither the
    // window class nor the user's folder.
    void socketsNameNothing()
    {
        QWidget window;
        QVERIFY(RegisterWindowClass(&window, QStringLiteral("TPZHIDDEN")));
        const TWindowSocketFolder folder(QStringLiteral("TPZHIDDEN"), false);
        QFile sockets(QStringLiteral("/proc/net/unix"));
        QVERIFY(sockets.open(QIODevice::ReadOnly));
        const QByteArray listed = sockets.readAll();
        QVERIFY(!listed.contains("TPZHIDDEN"));
        QVERIFY(!listed.contains(QFile::encodeName(QFileInfo(folder.Path()).path())));
    }

    // Names that cannot be a window class's, and copies out of range.
    void invalidNames()
    {
        sockaddr_un address;
        QVERIFY(!TWindowSocketFolder(QStringLiteral("TPZ/../X"), true).IsOpen());
        QVERIFY(!TWindowSocketFolder(QString(65, u'A'), true).IsOpen());
        const TWindowSocketFolder folder(QString(64, u'A'), true);
        QVERIFY(folder.IsOpen());
        QCOMPARE(folder.Address(MaxWindowCopies, &address), socklen_t(0));
        QCOMPARE(folder.Address(-1, &address), socklen_t(0));
    }
};

PZ_TEST_MAIN(TestWinWindows)
#include "tst_WinWindows.moc"
