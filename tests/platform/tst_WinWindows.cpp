// The window layer's trust in its sockets: a socket that another user
// serves is no window, and a runtime folder that is not the user's own is
// never used.
#include "platform/WinWindows.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QWidget>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <signal.h>
#include <unistd.h>

#include <cstring>

namespace {

constexpr uid_t Nobody = 65534;

// A process that serves a window socket at `path` as another user would: it
// binds as this user (only the owner may write into the folder) and listens
// after taking the uid, which is the identity its peers see. It answers "1"
// to every request. -1 when it could not be started.
pid_t ServeSocketAs(const QString& path, uid_t uid)
{
    const QByteArray name = QFile::encodeName(path);
    int ready[2];
    if (::pipe(ready) != 0)
        return -1;
    const pid_t pid = ::fork();
    if (pid == 0) {
        // Only system calls from here on: the parent has threads.
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, name.constData(), size_t(qMin<qsizetype>(name.size(), 100)));
        char ok = 0;
        if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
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

mode_t ModeOf(const QString& path)
{
    struct stat st{};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

} // namespace

class TestWinWindows : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // SO_PEERCRED tells who listens: this user's socket is a window,
    // another user's is none, although it answers like one.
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
        const QString folder = WindowSocketFolder();
        QVERIFY(!folder.isEmpty());
        const QString path = folder + QStringLiteral("/TPZFOREIGN");
        QFile::remove(path);
        const pid_t server = ServeSocketAs(path, otherUser ? Nobody : ::getuid());
        QVERIFY(server > 0);

        HWND window = FindWindowA("TPZFOREIGN", nullptr);
        const BOOL activated = SetForegroundWindow(window);
        // Served all along: refused for who serves it, not taken for stale.
        const bool served = QFileInfo::exists(path) && ::kill(server, 0) == 0;
        ::kill(server, SIGKILL);
        ::waitpid(server, nullptr, 0);
        QFile::remove(path);
        QVERIFY(served);
        QCOMPARE(window != nullptr, !otherUser);
        QCOMPARE(activated, otherUser ? FALSE : TRUE);
    }

    // Without a session runtime folder the layer makes its own in the
    // temporary folder, and uses it only when it is a real folder of this
    // user closed to everyone else; otherwise no window registers and none
    // is found, and what is there stays as it was.
    void fallbackFolder_data()
    {
        QTest::addColumn<QString>("runtime");    // the mode of runtime-<uid>, "link", "nobody" or "" for none
        QTest::addColumn<QString>("pzWindows");  // the same for pz-windows in it
        QTest::addColumn<bool>("used");
        QTest::addColumn<bool>("tempMissing"); // the temporary folder named is not there
        QTest::newRow("made by the suite") << "" << "" << true << false;
        QTest::newRow("temporary folder missing") << "" << "" << false << true;
        QTest::newRow("made earlier, private") << "700" << "700" << true << false;
        QTest::newRow("open to others") << "777" << "" << false << false;
        QTest::newRow("readable by the group") << "750" << "" << false << false;
        QTest::newRow("a link to a private folder") << "link" << "" << false << false;
        QTest::newRow("owned by another user") << "nobody" << "" << false << false;
        QTest::newRow("socket folder open to others") << "700" << "755" << false << false;
        QTest::newRow("socket folder owned by another user") << "700" << "nobody" << false << false;
        QTest::newRow("socket folder a link") << "700" << "link" << false << false;
    }
    void fallbackFolder()
    {
        QFETCH(QString, runtime);
        QFETCH(QString, pzWindows);
        QFETCH(bool, used);
        QFETCH(bool, tempMissing);
        if ((runtime == u"nobody" || pzWindows == u"nobody") && ::getuid() != 0)
            QSKIP("another user's folder needs root to set up");
        QTemporaryDir temp;
        QVERIFY(temp.isValid());
        const QString base = temp.filePath(QStringLiteral("runtime-") + QString::number(::getuid()));
        const QString folder = base + QStringLiteral("/pz-windows");
        QVERIFY(QDir().mkpath(temp.filePath(QStringLiteral("elsewhere"))));
        QVERIFY(QFile::setPermissions(temp.filePath(QStringLiteral("elsewhere")),
                                      QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
        auto make = [&](const QString& path, const QString& how) {
            if (how.isEmpty())
                return true;
            if (how == u"link")
                return QFile::link(temp.filePath(QStringLiteral("elsewhere")), path);
            if (::mkdir(QFile::encodeName(path).constData(), 0700) != 0)
                return false;
            if (how == u"nobody")
                return ::chown(QFile::encodeName(path).constData(), Nobody, Nobody) == 0;
            return ::chmod(QFile::encodeName(path).constData(), mode_t(how.toUInt(nullptr, 8))) == 0;
        };
        QVERIFY(make(base, runtime));
        QVERIFY(make(folder, pzWindows));
        const mode_t baseBefore = ModeOf(base);
        const mode_t folderBefore = ModeOf(folder);

        const QByteArray savedRuntime = qgetenv("XDG_RUNTIME_DIR");
        const QByteArray savedTemp = qgetenv("TMPDIR");
        qunsetenv("XDG_RUNTIME_DIR");
        qputenv("TMPDIR", QFile::encodeName(tempMissing ? temp.filePath(QStringLiteral("brak")) : temp.path()));
        const QString inRoot = QStringLiteral("/runtime-") + QString::number(::getuid());
        const bool inRootBefore = QFileInfo::exists(inRoot);
        QWidget window;
        const QString found = WindowSocketFolder();
        const bool registered = RegisterWindowClass(&window, QStringLiteral("TPZFALLBACK"));
        qputenv("XDG_RUNTIME_DIR", savedRuntime);
        if (savedTemp.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", savedTemp);

        QCOMPARE(QFileInfo::exists(inRoot), inRootBefore);
        QCOMPARE(found, used ? folder : QString());
        QCOMPARE(registered, used);
        if (used) {
            QCOMPARE(ModeOf(base), mode_t(0700));
            QCOMPARE(ModeOf(folder), mode_t(0700));
            QVERIFY(QFileInfo::exists(folder + QStringLiteral("/TPZFALLBACK")));
        } else {
            QCOMPARE(ModeOf(base), baseBefore);
            QCOMPARE(ModeOf(folder), folderBefore);
            QVERIFY(!QFileInfo::exists(folder + QStringLiteral("/TPZFALLBACK")));
            QVERIFY(QDir(temp.filePath(QStringLiteral("elsewhere"))).isEmpty());
        }
    }
};

PZ_TEST_MAIN(TestWinWindows)
#include "tst_WinWindows.moc"
