// A calculator printing on the private print service as the user drives it
// on a real X server: a double click prints once, and a window asked to
// close or a program ended during the hand-over loses neither the job's
// outcome nor leaves the job's file behind.
#include "platform/Application.h"
#include "platform/WinWindows.h"
#include "tests/support/HeldFolder.h"
#include "tests/support/PrivateCups.h"
#include "tests/support/TestSupport.h"
#include "tests/support/XServer.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <csignal>
#include <memory>

using TestSupport::TXServer;
using TestSupport::WaitUntil;

namespace {

constexpr char WindowClass[] = "TKRX300VAL26_MU";

// Points of weightconv's window, from its layout: the amount, OBLICZ and
// the results frame's "Drukuj...".
constexpr int AmountX = 67, AmountY = 45;
constexpr int CalculateX = 270, CalculateY = 169;
constexpr int PrintX = 273, PrintY = 226;

} // namespace

class TestPrintingWindow : public QObject {
    Q_OBJECT
    TestSupport::TPrivateCups* FService = nullptr;
    std::unique_ptr<TXServer> FX;
    // The window is found on its display, as launchpad of that session finds it.
    std::unique_ptr<TestSupport::TOnDisplay> FOnDisplay;
    QTemporaryDir FTemp;
    QString FTitle; // of the calculator's window
    QImage FDisabled; // "Drukuj..." drawn disabled, before the first result

    // weightconv started with its own temporary folder, 100 typed and
    // calculated; its window's X identifier.
    quint64 StartCalculated(TestSupport::TCalculator& calculator, const QString& temp = QString())
    {
        QProcessEnvironment env = FX->Environment();
        env.insert(QStringLiteral("TMPDIR"), temp.isEmpty() ? FTemp.path() : temp);
        calculator.Process.setProcessEnvironment(env);
        calculator.Process.start(TestSupport::ProgramPath(QStringLiteral("weightconv")), {});
        HWND handle = TestSupport::WaitForWindow(WindowClass, &calculator.Process);
        if (!handle)
            return 0;
        char16_t title[256] = {};
        if (GetWindowTextW(handle, title, 256) <= 0)
            return 0;
        FTitle = QString::fromUtf16(title);
        quint64 window = 0;
        if (!WaitUntil([&] { return (window = FX->FindWindow(FTitle)) != 0; }))
            return 0;
        // Framed, active, and placed for good (the window moves itself once
        // it knows its frame): the clicks land where they are meant to.
        QRect placed;
        if (!WaitUntil([&] {
                const QRect before = FX->FrameGeometry(window);
                if (before.isNull() || FX->ActiveWindow() != window || !Answers())
                    return false;
                placed = FX->FrameGeometry(window);
                return placed == before;
            }))
            return 0;
        const QImage disabled = PrintButton(window);
        FDisabled = disabled;
        Click(window, AmountX, AmountY);
        FX->Tool(QStringLiteral("xdotool"), {QStringLiteral("type"), QStringLiteral("100")});
        Click(window, CalculateX, CalculateY);
        // The report made, "Drukuj..." is drawn enabled.
        if (disabled.isNull() || !WaitUntil([&] {
                const QImage now = PrintButton(window);
                return !now.isNull() && now != disabled;
            }))
            return 0;
        return window;
    }

    // What the window shows of "Drukuj...".
    QImage PrintButton(quint64 window) const
    {
        return QImage::fromData(FX->Tool(QStringLiteral("import"),
                                         {QStringLiteral("-window"), QString::number(window), QStringLiteral("-crop"),
                                          QStringLiteral("80x16+%1+%2").arg(PrintX - 40).arg(PrintY - 8),
                                          QStringLiteral("png:-")}),
                                "PNG");
    }

    void Click(quint64 window, int x, int y, int times = 1)
    {
        FX->Tool(QStringLiteral("xdotool"),
                 {QStringLiteral("mousemove"), QStringLiteral("--window"), QString::number(window), QString::number(x),
                  QString::number(y), QStringLiteral("click"), QStringLiteral("--repeat"), QString::number(times),
                  QStringLiteral("--delay"), QStringLiteral("60"), QStringLiteral("1")});
    }

    QStringList JobFiles(const QString& temp = QString()) const
    {
        return QDir(temp.isEmpty() ? FTemp.path() : temp)
            .entryList({QStringLiteral("pz-wydruk-*")}, QDir::AllEntries | QDir::Hidden);
    }

    // The whole window as it is drawn, kept as NAME.png in the folder that
    // PZ_SCREENSHOT_DIR names (when it does), for a look by a person.
    void KeepScreenshot(quint64 window, const QString& name) const
    {
        const QString folder = qEnvironmentVariable("PZ_SCREENSHOT_DIR");
        if (folder.isEmpty())
            return;
        QFile file(folder + u'/' + name + QStringLiteral(".png"));
        if (file.open(QIODevice::WriteOnly))
            file.write(FX->Tool(QStringLiteral("import"), {QStringLiteral("-window"), QString::number(window),
                                                           QStringLiteral("png:-")}));
    }

    // "Drukuj..." pressed with the service frozen, and the job being handed
    // over (its file made).
    bool PressPrintOnSilentService(quint64 window)
    {
        if (!Answers())
            return false;
        FService->Freeze();
        Click(window, PrintX, PrintY);
        return WaitUntil([&] { return !JobFiles().isEmpty(); });
    }

    // The window's GUI thread has served a request of another program.
    static bool Answers()
    {
        HWND handle = FindWindowA(WindowClass, nullptr);
        char16_t title[256] = {};
        return handle && GetWindowTextW(handle, title, 256) > 0;
    }

private Q_SLOTS:
    void initTestCase()
    {
        FService = TestSupport::PrintService();
        // The run has one: without it the test ends before it comes here.
        QVERIFY2(FService, "no private print service");
        FX = std::make_unique<TXServer>();
        QVERIFY2(FX->Start(QSize(1024, 768)), qPrintable(FX->Error()));
        FOnDisplay = std::make_unique<TestSupport::TOnDisplay>(FX->Display());
        QVERIFY(FTemp.isValid());
    }

    void cleanup()
    {
        if (!FService)
            return;
        FService->Thaw();
        FService->CancelJobs();
        FService->TakeOutput();
    }

    // A double click on "Drukuj...", and a press while the print is being
    // handed over to the silent service: one copy comes out.
    void onePressOnePrint_data()
    {
        QTest::addColumn<bool>("duringHandOver");
        QTest::newRow("double click") << false;
        QTest::newRow("press during the hand-over") << true;
    }
    void onePressOnePrint()
    {
        QFETCH(bool, duringHandOver);
        TestSupport::TCalculator calculator;
        const quint64 window = StartCalculated(calculator);
        QVERIFY(window);
        if (duringHandOver) {
            QVERIFY(PressPrintOnSilentService(window));
            // Far enough from the first for a press of its own.
            Click(window, PrintX + 30, PrintY);
            FService->Thaw();
        } else {
            Click(window, PrintX, PrintY, 2);
        }
        QVERIFY(WaitUntil([&] { return !FService->TakeOutput(0).isEmpty(); }));
        // A press held back reaches the window with its next event of the
        // window system. Whatever the presses started has been handed over
        // once the window has answered twice: a print under way holds the
        // answer back.
        QVERIFY(Answers());
        FX->Tool(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QStringLiteral("--window"),
                                             QString::number(window), QStringLiteral("20"), QStringLiteral("20")});
        QVERIFY(Answers());
        QVERIFY(Answers());
        QCOMPARE(FService->TakeOutput().size(), 0);
        QCOMPARE(JobFiles(), QStringList());
    }

    // Return held on the focused "Drukuj..." prints once; held on
    // "Podgląd..." it opens the preview once, and its repeats press none of
    // the preview's buttons (Esc then closes it unprinted).
    void heldReturnPressesOnce_data()
    {
        QTest::addColumn<bool>("preview");
        QTest::newRow("Drukuj...") << false;
        QTest::newRow("Podgląd...") << true;
    }
    void heldReturnPressesOnce()
    {
        QFETCH(bool, preview);
        TestSupport::TCalculator calculator;
        const quint64 window = StartCalculated(calculator);
        QVERIFY(window);
        // A press gives "Drukuj..." the focus (and prints once); Shift+Tab
        // moves it to "Podgląd...".
        Click(window, PrintX, PrintY);
        QVERIFY(WaitUntil([&] { return FService->TakeOutput(0).size() == 1; }));
        QVERIFY(Answers());
        if (preview)
            FX->Tool(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("shift+Tab")});
        // Through the keyboard (XTest), as a user's key: the server repeats it.
        FX->Tool(QStringLiteral("xdotool"), {QStringLiteral("keydown"), QStringLiteral("Return"), QStringLiteral("sleep"),
                                             QStringLiteral("2"), QStringLiteral("keyup"), QStringLiteral("Return")});
        if (preview) {
            QVERIFY(WaitUntil([&] {
                const quint64 active = FX->ActiveWindow();
                return active != 0 && active != window;
            }));
            FX->Tool(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Escape")});
            QVERIFY(WaitUntil([&] { return FX->ActiveWindow() == window; }));
        } else {
            QVERIFY(WaitUntil([&] { return !FService->TakeOutput(0).isEmpty(); }));
        }
        // Whatever the key's repeats would start has been handed over once
        // the window has answered twice.
        QVERIFY(Answers());
        QVERIFY(Answers());
        QCOMPARE(FService->TakeOutput().size(), 0);
    }

    // While the job is handed over to the silent service, the window shows
    // the wait: "Drukuj..." is drawn disabled until the job went through.
    void handOverShown()
    {
        TestSupport::TCalculator calculator;
        const quint64 window = StartCalculated(calculator);
        QVERIFY(window);
        QVERIFY(PressPrintOnSilentService(window));
        QVERIFY(WaitUntil([&] { return PrintButton(window) == FDisabled; }));
        KeepScreenshot(window, QStringLiteral("przekazywanie"));
        FService->Thaw();
        QVERIFY(WaitUntil([&] { return !FService->TakeOutput(0).isEmpty(); }));
        QVERIFY(WaitUntil([&] { return PrintButton(window) != FDisabled; }));
    }

    // A press of "Drukuj..." while the job's file waits for a held disk is
    // dropped, not held back to start a second print once the disk answers;
    // meanwhile the window is painted, its buttons disabled.
    void pressDuringDiskWaitDropped()
    {
        if (!TestSupport::THeldFolder::Missing().isEmpty())
            QSKIP(qPrintable(TestSupport::THeldFolder::Missing()));
        TestSupport::THeldFolder held(FTemp.filePath(QStringLiteral("wstrzymany")));
        QVERIFY(held.Mounted());
        TestSupport::TCalculator calculator;
        const quint64 window = StartCalculated(calculator, held.Folder());
        QVERIFY(window);
        QVERIFY(held.Hold());
        auto release = qScopeGuard([&] { held.Release(); });
        Click(window, PrintX, PrintY);
        QVERIFY(WaitUntil([&] { return held.Waiting(); }));
        QVERIFY(WaitUntil([&] { return PrintButton(window) == FDisabled; }));
        KeepScreenshot(window, QStringLiteral("wolny-dysk"));
        Click(window, PrintX + 30, PrintY);
        QVERIFY(Answers());
        held.Release();
        QVERIFY(WaitUntil([&] { return !FService->TakeOutput(0).isEmpty(); }));
        QVERIFY(Answers());
        FX->Tool(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QStringLiteral("--window"),
                                             QString::number(window), QStringLiteral("20"), QStringLiteral("20")});
        QVERIFY(Answers());
        QVERIFY(Answers());
        QCOMPARE(FService->TakeOutput().size(), 0);
        QCOMPARE(JobFiles(held.Folder()), QStringList());
    }

    // Asked to close as launchpad asks while the silent service is handed
    // the job, the window stays, and goes once the job went through.
    void closeWaitsForHandOver()
    {
        TestSupport::TCalculator calculator;
        const quint64 window = StartCalculated(calculator);
        QVERIFY(window);
        QVERIFY(PressPrintOnSilentService(window));
        HWND handle = FindWindowA(WindowClass, nullptr);
        QVERIFY(handle);
        SendMessageW(handle, WM_SYSCOMMAND, SC_CLOSE, 0);
        // The window stays on the screen, and the progress box says why.
        QVERIFY(WaitUntil([&] { return FX->FindWindow(QStringLiteral("Drukowanie")) != 0; }));
        QCOMPARE(FX->FindWindow(FTitle), window);
        QCOMPARE(calculator.Process.state(), QProcess::Running);
        FService->Thaw();
        QVERIFY(TestSupport::WaitForFinished(calculator.Process));
        QCOMPARE(calculator.Process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(calculator.Process.exitCode(), 0);
        QCOMPARE(FService->TakeOutput().size(), 1);
        QCOMPARE(JobFiles(), QStringList());
    }

    // Ended by a signal during the hand-over, the program leaves no job
    // file in the temporary folder.
    void signalDuringHandOver_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGINT") << int(SIGINT);
        QTest::newRow("SIGHUP") << int(SIGHUP);
    }
    void signalDuringHandOver()
    {
        QFETCH(int, signal);
        TestSupport::TCalculator calculator;
        const quint64 window = StartCalculated(calculator);
        QVERIFY(window);
        QVERIFY(PressPrintOnSilentService(window));
        calculator.Signal(signal);
        QVERIFY(TestSupport::WaitForFinished(calculator.Process));
        QCOMPARE(calculator.Process.exitStatus(), QProcess::CrashExit);
        QCOMPARE(JobFiles(), QStringList());
    }
};

PZ_TEST_MAIN(TestPrintingWindow)
#include "tst_PrintingWindow.moc"
