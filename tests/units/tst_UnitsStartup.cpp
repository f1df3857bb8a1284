// A converter whose unit table is broken: the start-up shows the table's
// message once and ends with exit code 0 before any window opens.
#include "platform/WinWindows.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

class TestUnitsStartup : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void brokenTableEndsStartup()
    {
        // A suite of its own: the program and the shared libraries it binds.
        QTemporaryDir suite;
        const QString programs = suite.filePath(QStringLiteral("Programs"));
        const QString shared = suite.filePath(QStringLiteral("Shared"));
        QVERIFY(QDir().mkpath(programs) && QDir().mkpath(shared));
        const QString program = programs + QStringLiteral("/weightconv");
        QVERIFY(QFile::copy(QCoreApplication::applicationDirPath() + QStringLiteral("/weightconv_broken_table"), program));
        for (const QString& library : QDir(TestSupport::SuiteDir() + QStringLiteral("/Shared"))
                                          .entryList({QStringLiteral("*.so")}, QDir::Files))
            QVERIFY(QFile::copy(TestSupport::SuiteDir() + QStringLiteral("/Shared/") + library, shared + u'/' + library));

        QTemporaryDir scratch;
        const QString log = scratch.filePath(QStringLiteral("boxes.txt"));
        QProcessEnvironment env = TestSupport::ProgramEnvironment();
        env.insert(QStringLiteral("PZ_MSGBOX_LOG"), log);
        QProcess process;
        process.setProcessEnvironment(env);
        process.start(program, {});
        QVERIFY2(TestSupport::WaitForStarted(process), qPrintable(process.errorString()));
        // Watched while it runs; once it has ended no window of it can show.
        bool windowShown = false;
        const bool ended = TestSupport::WaitUntil([&] {
            windowShown = windowShown || FindWindowA("TKRX300VAL26_MU", nullptr);
            return process.state() == QProcess::NotRunning;
        });
        if (!ended) {
            process.kill();
            TestSupport::WaitForFinished(process);
        }
        QVERIFY(ended);
        QVERIFY(!windowShown);
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 0);
        QFile file(log);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(file.readAll()),
                 QStringLiteral("Konwerter jednostek masy\terror\tUnits conversion table item no 1 lacks sysId.\n"));
    }
};

PZ_TEST_MAIN(TestUnitsStartup)
#include "tst_UnitsStartup.moc"
