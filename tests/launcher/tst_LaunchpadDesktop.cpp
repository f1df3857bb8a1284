// launchpad on a real X server with a window manager, as a new user meets
// it: its window fits the screen, frame and all, and its calculators are
// started with one click or chosen and started from the keyboard. The
// keyboard focus itself is looked at in the window class.
#include "launcher/CalcsListFrm.h"
#include "launcher/GroupFrm.h"
#include "launcher/ItemFrm.h"
#include "launcher/launchpad/MainForm.h"
#include "platform/Application.h"
#include "platform/Controls.h"
#include "platform/WinWindows.h"
#include "tests/support/TestSupport.h"
#include "tests/support/XServer.h"

#include <QApplication>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>

#include <signal.h>

using TestSupport::TOnDisplay;
using TestSupport::TXServer;
using TestSupport::WaitUntil;

namespace {

// As long as windows are waited for anywhere in the tests: a loaded machine
// starts and frames a program slowly.
constexpr int kDeadlineMs = TestSupport::LongWaitMs;
const QString kTitle = QStringLiteral("Pentara Zadozoz");

// Closes launchpad (and so the calculators it started) and waits for its end.
void CloseLaunchpad(QProcess& launchpad)
{
    if (HWND window = FindWindowA("TKRX300VAL26", nullptr))
        SendMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);
    if (!TestSupport::WaitForFinished(launchpad, kDeadlineMs)) {
        launchpad.kill();
        TestSupport::WaitForFinished(launchpad, kDeadlineMs);
    }
}

// What a wait for launchpad's window is failed with: whether launchpad
// still runs or how it ended, what it printed, and the X server's windows.
QString Report(QProcess& launchpad, const TXServer& x)
{
    const QString state = launchpad.state() != QProcess::NotRunning ? QStringLiteral("launchpad runs")
                          : launchpad.exitStatus() == QProcess::CrashExit
                              ? QStringLiteral("launchpad ended by a signal")
                              : QStringLiteral("launchpad ended with %1").arg(launchpad.exitCode());
    return QStringLiteral("%1, printed: %2\n%3")
        .arg(state, QString::fromLocal8Bit(launchpad.readAll()).trimmed(), x.Report());
}

// Starts launchpad on the X server; its window once the window manager has
// placed and framed it within the screen and made it active, with where it
// lies without its frame; 0 when that did not come about.
quint64 StartPlaced(const TXServer& x, QProcess& launchpad, QRect* client)
{
    launchpad.setProcessEnvironment(x.Environment());
    launchpad.setProcessChannelMode(QProcess::MergedChannels);
    launchpad.start(TestSupport::ProgramPath(QStringLiteral("launchpad")), {});
    if (!TestSupport::WaitForStarted(launchpad)) {
        qWarning("launchpad did not start");
        return 0;
    }
    // The window is looked for anew each time: the one found first may be
    // replaced while the program starts.
    quint64 window = 0;
    const char* missing = "its window";
    const bool placed = WaitUntil(
        [&] {
            window = x.FindWindow(kTitle);
            if (window == 0)
                return (missing = "its window", false);
            const QRect frame = x.FrameGeometry(window);
            *client = x.ClientGeometry(window);
            if (frame.isNull() || !x.WorkArea().contains(frame))
                return (missing = "its frame within the work area", false);
            if (x.ActiveWindow() != window)
                return (missing = "its activation", false);
            return true;
        },
        kDeadlineMs);
    if (!placed)
        qWarning("launchpad on the X server: no %s; %s", missing, qPrintable(Report(launchpad, x)));
    return placed ? window : 0;
}

} // namespace

class TestLaunchpadDesktop : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        Application->CreateForm(KRX300VAL26);
        KRX300VAL26->show();
        QVERIFY(TestSupport::WaitForExposed(KRX300VAL26));
        KRX300VAL26->activateWindow();
        QVERIFY(TestSupport::WaitForActive(KRX300VAL26));
    }

    // The window, its title bar and its buttons lie on the screen.
    void fitsTheScreen_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<QString>("scale");
        QTest::newRow("1366x768") << QSize(1366, 768) << QString();
        QTest::newRow("1920x1080 at 150%") << QSize(1920, 1080) << QStringLiteral("1.5");
    }
    void fitsTheScreen()
    {
        QFETCH(QSize, screen);
        QFETCH(QString, scale);
        TXServer x;
        QVERIFY2(x.Start(screen), qPrintable(x.Error()));
        const TOnDisplay onDisplay(x.Display());
        QProcessEnvironment env = x.Environment();
        if (!scale.isEmpty())
            env.insert(QStringLiteral("QT_SCALE_FACTOR"), scale);
        QProcess launchpad;
        launchpad.setProcessEnvironment(env);
        launchpad.setProcessChannelMode(QProcess::MergedChannels);
        launchpad.start(TestSupport::ProgramPath(QStringLiteral("launchpad")), {});
        QVERIFY(TestSupport::WaitForStarted(launchpad));
        auto closing = qScopeGuard([&] { CloseLaunchpad(launchpad); });

        quint64 window = 0;
        if (!WaitUntil([&] { return (window = x.FindWindow(kTitle)) != 0; }, kDeadlineMs))
            QFAIL(qPrintable(QStringLiteral("no window titled %1; %2").arg(kTitle, Report(launchpad, x))));
        const QRect area = x.WorkArea();
        QVERIFY(!area.isEmpty());
        // Framed by the window manager, and then wholly inside the work area.
        QRect frame;
        const bool inside = WaitUntil(
            [&] {
                frame = x.FrameGeometry(window);
                return !frame.isNull() && area.contains(frame);
            },
            kDeadlineMs);
        QVERIFY2(inside, qPrintable(QStringLiteral("frame %1,%2 %3x%4 in %5x%6")
                                        .arg(frame.x())
                                        .arg(frame.y())
                                        .arg(frame.width())
                                        .arg(frame.height())
                                        .arg(area.width())
                                        .arg(area.height())));
    }

    // One click on an entry starts its calculator, also when the press
    // scrolls the list to show the entry's whole group (a group cut off at
    // the bottom of a fresh window, or at either edge after the wheel).
    void oneClickStarts_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<int>("notches"); // of the wheel, towards the bottom
        QTest::addColumn<QString>("calculator"); // its window's title
        QTest::newRow("Diety krajowe") << "Diety krajowe" << 0 << "Kalkulator diet krajowych";
        QTest::newRow("Diety zagraniczne") << "Diety zagraniczne" << 0 << "Kalkulator diet zagranicznych";
        QTest::newRow("Noclegi") << "Noclegi" << 0 << "Kalkulator ryczałtu za noclegi";
        QTest::newRow("IBAN after the wheel") << "IBAN" << 30 << "Weryfikator numeru IBAN";
        QTest::newRow("Diety krajowe after the wheel") << "Diety krajowe" << 58 << "Kalkulator diet krajowych";
    }
    void oneClickStarts()
    {
        QFETCH(QString, entry);
        QFETCH(int, notches);
        QFETCH(QString, calculator);
        TXServer x;
        QVERIFY2(x.Start(QSize(1366, 768)), qPrintable(x.Error()));
        const TOnDisplay onDisplay(x.Display());
        QProcess launchpad;
        auto closing = qScopeGuard([&] { CloseLaunchpad(launchpad); });
        QRect client;
        const quint64 window = StartPlaced(x, launchpad, &client);
        QVERIFY(window);

        // Where the entry stands in that window, told by a window of the
        // same class, size and scroll position in this process.
        TCalcsListFrame* list = KRX300VAL26->CalcsListFrame;
        TItemFrame* item = nullptr;
        for (TItemFrame* each : list->Items())
            if (each->GetCaption() == entry)
                item = each;
        QVERIFY(item);
        KRX300VAL26->resize(client.size());
        QCOMPARE(KRX300VAL26->size(), client.size());
        QScrollBar* bar = list->verticalScrollBar();
        bar->setValue(0);
        bool handled = false;
        list->FrameMouseWheel(-120 * notches, handled);
        const int scrolled = bar->value();
        const auto restore = qScopeGuard([bar] { bar->setValue(0); });
        QWidget* viewport = list->viewport();
        const QRect label(item->CaptionLabel->mapTo(viewport, QPoint(0, 0)), item->CaptionLabel->size());
        QWidget* group = item;
        while (group && !qobject_cast<TGroupFrame*>(group))
            group = group->parentWidget();
        QVERIFY(group);
        const QRect groupRect(group->mapTo(viewport, QPoint(0, 0)), group->size());
        // The name is in sight, its group is not whole: the press scrolls.
        QVERIFY2(viewport->rect().contains(label) && !viewport->rect().contains(groupRect),
                 qPrintable(QStringLiteral("at %1: %2 in %3").arg(scrolled).arg(groupRect.y()).arg(viewport->height())));
        const QPoint at = client.topLeft() + item->CaptionLabel->mapTo(KRX300VAL26, item->CaptionLabel->rect().center());

        const auto number = [](int value) { return QString::number(value); };
        if (notches > 0) {
            const QPoint over = client.topLeft() + viewport->mapTo(KRX300VAL26, viewport->rect().center());
            x.Tool(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), number(over.x()), number(over.y()),
                                                QStringLiteral("click"), QStringLiteral("--repeat"), number(notches),
                                                QStringLiteral("--delay"), QStringLiteral("10"), QStringLiteral("5")});
        }
        x.Tool(QStringLiteral("xdotool"),
               {QStringLiteral("mousemove"), number(at.x()), number(at.y()), QStringLiteral("click"), QStringLiteral("1")});
        QVERIFY2(WaitUntil([&] { return x.FindWindow(calculator) != 0; }, kDeadlineMs), qPrintable(calculator));

        closing.dismiss();
        CloseLaunchpad(launchpad);
        QVERIFY(WaitUntil([&] { return x.FindWindow(calculator) == 0; }, kDeadlineMs));
    }

    // launchpad asked to close while it waits for a stopped calculator to
    // answer: it ends without a box that says the calculator does not
    // answer (one would hold it open) and leaves the calculator as it is.
    void closeDuringWaitEnds_data()
    {
        QTest::addColumn<bool>("closeBox");
        QTest::newRow("Zamknij") << false;
        QTest::newRow("close box") << true;
    }
    void closeDuringWaitEnds()
    {
        QFETCH(bool, closeBox);
        TXServer x;
        QVERIFY2(x.Start(QSize(1366, 768)), qPrintable(x.Error()));
        const TOnDisplay onDisplay(x.Display());
        TestSupport::TCalculator calc;
        calc.Process.setProcessEnvironment(x.Environment());
        calc.Process.start(TestSupport::ProgramPath(QStringLiteral("lengthconv")), {});
        QVERIFY(WaitUntil([&] { return x.FindWindow(QStringLiteral("Konwerter jednostek odległości")) != 0; }, kDeadlineMs));
        calc.Signal(SIGSTOP);

        QProcess launchpad;
        auto closing = qScopeGuard([&] { CloseLaunchpad(launchpad); });
        QRect client;
        const quint64 window = StartPlaced(x, launchpad, &client);
        QVERIFY(window);

        // "Odległość" is 15 entries down from the first; the close comes
        // after the key that starts the wait.
        QStringList keys{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("20"), QStringLiteral("Tab")};
        for (int i = 0; i < 15; ++i)
            keys << QStringLiteral("Down");
        keys << QStringLiteral("Return");
        x.Tool(QStringLiteral("xdotool"), keys);
        if (closeBox) {
            x.Tool(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("alt+F4")});
        } else {
            KRX300VAL26->resize(client.size());
            const QPoint at = client.topLeft() + KRX300VAL26->BClose->mapTo(KRX300VAL26, KRX300VAL26->BClose->rect().center());
            x.Tool(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                                               QStringLiteral("click"), QStringLiteral("1")});
        }
        QVERIFY(TestSupport::WaitForFinished(launchpad));
        closing.dismiss();
        QCOMPARE(launchpad.exitStatus(), QProcess::NormalExit);
        QCOMPARE(launchpad.exitCode(), 0);
        QCOMPARE(calc.Process.state(), QProcess::Running);
    }

    // Tab goes from "?..." through every calculator's entry, in the list's
    // order, to "Zamknij".
    void tabOrder()
    {
        const QList<TItemFrame*> items = KRX300VAL26->CalcsListFrame->Items();
        QCOMPARE(items.size(), 23);
        KRX300VAL26->BInfo->setFocus();
        QList<QWidget*> reached;
        for (int i = 0; i < 24; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            reached << QApplication::focusWidget();
        }
        QList<QWidget*> expected(items.cbegin(), items.cend());
        expected << KRX300VAL26->BClose;
        QCOMPARE(reached, expected);
    }

    // The arrows move the focus from entry to entry, stop at the ends, and
    // the list scrolls so that the focused entry can be seen; the focused
    // entry looks different.
    void arrowsAndScrolling()
    {
        const QList<TItemFrame*> items = KRX300VAL26->CalcsListFrame->Items();
        QScrollBar* bar = KRX300VAL26->CalcsListFrame->verticalScrollBar();
        QWidget* viewport = KRX300VAL26->CalcsListFrame->viewport();
        const auto seen = [viewport](QWidget* item) {
            const QRect where(item->mapTo(viewport, QPoint(0, 0)), item->size());
            return viewport->rect().contains(where);
        };
        items.first()->setFocus();
        QCOMPARE(bar->value(), 0);
        const QImage unfocused = items[1]->grab().toImage();
        for (int i = 1; i < items.size() + 1; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
            QCOMPARE(QApplication::focusWidget(), items[std::min<qsizetype>(i, items.size() - 1)]);
            QVERIFY2(seen(QApplication::focusWidget()), qPrintable(QString::number(i)));
        }
        QVERIFY(bar->value() > 0);
        for (int i = int(items.size()) - 2; i >= -1; --i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
            QCOMPARE(QApplication::focusWidget(), items[std::max(i, 0)]);
            QVERIFY(seen(QApplication::focusWidget()));
        }
        QCOMPARE(bar->value(), 0);
        items[1]->setFocus();
        QVERIFY(items[1]->grab().toImage() != unfocused);
    }

    // Enter and Space on an entry start its calculator, as a click does.
    void startedFromTheKeyboard()
    {
        TXServer x;
        QVERIFY2(x.Start(QSize(1366, 768)), qPrintable(x.Error()));
        const TOnDisplay onDisplay(x.Display());
        QProcess launchpad;
        launchpad.setProcessEnvironment(x.Environment());
        launchpad.start(TestSupport::ProgramPath(QStringLiteral("launchpad")), {});
        QVERIFY(TestSupport::WaitForStarted(launchpad));
        auto closing = qScopeGuard([&] { CloseLaunchpad(launchpad); });
        quint64 window = 0;
        QVERIFY(WaitUntil([&] { return (window = x.FindWindow(kTitle)) != 0; }, kDeadlineMs));
        QVERIFY(WaitUntil([&] { return x.ActiveWindow() == window; }, kDeadlineMs));

        const auto keys = [&x](const QStringList& names) {
            x.Tool(QStringLiteral("xdotool"), QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("20")} + names);
        };
        // "?..." has the focus; Tab reaches the first entry, 13 steps down
        // stands "IBAN".
        QStringList toIban{QStringLiteral("Tab")};
        for (int i = 0; i < 13; ++i)
            toIban << QStringLiteral("Down");
        keys(toIban << QStringLiteral("Return"));
        QVERIFY(WaitUntil([] { return FindWindowA("TKRX300VAL26_IB", nullptr) != nullptr; }, kDeadlineMs));

        // Back in launchpad, two further down is "Odległość".
        x.Tool(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), QString::number(window)});
        QVERIFY(WaitUntil([&] { return x.ActiveWindow() == window; }, kDeadlineMs));
        keys({QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("space")});
        QVERIFY(WaitUntil([] { return FindWindowA("TKRX300VAL26_DU", nullptr) != nullptr; }, kDeadlineMs));

        closing.dismiss();
        CloseLaunchpad(launchpad);
        QVERIFY(WaitUntil([] { return !FindWindowA("TKRX300VAL26_IB", nullptr) && !FindWindowA("TKRX300VAL26_DU", nullptr); }, kDeadlineMs));
    }
};

PZ_TEST_MAIN(TestLaunchpadDesktop)
#include "tst_LaunchpadDesktop.moc"
