// The window layer's trust in its sockets: only this user is served and
// believed at either end, the folders are private whatever they are
// called, and a socket left behind by a killed program is taken over.
#include "platform/WinWindows.h"
#include "tests/support/OtherUser.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QWidget>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <thread>
#include <vector>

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
        // The socket that the other program serves is left to it: the
        // window took the next number.
        const int fd = folder.Connect(0);
        QVERIFY(fd >= 0);
        ucred peer{};
        socklen_t length = sizeof peer;
        QVERIFY(::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0);
        ::close(fd);
        QCOMPARE(peer.pid, server.Pid);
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
        QVERIFY2(folder.Path().startsWith((inRuntime ? runtimePath : tempPath) + u'/'), qPrintable(folder.Path()));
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

    // Every folder of the registry is this user's own private folder: a
    // link there (to a private folder of this user elsewhere), another
    // user's folder or one open to others is never used, at any level.
    // In the temporary folder it is passed over for the next name; where
    // the temporary folder itself, or a folder above it, is not safe from
    // other users, the user's cache folder is taken; elsewhere the folder
    // cannot be used. Nothing is ever put where a link leads.
    void foldersOnTheWay_data()
    {
        QTest::addColumn<QString>("level"); // below the test's folder, made as it should be, then spoilt
        // (base holds tmp, the temporary folder, and run, the runtime
        // folder; home lies beside it)
        QTest::addColumn<QString>("fault"); // "link", "owner", "mode", "mode 0777", "mode 1777"
        QTest::addColumn<bool>("runtime");  // XDG_RUNTIME_DIR (run) is set
        QTest::addColumn<QString>("taken"); // where the class's folder then lies; empty: nowhere
        const QString display = QStringLiteral("/x11-:7");
        const QString uid = QString::number(::getuid());
        const QString temp = QStringLiteral("base/tmp/pz-windows-") + uid;
        const QString cache = QStringLiteral("home/.cache/pz-windows-") + QSysInfo::machineHostName();
        for (const QString& fault : {QStringLiteral("link"), QStringLiteral("owner"), QStringLiteral("mode")}) {
            const QString run = QStringLiteral("base/run/pz-windows");
            QTest::newRow(qPrintable(u"runtime pz-windows: " + fault)) << run << fault << true << QString();
            QTest::newRow(qPrintable(u"runtime display: " + fault)) << run + display << fault << true << QString();
            QTest::newRow(qPrintable(u"runtime class: " + fault)) << run + display + QStringLiteral("/TPZGUARD") << fault
                                                                 << true << QString();
            QTest::newRow(qPrintable(u"pz-windows-<uid>: " + fault)) << temp << fault << false << temp + u".1";
            QTest::newRow(qPrintable(u"temporary display: " + fault)) << temp + display << fault << false << QString();
            QTest::newRow(qPrintable(u"temporary class: " + fault)) << temp + display + QStringLiteral("/TPZGUARD")
                                                                   << fault << false << QString();
        }
        const QString tmp = QStringLiteral("base/tmp");
        QTest::newRow("temporary folder of another user") << tmp << QStringLiteral("owner") << false << cache;
        QTest::newRow("temporary folder open to others") << tmp << QStringLiteral("mode 0777") << false << cache;
        QTest::newRow("temporary folder sticky, of another user") << tmp << QStringLiteral("owner 1777") << false
                                                                  << cache;
        QTest::newRow("temporary folder sticky, the user's") << tmp << QStringLiteral("mode 1777") << false << temp;
        QTest::newRow("folder above the temporary folder open to others") << QStringLiteral("base")
                                                                          << QStringLiteral("mode 0777") << false
                                                                          << cache;
        QTest::newRow("runtime folder in a folder of another user") << QStringLiteral("base") << QStringLiteral("owner")
                                                                    << true << cache;
        // With the temporary folder not safe either.
        QTest::newRow("pz-windows-<machine> in the cache folder: link") << cache << QStringLiteral("link") << false
                                                                        << QString();
        QTest::newRow("pz-windows-<machine> in the cache folder: owner") << cache << QStringLiteral("owner") << false
                                                                         << QString();
    }
    void foldersOnTheWay()
    {
        QFETCH(QString, level);
        QFETCH(QString, fault);
        QFETCH(bool, runtime);
        QFETCH(QString, taken);
        if (fault.startsWith(u"owner") && *TestSupport::OtherUserFault())
            QSKIP(TestSupport::OtherUserFault());
        QTemporaryDir outer(QStringLiteral("/tmp/pz-XXXXXX"));
        QVERIFY(outer.isValid());
        QVERIFY(::chmod(QFile::encodeName(outer.path()).constData(), 0755) == 0);
        const auto path = [&](const QString& name) -> QString { return outer.path() + u'/' + name; };
        TEnvironment env;
        env.Set("TMPDIR", path(QStringLiteral("base/tmp")));
        env.Set("HOME", path(QStringLiteral("home")));
        env.Set("XDG_CACHE_HOME", QString());
        env.Set("XDG_RUNTIME_DIR", runtime ? path(QStringLiteral("base/run")) : QString());
        env.Set("DISPLAY", QStringLiteral(":7"));
        for (const char* folder : {"base", "base/tmp", "base/run", "home", "home/.cache"})
            QVERIFY(QDir().mkpath(path(QLatin1String(folder))) &&
                    ::chmod(QFile::encodeName(path(QLatin1String(folder))).constData(), 0700) == 0);
        QVERIFY(::chmod(QFile::encodeName(path(QStringLiteral("base"))).constData(), 0755) == 0);
        // The registry as it should be, closed again.
        if (level.contains(u"pz-windows"))
            QVERIFY(TWindowSocketFolder(QStringLiteral("TPZGUARD"), true).IsOpen());
        if (level.startsWith(u"home/")) {
            QVERIFY(QDir().mkpath(path(level)) && ::chmod(QFile::encodeName(path(level)).constData(), 0700) == 0);
            QVERIFY(::chmod(QFile::encodeName(path(QStringLiteral("base/tmp"))).constData(), 0777) == 0);
        }
        // A private folder of this user elsewhere, where a link may lead.
        const QString elsewhere = outer.path() + QStringLiteral("/elsewhere");
        QVERIFY(QDir().mkpath(elsewhere) && ::chmod(QFile::encodeName(elsewhere).constData(), 0700) == 0);
        const QByteArray spoilt = QFile::encodeName(path(level));
        if (fault == u"link") {
            QDir(path(level)).removeRecursively();
            QVERIFY(::symlink(QFile::encodeName(elsewhere).constData(), spoilt.constData()) == 0);
        } else if (fault.startsWith(u"owner")) {
            QVERIFY(::chown(spoilt.constData(), Nobody, Nobody) == 0);
            if (fault.endsWith(u"1777"))
                QVERIFY(::chmod(spoilt.constData(), 01777) == 0);
        } else {
            const mode_t mode = fault.endsWith(u"0777") ? 0777 : fault.endsWith(u"1777") ? 01777 : 0755;
            QVERIFY(::chmod(spoilt.constData(), mode) == 0);
        }

        const TWindowSocketFolder folder(QStringLiteral("TPZGUARD"), true);
        if (taken.isEmpty()) {
            QVERIFY2(!folder.IsOpen(), qPrintable(folder.Path()));
            QVERIFY(!folder.Fault().isEmpty());
        } else {
            QVERIFY2(folder.IsOpen(), qPrintable(folder.Fault()));
            QCOMPARE(folder.Path(), path(taken) + QStringLiteral("/x11-:7/TPZGUARD"));
            QVERIFY(folder.Listen(0) >= 0);
        }
        QCOMPARE(QDir(elsewhere).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System | QDir::Hidden),
                 QStringList());
        if (fault.startsWith(u"owner"))
            QVERIFY(::chown(spoilt.constData(), ::getuid(), ::getgid()) == 0); // to be removed
    }

    // A socket file left behind is replaced under the class folder's lock:
    // of programs that take copy numbers at one moment, where sockets left
    // behind lie, no two take the same one (one of them would listen where
    // nobody reaches it).
    void staleSocketsReplacedOneAtATime()
    {
        constexpr int kTakers = 8;
        constexpr int kRounds = 200;
        const TWindowSocketFolder folder(QStringLiteral("TPZSTALERACE"), true);
        QVERIFY2(folder.IsOpen(), qPrintable(folder.Fault()));
        for (int round = 0; round < kRounds; ++round) {
            for (int copy = 0; copy < kTakers; ++copy) {
                const int left = folder.Listen(copy);
                QVERIFY(left >= 0);
                ::close(left); // as a killed program leaves it
            }
            std::atomic<int> ready{0};
            std::vector<int> fds(kTakers, -1), copies(kTakers, -1);
            std::vector<std::thread> takers;
            for (int i = 0; i < kTakers; ++i) {
                takers.emplace_back([&, i] {
                    // Each program has the folder open for itself.
                    const TWindowSocketFolder own(QStringLiteral("TPZSTALERACE"), false);
                    ++ready;
                    while (ready < kTakers) {
                    }
                    for (int copy = 0; copy < MaxWindowCopies && fds[size_t(i)] < 0; ++copy)
                        if ((fds[size_t(i)] = own.Listen(copy)) >= 0)
                            copies[size_t(i)] = copy;
                });
            }
            for (std::thread& taker : takers)
                taker.join();
            const auto closeAll = qScopeGuard([&] {
                for (int fd : fds)
                    if (fd >= 0)
                        ::close(fd);
            });
            std::vector<int> sorted = copies;
            std::sort(sorted.begin(), sorted.end());
            QVERIFY2(std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end() && sorted.front() >= 0,
                     qPrintable(QStringLiteral("round %1").arg(round)));
        }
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
