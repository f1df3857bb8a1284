// homeallow's window driven through its controls, its report in the frame
// and printed into a PDF file.
#include "frame/GoOnlineFrm.h"
#include "platform/Controls.h"
#include "tests/travel/AllowanceWindowTest.h"
#include "travel/homeallow/MainForm.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>

using namespace AllowanceWindowTest;

namespace {
void Click(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2)); }
} // namespace

class TestHomeallowMainForm : public QObject {
    Q_OBJECT

    TKRX300VAL26_DA* W = nullptr;
    QTemporaryDir FDir;

    QStringList Report() const { return ReportBody(W->PrintResultsFrame->DocumentScript); }

    void Reset()
    {
        // The last day's buttons take clicks only while the trip is longer.
        Click(W->RBMoreThanDay);
        W->UDWholeDays->setValue(1);
        Click(W->RBNoTrailing);
        Click(W->RBMaxHalfDay);
        Click(W->RBStatutoryRate);
        if (W->CBFeeding->isChecked())
            Click(W->CBFeeding);
        for (QCheckBox* box : {W->CBBreakfast, W->CBDinner, W->CBSupper})
            box->setChecked(false);
        W->ECustomRate->setText(QStringLiteral("45,00"));
    }

private Q_SLOTS:
    void initTestCase()
    {
        LoadLibrariesAndWindows();
        Application->CreateForm(KRX300VAL26_DA);
        W = KRX300VAL26_DA;
        W->show();
        QVERIFY(TestSupport::WaitForActive(W));
    }

    void cleanup() { QCOMPARE(MessageBoxSeam::TakeShown().size(), 0); }

    void startState()
    {
        QCOMPARE(W->windowTitle(), QStringLiteral("Kalkulator diet krajowych"));
        QCOMPARE(W->minimumSize(), W->maximumSize());
        QCOMPARE(W->GoOnlineFrame->CalcType, 9);
        const QString frameFaults = TestSupport::ResultsFrameFaults(W);
        QVERIFY2(frameFaults.isEmpty(), qPrintable(frameFaults));
        QVERIFY(W->RBMaxHalfDay->isChecked());
        QCOMPARE(W->RBMaxHalfDay->text(), QStringLiteral("8 do 12 godzin"));
        QVERIFY(W->RBNoTrailing->isChecked());
        QVERIFY(W->RBStatutoryRate->isChecked());
        QCOMPARE(W->ECustomRate->text(), QStringLiteral("45,00"));
        QVERIFY(!W->ECustomRate->isEnabled());
        QVERIFY(!W->EWholeDays->isEnabled() && !W->RBTrailing8Plus->isEnabled() && !W->LTrailingHours->isEnabled());
        QVERIFY(W->BCalculate->isEnabled());
        QVERIFY(PrintButtonsDisabled(W->PrintResultsFrame));

        Click(W->BCalculate);
        QCOMPARE(W->LAllowance->text(), QStringLiteral("22,50"));
        QVERIFY(PrintButtonsEnabled(W->PrintResultsFrame));
        Screenshot(W, QStringLiteral("homeallow-start.png"));
    }

    // The captions that differ from foreigndiem's, and the controls it lacks.
    void captions()
    {
        QCOMPARE(W->RBMaxOneDay->text(), QStringLiteral("powyżej 12 do 24 godzin"));
        QCOMPARE(W->RBTrailing8Plus->text(), QStringLiteral("powyżej 8 godzin"));
        QCOMPARE(W->GroupBox4->title(), QStringLiteral("Stawka diety:"));
        QCOMPARE(W->RBStatutoryRate->text(), QStringLiteral("wg rozporządzenia"));
        QCOMPARE(W->RBCustomRate->text(), QStringLiteral("własna:"));
        QCOMPARE(W->CBBreakfast->text(), QStringLiteral("śniadania (25%)"));
        QCOMPARE(W->CBDinner->text(), QStringLiteral("obiadu (50%)"));
        QCOMPARE(W->CBSupper->text(), QStringLiteral("kolacji (25%)"));
        for (const char* absent : {"RBMax8Hours", "RBTrailingMax12", "CBCountry"})
            QVERIFY2(!W->findChild<QWidget*>(QString::fromLatin1(absent)), absent);
    }

    // Three full days and a short last day with breakfast, printed.
    void printedReport()
    {
        Reset();
        Click(W->RBMoreThanDay);
        QVERIFY(W->EWholeDays->isEnabled());
        W->UDWholeDays->setValue(3);
        Click(W->RBTrailingMax8);
        Click(W->CBFeeding);
        Click(W->CBBreakfast);
        Click(W->BCalculate);
        QCOMPARE(W->LAllowance->text(), QStringLiteral("112,50"));
        Screenshot(W, QStringLiteral("homeallow-report.png"));
        const QStringList expected{"Dieta w krajowej podróży służbowej",
                                   "Czas trwania podróży: 3 pełne doby + 1 niepełna doba do 8 godz.",
                                   "Rodzaj diety: urzędowa",
                                   "Stawka dzienna: 45,00",
                                   "Otrzymane bezpłatne wyżywienie: śniadanie (25%)",
                                   "Należna dieta: 112,50"};
        const QStringList printed = PrintedLines(W->PrintResultsFrame, FDir.filePath(QStringLiteral("krajowa.pdf")));
        QVERIFY2(printed.size() > expected.size(), qPrintable(printed.join(u'\n')));
        QCOMPARE(printed.mid(0, expected.size()), expected);
        QCOMPARE(Report().last(), QStringLiteral("<p fontbold=\"on\">Należna dieta: 112,50</p>"));
    }

    void lengthText_data()
    {
        QTest::addColumn<int>("days");
        QTest::addColumn<bool>("longLastDay");
        QTest::addColumn<QString>("text");
        QTest::newRow("1 day") << 1 << false << "1 pełna doba";
        QTest::newRow("4 days") << 4 << false << "4 pełne doby";
        QTest::newRow("6 days") << 6 << true << "6 pełnych dób + 1 niepełna doba powyżej 8 godz.";
    }
    void lengthText()
    {
        QFETCH(int, days);
        QFETCH(bool, longLastDay);
        Reset();
        Click(W->RBMoreThanDay);
        W->UDWholeDays->setValue(days);
        if (longLastDay)
            Click(W->RBTrailing8Plus);
        Click(W->BCalculate);
        QTEST(Report().at(1).mid(25).chopped(4), "text");
    }

    // All meals over a day and a half take the whole allowance, not more.
    void mealsCapped()
    {
        Reset();
        Click(W->RBMoreThanDay);
        Click(W->RBTrailing8Plus);
        Click(W->CBFeeding);
        for (QCheckBox* box : {W->CBBreakfast, W->CBDinner, W->CBSupper})
            Click(box);
        Click(W->BCalculate);
        QCOMPARE(W->LAllowance->text(), QStringLiteral("0,00"));
        QCOMPARE(Report().at(4), QStringLiteral("<p>Otrzymane bezpłatne wyżywienie: "
                                                "śniadanie (25%)+obiad (50%)+kolacja (25%)</p>"));
    }

    // A custom rate that is not above 0 is refused with the focus back in
    // the edit; one with more decimals is rounded to grosze.
    void customRate_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("allowance");
        QTest::newRow("zero") << "0" << "0,00" << "";
        QTest::newRow("empty") << "" << "0,00" << "";
        QTest::newRow("letters") << "abc" << "0,00" << "";
        QTest::newRow("rounded") << "12,3456" << "12,35" << "12,35";
    }
    void customRate()
    {
        QFETCH(QString, typed);
        QFETCH(QString, allowance);
        Reset();
        Click(W->RBMaxOneDay);
        Click(W->RBCustomRate);
        QVERIFY(W->ECustomRate->isEnabled());
        W->ECustomRate->clear();
        QTest::keyClicks(W->ECustomRate, typed);
        const QList<MessageBoxSeam::Shown> boxes = BoxesDuring([this] { Click(W->BCalculate); });
        QTEST(W->ECustomRate->text(), "written");
        if (allowance.isEmpty()) {
            QCOMPARE(boxes.size(), 1);
            QCOMPARE(boxes[0].icon, QStringLiteral("error"));
            QCOMPARE(boxes[0].caption, QStringLiteral("Kalkulator diet krajowych"));
            QCOMPARE(boxes[0].text, CustomRateError);
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(W->ECustomRate));
            QVERIFY(PrintButtonsDisabled(W->PrintResultsFrame));
        } else {
            QCOMPARE(boxes.size(), 0);
            QTEST(W->LAllowance->text(), "allowance");
            QCOMPARE(Report().at(2), QStringLiteral("<p>Rodzaj diety: własna</p>"));
            QCOMPARE(Report().at(3), QStringLiteral("<p>Stawka dzienna: 12,35</p>"));
        }
    }

    // Every allowance shown and printed is the allowance worked out, in
    // full: half a day's custom rate, the result written with 15, 16 and 17
    // digits; one that needs more than the number format's 15 significant
    // digits is refused as too large, the rate kept as typed.
    void allowanceShownWhole_data()
    {
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("allowance"); // blanks for the thousands separator; empty when refused
        QTest::newRow("15 digits") << "9999999999999" << "4 999 999 999 999,50";
        QTest::newRow("16 digits, 15 significant") << "99999999999999" << "49 999 999 999 999,50";
        QTest::newRow("17 digits") << "999999999999999" << "";
    }
    void allowanceShownWhole()
    {
        QFETCH(QString, rate);
        QFETCH(QString, allowance);
        Reset();
        Click(W->RBCustomRate);
        W->ECustomRate->clear();
        QTest::keyClicks(W->ECustomRate, rate);
        const QList<MessageBoxSeam::Shown> boxes = BoxesDuring([this] { Click(W->BCalculate); });
        if (allowance.isEmpty()) {
            QCOMPARE(boxes.size(), 1);
            QCOMPARE(boxes[0].text, RateTooLarge);
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(W->ECustomRate));
            QVERIFY(PrintButtonsDisabled(W->PrintResultsFrame));
            return;
        }
        QCOMPARE(boxes.size(), 0);
        QCOMPARE(W->LAllowance->text(), QString(allowance).replace(u' ', QChar(0xA0)));
        const QStringList printed = PrintedLines(W->PrintResultsFrame, FDir.filePath(QStringLiteral("cyfry.pdf")));
        QVERIFY2(printed.contains(QStringLiteral("Należna dieta: ") + allowance), qPrintable(printed.join(u'\n')));
    }

    // A rate whose allowance cannot be held in grosze is refused with a
    // message of its own.
    void overflowingRate()
    {
        Reset();
        Click(W->RBCustomRate);
        W->ECustomRate->clear();
        // Pasted, as a text this long would be.
        W->ECustomRate->insert(QStringLiteral("1") + QString(306, u'0'));
        const QList<MessageBoxSeam::Shown> boxes = BoxesDuring([this] { Click(W->BCalculate); });
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].text, RateTooLarge);
        QCOMPARE(boxes[0].caption, QStringLiteral("Kalkulator diet krajowych"));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(W->ECustomRate));
        QVERIFY(PrintButtonsDisabled(W->PrintResultsFrame));
    }

    // The rate OBLICZ writes into the field reads back as the same figure:
    // a second press shows and prints the same; a rate that the field cannot
    // show is refused as too large and stays as typed. The rewritten rate
    // shows its start.
    void rewrittenRate_data() { TestSupport::RewrittenAmountRows(); }
    void rewrittenRate()
    {
        QFETCH(QString, typed);
        QFETCH(QString, written);
        Reset();
        Click(W->RBMaxOneDay);
        Click(W->RBCustomRate);
        W->ECustomRate->clear();
        W->ECustomRate->insert(typed);
        CheckRewrittenRate(W, written, QString(), 3);
    }

    // The statutory rate ignores the custom text, which is rewritten all the
    // same; a text that the field cannot show as a figure stays as it is.
    void statutoryRateRewritesText()
    {
        Reset();
        W->ECustomRate->setText(QStringLiteral("abc"));
        Click(W->BCalculate);
        QCOMPARE(W->ECustomRate->text(), QStringLiteral("0,00"));
        QCOMPARE(W->LAllowance->text(), QStringLiteral("22,50"));
        W->ECustomRate->setText(QString(16, u'9'));
        Click(W->BCalculate);
        QCOMPARE(W->ECustomRate->text(), QString(16, u'9'));
        QCOMPARE(W->LAllowance->text(), QStringLiteral("22,50"));
        QVERIFY(PrintButtonsEnabled(W->PrintResultsFrame));
    }

    // After a calculation the full days leave the report as it is; the last
    // day makes it stale.
    void staleReport()
    {
        Reset();
        Click(W->RBMoreThanDay);
        Click(W->BCalculate);
        const QByteArrayList before = W->PrintResultsFrame->DocumentScript;
        QTest::keyClick(W->UDWholeDays, Qt::Key_Up);
        QCOMPARE(W->EWholeDays->text(), QStringLiteral("2"));
        QVERIFY(PrintButtonsEnabled(W->PrintResultsFrame));
        QCOMPARE(W->PrintResultsFrame->DocumentScript, before);
        Click(W->RBTrailing8Plus);
        QVERIFY(PrintButtonsDisabled(W->PrintResultsFrame));
        QVERIFY(W->PrintResultsFrame->DocumentScript.isEmpty());
        QCOMPARE(W->LAllowance->text(), QStringLiteral("45,00"));
    }
};

PZ_TEST_MAIN(TestHomeallowMainForm)
#include "tst_HomeallowMainForm.moc"
