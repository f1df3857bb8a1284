// The about box, the licence viewer and the online-version link.
#include "frame/AboutForm.h"
#include "frame/AppCommons.h"
#include "frame/GoOnlineFrm.h"
#include "frame/LicenceForm.h"
#include "platform/Controls.h"
#include "tests/support/TestSupport.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>

class TestAboutLicence : public QObject {
    Q_OBJECT

    QTemporaryDir FDir;
    QString FShellLog;

    QStringList ShellCalls() { return TestSupport::TakeLogLines(FShellLog); }

private Q_SLOTS:
    void initTestCase()
    {
        // The log path is placed in the temporary folder and exported before either form is
        // created, so every shell call made during the whole run is written to it and can be read
        // back with ShellCalls.
        FShellLog = FDir.filePath(QStringLiteral("shell.txt"));
        qputenv("PZ_SHELLEXECUTE_LOG", FShellLog.toLocal8Bit());
        // Both forms are created once here and shared by every test function in turn, so each test
        // has to leave them closed for the next one to show them modally again.
        Application->CreateForm(AboutWnd);
        Application->CreateForm(LicenceWnd);
    }

    void aboutBoxShowsThisProgram()
    {
        QCOMPARE(AboutWnd->windowTitle(), QStringLiteral("O programie..."));
        QCOMPARE(AboutWnd->LTitle->text(), QStringLiteral("Pentara Zadozoz 2026"));
        QCOMPARE(AboutWnd->LVersion->text(), QStringLiteral("Weryfikator numeru IBAN 3.0.0.26012"));
        QCOMPARE(AboutWnd->LCopyright->text(), QStringLiteral("Pentara Zadozoz 2008-2026"));
        QCOMPARE(AboutWnd->LWebsite->text(), QStringLiteral("www.pentara.example/zadozoz"));
        // Only the vertical order is checked: the title must be laid out above the version line,
        // whatever the exact positions.
        QVERIFY(AboutWnd->LTitle->y() < AboutWnd->LVersion->y());

        // The callback gets the window that ShowModal opens and drives it; ShowModal below returns
        // only after the callback's click on BClose ends its loop.
        TestSupport::OnNextModal([](QWidget* modal) {
            QCOMPARE(modal, static_cast<QWidget*>(AboutWnd));
            QVERIFY(AboutWnd->BLicence->isVisible());
            // The click on the website label is expected to produce exactly one shell call and to
            // mark the label as visited, which the purple style checked after the dialog closes
            // shows.
            QTest::mouseClick(AboutWnd->LWebsite, Qt::LeftButton);
            QTest::mouseClick(AboutWnd->BClose, Qt::LeftButton);
        });
        AboutWnd->ShowModal();
        // Each logged call is one line of tab-separated fields: the verb, the target, and an empty
        // last field. The target gains a scheme and a trailing slash that the label text does not
        // show.
        QCOMPARE(ShellCalls(), QStringList{QStringLiteral("open\thttps://www.pentara.example/zadozoz/\t")});
        QVERIFY(AboutWnd->LWebsite->styleSheet().contains(QLatin1String("purple")));
    }

    // Esc closes the about box through "Zamknij" and opens no licence (the
    // watchdog fails on any further dialog). In the licence text Ctrl+End
    // and Ctrl+Home go to the end and the start, Enter leaves the viewer
    // open; Esc closes it.
    void keyboard()
    {
        TestSupport::OnNextModal([](QWidget*) { QTest::keyClick(AboutWnd, Qt::Key_Escape); });
        // Esc must end the about box with mrCancel, the same result the close button gives.
        QCOMPARE(AboutWnd->ShowModal(), int(mrCancel));

        bool openAfterEnter = false;
        TestSupport::OnNextModal([&](QWidget*) {
            LicenceWnd->Memo->setFocus();
            QScrollBar* bar = LicenceWnd->Memo->verticalScrollBar();
            // A maximum above zero means the text is taller than the view, so the Ctrl+End and
            // Ctrl+Home checks really move the scroll bar.
            QVERIFY(bar->maximum() > 0);
            QTest::keyClick(LicenceWnd->Memo, Qt::Key_End, Qt::ControlModifier);
            QVERIFY(LicenceWnd->Memo->textCursor().atEnd());
            QVERIFY(bar->value() > 0);
            // After Ctrl+End the caret's rectangle must lie inside the viewport, that is, the view
            // scrolled far enough to show it.
            QVERIFY(LicenceWnd->Memo->viewport()->rect().contains(LicenceWnd->Memo->cursorRect()));
            QTest::keyClick(LicenceWnd->Memo, Qt::Key_Home, Qt::ControlModifier);
            QCOMPARE(bar->value(), 0);
            QVERIFY(LicenceWnd->Memo->textCursor().atStart());
            // Both the main Return key and the keypad Enter are sent, since either could be mapped
            // to closing the window.
            QTest::keyClick(LicenceWnd->Memo, Qt::Key_Return);
            QTest::keyClick(LicenceWnd->Memo, Qt::Key_Enter);
            // Visibility is read inside the callback, because once Esc ends the modal loop the
            // window is hidden and this state can no longer be seen.
            openAfterEnter = LicenceWnd->isVisible();
            QTest::keyClick(LicenceWnd->Memo, Qt::Key_Escape);
        });
        LicenceWnd->ShowModal();
        QVERIFY(openAfterEnter);
        QVERIFY(!LicenceWnd->isVisible());
    }

    // Shown twice from the about box: the whole text both times, at the top.
    void licenceShowsWholeTextEveryTime()
    {
        // Two rounds: the second proves that nothing left by the first one (text, scroll position)
        // carries over.
        for (int round = 0; round < 2; ++round) {
            QString text;
            int scroll = -1;
            TestSupport::OnNextModal([&](QWidget*) {
                // The inner callback is registered before BLicence is clicked, so it is waiting
                // when the licence window opens as a second modal window on top of the about box.
                TestSupport::OnNextModal([&](QWidget* licence) {
                    QCOMPARE(licence, static_cast<QWidget*>(LicenceWnd));
                    text = LicenceWnd->Memo->toPlainText();
                    scroll = LicenceWnd->Memo->verticalScrollBar()->value();
                    // Scroll down before leaving: the next showing starts afresh.
                    LicenceWnd->Memo->verticalScrollBar()->setValue(LicenceWnd->Memo->verticalScrollBar()->maximum());
                    QTest::mouseClick(LicenceWnd->BOK, Qt::LeftButton);
                    // Both closing clicks come from inside the inner callback, so
                    // AboutWnd->ShowModal returns once the licence loop and then the about loop
                    // have ended.
                    QTest::mouseClick(AboutWnd->BClose, Qt::LeftButton);
                });
                QTest::mouseClick(AboutWnd->BLicence, Qt::LeftButton);
            });
            AboutWnd->ShowModal();
            // The first round left the scroll bar at its maximum, so a zero here in the second
            // round shows the viewer rewinds on each showing.
            QCOMPARE(scroll, 0);
            const QStringList lines = text.split(u'\n');
            // The text is split only on LF; with no CR allowed (checked below), 39 pieces means 39
            // lines and no trailing empty line.
            QCOMPARE(lines.size(), 39);
            QCOMPARE(lines.first(), QStringLiteral("UMOWA LICENCYJNA UŻYTKOWNIKA KOŃCOWEGO"));
            QCOMPARE(lines.last(), QStringLiteral("Pentara Zadozoz 2008-2026. Wszelkie prawa zastrzeżone."));
            QVERIFY(!text.contains(u'\r'));
            // A word with Polish diacritics must survive intact, which shows the licence text is
            // decoded with the right encoding.
            QVERIFY(text.contains(QStringLiteral("źródłowego")));
        }
    }

    void licenceWindowSizes()
    {
        QCOMPARE(LicenceWnd->minimumSize(), QSize(320, 256));
        LicenceWnd->show();
        LicenceWnd->resize(700, 500);
        // The short wait lets the layout run after the resize before any position is measured.
        QTest::qWait(10);
        // The point is the right edge of BOK in window coordinates; at a width of 700 the expected
        // 8-pixel margin puts it at x = 692.
        const QPoint okRight = LicenceWnd->BOK->mapTo(LicenceWnd, QPoint(LicenceWnd->BOK->width(), 0));
        QCOMPARE(LicenceWnd->width() - okRight.x(), 8);
        // The bottom panel keeps its height of 41 while the window grows to 700x500.
        QCOMPARE(LicenceWnd->Panel1->height(), 41);
        LicenceWnd->close();
    }

    void onlineLinkSendsTheCalculatorNumber_data()
    {
        QTest::addColumn<int>("calcType");
        QTest::newRow("lengthconv") << int(cvtDistanceUnits);
        // With CalcType never assigned, the expected id is max(-1, 0) = 0, so the frame's default
        // must send id 0.
        QTest::newRow("number never set") << -1;
    }
    void onlineLinkSendsTheCalculatorNumber()
    {
        QFETCH(int, calcType);
        TGoOnlineFrame frame;
        if (calcType >= 0)
            frame.CalcType = TCalcType(calcType);
        frame.show();
        QCOMPARE(frame.LLink->text(), QStringLiteral("Kliknij tutaj, aby przejść do wersji on-line"));
        QTest::mouseClick(frame.LLink, Qt::LeftButton);
        // The expected target is the fixed script address with the calculator number as id; for
        // the first row this is the number of cvtDistanceUnits.
        QCOMPARE(ShellCalls(), QStringList{QStringLiteral("open\thttps://www.pentara.example/runcalc.php?id=") +
                                           QString::number(std::max(calcType, 0)) + u'\t'});
    }
};

PZ_TEST_MAIN(TestAboutLicence)
#include "tst_AboutLicence.moc"
