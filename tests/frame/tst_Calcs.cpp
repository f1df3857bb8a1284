// The calculator registry between real processes: finding, activating,
// starting and closing calculators by number.
#include "frame/Calcs.h"
#include "platform/WinProcess.h"
#include "tests/support/OtherUser.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <QScopeGuard>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <algorithm>
#include <memory>
#include <utility>

namespace {

// Counts the running processes of one program file.
int CountProcesses(const QString& programFile)
{
    int count = 0;
    for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        if (QFileInfo(QStringLiteral("/proc/") + pid + QStringLiteral("/exe")).symLinkTarget() == programFile)
            ++count;
    }
    return count;
}

using TestSupport::TCalculator;
using TestSupport::TForkedChild;

constexpr uid_t Nobody = TestSupport::NobodyUid;

// Descriptors closed when the object goes.
struct TDescriptors : QList<int> {
    ~TDescriptors()
    {
        for (int fd : *this)
            if (fd >= 0)
                ::close(fd);
    }
};

// The process that listens on a connected window socket.
qint64 ServingProcess(int fd)
{
    ucred credentials{};
    socklen_t length = sizeof credentials;
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) == 0 ? credentials.pid : -1;
}

// The environment with a display of its own: a graphical session.
QProcessEnvironment OnDisplay(const QString& display)
{
    QProcessEnvironment env = TestSupport::ProgramEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display);
    return env;
}

// The windows of a class that run, each once.
int CountWindows(const char* className)
{
    int count = 0;
    for (HWND window = FindWindowA(className, nullptr); window;
         window = FindWindowExA(nullptr, window, className, nullptr))
        ++count;
    return count;
}

// Stands in for calculators' windows: takes every request and answers the
// close commands only once every window has received one, which only a
// sender that asks them side by side lives to see.
class TWindowsAnsweringTogether {
public:
    explicit TWindowsAnsweringTogether(const QStringList& classNames)
    {
        for (const QString& name : classNames) {
            auto server = std::make_unique<QLocalServer>();
            const int fd = TestSupport::ListenAsWindow(name);
            if (fd < 0 || !server->listen(fd))
                continue;
            QObject::connect(server.get(), &QLocalServer::newConnection, [this, s = server.get()] {
                while (QLocalSocket* socket = s->nextPendingConnection())
                    QObject::connect(socket, &QLocalSocket::readyRead, [this, socket] { Received(socket); });
            });
            FServers.push_back(std::move(server));
        }
    }
    bool Listening(qsizetype count) const { return qsizetype(FServers.size()) == count; }
    int Answered() const { return FAnswered; }

private:
    void Received(QLocalSocket* socket)
    {
        if (!socket->canReadLine() || socket->readLine().trimmed() != "close")
            return;
        FWaiting.append(socket);
        if (FWaiting.size() < qsizetype(FServers.size()))
            return;
        for (QLocalSocket* waiting : FWaiting) {
            if (waiting->state() == QLocalSocket::ConnectedState) {
                waiting->write("1\n");
                waiting->flush();
                ++FAnswered;
            }
        }
        FWaiting.clear();
    }

    std::vector<std::unique_ptr<QLocalServer>> FServers;
    QList<QLocalSocket*> FWaiting;
    int FAnswered = 0;
};

// A launcher that lives through several calls: the probe taking them from
// its standard input. Ended when the object goes, on every path.
struct TLauncher {
    QProcess Process;
    TLauncher() = default;
    TLauncher(const TLauncher&) = delete;
    TLauncher& operator=(const TLauncher&) = delete;
    ~TLauncher()
    {
        Process.closeWriteChannel();
        if (!TestSupport::WaitForFinished(Process))
            Process.kill();
        TestSupport::WaitForFinished(Process);
    }
    // What it printed for the call; "failed" when it gave no answer.
    QString Call(const QString& call)
    {
        Process.write(call.toUtf8() + '\n');
        if (!TestSupport::WaitForLine(Process))
            return QStringLiteral("failed");
        return QString::fromUtf8(Process.readLine()).trimmed();
    }
};

// The processes that run a shell script.
QList<pid_t> ScriptProcesses(const QString& script)
{
    QList<pid_t> found;
    for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile file(QStringLiteral("/proc/") + pid + QStringLiteral("/cmdline"));
        if (file.open(QIODevice::ReadOnly) && file.readAll().split('\0').value(1) == QFile::encodeName(script))
            found << pid_t(pid.toInt());
    }
    return found;
}

// The id of a process in the innermost pid namespace that it belongs to.
QString InnermostPid(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return QString();
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("NSpid:"))
            return QString::fromLatin1(line.simplified().split(' ').last());
    return QString();
}

} // namespace

class TestCalcs : public QObject {
    Q_OBJECT

    QTemporaryDir FSuite;
    QString FPrograms;
    // The user the probe and the calculators run as (another one only
    // while a test makes it so).
    uid_t FUser = ::getuid();

    // Starts a program of the copied suite as the test's user.
    void Start(QProcess& process, const QString& program, const QStringList& arguments = {})
    {
        if (FUser != ::getuid())
            TestSupport::StartAsUser(process, FUser);
        process.start(FPrograms + u'/' + program, arguments);
    }

    // Runs the probe (the "launcher") from the copied suite, in another
    // current folder, and returns what it printed.
    QString Probe(const QStringList& arguments, const QString& boxLog = QString(),
                  QProcessEnvironment env = TestSupport::ProgramEnvironment())
    {
        if (!boxLog.isEmpty())
            env.insert(QStringLiteral("PZ_MSGBOX_LOG"), boxLog);
        QProcess process;
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(QStringLiteral("/"));
        Start(process, QStringLiteral("launcher"), arguments);
        if (!TestSupport::WaitForFinished(process) || process.exitStatus() != QProcess::NormalExit ||
            process.exitCode() != 0)
            return QStringLiteral("failed");
        return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    }

    // The probe's "run" of a number: what it printed and the message boxes
    // it showed.
    std::pair<QString, QString> RunWithBoxes(int type,
                                             const QProcessEnvironment& env = TestSupport::ProgramEnvironment())
    {
        QTemporaryDir dir(QStringLiteral("/tmp/pz-XXXXXX"));
        if (::chown(QFile::encodeName(dir.path()).constData(), FUser, gid_t(FUser)) != 0 && FUser != ::getuid())
            qWarning("the log's folder could not be given to uid %u", unsigned(FUser));
        const QString log = dir.filePath(QStringLiteral("boxes.txt"));
        const QString printed = Probe({QStringLiteral("run"), QString::number(type)}, log, env);
        QFile file(log);
        return {printed, file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString()};
    }

    // The probe registered as the window class `name`, in a process that
    // may open no more than `limit` descriptors.
    bool RegisterLimited(TLauncher& probe, const QString& name, rlim_t limit)
    {
        probe.Process.setChildProcessModifier([limit] {
            const rlimit value{limit, limit};
            ::setrlimit(RLIMIT_NOFILE, &value);
        });
        Start(probe.Process, QStringLiteral("launcher"), {QStringLiteral("register"), name});
        return TestSupport::WaitForLine(probe.Process) && probe.Process.readLine().trimmed() == "1";
    }

    // The probe as one launcher that lives through several calls, started
    // through `through` (a program and its arguments) when given, with its
    // message boxes in `boxLog`.
    bool StartLauncher(TLauncher& launcher, const QString& boxLog, const QStringList& through = {})
    {
        QProcessEnvironment env = TestSupport::ProgramEnvironment();
        env.insert(QStringLiteral("PZ_MSGBOX_LOG"), boxLog);
        launcher.Process.setProcessEnvironment(env);
        launcher.Process.setWorkingDirectory(QDir::tempPath());
        const QStringList probe{FPrograms + QStringLiteral("/launcher"), QStringLiteral("calls")};
        const QStringList command = through + probe;
        launcher.Process.start(command.first(), command.mid(1));
        return TestSupport::WaitForStarted(launcher.Process);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // A suite of our own: the probe as the launcher beside three calculators.
        FPrograms = FSuite.path() + QStringLiteral("/Programs");
        QVERIFY(QDir().mkpath(FPrograms));
        // Other users run it too.
        QVERIFY(::chmod(QFile::encodeName(FSuite.path()).constData(), 0755) == 0);
        QVERIFY(QFile::copy(QCoreApplication::applicationDirPath() + QStringLiteral("/pz_calcs_probe"),
                            FPrograms + QStringLiteral("/launcher")));
        for (const char* program : {"acctverify", "intlverify", "lengthconv"})
            QVERIFY(QFile::copy(TestSupport::ProgramPath(QLatin1String(program)),
                                FPrograms + u'/' + QLatin1String(program)));
        QFile::link(TestSupport::SuiteDir() + QStringLiteral("/Shared"), FSuite.path() + QStringLiteral("/Shared"));
    }

    void namesAndPaths_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QByteArray>("className");
        QTest::addColumn<QByteArray>("program");
        QTest::newRow("none") << 0 << QByteArray() << QByteArray();
        QTest::newRow("acctverify") << 18 << QByteArray("TKRX300VAL26_NR") << QByteArray("acctverify");
        QTest::newRow("2023 salary, the program of number 1") << 20 << QByteArray("TKRX300VAL26_LS")
                                                              << QByteArray("wagelabour");
        QTest::newRow("weightconv") << 25 << QByteArray("TKRX300VAL26_MU") << QByteArray("weightconv");
        QTest::newRow("outside the range") << 26 << QByteArray() << QByteArray();
    }
    void namesAndPaths()
    {
        QFETCH(int, type);
        QFETCH(QByteArray, className);
        QFETCH(QByteArray, program);
        QCOMPARE(CalcWindowClassName(TCalcType(type)), className);
        QCOMPARE(CalcExeName(TCalcType(type)), (QCoreApplication::applicationDirPath() + u'/').toUtf8() + program);
        QVERIFY(!IsCalcRunning(cvtNone));
    }

    void runStartsOnceThenActivates()
    {
        const QString program = FPrograms + QStringLiteral("/acctverify");
        QCOMPARE(Probe({QStringLiteral("isrunning"), QStringLiteral("18")}), QStringLiteral("0"));
        QCOMPARE(Probe({QStringLiteral("run"), QStringLiteral("18")}), QStringLiteral("1"));
        QVERIFY(TestSupport::WaitForWindow("TKRX300VAL26_NR"));
        QCOMPARE(Probe({QStringLiteral("isrunning"), QStringLiteral("18")}), QStringLiteral("1"));
        QCOMPARE(Probe({QStringLiteral("run"), QStringLiteral("18")}), QStringLiteral("1"));
        QCOMPARE(Probe({QStringLiteral("activate"), QStringLiteral("18")}), QStringLiteral("1"));
        QCOMPARE(CountProcesses(program), 1);

        QCOMPARE(Probe({QStringLiteral("shutdownall")}), QString());
        QVERIFY(TestSupport::WaitUntil([&] { return CountProcesses(program) == 0; }));
        QCOMPARE(Probe({QStringLiteral("isrunning"), QStringLiteral("18")}), QStringLiteral("0"));
    }

    // Each send returns once that calculator has handled the close command;
    // numbers that do not run are skipped.
    void shutDownAllClosesEveryRunningCalculator()
    {
        QProcess intl, length;
        intl.setProcessEnvironment(TestSupport::ProgramEnvironment());
        length.setProcessEnvironment(TestSupport::ProgramEnvironment());
        intl.start(FPrograms + QStringLiteral("/intlverify"), {});
        length.start(FPrograms + QStringLiteral("/lengthconv"), {});
        QVERIFY(TestSupport::WaitForWindow("TKRX300VAL26_IB"));
        QVERIFY(TestSupport::WaitForWindow("TKRX300VAL26_DU"));

        QCOMPARE(Probe({QStringLiteral("shutdownall")}), QString());
        for (QProcess* p : {&intl, &length}) {
            QVERIFY(TestSupport::WaitForFinished(*p));
            QCOMPARE(p->exitStatus(), QProcess::NormalExit);
            QCOMPARE(p->exitCode(), 0);
        }
    }

    // Every copy of a calculator registers, also while another one runs or
    // is stopped, and each is found: when the first ends, a click brings
    // the other to the front and starts nothing, and closing the launcher
    // closes every copy.
    void everyCopyIsFound()
    {
        const QString program = FPrograms + QStringLiteral("/intlverify");
        TCalculator first, second, third;
        first.Process.start(program, {});
        QVERIFY(TestSupport::WaitForWindow("TKRX300VAL26_IB"));
        first.Signal(SIGSTOP);
        second.Process.start(program, {});
        QVERIFY(TestSupport::WaitUntil([] { return CountWindows("TKRX300VAL26_IB") == 2; }));
        first.Signal(SIGCONT);

        first.Process.kill();
        QVERIFY(TestSupport::WaitForFinished(first.Process));
        QCOMPARE(Probe({QStringLiteral("run"), QStringLiteral("15")}), QStringLiteral("1"));
        QCOMPARE(CountProcesses(program), 1);

        third.Process.start(program, {});
        QVERIFY(TestSupport::WaitUntil([] { return CountWindows("TKRX300VAL26_IB") == 2; }));
        QCOMPARE(Probe({QStringLiteral("shutdownall")}), QString());
        for (TCalculator* calc : {&second, &third}) {
            QVERIFY(TestSupport::WaitForFinished(calc->Process));
            QCOMPARE(calc->Process.exitStatus(), QProcess::NormalExit);
            QCOMPARE(calc->Process.exitCode(), 0);
        }
        QCOMPARE(CountWindows("TKRX300VAL26_IB"), 0);
    }

    // Programs that register one class at the same moment each get a copy
    // of their own, and all are found, whatever the folders are called.
    void copiesStartingAtOnce_data()
    {
        QTest::addColumn<QString>("runtime"); // below a folder of the test; empty: the tests' own
        QTest::newRow("the tests' runtime folder") << QString();
        QTest::newRow("long and odd runtime folder")
            << QString(100, u'r') + u'/' + QString(100, u's') + QString::fromUtf8("/ zażółć \"$HOME\"");
    }
    void copiesStartingAtOnce()
    {
        QFETCH(QString, runtime);
        QTemporaryDir base;
        const QByteArray savedRuntime = qgetenv("XDG_RUNTIME_DIR");
        const auto restore = qScopeGuard([&] { qputenv("XDG_RUNTIME_DIR", savedRuntime); });
        if (!runtime.isEmpty()) {
            const QString path = base.filePath(runtime);
            QVERIFY(QDir().mkpath(path));
            QVERIFY(::chmod(QFile::encodeName(path).constData(), 0700) == 0);
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(path));
        }
        constexpr int kCopies = 4;
        QProcess copies[kCopies];
        for (QProcess& copy : copies)
            copy.start(FPrograms + QStringLiteral("/launcher"), {QStringLiteral("register"), QStringLiteral("TPZRACE")});
        int registered = 0;
        for (QProcess& copy : copies) {
            QVERIFY(TestSupport::WaitForLine(copy));
            registered += copy.readLine().trimmed() == "1";
        }
        QCOMPARE(registered, kCopies);
        QCOMPARE(CountWindows("TPZRACE"), kCopies);
        for (QProcess& copy : copies) {
            copy.closeWriteChannel();
            QVERIFY(TestSupport::WaitForFinished(copy));
        }
        QCOMPARE(CountWindows("TPZRACE"), 0);
    }

    // A stopped calculator: a click says in Polish that it does not answer
    // and starts no second copy; the caller's GUI thread keeps running
    // meanwhile; a close command that found no answer is not carried out
    // once the calculator runs again.
    // Also when the calculator's queue of connections is full (the clicks
    // before have left theirs there): a connection that cannot be made is
    // no answer, not a calculator that is not running.
    void stoppedCalculator_data()
    {
        QTest::addColumn<bool>("queueFull");
        QTest::newRow("room in its queue") << false;
        QTest::newRow("its queue full") << true;
    }
    void stoppedCalculator()
    {
        QFETCH(bool, queueFull);
        const QString program = FPrograms + QStringLiteral("/lengthconv");
        TCalculator calc;
        calc.Process.start(program, {});
        QVERIFY(TestSupport::WaitForWindow("TKRX300VAL26_DU"));
        calc.Signal(SIGSTOP);
        QList<int> queued;
        const auto closeQueued = qScopeGuard([&] {
            for (int fd : queued)
                ::close(fd);
        });
        while (queueFull && queued.size() < 1000) {
            const int fd = TestSupport::ConnectToWindowSocket(QStringLiteral("TKRX300VAL26_DU"));
            if (fd < 0)
                break;
            queued << fd;
        }
        if (queueFull)
            QCOMPARE(errno, EAGAIN);

        const auto [printed, boxes] = RunWithBoxes(22);
        QCOMPARE(printed, QStringLiteral("0"));
        QCOMPARE(boxes, QStringLiteral("\terror\tProgram ") + program + QStringLiteral(" jest uruchomiony, ale nie odpowiada.\n"));
        QCOMPARE(CountProcesses(program), 1);

        // With room in its queue the close command waits there for an
        // answer, and this GUI thread goes on meanwhile; with the queue full
        // it cannot be handed over at all, and nothing is waited for.
        int ticks = 0;
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
        timer.start(100);
        ShutDownAllCalcs();
        timer.stop();
        if (!queueFull)
            QVERIFY(ticks > 0);

        // Running again, the calculator takes the close command that waited
        // on its socket before a request that comes after it: once it has
        // answered two requests more (the second after any close the first
        // would have let through), it is seen to be still there.
        calc.Signal(SIGCONT);
        for (int round = 0; round < 2; ++round)
            QCOMPARE(Probe({QStringLiteral("activate"), QStringLiteral("22")}), QStringLiteral("1"));
        QCOMPARE(calc.Process.state(), QProcess::Running);
        QCOMPARE(Probe({QStringLiteral("shutdownall")}), QString());
        QVERIFY(TestSupport::WaitForFinished(calc.Process));
        QCOMPARE(calc.Process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(calc.Process.exitCode(), 0);
    }

    // The registry works whatever the folders are called, where the
    // runtime folder is open to others (the suite's own private folder is
    // taken instead), where another user has made the folders that the
    // suite would use without a session runtime folder (they are passed
    // over, for the user's cache folder when all are taken), and where the
    // temporary folder is another user's (who could rename the registry
    // away: the cache folder is taken): a click on a running calculator
    // brings it to the front and starts nothing, also after that other
    // user has renamed what it could, and closing the launcher closes it.
    // With root the victim is an ordinary user, who cannot open another
    // user's folder.
    void foldersOfAnyName_data()
    {
        QTest::addColumn<int>("runtimeLength"); // 0: no XDG_RUNTIME_DIR
        QTest::addColumn<int>("runtimeMode");
        QTest::addColumn<int>("tempLength");
        QTest::addColumn<QString>("oddName");   // at the end of both folders' names
        // Another user's folders in the temporary folder: ".<n>" after
        // pz-windows-<uid> (none for 0) and their modes.
        QTest::addColumn<QList<int>>("squatted");
        QTest::addColumn<QList<int>>("squatModes");
        QTest::addColumn<int>("tempMode"); // 0: the victim's own temporary folder; else another user's
        const QList<int> none;
        QList<int> all, allModes;
        for (int n = 0; n < 16; ++n)
            all << n, allModes << 0700;
        QTest::newRow("long temporary folder") << 0 << 0 << 300 << QString() << none << none << 0;
        QTest::newRow("long runtime folder") << 300 << 0700 << 20 << QString() << none << none << 0;
        QTest::newRow("odd names") << 40 << 0700 << 40 << QString::fromUtf8(" źdźbło\t'\"$(x)") << none << none << 0;
        QTest::newRow("runtime folder open to others") << 40 << 0755 << 40 << QString() << none << none << 0;
        QTest::newRow("pz-windows-<uid> of another user") << 0 << 0 << 20 << QString() << QList<int>{0}
                                                          << QList<int>{0700} << 0;
        QTest::newRow("pz-windows-<uid> of another user, mode 0711") << 0 << 0 << 20 << QString() << QList<int>{0}
                                                                     << QList<int>{0711} << 0;
        QTest::newRow(".1 of another user behind a readable .0")
            << 0 << 0 << 20 << QString() << QList<int>{0, 1} << QList<int>{0755, 0700} << 0;
        QTest::newRow("every name taken") << 0 << 0 << 20 << QString() << all << allModes << 0;
        QTest::newRow("temporary folder of another user, 0755") << 0 << 0 << 20 << QString() << none << none << 0755;
        QTest::newRow("temporary folder of another user, 1777") << 0 << 0 << 20 << QString() << none << none << 01777;
    }
    void foldersOfAnyName()
    {
        QFETCH(int, runtimeLength);
        QFETCH(int, runtimeMode);
        QFETCH(int, tempLength);
        QFETCH(QString, oddName);
        QFETCH(QList<int>, squatted);
        QFETCH(QList<int>, squatModes);
        QFETCH(int, tempMode);
        const bool otherUsers = !squatted.isEmpty() || tempMode;
        if (otherUsers && *TestSupport::OtherUserFault())
            QSKIP(TestSupport::OtherUserFault());
        QTemporaryDir base(QStringLiteral("/tmp/pz-XXXXXX"));
        QVERIFY(base.isValid());
        const auto asBefore = qScopeGuard([this] { FUser = ::getuid(); });
        if (::getuid() == 0) {
            FUser = TestSupport::OrdinaryUid;
            QVERIFY(::chmod(QFile::encodeName(base.path()).constData(), 0755) == 0);
        }
        // Long names in steps of folders of at most 100 characters.
        const auto folderOf = [&](const QString& name, int length) -> QString {
            QString path = base.path() + u'/' + name;
            while (path.size() < length)
                path += (path.size() % 101 == 100 ? u'/' : u'x');
            return path + oddName;
        };
        // The folders below the test's folder made the user's.
        const auto give = [&](const QString& path, uid_t uid, mode_t mode) {
            if (!QDir().mkpath(path))
                return false;
            for (QString p = path; p.startsWith(base.path() + u'/'); p = QFileInfo(p).path())
                if (!TestSupport::GiveFolderTo(p, uid, p == path ? mode : 0755))
                    return false;
            return true;
        };
        const QString temp = folderOf(QStringLiteral("temp"), tempLength);
        QVERIFY(give(temp, tempMode ? Nobody : FUser, tempMode ? mode_t(tempMode) : 0700));
        const QString home = base.filePath(QStringLiteral("home"));
        QVERIFY(give(home, FUser, 0700));
        QProcessEnvironment env = TestSupport::ProgramEnvironment();
        env.insert(QStringLiteral("TMPDIR"), temp);
        env.insert(QStringLiteral("HOME"), home);
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
        env.remove(QStringLiteral("XDG_CACHE_HOME"));
        if (runtimeLength) {
            const QString runtime = folderOf(QStringLiteral("runtime"), runtimeLength);
            QVERIFY(give(runtime, FUser, mode_t(runtimeMode)));
            env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        } else {
            env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        }
        const QString first = temp + QStringLiteral("/pz-windows-") + QString::number(FUser);
        for (qsizetype i = 0; i < squatted.size(); ++i) {
            const int n = squatted[i];
            const QByteArray taken = QFile::encodeName(n ? first + u'.' + QString::number(n) : first);
            QVERIFY(::mkdir(taken.constData(), 0700) == 0);
            QVERIFY(::chown(taken.constData(), Nobody, Nobody) == 0);
            QVERIFY(::chmod(taken.constData(), mode_t(squatModes[i])) == 0);
        }

        const QString program = FPrograms + QStringLiteral("/lengthconv");
        TCalculator calc;
        calc.Process.setProcessEnvironment(env);
        Start(calc.Process, QStringLiteral("lengthconv"));
        QVERIFY(TestSupport::WaitUntil(
            [&] { return Probe({QStringLiteral("isrunning"), QStringLiteral("22")}, QString(), env) == u"1"; }));
        if (tempMode) {
            // The other user renames away what it can.
            const QByteArray from = QFile::encodeName(first);
            const QByteArray away = from + "-away";
            TForkedChild other;
            other.Pid = ::fork();
            if (other.Pid == 0) {
                if (!TestSupport::BecomeUser(Nobody))
                    ::_exit(1);
                (void)::rename(from.constData(), away.constData());
                ::_exit(0);
            }
            QCOMPARE(other.Finished(), 0);
        }
        const auto [printed, boxes] = RunWithBoxes(22, env);
        QCOMPARE(printed, QStringLiteral("1"));
        QCOMPARE(boxes, QString());
        QCOMPARE(CountProcesses(program), 1);
        QCOMPARE(Probe({QStringLiteral("shutdownall")}, QString(), env), QString());
        QVERIFY(TestSupport::WaitForFinished(calc.Process));
        QCOMPARE(calc.Process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(calc.Process.exitCode(), 0);
    }

    // Another user can neither take a calculator's socket nor reach or list
    // the folder: a click starts the calculator as if nobody were there.
    void anotherUserCannotTakeTheNames()
    {
        if (*TestSupport::OtherUserFault())
            QSKIP(TestSupport::OtherUserFault());
        const TWindowSocketFolder folder(QStringLiteral("TKRX300VAL26_DU"), true);
        QVERIFY2(folder.IsOpen(), qPrintable(folder.Fault()));
        // Through the program's own short path, as if the intruder had the
        // folder open; the folder itself it can neither open nor list.
        sockaddr_un address;
        const socklen_t length = folder.Address(0, &address);
        QVERIFY(length);
        const QByteArray path = QFile::encodeName(folder.Path());
        int report[2];
        QVERIFY(::pipe(report) == 0);
        TForkedChild intruder;
        intruder.Pid = ::fork();
        if (intruder.Pid == 0) {
            if (!TestSupport::BecomeUser(Nobody))
                ::_exit(1);
            char took[3] = {};
            const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            took[0] = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0 && ::listen(fd, 0) == 0;
            const int peer = ::socket(AF_UNIX, SOCK_STREAM, 0);
            took[1] = ::connect(peer, reinterpret_cast<const sockaddr*>(&address), length) == 0;
            took[2] = ::open(path.constData(), O_RDONLY | O_DIRECTORY) >= 0;
            (void)!::write(report[1], took, sizeof took);
            for (;;)
                ::pause(); // holding whatever it took
        }
        ::close(report[1]);
        char took[3] = {1, 1, 1};
        QCOMPARE(::read(report[0], took, sizeof took), ssize_t(sizeof took));
        ::close(report[0]);
        QCOMPARE(QByteArray(took, sizeof took), QByteArray(sizeof took, '\0'));

        const QString program = FPrograms + QStringLiteral("/lengthconv");
        const auto [printed, boxes] = RunWithBoxes(22);
        QCOMPARE(printed, QStringLiteral("1"));
        QCOMPARE(boxes, QString());
        QVERIFY(TestSupport::WaitUntil([&] { return CountProcesses(program) == 1; }));
        QVERIFY(TestSupport::WaitForWindow("TKRX300VAL26_DU"));
        QCOMPARE(Probe({QStringLiteral("shutdownall")}), QString());
        QVERIFY(TestSupport::WaitUntil([&] { return CountProcesses(program) == 0; }));
    }

    // Programs meet within one graphical session only: a calculator on one
    // display is neither found, activated nor closed from another, and is
    // from another screen of its own display.
    void sessionsDoNotMeet()
    {
        TCalculator calc;
        calc.Process.setProcessEnvironment(OnDisplay(QStringLiteral(":71")));
        calc.Process.start(FPrograms + QStringLiteral("/lengthconv"), {});
        QVERIFY(TestSupport::WaitForStarted(calc.Process));
        QVERIFY(TestSupport::WaitUntil([&] {
            return Probe({QStringLiteral("isrunning"), QStringLiteral("22")}, QString(), OnDisplay(QStringLiteral(":71"))) ==
                   u"1";
        }));
        const QProcessEnvironment other = OnDisplay(QStringLiteral(":72"));
        QCOMPARE(Probe({QStringLiteral("isrunning"), QStringLiteral("22")}, QString(), other), QStringLiteral("0"));
        QCOMPARE(Probe({QStringLiteral("activate"), QStringLiteral("22")}, QString(), other), QStringLiteral("0"));
        QCOMPARE(Probe({QStringLiteral("shutdownall")}, QString(), other), QString());
        // Still there after that close (it answers a request that came after it).
        const QProcessEnvironment sameDisplay = OnDisplay(QStringLiteral("unix:71.1"));
        QCOMPARE(Probe({QStringLiteral("activate"), QStringLiteral("22")}, QString(), sameDisplay), QStringLiteral("1"));
        QCOMPARE(calc.Process.state(), QProcess::Running);
        QCOMPARE(Probe({QStringLiteral("shutdownall")}, QString(), sameDisplay), QString());
        QVERIFY(TestSupport::WaitForFinished(calc.Process));
        QCOMPARE(calc.Process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(calc.Process.exitCode(), 0);
    }

    // With the first copy of a calculator stopped, a click brings another
    // copy that runs to the front at once, and starts nothing.
    void clickIsAnsweredByACopyThatAnswers()
    {
        const QString program = FPrograms + QStringLiteral("/lengthconv");
        TCalculator first, second;
        first.Process.start(program, {});
        QVERIFY(TestSupport::WaitUntil([] { return CountWindows("TKRX300VAL26_DU") == 1; }));
        second.Process.start(program, {});
        QVERIFY(TestSupport::WaitUntil([] { return CountWindows("TKRX300VAL26_DU") == 2; }));
        first.Signal(SIGSTOP);

        const auto [printed, boxes] = RunWithBoxes(22);
        QCOMPARE(printed, QStringLiteral("1"));
        QCOMPARE(boxes, QString());
        QCOMPARE(CountProcesses(program), 2);
        first.Signal(SIGCONT);
        QCOMPARE(Probe({QStringLiteral("shutdownall")}), QString());
        for (TCalculator* calc : {&first, &second})
            QVERIFY(TestSupport::WaitForFinished(calc->Process));
    }

    // A calculator that the launcher started and whose window never comes
    // (it cannot register it, or it was stopped first) is waited for once
    // at most and never said to hang; the click after that starts it anew.
    void startedCalculatorWithoutWindow_data()
    {
        QTest::addColumn<bool>("stopped");
        QTest::addColumn<QStringList>("clicks"); // what the clicks after the first gave
        QTest::addColumn<int>("copies");
        QTest::newRow("running without a window") << false << QStringList{"0", "1"} << 2;
        QTest::newRow("stopped before its window") << true << QStringList{"1", "1"} << 3;
    }
    void startedCalculatorWithoutWindow()
    {
        QFETCH(bool, stopped);
        QFETCH(QStringList, clicks);
        QFETCH(int, copies);
        const QString program = FPrograms + QStringLiteral("/areaconv");
        {
            QFile script(program);
            QVERIFY(script.open(QIODevice::WriteOnly));
            script.write(QByteArray("#!/bin/sh\n") + (stopped ? "kill -STOP $$\n" : "") + "while :; do sleep 1; done\n");
        }
        QVERIFY(QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        const auto end = qScopeGuard([&] {
            for (pid_t pid : ScriptProcesses(program))
                ::kill(pid, SIGKILL);
            QFile::remove(program);
        });
        QTemporaryDir dir;
        const QString log = dir.filePath(QStringLiteral("boxes.txt"));
        TLauncher launcher;
        QVERIFY(StartLauncher(launcher, log));
        QCOMPARE(launcher.Call(QStringLiteral("run 23")), QStringLiteral("1"));
        QVERIFY(TestSupport::WaitUntil([&] { return ScriptProcesses(program).size() == 1; }));
        QStringList printed;
        for (qsizetype click = 0; click < clicks.size(); ++click)
            printed << launcher.Call(QStringLiteral("run 23"));
        QCOMPARE(printed, clicks);
        QCOMPARE(TestSupport::TakeLogLines(log), QStringList());
        QVERIFY(TestSupport::WaitUntil([&] { return ScriptProcesses(program).size() == copies; }));
    }

    // A calculator that the launcher started has ended, and the system has
    // given its process id to another process (in a pid namespace of the
    // launcher's own, where ids can be chosen): a click starts the
    // calculator anew and says nothing.
    void startedCalculatorWhoseIdIsTaken()
    {
        const QString unshare = QStandardPaths::findExecutable(QStringLiteral("unshare"));
        if (unshare.isEmpty())
            QSKIP("no unshare(1) to make a pid namespace with");
        QTemporaryDir dir;
        const QString log = dir.filePath(QStringLiteral("boxes.txt"));
        TLauncher launcher;
        QVERIFY(StartLauncher(launcher, log,
                              {unshare, QStringLiteral("--user"), QStringLiteral("--map-root-user"), QStringLiteral("--pid"),
                               QStringLiteral("--fork"), QStringLiteral("--mount"), QStringLiteral("--mount-proc")}));
        if (launcher.Call(QStringLiteral("isrunning 22")) != u"0")
            QSKIP(qPrintable(QStringLiteral("no pid namespace can be made here: ") +
                             QString::fromLocal8Bit(launcher.Process.readAllStandardError())));

        QCOMPARE(launcher.Call(QStringLiteral("run 22")), QStringLiteral("1"));
        const HWND window = TestSupport::WaitForWindow("TKRX300VAL26_DU");
        QVERIFY(window);
        DWORD pid = 0;
        GetWindowThreadProcessId(window, &pid);
        const TProcessId calc = ProcessOf(pid);
        QVERIFY(calc);
        const QString idInside = InnermostPid(pid);
        QVERIFY(!idInside.isEmpty());
        SendMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);
        QVERIFY(TestSupport::WaitUntil([&] { return !ProcessIsRunning(calc); }));
        const QString taken = launcher.Call(QStringLiteral("takepid ") + idInside);
        if (taken == u"-1")
            QSKIP("the ids of a pid namespace cannot be chosen here");
        QCOMPARE(taken, idInside);

        QCOMPARE(launcher.Call(QStringLiteral("run 22")), QStringLiteral("1"));
        QCOMPARE(TestSupport::TakeLogLines(log), QStringList());
        QVERIFY(TestSupport::WaitForWindow("TKRX300VAL26_DU"));
        QCOMPARE(launcher.Call(QStringLiteral("shutdownall")), QStringLiteral("-"));
        QVERIFY(TestSupport::WaitUntil([] { return !FindWindowA("TKRX300VAL26_DU", nullptr); }));
    }

    // A copy that did not answer a click is not asked once more when the
    // launcher closes; but another program that has taken its copy number
    // since it was killed is closed as any other, and so is the copy itself
    // once it has answered a later click.
    void notAnsweringIsTheProcess_data()
    {
        QTest::addColumn<bool>("replaced");
        QTest::newRow("killed, another in its place") << true;
        QTest::newRow("continued, answering a click") << false;
    }
    void notAnsweringIsTheProcess()
    {
        QFETCH(bool, replaced);
        const QString program = FPrograms + QStringLiteral("/lengthconv");
        TCalculator stopped, other;
        stopped.Process.start(program, {});
        QVERIFY(TestSupport::WaitForWindow("TKRX300VAL26_DU", &stopped.Process));
        stopped.Signal(SIGSTOP);
        QTemporaryDir dir;
        const QString log = dir.filePath(QStringLiteral("boxes.txt"));
        TLauncher launcher;
        QVERIFY(StartLauncher(launcher, log));
        QCOMPARE(launcher.Call(QStringLiteral("run 22")), QStringLiteral("0"));
        const QStringList boxes = TestSupport::TakeLogLines(log);
        QCOMPARE(boxes.size(), 1);
        QVERIFY2(boxes[0].endsWith(QStringLiteral("/lengthconv jest uruchomiony, ale nie odpowiada.")), qPrintable(boxes[0]));

        TCalculator* closed = &stopped;
        if (replaced) {
            stopped.Process.kill();
            QVERIFY(TestSupport::WaitForFinished(stopped.Process));
            other.Process.start(program, {});
            QVERIFY(TestSupport::WaitUntil([&] {
                DWORD pid = 0;
                GetWindowThreadProcessId(FindWindowA("TKRX300VAL26_DU", nullptr), &pid);
                return pid && pid == other.Process.processId();
            }));
            closed = &other;
        } else {
            stopped.Signal(SIGCONT);
            QCOMPARE(launcher.Call(QStringLiteral("run 22")), QStringLiteral("1"));
        }
        QCOMPARE(launcher.Call(QStringLiteral("shutdownall")), QStringLiteral("-"));
        QVERIFY(TestSupport::WaitForFinished(closed->Process));
        QCOMPARE(closed->Process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(closed->Process.exitCode(), 0);
    }

    // A copy started while every copy number is taken takes one as soon as
    // one comes free: here the socket that a killed program left behind.
    void copyBeyondTheLastTakesAFreedNumber()
    {
        TDescriptors held;
        for (int copy = 0; copy < MaxWindowCopies; ++copy) {
            held << TestSupport::ListenAsWindow(QStringLiteral("TPZMANY"), copy);
            QVERIFY(held.last() >= 0);
        }
        QProcess extra;
        extra.start(FPrograms + QStringLiteral("/launcher"), {QStringLiteral("register"), QStringLiteral("TPZMANY")});
        const auto end = qScopeGuard([&] {
            extra.closeWriteChannel();
            TestSupport::WaitForFinished(extra);
        });
        QVERIFY(TestSupport::WaitForLine(extra));
        QCOMPARE(extra.readLine().trimmed(), QByteArray("0"));

        ::close(held[5]);
        held[5] = -1;
        const TWindowSocketFolder folder(QStringLiteral("TPZMANY"), false);
        QVERIFY(TestSupport::WaitUntil([&] {
            const int fd = folder.Connect(5);
            const qint64 server = fd >= 0 ? ServingProcess(fd) : -1;
            if (fd >= 0)
                ::close(fd);
            return server == extra.processId();
        }));
    }

    // A calculator started while every copy number is taken is found and
    // closed as the others are: closing the launcher leaves none running.
    void copyBeyondTheLastIsClosed()
    {
        const QString className = QStringLiteral("TKRX300VAL26_DU");
        std::vector<std::unique_ptr<QLocalServer>> copies;
        for (int copy = 0; copy < MaxWindowCopies; ++copy) {
            auto server = std::make_unique<QLocalServer>();
            const int fd = TestSupport::ListenAsWindow(className, copy);
            QVERIFY(fd >= 0 && server->listen(fd));
            // Each stands in for a calculator's window that answers.
            QObject::connect(server.get(), &QLocalServer::newConnection, [s = server.get()] {
                while (QLocalSocket* socket = s->nextPendingConnection()) {
                    QObject::connect(socket, &QLocalSocket::readyRead, [socket] {
                        if (socket->canReadLine()) {
                            socket->readAll();
                            socket->write("1\n");
                            socket->disconnectFromServer();
                        }
                    });
                }
            });
            copies.push_back(std::move(server));
        }
        TCalculator beyond;
        Start(beyond.Process, QStringLiteral("lengthconv"));
        QVERIFY(TestSupport::WaitUntil([] { return CountWindows("TKRX300VAL26_DU") == MaxWindowCopies + 1; }));
        QCOMPARE(Probe({QStringLiteral("shutdownall")}), QString());
        QVERIFY(TestSupport::WaitForFinished(beyond.Process));
        QCOMPARE(beyond.Process.exitCode(), 0);
    }

    // A flood of connections that bring nothing, more than the program
    // has descriptors: it holds a few of them and closes the others as
    // they come, keeping most of its descriptors for its own work, and
    // answers once they have gone.
    void floodOfConnectionsLeavesDescriptors()
    {
        constexpr rlim_t kLimit = 1024;
        constexpr int kFlood = 1100;
        // This test's own end of the connections.
        rlimit own{};
        QVERIFY(::getrlimit(RLIMIT_NOFILE, &own) == 0);
        const rlimit saved = own;
        own.rlim_cur = std::min<rlim_t>(own.rlim_max, kFlood + 512);
        QVERIFY(own.rlim_cur > kFlood + 100);
        QVERIFY(::setrlimit(RLIMIT_NOFILE, &own) == 0);
        const auto restore = qScopeGuard([saved] { ::setrlimit(RLIMIT_NOFILE, &saved); });

        TLauncher flooded;
        QVERIFY(RegisterLimited(flooded, QStringLiteral("TPZFLOOD"), kLimit));

        const TWindowSocketFolder folder(QStringLiteral("TPZFLOOD"), false);
        TDescriptors held;
        QVERIFY(TestSupport::WaitUntil([&] {
            while (held.size() < kFlood) {
                const int fd = folder.Connect(0);
                if (fd < 0)
                    return false; // its queue is full: taken from as it goes on
                held << fd;
            }
            return true;
        }));
        // Taken in order: once one more has been taken (and closed, or
        // answered), so have all before it.
        const int last = folder.Connect(0);
        held << last;
        QVERIFY(last >= 0);
        // Its request, unless the program has closed it already as one too
        // many (which takes it as well).
        const bool sent = ::send(last, "title\n", 6, MSG_NOSIGNAL) == 6;
        QVERIFY2(sent || errno == EPIPE || errno == ECONNRESET, std::strerror(errno));
        QVERIFY(TestSupport::WaitUntil([&] {
            char c;
            return ::recv(last, &c, 1, MSG_DONTWAIT) >= 0 || errno != EAGAIN;
        }));
        const int open = int(QDir(QStringLiteral("/proc/%1/fd").arg(flooded.Process.processId())).entryList(QDir::Files | QDir::System).size());
        QVERIFY2(open < int(kLimit) / 2, qPrintable(QString::number(open)));
        QCOMPARE(flooded.Process.state(), QProcess::Running);

        for (int& fd : held)
            ::close(std::exchange(fd, -1));
        HWND window = nullptr;
        QVERIFY(TestSupport::WaitUntil([&] { return (window = FindWindowA("TPZFLOOD", nullptr)) != nullptr; }));
        QVERIFY(TestSupport::WaitUntil([&] { return SetForegroundWindow(window) == TRUE; }));
    }

    // A program with no descriptor left takes a connection that waits with
    // the one it keeps spare and closes it unread at once (its sender sees
    // the connection reset), rather than leave it waiting until the
    // connections it holds are dropped.
    void connectionWithoutDescriptorIsClosedAtOnce()
    {
        QProcess full;
        Start(full, QStringLiteral("launcher"), {QStringLiteral("register"), QStringLiteral("TPZSPARE")});
        const auto end = qScopeGuard([&] {
            full.closeWriteChannel();
            if (!TestSupport::WaitForFinished(full))
                full.kill();
            TestSupport::WaitForFinished(full);
        });
        QVERIFY(TestSupport::WaitForLine(full));
        QCOMPARE(full.readLine().trimmed(), QByteArray("1"));
        // Room for two descriptors more than it holds.
        const QString fds = QStringLiteral("/proc/%1/fd").arg(full.processId());
        const rlim_t open = rlim_t(QDir(fds).entryList(QDir::Files | QDir::System).size());
        rlimit limit{};
        QVERIFY(::prlimit(pid_t(full.processId()), RLIMIT_NOFILE, nullptr, &limit) == 0);
        limit.rlim_cur = open + 2;
        QVERIFY(::prlimit(pid_t(full.processId()), RLIMIT_NOFILE, &limit, nullptr) == 0);

        const TWindowSocketFolder folder(QStringLiteral("TPZSPARE"), false);
        TDescriptors held;
        for (int i = 0; i < 8; ++i) {
            const int fd = folder.Connect(0);
            QVERIFY(fd >= 0);
            QVERIFY(::send(fd, "tit", 3, MSG_NOSIGNAL) == 3); // a request that never ends
            held << fd;
        }
        // Every connection comes to an end: a reset for one closed unread.
        int reset = 0;
        QVERIFY(TestSupport::WaitUntil([&] {
            bool all = true;
            for (int& fd : held) {
                if (fd < 0)
                    continue;
                char c;
                const ssize_t n = ::recv(fd, &c, 1, MSG_DONTWAIT);
                if (n < 0 && errno == EAGAIN) {
                    all = false;
                    continue;
                }
                reset += n < 0 && errno == ECONNRESET;
                ::close(std::exchange(fd, -1));
            }
            return all;
        }));
        QVERIFY(reset > 0);
        QCOMPARE(full.state(), QProcess::Running);
    }

    // A program out of descriptors, with more connections held to its
    // window than it can take, each with a request that never ends: every
    // connection is closed (at once when no descriptor is left for it,
    // after a few seconds when its request does not come whole), and the
    // window then answers again.
    void connectionsThatBringNothingAreDropped()
    {
        TLauncher busy;
        QVERIFY(RegisterLimited(busy, QStringLiteral("TPZBUSY"), 64));

        const TWindowSocketFolder folder(QStringLiteral("TPZBUSY"), false);
        TDescriptors held;
        QVERIFY(TestSupport::WaitUntil([&] {
            while (held.size() < 100) {
                const int fd = folder.Connect(0);
                if (fd < 0)
                    return false;
                (void)!::send(fd, "tit", 3, MSG_NOSIGNAL);
                held << fd;
            }
            return true;
        }));
        QVERIFY(TestSupport::WaitUntil([&] {
            bool all = true;
            for (int& fd : held) {
                if (fd < 0)
                    continue;
                char c;
                const ssize_t n = ::recv(fd, &c, 1, MSG_DONTWAIT);
                if (n == 0 || (n < 0 && errno != EAGAIN)) {
                    ::close(fd);
                    fd = -1;
                } else {
                    all = false;
                }
            }
            return all;
        }));
        HWND window = FindWindowA("TPZBUSY", nullptr);
        QVERIFY(window);
        QCOMPARE(SetForegroundWindow(window), TRUE);
    }

    // Where no private folder can be had for the registry, the program
    // says so once at its start, and runs.
    void registryThatCannotWorkIsToldOnce()
    {
        QTemporaryDir dir;
        const QString log = dir.filePath(QStringLiteral("boxes.txt"));
        const QString missing = dir.filePath(QStringLiteral("missing"));
        QProcessEnvironment env = TestSupport::ProgramEnvironment();
        env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        env.remove(QStringLiteral("XDG_CACHE_HOME"));
        env.insert(QStringLiteral("TMPDIR"), missing);
        env.insert(QStringLiteral("HOME"), missing);
        env.insert(QStringLiteral("PZ_MSGBOX_LOG"), log);
        TCalculator calc;
        calc.Process.setProcessEnvironment(env);
        calc.Process.start(FPrograms + QStringLiteral("/lengthconv"), {});
        QVERIFY(TestSupport::WaitUntil([&] { return QFileInfo(log).size() > 0; }));
        const QStringList lines = TestSupport::TakeLogLines(log);
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines[0].contains(QStringLiteral("\twarning\tProgram uruchamiający pakietu nie odnajdzie okna tego "
                                                     "programu: nie będzie mógł go przywołać ani zamknąć. Przyczyna: "
                                                     "nie można otworzyć folderu „") +
                                     missing + QStringLiteral("”")),
                 qPrintable(lines[0]));
        QCOMPARE(calc.Process.state(), QProcess::Running);
    }

    void shutDownAllAsksSideBySide()
    {
        const QStringList names{QStringLiteral("TKRX300VAL26_NR"), QStringLiteral("TKRX300VAL26_IB"),
                                QStringLiteral("TKRX300VAL26_MU")};
        TWindowsAnsweringTogether windows(names);
        QVERIFY(windows.Listening(names.size()));
        ShutDownAllCalcs();
        QCOMPARE(windows.Answered(), 3);
    }

    void runOfMissingProgramShowsItsPath()
    {
        const auto [printed, boxes] = RunWithBoxes(20);
        QCOMPARE(printed, QStringLiteral("0"));
        QCOMPARE(boxes, QStringLiteral("\terror\tNie można uruchomić ") + FPrograms + QStringLiteral("/wagelabour.\n"));
    }
};

PZ_TEST_MAIN(TestCalcs)
#include "tst_Calcs.moc"
