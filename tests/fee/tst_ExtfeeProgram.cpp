// extfee run as a real process from the built suite: its start-up loads rate
// table 1 through a private temporary file that it removes again, and a
// temporary folder that cannot take the file stops it with the error shown.
#include "platform/WinWindows.h"
#include "tests/support/TestSupport.h"
#include "tests/support/XServer.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>

namespace {
QStringList Entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
}
} // namespace

class TestExtfeeProgram : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void startsAndLeavesNoFile()
    {
        QTemporaryDir temp;
        const QString programs = QFileInfo(TestSupport::ProgramPath(QStringLiteral("extfee"))).absolutePath();
        const QStringList before = Entries(programs);
        QProcess process;
        QProcessEnvironment env = TestSupport::ProgramEnvironment();
        env.insert(QStringLiteral("TMPDIR"), temp.path());
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(temp.path());
        process.start(TestSupport::ProgramPath(QStringLiteral("extfee")), {});
        QVERIFY2(TestSupport::WaitForStarted(process), qPrintable(process.errorString()));
        HWND window = TestSupport::WaitForWindow("TKRX300VAL26_PF", &process);
        QVERIFY2(window, process.readAllStandardError().constData());
        QCOMPARE(Entries(temp.path()), QStringList());
        SendMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);
        QVERIFY(TestSupport::WaitForFinished(process));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 0);
        QCOMPARE(Entries(temp.path()), QStringList());
        QCOMPARE(Entries(programs), before);
    }

    // A temporary folder that is not there, or a file in its place: one
    // error box in Polish that names the folder, and no window.
    void temporaryFolderRefused_data()
    {
        QTest::addColumn<bool>("file");
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing") << false << QStringLiteral("folder nie istnieje");
        QTest::newRow("a file") << true << QStringLiteral("to nie jest folder");
    }
    void temporaryFolderRefused()
    {
        QFETCH(bool, file);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString log = dir.filePath(QStringLiteral("boxes.txt"));
        const QString folder = dir.filePath(QStringLiteral("tymczasowe"));
        if (file) {
            QFile plain(folder);
            QVERIFY(plain.open(QIODevice::WriteOnly));
        }
        QProcessEnvironment env = TestSupport::ProgramEnvironment();
        env.insert(QStringLiteral("PZ_MSGBOX_LOG"), log);
        env.insert(QStringLiteral("TMPDIR"), folder);
        const auto run = TestSupport::RunProcess(TestSupport::ProgramPath(QStringLiteral("extfee")), {}, env);
        QVERIFY(run.finished);
        QVERIFY(!run.crashed);
        QCOMPARE(run.exitCode, 0);
        QFile boxes(log);
        QVERIFY(boxes.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(boxes.readAll()).split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(lines, QStringList{QStringLiteral("Kalkulator opłaty prolongacyjnej\terror\tNie można utworzyć pliku "
                                                   "tymczasowego tabeli stóp procentowych w folderze „%1”: %2.")
                                        .arg(folder, reason)});
    }

    // A rate table that the file-size limit keeps from being written whole:
    // the box names the file and the cause, and no file is left.
    void rateTableOverSizeLimit()
    {
        QTemporaryDir dir;
        const QString log = dir.filePath(QStringLiteral("boxes.txt"));
        const QString folder = dir.filePath(QStringLiteral("tymczasowe"));
        QVERIFY(QDir().mkpath(folder));
        QProcessEnvironment env = TestSupport::ProgramEnvironment();
        env.insert(QStringLiteral("PZ_MSGBOX_LOG"), log);
        env.insert(QStringLiteral("TMPDIR"), folder);
        TestSupport::ProcessResult run;
        {
            // The limit of `ulimit -f 4`, passed on to the program.
            const TestSupport::TFileSizeLimit limit(4096);
            run = TestSupport::RunProcess(TestSupport::ProgramPath(QStringLiteral("extfee")), {}, env);
        }
        QVERIFY(run.finished);
        QVERIFY(!run.crashed);
        QFile boxes(log);
        QVERIFY(boxes.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(boxes.readAll()).split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 1);
        const QRegularExpression expected(
            QStringLiteral("^Kalkulator opłaty prolongacyjnej\terror\tNie można zapisać pliku tymczasowego tabeli "
                           "stóp procentowych „%1/~ratestable-[^/]+\\.tmp”: plik jest zbyt duży\\.$")
                .arg(QRegularExpression::escape(folder)));
        QVERIFY2(expected.match(lines.constFirst()).hasMatch(), qPrintable(lines.constFirst()));
        QCOMPARE(Entries(folder), QStringList());
    }

    // Under a real window manager the calendar, the about box and the
    // message boxes have the close button alone in their title bars, as the main window keeps its
    // minimise button: a 174-pixel calendar then has room for its caption.
    // Each is opened from the keyboard, from the amount field.
    void dialogsHaveCloseButtonOnly_data()
    {
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QString>("title");
        QTest::newRow("calendar") << QStringList{"shift+Tab", "F4"} << QStringLiteral("Wybierz datę...");
        QTest::newRow("about box") << QStringList{"Tab", "Tab", "Tab", "space"} << QStringLiteral("O programie...");
        // The error box of a zero amount, captioned as the main window.
        QTest::newRow("error box") << QStringList{"Return"} << QString();
    }
    void dialogsHaveCloseButtonOnly()
    {
        QFETCH(QStringList, keys);
        QFETCH(QString, title);
        TestSupport::TXServer x;
        QVERIFY2(x.Start(QSize(1366, 768)), qPrintable(x.Error()));
        QProcess process;
        process.setProcessEnvironment(x.Environment());
        process.start(TestSupport::ProgramPath(QStringLiteral("extfee")), {});
        QVERIFY2(TestSupport::WaitForStarted(process), qPrintable(process.errorString()));
        const auto closing = qScopeGuard([&] {
            process.terminate();
            if (!TestSupport::WaitForFinished(process)) {
                process.kill();
                TestSupport::WaitForFinished(process);
            }
        });
        quint64 main = 0;
        QVERIFY(TestSupport::WaitUntil([&] {
            main = x.FindWindow(QStringLiteral("Kalkulator opłaty prolongacyjnej"));
            return main != 0 && x.ActiveWindow() == main;
        }));
        const auto actions = [&](quint64 window) {
            return QString::fromUtf8(x.Tool(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(window),
                                                                       QStringLiteral("_NET_WM_ALLOWED_ACTIONS")}));
        };
        QVERIFY(actions(main).contains(QLatin1String("_NET_WM_ACTION_MINIMIZE")));

        x.Tool(QStringLiteral("xdotool"), QStringList{QStringLiteral("key")} + keys);
        quint64 dialog = 0;
        QVERIFY(TestSupport::WaitUntil([&] {
            dialog = title.isEmpty() ? x.ActiveWindow() : x.FindWindow(title);
            return dialog != 0 && dialog != main && !x.FrameGeometry(dialog).isNull() && x.ActiveWindow() == dialog;
        }));
        const QString allowed = actions(dialog);
        QVERIFY2(allowed.contains(QLatin1String("_NET_WM_ACTION_CLOSE")), qPrintable(allowed));
        QVERIFY2(!allowed.contains(QLatin1String("_NET_WM_ACTION_MINIMIZE")), qPrintable(allowed));
        QVERIFY2(!allowed.contains(QLatin1String("_NET_WM_ACTION_MAXIMIZE")), qPrintable(allowed));
        const QString shots = QString::fromLocal8Bit(qgetenv("PZ_SCREENSHOT_DIR"));
        if (!shots.isEmpty())
            TestSupport::RunProcess(QStringLiteral("import"),
                                    {QStringLiteral("-window"), QStringLiteral("root"),
                                     QDir(shots).filePath(QStringLiteral("extfee-desktop-%1.png")
                                                              .arg(QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-')))},
                                    x.Environment());
    }
};

PZ_TEST_MAIN(TestExtfeeProgram)
#include "tst_ExtfeeProgram.moc"
