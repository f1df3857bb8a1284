// The calculator registry between real processes: finding, activating,
// starting and closing calculators by number.
#include "frame/Calcs.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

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

HWND WaitForWindow(const char* className)
{
    for (int i = 0; i < 400; ++i) {
        if (HWND window = FindWindowA(className, nullptr))
            return window;
        QTest::qWait(50);
    }
    return nullptr;
}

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
        if (!process.waitForFinished(60000) || process.exitCode() != 0)
            return QStringLiteral("failed");
        return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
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
        QVERIFY(WaitForWindow("TKRX300VAL26_NR"));
        QCOMPARE(Probe({QStringLiteral("isrunning"), QStringLiteral("18")}), QStringLiteral("1"));
        QCOMPARE(Probe({QStringLiteral("run"), QStringLiteral("18")}), QStringLiteral("1"));
        QCOMPARE(Probe({QStringLiteral("activate"), QStringLiteral("18")}), QStringLiteral("1"));
        QCOMPARE(CountProcesses(program), 1);

        QCOMPARE(Probe({QStringLiteral("shutdownall")}), QString());
        for (int i = 0; i < 400 && CountProcesses(program) > 0; ++i)
            QTest::qWait(50);
        QCOMPARE(CountProcesses(program), 0);
        QCOMPARE(Probe({QStringLiteral("isrunning"), QStringLiteral("18")}), QStringLiteral("0"));
    }

    // Each send returns once that calculator has handled the close command;
    // numbers that do not run are skipped.
    void shutDownAllClosesEveryRunningCalculator()
    {
        QProcess intl, length;
        intl.start(FPrograms + QStringLiteral("/intlverify"), {});
        length.start(FPrograms + QStringLiteral("/lengthconv"), {});
        QVERIFY(WaitForWindow("TKRX300VAL26_IB"));
        QVERIFY(WaitForWindow("TKRX300VAL26_DU"));

        QCOMPARE(Probe({QStringLiteral("shutdownall")}), QString());
        for (QProcess* p : {&intl, &length}) {
            QVERIFY(p->waitForFinished(20000));
            QCOMPARE(p->exitStatus(), QProcess::NormalExit);
            QCOMPARE(p->exitCode(), 0);
        }
    }

    void runOfMissingProgramShowsItsPath()
    {
        QTemporaryDir dir;
        const QString log = dir.filePath(QStringLiteral("boxes.txt"));
        QCOMPARE(Probe({QStringLiteral("run"), QStringLiteral("20")}, log), QStringLiteral("0"));
        QFile file(log);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(file.readAll()),
                 QStringLiteral("\terror\tNie można uruchomić ") + FPrograms + QStringLiteral("/wagelabour.\n"));
    }
};

PZ_TEST_MAIN(TestCalcs)
#include "tst_Calcs.moc"
