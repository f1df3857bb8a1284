// launchpad's window, groups and items, about box and licence viewer; and
// launchpad starting, activating and closing real calculators.
#include "frame/Calcs.h"
#include "launcher/AboutForm.h"
#include "launcher/AboutFormEx.h"
#include "launcher/CalcsListFrm.h"
#include "launcher/GroupFrames.h"
#include "launcher/ItemFrm.h"
#include "launcher/LicenceForm.h"
#include "launcher/launchpad/MainForm.h"
#include "platform/Controls.h"
#include "platform/MessageBox.h"
#include "platform/WinWindows.h"
#include "tests/support/TestSupport.h"
#include "tests/support/XServer.h"

#include <QApplication>
#include <QGuiApplication>
#include <QDir>
#include <QImage>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QMessageBox>
#include <QProxyStyle>
#include <QTimer>
#include <QStyle>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QWheelEvent>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

using Launchpad::AboutWnd;
using Launchpad::AboutWndEx;
using Launchpad::LicenceWnd;

namespace {

// The copy of this test that runs inside a suite of its own.
const char kInSuite[] = "PZ_LAUNCHPAD_IN_SUITE";

int CountProcesses(const QString& programFile)
{
    int count = 0;
    for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs))
        if (QFileInfo(QStringLiteral("/proc/") + pid + QStringLiteral("/exe")).symLinkTarget() == programFile)
            ++count;
    return count;
}

// Clicks the middle of the widget with the X server's own pointer, as the
// user does.
bool ClickOnScreen(QWidget* widget)
{
    const QPoint at = widget->mapToGlobal(widget->rect().center());
    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                                              QStringLiteral("click"), QStringLiteral("1")});
    // Without processing events meanwhile: the click is left to whatever
    // loop the program runs.
    return TestSupport::WaitForFinished(xdotool) && xdotool.exitStatus() == QProcess::NormalExit && xdotool.exitCode() == 0;
}

// Asks the window to close through the X server, as the window manager does
// when its close box is clicked (WM_DELETE_WINDOW).
bool CloseBoxOnScreen(QWidget* window)
{
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11)
        return false;
    xcb_connection_t* connection = x11->connection();
    const auto atom = [connection](const char* name) {
        const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name);
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
        const xcb_atom_t found = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return found;
    };
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = xcb_window_t(window->winId());
    event.type = atom("WM_PROTOCOLS");
    event.data.data32[0] = atom("WM_DELETE_WINDOW");
    event.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(connection, 0, event.window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
    return xcb_flush(connection) > 0;
}

using TestSupport::TCalculator;

// The window of a program that hangs: its socket takes connections and
// what comes on them, and never answers.
class THungWindow {
public:
    explicit THungWindow(const QString& className) : FListener(TestSupport::ListenAsWindow(className))
    {
        QObject::connect(&FTimer, &QTimer::timeout, [this] { Take(); });
        FTimer.start(20);
    }
    ~THungWindow()
    {
        for (const auto& connection : FConnections)
            ::close(connection.first);
        if (FListener >= 0)
            ::close(FListener);
    }
    THungWindow(const THungWindow&) = delete;
    THungWindow& operator=(const THungWindow&) = delete;

    bool Listening() const { return FListener >= 0; }
    // Every request that has come so far, in order.
    QStringList Requests()
    {
        Take();
        return FRequests;
    }
    // Called when the first request has come.
    std::function<void()> OnRequest;

private:
    void Take()
    {
        for (int fd; FListener >= 0 && (fd = ::accept4(FListener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC)) >= 0;)
            FConnections.append({fd, QByteArray()});
        const qsizetype before = FRequests.size();
        for (auto& [fd, received] : FConnections) {
            char buffer[256];
            for (ssize_t n; (n = ::recv(fd, buffer, sizeof buffer, 0)) > 0;)
                received.append(buffer, n);
            for (qsizetype end; (end = received.indexOf('\n')) >= 0; received.remove(0, end + 1))
                FRequests << QString::fromUtf8(received.left(end));
        }
        if (before == 0 && !FRequests.isEmpty() && OnRequest)
            OnRequest();
    }

    int FListener;
    QTimer FTimer;
    QList<std::pair<int, QByteArray>> FConnections;
    QStringList FRequests;
};

int CountThreads() { return int(QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size()); }

TItemFrame* ItemNamed(const QString& caption)
{
    for (TItemFrame* item : KRX300VAL26->CalcsListFrame->findChildren<TItemFrame*>())
        if (item->GetCaption() == caption)
            return item;
    return nullptr;
}

void Wheel(QWidget* target, int delta)
{
    QWheelEvent event(QPointF(10, 10), target->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, delta),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &event);
}

} // namespace

class TestLaunchpad : public QObject {
    Q_OBJECT

    QTemporaryDir FDir;
    QString FShellLog;
    int FThreadsBeforeFirstPaint = 0;
    int FThreadsAfterFirstPaint = 0;

    QStringList ShellCalls() { return TestSupport::TakeLogLines(FShellLog); }

    static bool InSuite() { return qEnvironmentVariableIsSet(kInSuite); }

private Q_SLOTS:
    void initTestCase()
    {
        FShellLog = FDir.filePath(QStringLiteral("shell.txt"));
        if (!InSuite())
            qputenv("PZ_SHELLEXECUTE_LOG", FShellLog.toLocal8Bit());
        Application->CreateForm(KRX300VAL26);
        Application->CreateForm(AboutWndEx);
        Application->CreateForm(AboutWnd);
        Application->CreateForm(LicenceWnd);
        FThreadsBeforeFirstPaint = CountThreads();
        KRX300VAL26->show();
        QVERIFY(TestSupport::WaitForExposed(KRX300VAL26));
        QApplication::processEvents();
        FThreadsAfterFirstPaint = CountThreads();
    }

    // The window is painted on the GUI thread alone: no thread is started
    // for the list's scroll bar, which still looks as the platform's style
    // draws it, wherever its slider stands and while it is held down.
    void paintedWithoutThreads() { QCOMPARE(FThreadsAfterFirstPaint, FThreadsBeforeFirstPaint); }

    // An entry with the focus shows it from the start, before any key.
    void entryFocusMarkedFromTheStart()
    {
        KRX300VAL26->activateWindow();
        QVERIFY(TestSupport::WaitForActive(KRX300VAL26));
        TItemFrame* entry = KRX300VAL26->findChild<TItemFrame*>();
        QVERIFY(entry);
        const QImage unfocused = entry->grab().toImage();
        entry->setFocus(Qt::OtherFocusReason);
        QVERIFY(TestSupport::WaitUntil([&] { return entry->hasFocus(); }));
        QVERIFY(entry->grab().toImage() != unfocused);
        KRX300VAL26->findChild<QWidget*>(QStringLiteral("BInfo"))->setFocus(Qt::OtherFocusReason);
    }
    void scrollBarAsQtDrawsIt_data()
    {
        QTest::addColumn<double>("at"); // of the range
        QTest::addColumn<bool>("held");
        QTest::newRow("top") << 0.0 << false;
        QTest::newRow("middle") << 0.5 << false;
        QTest::newRow("bottom") << 1.0 << false;
        QTest::newRow("held down") << 0.3 << true;
    }
    void scrollBarAsQtDrawsIt()
    {
        QFETCH(double, at);
        QFETCH(bool, held);
        QScrollBar* bar = KRX300VAL26->CalcsListFrame->verticalScrollBar();
        QVERIFY(bar->height() > 300);
        // One drawn by the platform's style itself, in the same window for
        // the same palette and state.
        auto* applicationStyle = qobject_cast<QProxyStyle*>(QApplication::style());
        QVERIFY(applicationStyle);
        const std::unique_ptr<QStyle> platformStyle(QStyleFactory::create(applicationStyle->baseStyle()->name()));
        QVERIFY(platformStyle);
        QScrollBar plain(Qt::Vertical, KRX300VAL26);
        plain.setStyle(platformStyle.get());
        plain.hide();
        plain.setRange(bar->minimum(), bar->maximum());
        plain.setPageStep(bar->pageStep());
        plain.resize(bar->size());
        const auto restore = qScopeGuard([&] {
            bar->setSliderDown(false);
            bar->setValue(0);
        });
        for (QScrollBar* each : {bar, &plain}) {
            each->setValue(int(at * each->maximum()));
            each->setSliderDown(held);
        }
        const QImage painted = bar->grab().toImage();
        QCOMPARE(painted.size(), bar->size());
        QVERIFY(painted == plain.grab().toImage());
    }

    void groupsAndItems_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("top");
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QList<int>>("types");
        QTest::newRow("wages") << "WagesFrame" << "WYNAGRODZENIA" << 0
                               << QStringList{"Wynagrodzenia wg prawa pracy", "Wynagrodzenia cywilnoprawne"}
                               << QList<int>{1, 2};
        QTest::newRow("interest") << "InterestFrame" << "ODSETKI" << 151
                                  << QStringList{"Odsetki podatkowe", "Odsetki ustawowe", "Odsetki handlowe",
                                                 "Odsetki umowne"}
                                  << QList<int>{3, 4, 11, 12};
        QTest::newRow("travels") << "TravelsFrame" << "PODRÓŻE" << 326
                                 << QStringList{"Kilometrówka", "Diety krajowe", "Diety zagraniczne", "Noclegi",
                                                "Przejazdy miejscowe"}
                                 << QList<int>{8, 9, 10, 13, 16};
        QTest::newRow("verifiers") << "VerifiersFrame" << "WERYFIKATORY" << 542
                                   << QStringList{"NIP / REGON / PESEL", "VIES", "IBAN",
                                                  "Numer rachunku bankowego (NRB)"}
                                   << QList<int>{6, 14, 15, 18};
        QTest::newRow("converters") << "ConvertersFrame1" << "KONWERTERY" << 718
                                    << QStringList{"Odległość", "Powierzchnia", "Objętość", "Masa"}
                                    << QList<int>{22, 23, 24, 25};
        QTest::newRow("miscellaneous") << "MiscelaneousFrame1" << "RÓŻNE" << 894
                                       << QStringList{"Opłata prolongacyjna", "Amortyzacja", "Waluty",
                                                      "VAT netto-brutto"}
                                       << QList<int>{17, 5, 7, 19};
    }
    void groupsAndItems()
    {
        QFETCH(QString, group);
        QFETCH(QString, caption);
        QFETCH(int, top);
        QFETCH(QStringList, items);
        QFETCH(QList<int>, types);
        auto* frame = KRX300VAL26->CalcsListFrame->findChild<TCalcGroupFrame*>(group);
        QVERIFY(frame);
        QCOMPARE(frame->GetCaption(), caption);
        QCOMPARE(frame->y(), top);
        QCOMPARE(frame->width(), 435);
        QCOMPARE(frame->height(), frame->Panel1->height());
        QVERIFY(!frame->Image1->pixmap().isNull());
        const QList<TItemFrame*> frames = frame->Items();
        QCOMPARE(frames.size(), items.size());
        for (int i = 0; i < frames.size(); ++i) {
            QCOMPARE(frames[i]->GetCaption(), items[i]);
            QCOMPARE(int(frames[i]->CalcType), types[i]);
            QCOMPARE(frames[i]->y(), frames[0]->y() + 37 * i);
            // Nothing of the name is cut off.
            const QLabel* label = frames[i]->CaptionLabel;
            QVERIFY2(label->fontMetrics().horizontalAdvance(label->text()) <= label->width(),
                     qPrintable(items[i] + u' ' + QString::number(label->fontMetrics().horizontalAdvance(label->text()))));
            QVERIFY(label->geometry().right() < frames[i]->width());
            QVERIFY(frames[i]->geometry().bottom() < frame->Panel2->height());
        }
    }

    void everyCalculatorOnceButTheDoubles()
    {
        QList<int> types;
        for (TItemFrame* item : KRX300VAL26->CalcsListFrame->findChildren<TItemFrame*>())
            types << int(item->CalcType);
        std::sort(types.begin(), types.end());
        QList<int> expected;
        for (int type = 1; type <= 25; ++type)
            if (type != 20 && type != 21)
                expected << type;
        QCOMPARE(types, expected);
    }

    void hoverShowsTheHand()
    {
        TItemFrame* item = ItemNamed(QStringLiteral("Masa"));
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(item->CaptionLabel, &enter);
        QCOMPARE(item->CaptionLabel->cursor().shape(), Qt::PointingHandCursor);
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(item->CaptionLabel, &leave);
        QCOMPARE(item->CaptionLabel->cursor().shape(), Qt::ArrowCursor);
        QCOMPARE(item->CaptionLabel->palette().color(QPalette::WindowText), QColor(17, 71, 208));
    }

    // Six pixels a notch, never past either end.
    void wheelStopsAtBothEnds()
    {
        TCalcsListFrame* list = KRX300VAL26->CalcsListFrame;
        QScrollBar* bar = list->verticalScrollBar();
        QVERIFY(bar->maximum() > 0);
        bar->setValue(0);
        Wheel(list->viewport(), 120);
        QCOMPARE(bar->value(), 0);
        Wheel(list->viewport(), -120);
        QCOMPARE(bar->value(), 6);
        Wheel(list->viewport(), -119);
        QCOMPARE(bar->value(), 11);
        Wheel(list->viewport(), 19);
        QCOMPARE(bar->value(), 11);
        Wheel(list->viewport(), 40);
        QCOMPARE(bar->value(), 9);
        bar->setValue(bar->maximum() - 3);
        Wheel(list->viewport(), -120);
        QCOMPARE(bar->value(), bar->maximum());
        Wheel(list->viewport(), -1200);
        QCOMPARE(bar->value(), bar->maximum());
        Wheel(list->viewport(), 1200);
        QCOMPARE(bar->value(), bar->maximum() - 60);
        bar->setValue(0);
    }

    // The width stays within 494..496 with the frame; the list takes up
    // the change of height, the rest stays at the bottom.
    void resizeKeepsWidthAndAnchors_data()
    {
        QTest::addColumn<QSize>("request");
        QTest::addColumn<int>("height");
        QTest::newRow("taller and wider") << QSize(700, 1000) << 1000;
        QTest::newRow("shorter and narrower") << QSize(300, 600) << 600;
        QTest::newRow("below the least height") << QSize(480, 200) << 500 - TKRX300VAL26::FrameHeight;
    }
    void resizeKeepsWidthAndAnchors()
    {
        QFETCH(QSize, request);
        QFETCH(int, height);
        TKRX300VAL26* form = KRX300VAL26;
        // The layout's size (the window opened smaller, to fit the test's screen).
        form->resize(480, 811);
        QCOMPARE(form->size(), QSize(480, 811));
        const int listBottomGap = form->height() - form->CalcsListFrame->geometry().bottom();
        const int closeBottomGap = form->height() - form->BClose->y();
        const int labelBottomGap = form->height() - form->Label2->y();

        form->resize(request);
        const int width = form->width() + TKRX300VAL26::FrameWidth;
        QVERIFY2(width >= 494 && width <= 496, qPrintable(QString::number(width)));
        QCOMPARE(form->height(), height);
        QCOMPARE(form->CalcsListFrame->y(), 98);
        QCOMPARE(form->height() - form->CalcsListFrame->geometry().bottom(), listBottomGap);
        QCOMPARE(form->height() - form->BClose->y(), closeBottomGap);
        QCOMPARE(form->height() - form->Label2->y(), labelBottomGap);
        form->resize(480, 811);
    }

    void launchpadPageOpensOverHttps()
    {
        QCOMPARE(KRX300VAL26->windowTitle(), QStringLiteral("Pentara Zadozoz"));
        QCOMPARE(KRX300VAL26->Label2->text(), QStringLiteral("www.pentara.example/zadozoz"));
        QCOMPARE(KRX300VAL26->Label2->palette().color(QPalette::WindowText), QColor(17, 71, 208));
        QVERIFY(KRX300VAL26->Label2->font().bold() && KRX300VAL26->Label2->font().underline());
        QCOMPARE(KRX300VAL26->Label2->cursor().shape(), Qt::PointingHandCursor);
        ShellCalls();
        QTest::mouseClick(KRX300VAL26->Label2, Qt::LeftButton);
        QCOMPARE(ShellCalls(),
                 QStringList{"open\thttps://www.pentara.example/zadozoz/index.php?cid=0&action=launchpad\t"});
        QCOMPARE(KRX300VAL26->BInfo->text(), QStringLiteral("?..."));
        QCOMPARE(KRX300VAL26->BClose->text(), QStringLiteral("Zamknij"));
    }

    // "?..." shows the about box with only "Licencja" and "Zamknij".
    void aboutBox()
    {
        QStringList buttons;
        QStringList texts;
        TestSupport::OnNextModal([&](QWidget* modal) {
            QCOMPARE(modal, static_cast<QWidget*>(AboutWndEx));
            for (QPushButton* button : AboutWndEx->findChildren<QPushButton*>())
                if (button->isVisible())
                    buttons << button->text();
            for (QLabel* label : AboutWndEx->findChildren<QLabel*>())
                if (label->isVisible() && !label->text().isEmpty())
                    texts << label->text();
            QVERIFY(!AboutWndEx->Image1->pixmap().isNull());
            QCOMPARE(AboutWndEx->focusWidget(), static_cast<QWidget*>(AboutWndEx->BClose));
            QTest::mouseClick(AboutWndEx->LWWW, Qt::LeftButton);
            QTest::keyClick(AboutWndEx, Qt::Key_Escape);
        });
        ShellCalls();
        QTest::mouseClick(KRX300VAL26->BInfo, Qt::LeftButton);
        QCOMPARE(AboutWndEx->windowTitle(), QStringLiteral("O programie..."));
        buttons.sort();
        QCOMPARE(buttons, (QStringList{"Licencja", "Zamknij"}));
        texts.sort();
        QCOMPARE(texts, (QStringList{"Pentara Zadozoz", "Pentara Zadozoz 2008-2026", "wersja 3.0.0.26012",
                                     "więcej informacji na stronie", "www.pentara.example/zadozoz"}));
        QCOMPARE(ShellCalls(), QStringList{"open\thttps://www.pentara.example/zadozoz/\t"});
        QCOMPARE(AboutWndEx->LWWW->palette().color(QPalette::WindowText), QColor(128, 0, 128));
        QCOMPARE(AboutWndEx->BLicence->pos(), QPoint(237, 13));
    }

    // Ctrl+End and Ctrl+Home go to the end and the start of the text.
    void licenceKeys()
    {
        bool checked = false;
        TestSupport::OnNextModal([&](QWidget*) {
            auto close = qScopeGuard([] { QTest::mouseClick(LicenceWnd->BClose, Qt::LeftButton); });
            QPlainTextEdit* memo = LicenceWnd->Memo;
            QScrollBar* bar = memo->verticalScrollBar();
            QVERIFY(memo->hasFocus());
            QVERIFY(bar->maximum() > 0);
            QTest::keyClick(memo, Qt::Key_End, Qt::ControlModifier);
            QVERIFY(memo->textCursor().atEnd());
            QVERIFY(bar->value() > 0);
            QVERIFY(memo->viewport()->rect().contains(memo->cursorRect()));
            QTest::keyClick(memo, Qt::Key_Home, Qt::ControlModifier);
            QVERIFY(memo->textCursor().atStart());
            QCOMPARE(bar->value(), 0);
            checked = true;
        });
        LicenceWnd->ShowModal();
        QVERIFY(checked);
    }

    // Loaded once: a second showing finds the text where it was left; the
    // window grows but never shrinks below its size at the start.
    void licenceKeepsPlaceAndSize()
    {
        const QSize start(640, 480);
        QCOMPARE(LicenceWnd->size(), start);
        QCOMPARE(LicenceWnd->minimumSize(), start);
        QVERIFY(!LicenceWnd->FormCanResize(639, 480));
        QVERIFY(!LicenceWnd->FormCanResize(640, 479));
        QVERIFY(LicenceWnd->FormCanResize(800, 600));

        int scrolledTo = -1;
        int foundAt = -1;
        QString text;
        for (int round = 0; round < 2; ++round) {
            TestSupport::OnNextModal([&, round](QWidget*) {
                TestSupport::OnNextModal([&, round](QWidget* licence) {
                    QCOMPARE(licence, static_cast<QWidget*>(LicenceWnd));
                    QScrollBar* bar = LicenceWnd->Memo->verticalScrollBar();
                    if (round == 0) {
                        text = LicenceWnd->Memo->toPlainText();
                        LicenceWnd->resize(300, 200);
                        QCOMPARE(LicenceWnd->size(), start);
                        LicenceWnd->resize(800, 600);
                        QCOMPARE(LicenceWnd->size(), QSize(800, 600));
                        const QPoint right = LicenceWnd->BClose->mapTo(LicenceWnd, QPoint(103, 0));
                        QCOMPARE(LicenceWnd->width() - right.x(), 8);
                        LicenceWnd->resize(start);
                        QTest::qWait(20);
                        bar->setValue(bar->maximum() / 2);
                        scrolledTo = bar->value();
                    } else {
                        foundAt = bar->value();
                    }
                    QTest::mouseClick(LicenceWnd->BClose, Qt::LeftButton);
                    QTest::mouseClick(AboutWndEx->BClose, Qt::LeftButton);
                });
                QTest::mouseClick(AboutWndEx->BLicence, Qt::LeftButton);
            });
            AboutWndEx->ShowModal();
        }
        QVERIFY(scrolledTo > 0);
        QCOMPARE(foundAt, scrolledTo);
        const QStringList lines = text.split(u'\n');
        QCOMPARE(lines.first(), QStringLiteral("UMOWA LICENCYJNA UŻYTKOWNIKA KOŃCOWEGO"));
        QCOMPARE(lines.last(), QStringLiteral("Pentara Zadozoz 2008-2026. Wszelkie prawa zastrzeżone."));
        QVERIFY(text.contains(QStringLiteral("źródłowego")));
        QVERIFY(!text.contains(u'\r'));
    }

    // launchpad as the user meets it: a suite of its own (this test as the
    // launcher beside real calculators), clicked through its entries.
    void inInstalledLayout()
    {
        if (InSuite())
            QSKIP("runs in the copy only");
        QTemporaryDir suite;
        const QString programs = suite.path() + QStringLiteral("/Programs");
        QVERIFY(QDir().mkpath(programs));
        QVERIFY(QFile::copy(QCoreApplication::applicationFilePath(), programs + QStringLiteral("/launchpad")));
        for (const char* program : {"acctverify", "homeallow", "lengthconv"})
            QVERIFY(QFile::copy(TestSupport::ProgramPath(QLatin1String(program)), programs + u'/' + QLatin1String(program)));
        QVERIFY(QFile::link(TestSupport::SuiteDir() + QStringLiteral("/Shared"),
                            suite.path() + QStringLiteral("/Shared")));
        // On a real X server, so that the user's clicks come as they do.
        TestSupport::TXServer x;
        QVERIFY2(x.Start(QSize(1366, 768)), qPrintable(x.Error()));
        QProcessEnvironment env = TestSupport::ProgramEnvironment();
        env.insert(QLatin1String(kInSuite), QStringLiteral("1"));
        env.insert(QStringLiteral("DISPLAY"), x.Display());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        QProcess copy;
        copy.setProcessEnvironment(env);
        copy.setWorkingDirectory(QDir::tempPath());
        copy.start(programs + QStringLiteral("/launchpad"),
                   {QStringLiteral("startsActivatesAndCloses"), QStringLiteral("missingProgramIsReported"),
                    QStringLiteral("doubleClickStartsOne"), QStringLiteral("closeDuringWaitCloses")});
        QVERIFY(TestSupport::WaitForFinished(copy, 4 * TestSupport::LongWaitMs));
        const QByteArray output = copy.readAllStandardOutput() + copy.readAllStandardError();
        QVERIFY2(copy.exitStatus() == QProcess::NormalExit && copy.exitCode() == 0, output.constData());
        QVERIFY2(output.contains("Totals: 8 passed, 0 failed"), output.constData());
    }

    void startsActivatesAndCloses()
    {
        if (!InSuite())
            QSKIP("runs inside a suite of its own (inInstalledLayout)");
        const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/acctverify");
        TItemFrame* nrb = ItemNamed(QStringLiteral("Numer rachunku bankowego (NRB)"));
        QVERIFY(nrb);
        QCOMPARE(CountProcesses(program), 0);
        QTest::mouseClick(nrb->CaptionLabel, Qt::LeftButton);
        QVERIFY(TestSupport::WaitUntil([] { return FindWindowA("TKRX300VAL26_NR", nullptr) != nullptr; }));
        QCOMPARE(CountProcesses(program), 1);
        // Clicked again: brought to the front, nothing started. The click
        // has done all it does when it returns: a program it starts runs by
        // then (a detached start returns once the program has been run).
        QTest::mouseClick(nrb->CaptionLabel, Qt::LeftButton);
        QCOMPARE(CountProcesses(program), 1);
        QVERIFY(MessageBoxSeam::TakeShown().isEmpty());

        // Closing the launcher closes the calculator and waits for it.
        KRX300VAL26->close();
        KRX300VAL26->show();
        QVERIFY(TestSupport::WaitUntil([&] { return CountProcesses(program) == 0; }));
    }

    void missingProgramIsReported()
    {
        if (!InSuite())
            QSKIP("runs inside a suite of its own (inInstalledLayout)");
        MessageBoxSeam::AnswerNext(IDOK);
        QTest::mouseClick(ItemNamed(QStringLiteral("Waluty"))->CaptionLabel, Qt::LeftButton);
        const QList<MessageBoxSeam::Shown> shown = MessageBoxSeam::TakeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].text,
                 QStringLiteral("Nie można uruchomić ") + QCoreApplication::applicationDirPath() +
                     QStringLiteral("/currencyconv."));
        QCOMPARE(shown[0].icon, QStringLiteral("error"));
        QCOMPARE(shown[0].caption, QStringLiteral("Pentara Zadozoz"));
        QVERIFY(KRX300VAL26->isVisible());
    }

    // A double click on an entry starts one calculator: the second click
    // waits for the window of the one the first started and brings it to
    // the front.
    void doubleClickStartsOne()
    {
        if (!InSuite())
            QSKIP("runs inside a suite of its own (inInstalledLayout)");
        const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/homeallow");
        TItemFrame* item = ItemNamed(QStringLiteral("Diety krajowe"));
        QVERIFY(item);
        QCOMPARE(CountProcesses(program), 0);
        // The second click comes once the first has been handled, before the
        // calculator's window is there.
        QTest::mouseClick(item->CaptionLabel, Qt::LeftButton);
        QTest::mouseClick(item->CaptionLabel, Qt::LeftButton, {}, QPoint(), 80);
        QVERIFY(FindWindowA("TKRX300VAL26_DA", nullptr));
        QCOMPARE(CountProcesses(program), 1);
        QVERIFY(MessageBoxSeam::TakeShown().isEmpty());
        ShutDownCalc(cvtDomesticAllowance);
        QVERIFY(TestSupport::WaitUntil([&] { return CountProcesses(program) == 0; }));
    }

    // The launcher's close box or "Zamknij" clicked while it waits for a
    // calculator that is stopped, or hangs, to answer: the wait ends there,
    // no box says that the calculator does not answer, and the launcher
    // closes without asking that calculator again.
    void closeDuringWaitCloses_data()
    {
        QTest::addColumn<bool>("closeBox");
        QTest::addColumn<bool>("hung"); // a window served here that never answers
        QTest::newRow("Zamknij, stopped calculator") << false << false;
        QTest::newRow("close box, stopped calculator") << true << false;
        QTest::newRow("Zamknij, hung calculator") << false << true;
    }
    void closeDuringWaitCloses()
    {
        if (!InSuite())
            QSKIP("runs inside a suite of its own (inInstalledLayout)");
        QFETCH(bool, closeBox);
        QFETCH(bool, hung);
        bool clicked = false;
        const auto closeLaunchpad = [&] {
            clicked = closeBox ? CloseBoxOnScreen(KRX300VAL26) : ClickOnScreen(KRX300VAL26->BClose);
        };
        TCalculator calc;
        std::unique_ptr<THungWindow> hungWindow;
        if (hung) {
            // Closed once the launcher's request has come.
            hungWindow = std::make_unique<THungWindow>(QStringLiteral("TKRX300VAL26_DU"));
            QVERIFY(hungWindow->Listening());
            hungWindow->OnRequest = [&] { QTimer::singleShot(0, closeLaunchpad); };
        } else {
            calc.Process.start(QCoreApplication::applicationDirPath() + QStringLiteral("/lengthconv"), {});
            QVERIFY(TestSupport::WaitUntil([] { return FindWindowA("TKRX300VAL26_DU", nullptr) != nullptr; }));
            QCOMPARE(::kill(pid_t(calc.Process.processId()), SIGSTOP), 0);
            QTimer::singleShot(1000, closeLaunchpad);
        }
        const auto show = qScopeGuard([] { KRX300VAL26->show(); });

        // Any message box fails the test.
        QTest::mouseClick(ItemNamed(QStringLiteral("Odległość"))->CaptionLabel, Qt::LeftButton);
        QVERIFY(clicked);
        QVERIFY(TestSupport::WaitUntil([] { return !KRX300VAL26->isVisible(); }));
        QVERIFY(MessageBoxSeam::TakeShown().isEmpty());
        // The close has been carried out: whatever it sent is on the socket.
        // The click asked which copy answers; the close asked nothing more.
        if (hungWindow)
            QCOMPARE(hungWindow->Requests(), QStringList{QStringLiteral("title")});
    }

    // The real launchpad closes every calculator it finds running and ends.
    void closingLaunchpadClosesCalculators()
    {
        if (InSuite())
            QSKIP("runs in the test itself");
        QList<QProcess*> calculators;
        for (const char* program : {"intlverify", "lengthconv"}) {
            auto* process = new QProcess(this);
            process->setProcessEnvironment(TestSupport::ProgramEnvironment());
            process->start(TestSupport::ProgramPath(QLatin1String(program)), {});
            calculators << process;
        }
        QVERIFY(TestSupport::WaitUntil([] {
            return FindWindowA("TKRX300VAL26_IB", nullptr) && FindWindowA("TKRX300VAL26_DU", nullptr);
        }));
        QProcess launchpad;
        launchpad.setProcessEnvironment(TestSupport::ProgramEnvironment());
        launchpad.start(TestSupport::ProgramPath(QStringLiteral("launchpad")), {});
        QVERIFY(TestSupport::WaitUntil([] { return FindWindowA("TKRX300VAL26", nullptr) != nullptr; }));
        SendMessageW(FindWindowA("TKRX300VAL26", nullptr), WM_SYSCOMMAND, SC_CLOSE, 0);
        QVERIFY(TestSupport::WaitForFinished(launchpad));
        QCOMPARE(launchpad.exitStatus(), QProcess::NormalExit);
        QCOMPARE(launchpad.exitCode(), 0);
        for (QProcess* process : calculators) {
            // Asked side by side, a calculator may have ended already.
            QVERIFY(TestSupport::WaitForFinished(*process));
            QCOMPARE(process->exitStatus(), QProcess::NormalExit);
            QCOMPARE(process->exitCode(), 0);
        }
    }
    // Where no folder can be had for the registry, launchpad's warning at
    // its start is captioned as its other boxes and says what that means
    // for the user.
    void registryWarningSpeaksAsTheLauncher()
    {
        if (InSuite())
            QSKIP("runs in the test itself");
        QTemporaryDir dir;
        const QString log = dir.filePath(QStringLiteral("boxes.txt"));
        // Nothing can be made below a file, not even by root.
        const QString file = dir.filePath(QStringLiteral("file"));
        {
            QFile made(file);
            QVERIFY(made.open(QIODevice::WriteOnly));
        }
        QProcessEnvironment env = TestSupport::ProgramEnvironment();
        env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        for (const char* folder : {"TMPDIR", "HOME", "XDG_CACHE_HOME"})
            env.insert(QLatin1String(folder), file + QStringLiteral("/folder"));
        env.insert(QStringLiteral("PZ_MSGBOX_LOG"), log);
        TCalculator launchpad;
        launchpad.Process.setProcessEnvironment(env);
        launchpad.Process.start(TestSupport::ProgramPath(QStringLiteral("launchpad")), {});
        QVERIFY(TestSupport::WaitUntil([&] { return QFileInfo(log).size() > 0; }));
        const QStringList lines = TestSupport::TakeLogLines(log);
        QCOMPARE(lines.size(), 1);
        const QStringList box = lines[0].split(u'\t');
        QCOMPARE(box.value(0), QStringLiteral("Pentara Zadozoz"));
        QCOMPARE(box.value(1), QStringLiteral("warning"));
        QVERIFY2(box.value(2).startsWith(QStringLiteral(
                     "Program nie odnajdzie działających kalkulatorów pakietu: nie będzie mógł przywołać ich okien ani "
                     "zamknąć ich przy swoim zamknięciu, a wybranie kalkulatora, który już działa, uruchomi go po raz "
                     "drugi. Przyczyna: ")),
                 qPrintable(lines[0]));
        QCOMPARE(launchpad.Process.state(), QProcess::Running);
    }
};

PZ_TEST_MAIN(TestLaunchpad)
#include "tst_Launchpad.moc"
