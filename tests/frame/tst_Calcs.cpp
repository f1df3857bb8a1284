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

#include <signal.h>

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

// A running calculator that the test stops and resumes; killed at the end.
struct TCalculator {
    QProcess Process;
    ~TCalculator()
    {
        if (Process.state() != QProcess::NotRunning) {
            ::kill(pid_t(Process.processId()), SIGCONT);
            Process.kill();
            TestSupport::WaitForFinished(Process);
        }
    }
    void Signal(int signal) const { ::kill(pid_t(Process.processId()), signal); }
};

// Stands in for calculators' windows: takes every request and answers the
// close commands only once every window has received one, which only a
// sender that asks them side by side lives to see.
class TWindowsAnsweringTogether {
public:
    explicit TWindowsAnsweringTogether(const QStringList& classNames)
    {
        for (const QString& name : classNames) {
            auto server = std::make_unique<QLocalServer>();
            const QString path = WindowSocketFolder() + u'/' + name;
            QLocalServer::removeServer(path);
            if (!server->listen(path))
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
    QString Probe(const QStringList& arguments, const QString& boxLog = QString())
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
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
    std::pair<QString, QString> RunWithBoxes(int type)
    {
        QTemporaryDir dir;
        const QString log = dir.filePath(QStringLiteral("boxes.txt"));
        const QString printed = Probe({QStringLiteral("run"), QString::number(type)}, log);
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

    // The name of a live calculator cannot be taken by another program, also
    // while that calculator is stopped; the name of one that died can.
    void nameOfLiveWindowIsKept()
    {
        TCalculator calc;
        calc.Process.start(FPrograms + QStringLiteral("/intlverify"), {});
        QVERIFY(TestSupport::WaitForWindow("TKRX300VAL26_IB"));
        for (int signal : {SIGCONT, SIGSTOP}) {
            calc.Signal(signal);
            QWidget second;
            QVERIFY(!RegisterWindowClass(&second, QStringLiteral("TKRX300VAL26_IB")));
        }
        calc.Signal(SIGCONT);
        QCOMPARE(Probe({QStringLiteral("activate"), QStringLiteral("15")}), QStringLiteral("1"));

        calc.Process.kill();
        QVERIFY(TestSupport::WaitForFinished(calc.Process));
        QWidget successor;
        QVERIFY(RegisterWindowClass(&successor, QStringLiteral("TKRX300VAL26_IB")));
        QVERIFY(FindWindowA("TKRX300VAL26_IB", nullptr));
    }

    // Programs that register one name at the same moment: one gets it.
    void twoCopiesStartingAtOnce()
    {
        constexpr int kCopies = 4;
        QProcess copies[kCopies];
        for (QProcess& copy : copies)
            copy.start(FPrograms + QStringLiteral("/launcher"), {QStringLiteral("register"), QStringLiteral("TPZRACE")});
        int holders = 0;
        for (QProcess& copy : copies) {
            QVERIFY(TestSupport::WaitForLine(copy));
            holders += copy.readLine().trimmed() == "1";
        }
        for (QProcess& copy : copies) {
            copy.closeWriteChannel();
            QVERIFY(TestSupport::WaitForFinished(copy));
        }
        QCOMPARE(holders, 1);
    }

    // A stopped calculator: a click says in Polish that it does not answer
    // and starts no second copy; the caller's GUI thread keeps running
    // meanwhile; a close command that found no answer is not carried out
    // once the calculator runs again.
    void stoppedCalculator()
    {
        const QString program = FPrograms + QStringLiteral("/lengthconv");
        TCalculator calc;
        calc.Process.start(program, {});
        QVERIFY(TestSupport::WaitForWindow("TKRX300VAL26_DU"));
        calc.Signal(SIGSTOP);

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
