// The main window of lodgeflat or townfare (this source is built once for
// each) driven through its controls over the real country table, and its
// report, also printed into a PDF file and read back.
#include "frame/FormLayout.h"
#include "frame/GoOnlineFrm.h"
#include "frame/ZidAppCommonsNumUtils.h"
#include "platform/Application.h"
#include "tests/travel/AllowanceWindowTest.h"

#include <QAbstractItemView>
#include <QCollator>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>

#ifdef PZ_LUMPSUM_LODGEFLAT
#include "travel/lodgeflat/CalcDocPreprocessor.h"
#include "travel/lodgeflat/MainForm.h"
using TWindow = TKRX300VAL26_ST;
// This is a reference to the program's global pointer, not a copy of it, so what CreateForm stores
// through it in initTestCase lands in the global itself.
TWindow*& Window = KRX300VAL26_ST;
const QString Caption = QStringLiteral("Kalkulator ryczałtu za noclegi");
const QString Program = QStringLiteral("lodgeflat");
const QString Title = QStringLiteral("Ryczałt za noclegi w podróży służbowej");
const QString CountLabel = QStringLiteral("Noclegi:");
const QString CountLine = QStringLiteral("<p>Liczba noclegów: %1</p>");
const QString RateLine = QStringLiteral("<p>Stawka za nocleg: %1</p>");
// This is the rate the window shows for a domestic trip, with its currency; startState and
// abroadNeedsCountry expect it in LRateValue.
const QString HomeRate = QStringLiteral("67,50 PLN");
// startState compares this with the online frame's CalcType.
const int CalcType = 13;
// These accessors let the shared tests reach the count's edit and up-down, whose member names
// differ between the two builds.
QLineEdit* CountEdit(TWindow* w) { return w->EStays; }
QSpinBox* CountUpDown(TWindow* w) { return w->UDStays; }
#else
#include "travel/townfare/CalcDocPreprocessor.h"
#include "travel/townfare/MainForm.h"
using TWindow = TKRX300VAL26_LT;
TWindow*& Window = KRX300VAL26_LT;
const QString Caption = QStringLiteral("Kalkulator ryczałtu za przejazdy miejscowe");
const QString Program = QStringLiteral("townfare");
const QString Title = QStringLiteral("Ryczałt za przejazdy miejscowe w podróży służbowej");
const QString CountLabel = QStringLiteral("Doby:");
const QString CountLine = QStringLiteral("<p>doby: %1</p>");
const QString RateLine = QStringLiteral("<p>Stawka za dobę: %1</p>");
const QString HomeRate = QStringLiteral("9,00 PLN");
const int CalcType = 16;
QLineEdit* CountEdit(TWindow* w) { return w->EDays; }
QSpinBox* CountUpDown(TWindow* w) { return w->UDDays; }
#endif

using namespace TestSupport;
using namespace AllowanceWindowTest;

namespace {

// The report's first line; calculate expects the build's own lines to follow it.
const QString TitleLine = "<p class=\"h1\">" + Title + "</p>";

// The PDF's text is read through the pdftotext tool, written as UTF-8 to standard output ("-").
QString PdfText(const QString& pdf)
{
    const ProcessResult r = RunProcess(QStringLiteral("pdftotext"),
                                       {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
    // On a failure the tool's error output is returned as the text; the later contains and indexOf
    // checks then fail, and they print this message with the text.
    if (!r.finished || r.exitCode != 0)
        return QString::fromUtf8("pdftotext: " + r.err);
    return QString::fromUtf8(r.out);
}

} // namespace

// The test slots run in the order they are declared, and all of them share one window, so later
// slots inherit the country, the count and the report left by earlier ones.
class TestLumpSumMainForm : public QObject {
    Q_OBJECT

    TWindow* W = nullptr;
    // The printed PDFs go into this temporary directory, which is removed together with the test
    // object.
    QTemporaryDir FDir;

    // The lines of the frame's document script; calculate expects the title line to come first.
    QStringList Report() const { return ReportBody(W->PrintResultsFrame->DocumentScript); }

    // The user's choice of a country: the list opened and an item taken
    // with the keyboard.
    void Choose(const QString& country)
    {
        // findText gives -1 for a name that is not in the list; the check then fails and shows
        // that name.
        const int index = W->CBCountry->findText(country);
        QVERIFY2(index >= 0, qPrintable(country));
        // Return is pressed in the open list on the item made current there, so the choice reaches
        // the combo box through its list as a user's would.
        W->CBCountry->showPopup();
        QAbstractItemView* view = W->CBCountry->view();
        view->setCurrentIndex(view->model()->index(index, 0));
        QTest::keyClick(view, Qt::Key_Return);
        QCOMPARE(W->CBCountry->currentText(), country);
    }
    void TypeCount(const QString& text)
    {
        // Select all followed by Delete empties the edit with key events, so the window sees each
        // change as typing.
        CountEdit(W)->selectAll();
        QTest::keyClick(CountEdit(W), Qt::Key_Delete);
        QTest::keyClicks(CountEdit(W), text);
    }
    void Calculate() { QTest::mouseClick(W->BCalculate, Qt::LeftButton); }

    // Each build's images are prefixed with the program name, so the two builds write different
    // files.
    void Screenshot(const QString& name) { AllowanceWindowTest::Screenshot(W, Program + u'-' + name); }

private Q_SLOTS:
    void initTestCase()
    {
        LoadLibrariesAndWindows();
        // The window is shown and waited for until it is active, so that the key and mouse clicks
        // below reach its controls.
        Application->CreateForm(Window);
        W = Window;
        W->show();
        QVERIFY(TestSupport::WaitForActive(W));
    }

    // After every test function and every data row, no message box may have been recorded.
    void cleanup() { QCOMPARE(MessageBoxSeam::TakeShown().size(), 0); }

    // The window as it opens.
    void startState()
    {
        // The screenshot is taken before any check, so it shows the window exactly as it opens.
        Screenshot(QStringLiteral("start.png"));
        QCOMPARE(W->windowTitle(), Caption);
        // Equal minimum and maximum sizes make the window fixed in size.
        QCOMPARE(W->minimumSize(), W->maximumSize());
        QVERIFY(!(W->windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(W->windowFlags() & Qt::WindowMinimizeButtonHint);
        QCOMPARE(W->GoOnlineFrame->CalcType, CalcType);
        const QString frameFaults = TestSupport::ResultsFrameFaults(W);
        QVERIFY2(frameFaults.isEmpty(), qPrintable(frameFaults));

        QVERIFY(W->RBDomestic->isChecked());
        QVERIFY(!W->RBAbroad->isChecked());
        QVERIFY(!W->CBCountry->isEnabled());
        // At start no country is chosen; the list stays disabled while the domestic trip is
        // checked.
        QCOMPARE(W->CBCountry->currentIndex(), -1);
        QCOMPARE(W->LRateValue->text(), HomeRate);
        QCOMPARE(CountEdit(W)->text(), QStringLiteral("1"));
        // The count runs from 1 to 1000; typedCount relies on these bounds.
        QCOMPARE(CountUpDown(W)->minimum(), 1);
        QCOMPARE(CountUpDown(W)->maximum(), 1000);
        QCOMPARE(CountEdit(W)->alignment() & Qt::AlignHCenter, Qt::AlignHCenter);
        QVERIFY(W->BCalculate->isEnabled());
        // The lump sum stays empty and printing stays off until the first calculation.
        QCOMPARE(W->LAllowance->text(), QString());
        QVERIFY(PrintButtonsDisabled(W->PrintResultsFrame));

        QCOMPARE(W->GroupBox1->title(), QStringLiteral("Parametry:"));
        QCOMPARE(W->RBDomestic->text(), QStringLiteral("Podróż krajowa"));
        QCOMPARE(W->RBAbroad->text(), QStringLiteral("Podróż zagraniczna:"));
        QCOMPARE(W->Label1->text(), CountLabel);
        QCOMPARE(W->LRate->text(), QStringLiteral("Stawka:"));
        QCOMPARE(W->GroupBox2->title(), QStringLiteral("Należny ryczałt:"));
        QCOMPARE(W->BCalculate->text(), QStringLiteral("OBLICZ"));
        QCOMPARE(W->BHelp->text(), QStringLiteral("?..."));
        QCOMPARE(W->BClose->text(), QStringLiteral("Zamknij"));
        QCOMPARE(W->LAllowance->font().family(), LayoutFamily(QStringLiteral("Arial")));
        QVERIFY(W->LAllowance->font().bold());
        QCOMPARE(W->LAllowance->palette().color(QPalette::WindowText), QColor(128, 0, 0));
        QCOMPARE(W->LAllowance->frameShadow(), QFrame::Sunken);

        // Every control and every text fits the window.
        for (QWidget* widget : W->findChildren<QWidget*>()) {
            if (!widget->isVisible())
                continue;
            QVERIFY2(W->rect().contains(QRect(widget->mapTo(W, QPoint(0, 0)), widget->size())),
                     qPrintable(widget->objectName()));
            if (auto* label = qobject_cast<QLabel*>(widget); label && !label->text().isEmpty())
                QVERIFY2(label->sizeHint().width() <= label->width(), qPrintable(label->objectName()));
        }
        // The radio button is not a QLabel, so the loop does not check its caption; this check
        // does.
        QVERIFY(W->RBAbroad->sizeHint().width() <= W->RBAbroad->width());
    }

    // Every country of the table, sorted as the user's language sorts, each
    // with its own record.
    void countryList()
    {
        QCOMPARE(W->CBCountry->count(), 197);
        QCOMPARE(W->CBCountry->maxVisibleItems(), 20);
        QVERIFY(!W->CBCountry->isEditable());
        QCOMPARE(W->CBCountry->itemText(0), QStringLiteral("Afganistan"));
        // A strict "less than" for every neighbouring pair proves the order and also that no name
        // appears twice.
        QCollator collator{QLocale()};
        for (int i = 1; i < W->CBCountry->count(); ++i)
            QVERIFY2(collator.compare(W->CBCountry->itemText(i - 1), W->CBCountry->itemText(i)) < 0,
                     qPrintable(W->CBCountry->itemText(i)));
        // Polish letters sort among their base letters.
        QVERIFY(W->CBCountry->findText(QStringLiteral("Litwa")) < W->CBCountry->findText(QStringLiteral("Łotwa")));
        QVERIFY(W->CBCountry->findText(QStringLiteral("Łotwa")) < W->CBCountry->findText(QStringLiteral("Madagaskar")));

        // The list as it drops down for a trip abroad.
        const bool domestic = W->RBDomestic->isChecked();
        QTest::mouseClick(W->RBAbroad, Qt::LeftButton);
        const QString faults = CountryListFaults(W->CBCountry, Program + QStringLiteral("-countries.png"));
        QVERIFY2(faults.isEmpty(), qPrintable(faults));
        if (domestic)
            QTest::mouseClick(W->RBDomestic, Qt::LeftButton);
    }

    // A trip abroad needs a country: the rate is empty and "OBLICZ"
    // disabled until one is chosen.
    void abroadNeedsCountry()
    {
        // Clearing the choice first makes the empty rate and the disabled OBLICZ checks hold
        // whatever country an earlier test left chosen.
        W->CBCountry->setCurrentIndex(-1);
        QTest::mouseClick(W->RBAbroad, Qt::LeftButton);
        QVERIFY(W->RBAbroad->isChecked());
        QVERIFY(W->CBCountry->isEnabled());
        QCOMPARE(W->LRateValue->text(), QString());
        QVERIFY(!W->BCalculate->isEnabled());

        Choose(QStringLiteral("Niemcy"));
#ifdef PZ_LUMPSUM_LODGEFLAT
        QCOMPARE(W->LRateValue->text(), QStringLiteral("42,50 EUR"));
#else
        QCOMPARE(W->LRateValue->text(), QStringLiteral("4,90 EUR"));
#endif
        QVERIFY(W->BCalculate->isEnabled());
        Choose(QStringLiteral("Japonia"));
#ifdef PZ_LUMPSUM_LODGEFLAT
        // Thousands are separated with a no-break space, U+00A0, both in the rate and in the
        // amounts.
        QCOMPARE(W->LRateValue->text(), QStringLiteral("5") + QChar(0x00A0) + QStringLiteral("500,00 JPY"));
#else
        QCOMPARE(W->LRateValue->text(), QStringLiteral("753,20 JPY"));
#endif

        // Going back home restores the home rate and OBLICZ; the combo box is disabled again, but
        // the chosen country stays in it.
        QTest::mouseClick(W->RBDomestic, Qt::LeftButton);
        QCOMPARE(W->LRateValue->text(), HomeRate);
        QVERIFY(!W->CBCountry->isEnabled());
        QVERIFY(W->BCalculate->isEnabled());
    }

    // A calculation at home or abroad: the lump sum in the window and the
    // report's lines after the title.
    void calculate_data()
    {
        // An empty country means the trip is at home, and the country lines are then missing from
        // the report.
        QTest::addColumn<QString>("country");  // empty: at home
        QTest::addColumn<QString>("count");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QStringList>("lines");
        const QString bold = QStringLiteral("<p fontbold=\"on\">Należny ryczałt: %1</p>");
        const QString home = QStringLiteral("<p>Rodzaj podróży: krajowa</p>");
        const QString abroad = QStringLiteral("<p>Rodzaj podróży: zagraniczna</p>");
        const QString niemcy = QStringLiteral("<p>Kraj docelowy: Niemcy</p>");
#ifdef PZ_LUMPSUM_LODGEFLAT
        // 3 × 67,50 = 202,50 at home; 2 × 42,50 = 85,00 in Niemcy; 1000 × 357,50 = 357 500,00 in
        // Dania, which tests the largest count allowed.
        QTest::newRow("at home, 3") << "" << "3" << "202,50 PLN"
                                    << QStringList{home, CountLine.arg(3), RateLine.arg("67,50 PLN"),
                                                   bold.arg("202,50 PLN")};
        QTest::newRow("Niemcy, 2") << "Niemcy" << "2" << "85,00 EUR"
                                   << QStringList{abroad, niemcy, CountLine.arg(2), RateLine.arg("42,50 EUR"),
                                                  bold.arg("85,00 EUR")};
        QTest::newRow("Dania, 1000") << "Dania" << "1000" << "357" + QString(QChar(0x00A0)) + "500,00 DKK"
                                     << QStringList{abroad, "<p>Kraj docelowy: Dania</p>", CountLine.arg(1000),
                                                    RateLine.arg("357,50 DKK"),
                                                    bold.arg("357" + QString(QChar(0x00A0)) + "500,00 DKK")};
#else
        // 5 × 9,00 = 45,00 at home; 3 × 4,90 = 14,70 in Niemcy; 7 × 3,30 = 23,10 in Wybrzeże Kości
        // Słoniowej, a long name that has Polish letters.
        QTest::newRow("at home, 5") << "" << "5" << "45,00 PLN"
                                    << QStringList{home, CountLine.arg(5), RateLine.arg("9,00 PLN"),
                                                   bold.arg("45,00 PLN")};
        QTest::newRow("Niemcy, 3") << "Niemcy" << "3" << "14,70 EUR"
                                   << QStringList{abroad, niemcy, CountLine.arg(3), RateLine.arg("4,90 EUR"),
                                                  bold.arg("14,70 EUR")};
        QTest::newRow("Wybrzeże Kości Słoniowej, 7")
            << "Wybrzeże Kości Słoniowej" << "7" << "23,10 EUR"
            << QStringList{abroad, "<p>Kraj docelowy: Wybrzeże Kości Słoniowej</p>", CountLine.arg(7),
                           RateLine.arg("3,30 EUR"), bold.arg("23,10 EUR")};
#endif
        // Polska has no currency and no amounts: 0 and a blank.
        QTest::newRow("Polska") << "Polska" << "2" << "0,00 "
                                << QStringList{abroad, "<p>Kraj docelowy: Polska</p>", CountLine.arg(2),
                                               RateLine.arg("0,00 "), bold.arg("0,00 ")};
    }
    void calculate()
    {
        QFETCH(QString, country);
        QFETCH(QString, count);
        QFETCH(QString, shown);
        QFETCH(QStringList, lines);
        // The trip type is clicked even when it is already checked, so each row sets its own state
        // over whatever the row before left behind.
        if (country.isEmpty()) {
            QTest::mouseClick(W->RBDomestic, Qt::LeftButton);
        } else {
            QTest::mouseClick(W->RBAbroad, Qt::LeftButton);
            Choose(country);
        }
        TypeCount(count);
        Calculate();
        QCOMPARE(W->LAllowance->text(), shown);
        // The typed count must still stand in the edit after the calculation.
        QCOMPARE(CountEdit(W)->text(), count);
        QVERIFY(PrintButtonsEnabled(W->PrintResultsFrame));
        QCOMPARE(Report(), QStringList{TitleLine} + lines);
        // Only one of these tags exists in each build, so each build takes exactly one screenshot
        // of a trip abroad.
        if (QTest::currentDataTag() == QLatin1String("Niemcy, 2") ||
            QTest::currentDataTag() == QLatin1String("Niemcy, 3"))
            Screenshot(QStringLiteral("abroad.png"));
        if (country == QLatin1String("Polska"))
            QCOMPARE(W->LRateValue->text(), QStringLiteral("0,00 "));
    }

    // Whatever the count's edit holds, the calculation takes a number from
    // 1 to 1000 and the edit shows exactly that number afterwards.
    void typedCount_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("used");
        QTest::newRow("12") << "12" << 12;
        QTest::newRow("1000") << "1000" << 1000;
        // An emptied edit does not take a 0 and leaves 7, the last number it held.
        QTest::newRow("0 after 7") << "7\b0" << 7;
        // Only the last number stays once the edit has been emptied.
        QTest::newRow("nothing after 4") << "4\b" << 4;
        QTest::newRow("letters after 9") << "9abc" << 9;
        // 1000 is taken and the fifth digit is refused.
        QTest::newRow("beyond 1000") << "10001" << 1000;
        QTest::newRow("minus") << "-5" << 5;
        // The e is dropped and a third 9 would pass 1000, so 199 stays.
        QTest::newRow("1e999") << "1e999" << 199;
        // The comma is dropped, so the digits join to make 25.
        QTest::newRow("a decimal comma") << "2,5" << 25;
    }
    void typedCount()
    {
        QFETCH(QString, typed);
        QFETCH(int, used);
        // The count is set to 1 first and then cleared, so each row starts from an empty edit.
        QTest::mouseClick(W->RBDomestic, Qt::LeftButton);
        TypeCount(QStringLiteral("1"));
        CountEdit(W)->selectAll();
        QTest::keyClick(CountEdit(W), Qt::Key_Delete);
        // In the rows, '\b' stands for a Backspace press; each other character is typed on its
        // own.
        for (QChar c : typed) {
            if (c == u'\b')
                QTest::keyClick(CountEdit(W), Qt::Key_Backspace);
            else
                QTest::keyClicks(CountEdit(W), QString(c));
        }
        Calculate();
        QCOMPARE(CountEdit(W)->text(), QString::number(used));
        QCOMPARE(CountUpDown(W)->value(), used);
        // value() gives an empty string for a report that is too short, so the comparison fails
        // instead of reading out of range; index 2 is the count line after the title and the trip
        // type.
        QCOMPARE(Report().value(2), CountLine.arg(used));
#ifdef PZ_LUMPSUM_LODGEFLAT
        const double rate = 67.5;
#else
        const double rate = 9.0;
#endif
        // For example, in lodgeflat the row "12" expects 12 × 67.5 = 810 written with 2 decimals
        // and " PLN".
        const QString total = QString::fromUtf8(FormatDecimal(used * rate, 2)) + QStringLiteral(" PLN");
        QCOMPARE(W->LAllowance->text(), total);
    }

    // Any change of the input after a calculation makes the report stale;
    // the lump sum stays in the window until the next calculation.
    void inputChangeDisablesPrinting_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("typed count") << "typed";
        QTest::newRow("up-down") << "updown";
        QTest::newRow("abroad") << "abroad";
        QTest::newRow("domestic") << "domestic";
        QTest::newRow("country") << "country";
    }
    void inputChangeDisablesPrinting()
    {
        QFETCH(QString, change);
        // The changes to domestic and to a country start from a trip abroad with Austria, so each
        // click really changes the input.
        const bool startAbroad = change == QLatin1String("domestic") || change == QLatin1String("country");
        if (startAbroad) {
            QTest::mouseClick(W->RBAbroad, Qt::LeftButton);
            Choose(QStringLiteral("Austria"));
        } else {
            QTest::mouseClick(W->RBDomestic, Qt::LeftButton);
        }
        TypeCount(QStringLiteral("2"));
        Calculate();
        QVERIFY(PrintButtonsEnabled(W->PrintResultsFrame));
        // The lump sum is kept so that it can be checked again after the change.
        const QString shown = W->LAllowance->text();
        QVERIFY(!shown.isEmpty());

        if (change == QLatin1String("typed")) {
            QTest::keyClicks(CountEdit(W), QStringLiteral("3"));
        } else if (change == QLatin1String("updown")) {
            QTest::keyClick(CountUpDown(W), Qt::Key_Up);
            // Up from 2 must show 3; this proves the up-down changed the count.
            QCOMPARE(CountEdit(W)->text(), QStringLiteral("3"));
        } else if (change == QLatin1String("abroad")) {
            QTest::mouseClick(W->RBAbroad, Qt::LeftButton);
        } else if (change == QLatin1String("domestic")) {
            QTest::mouseClick(W->RBDomestic, Qt::LeftButton);
        } else {
            Choose(QStringLiteral("Belgia"));
        }
        // The stale report is dropped as well as having printing turned off, while the lump sum
        // stays shown.
        QVERIFY(PrintButtonsDisabled(W->PrintResultsFrame));
        QVERIFY(W->PrintResultsFrame->DocumentScript.isEmpty());
        QCOMPARE(W->LAllowance->text(), shown);
    }

    // The report printed into a PDF file and read back.
    void printReport()
    {
        QTest::mouseClick(W->RBAbroad, Qt::LeftButton);
        Choose(QStringLiteral("Niemcy"));
        TypeCount(QStringLiteral("3"));
        Calculate();
        const QString pdf = FDir.filePath(QStringLiteral("raport.pdf"));
        // The printer is pointed at a file, so pressing Print writes the PDF that is read back
        // below.
        Printer()->setOutputFileName(pdf);
        QTest::mouseClick(W->PrintResultsFrame->BPrint, Qt::LeftButton);
        const QString text = PdfText(pdf);
#ifdef PZ_LUMPSUM_LODGEFLAT
        const QStringList parts{Title,
                                QStringLiteral("Rodzaj podróży: zagraniczna"),
                                QStringLiteral("Kraj docelowy: Niemcy"),
                                QStringLiteral("Liczba noclegów: 3"),
                                QStringLiteral("Stawka za nocleg: 42,50 EUR"),
                                QStringLiteral("Należny ryczałt: 127,50 EUR")};
#else
        const QStringList parts{Title,
                                QStringLiteral("Rodzaj podróży: zagraniczna"),
                                QStringLiteral("Kraj docelowy: Niemcy"),
                                QStringLiteral("doby: 3"),
                                QStringLiteral("Stawka za dobę: 4,90 EUR"),
                                QStringLiteral("Należny ryczałt: 14,70 EUR")};
#endif
        // Each search starts after the end of the previous match, so the lines must appear in this
        // order and not just somewhere.
        qsizetype at = 0;
        for (const QString& part : parts) {
            const qsizetype found = text.indexOf(part, at);
            QVERIFY2(found >= 0, qPrintable(part + u'\n' + text));
            at = found + part.size();
        }
        // simplified() folds line breaks and runs of spaces into one space, so footer text broken
        // across lines still matches.
        for (const QString& part : QStringList{Caption + QStringLiteral(" wersja 3.0.0.26012"),
                                    QStringLiteral("(C) Pentara Zadozoz 2008-2026 - www.pentara.example/zadozoz"),
                                    QStringLiteral("Data i czas wygenerowania dokumentu: ")})
            QVERIFY2(text.simplified().contains(part), qPrintable(part + u'\n' + text));
    }

    // At home the report has no country line and the PDF says so too.
    void printHomeReport()
    {
        QTest::mouseClick(W->RBDomestic, Qt::LeftButton);
        TypeCount(QStringLiteral("3"));
        Calculate();
        // 3 × 67,50 = 202,50 in lodgeflat, and 3 × 9,00 = 27,00 in townfare.
        const QString pdf = FDir.filePath(QStringLiteral("krajowa.pdf"));
        Printer()->setOutputFileName(pdf);
        QTest::mouseClick(W->PrintResultsFrame->BPrint, Qt::LeftButton);
        const QString text = PdfText(pdf);
        QVERIFY2(text.contains(QStringLiteral("Rodzaj podróży: krajowa")), qPrintable(text));
        QVERIFY2(!text.contains(QStringLiteral("Kraj docelowy")), qPrintable(text));
#ifdef PZ_LUMPSUM_LODGEFLAT
        QVERIFY2(text.contains(QStringLiteral("Należny ryczałt: 202,50 PLN")), qPrintable(text));
#else
        QVERIFY2(text.contains(QStringLiteral("Należny ryczałt: 27,00 PLN")), qPrintable(text));
#endif
    }

    // The calculation uses the input printHomeReport left behind, and it turns printing on so that
    // Preview can open.
    void previewShowsReport()
    {
        Calculate();
        bool shown = false;
        OnNextModal([&](QWidget* modal) {
            shown = modal == PrintPreviewWnd;
            AllowanceWindowTest::Screenshot(PrintPreviewWnd, Program + QStringLiteral("-preview.png"));
            PrintPreviewWnd->BClose->click();
        });
        QTest::mouseClick(W->PrintResultsFrame->BPreview, Qt::LeftButton);
        QVERIFY(shown);
    }

    // The About box is closed from inside the callback, and the main window must stay open behind
    // it.
    void helpShowsAboutBox()
    {
        bool shown = false;
        OnNextModal([&](QWidget* modal) {
            shown = modal == AboutWnd;
            QTest::mouseClick(AboutWnd->BClose, Qt::LeftButton);
        });
        QTest::mouseClick(W->BHelp, Qt::LeftButton);
        QVERIFY(shown);
        QVERIFY(W->isVisible());
    }

    // This slot must stay last: it hides the shared window, and any slot declared after it would
    // find the window hidden.
    void closeButtonClosesWindow()
    {
        QTest::mouseClick(W->BClose, Qt::LeftButton);
        QVERIFY(!W->isVisible());
    }
};

PZ_TEST_MAIN(TestLumpSumMainForm)
#include "tst_LumpSumMainForm.moc"
