// The calculator registry between real processes: finding, activating,
// starting and closing calculators by number.
#include "frame/Calcs.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <QScopeGuard>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <memory>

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

} // namespace

class TestCalcs : public QObject {
    Q_OBJECT

    QTemporaryDir FSuite;
    QString FPrograms;

    // Runs the probe (the "launcher") from the copied suite, in another
    // current folder, and returns what it printed.
    QString Probe(const QStringList& arguments, const QString& boxLog = QString(),
                  QProcessEnvironment env = QProcessEnvironment::systemEnvironment())
    {
        if (!boxLog.isEmpty())
            env.insert(QStringLiteral("PZ_MSGBOX_LOG"), boxLog);
        QProcess process;
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(QDir::tempPath());
        process.start(FPrograms + QStringLiteral("/launcher"), arguments);
        if (!TestSupport::WaitForFinished(process) || process.exitCode() != 0)
            return QStringLiteral("failed");
        return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    }

    // The probe's "run" of a number: what it printed and the message boxes
    // it showed.
    std::pair<QString, QString> RunWithBoxes(int type,
                                             const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment())
    {
        QTemporaryDir dir;
        const QString log = dir.filePath(QStringLiteral("boxes.txt"));
        const QString printed = Probe({QStringLiteral("run"), QString::number(type)}, log, env);
        QFile file(log);
        return {printed, file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString()};
    }

private Q_SLOTS:
    void initTestCase()
    {
        // A suite of our own: the probe as the launcher beside three calculators.
        FPrograms = FSuite.path() + QStringLiteral("/Programs");
        QVERIFY(QDir().mkpath(FPrograms));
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
    // of their own, and all are found.
    void copiesStartingAtOnce()
    {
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

        int ticks = 0;
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
        timer.start(100);
        ShutDownAllCalcs();
        timer.stop();
        // Waited for (the queue full: no answer at once) without freezing.
        QVERIFY(queueFull || ticks > 0);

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
        QCOMPARE(calc.Process.exitCode(), 0);
    }

    // The registry works whatever the folders are called, and also where
    // another user has made the folder that the suite would use without a
    // session runtime folder: a click on a running calculator brings it to
    // the front and starts nothing.
    void foldersOfAnyName_data()
    {
        QTest::addColumn<int>("runtimeLength"); // 0: no XDG_RUNTIME_DIR
        QTest::addColumn<int>("tempLength");
        QTest::addColumn<bool>("squatted");     // <temp>/runtime-<uid> made by another user
        QTest::newRow("long temporary folder") << 0 << 84 << false;
        QTest::newRow("long runtime folder") << 120 << 20 << false;
        QTest::newRow("runtime-<uid> of another user") << 0 << 20 << true;
    }
    void foldersOfAnyName()
    {
        QFETCH(int, runtimeLength);
        QFETCH(int, tempLength);
        QFETCH(bool, squatted);
        if (squatted && ::getuid() != 0)
            QSKIP("another user's folder needs root to set up");
        QTemporaryDir base(QStringLiteral("/tmp/pz-XXXXXX"));
        QVERIFY(base.isValid());
        const auto folderOf = [&](const QString& name, int length) -> QString {
            const QString path = base.path() + u'/' + name;
            return path + QString(qMax<qsizetype>(0, length - path.size()), u'x');
        };
        const QString temp = folderOf(QStringLiteral("temp"), tempLength);
        QVERIFY(QDir().mkpath(temp));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TMPDIR"), temp);
        if (runtimeLength) {
            const QString runtime = folderOf(QStringLiteral("runtime"), runtimeLength);
            QVERIFY(QDir().mkpath(runtime));
            QVERIFY(::chmod(QFile::encodeName(runtime).constData(), 0700) == 0);
            env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        } else {
            env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        }
        if (squatted) {
            const QByteArray taken = QFile::encodeName(temp + QStringLiteral("/runtime-") + QString::number(::getuid()));
            QVERIFY(::mkdir(taken.constData(), 0777) == 0);
            QVERIFY(::chown(taken.constData(), 65534, 65534) == 0);
        }

        const QString program = FPrograms + QStringLiteral("/lengthconv");
        TCalculator calc;
        calc.Process.setProcessEnvironment(env);
        calc.Process.start(program, {});
        QVERIFY(TestSupport::WaitUntil(
            [&] { return Probe({QStringLiteral("isrunning"), QStringLiteral("22")}, QString(), env) == u"1"; }));
        const auto [printed, boxes] = RunWithBoxes(22, env);
        QCOMPARE(printed, QStringLiteral("1"));
        QCOMPARE(boxes, QString());
        QCOMPARE(CountProcesses(program), 1);
        QCOMPARE(Probe({QStringLiteral("shutdownall")}, QString(), env), QString());
        QVERIFY(TestSupport::WaitForFinished(calc.Process));
        QCOMPARE(calc.Process.exitCode(), 0);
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
