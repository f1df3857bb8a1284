// foreigndiem's window driven through its controls, its report in the
// frame and printed into a PDF file.
#include "frame/FormLayout.h"
#include "frame/GoOnlineFrm.h"
#include "platform/Controls.h"
#include "tests/travel/AllowanceWindowTest.h"
#include "travel/Calccommons.h"
#include "travel/foreigndiem/CalcDocPreprocessor.h"
#include "travel/foreigndiem/MainForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QCollator>
#include <QComboBox>
#include <QAbstractItemView>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>

#include <functional>

using namespace AllowanceWindowTest;
using namespace Pentarataxcalc;

// Registering the action type with Qt's meta-type system lets staleReport_data put lambdas into a
// QTest data column and lets staleReport read them back with QFETCH.
Q_DECLARE_METATYPE(std::function<void(TKRX300VAL26_AA*)>)

namespace {
using TAction = std::function<void(TKRX300VAL26_AA*)>;

// The press lands six pixels in from the left edge at half the height, near the start of the
// button, not at QTest's default centre point.
void Click(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2)); }

void SetChecked(QAbstractButton* button, bool checked)
{
    // The button is clicked only when its state differs, so the change goes through the window's
    // own click handling. Calling it twice with the same value does nothing the second time.
    if (button->isChecked() != checked)
        Click(button);
}
} // namespace

class TestForeigndiemMainForm : public QObject {
    Q_OBJECT

    TKRX300VAL26_AA* W = nullptr;
    // Holds the PDF files that PrintedLines writes. QTemporaryDir removes the directory and its
    // files when the test object is destroyed.
    QTemporaryDir FDir;

    // Chooses the country as a user does: opens the list and clicks the name.
    void ChooseCountry(const QString& name)
    {
        const int index = W->CBCountry->findText(name);
        // If this check fails, QVERIFY returns only from this helper. The test is already marked
        // failed, but the calling slot keeps running.
        QVERIFY(index >= 0);
        W->CBCountry->showPopup();
        QAbstractItemView* view = W->CBCountry->view();
        const QModelIndex item = view->model()->index(index, 0);
        // The row is scrolled into view first, because an item outside the viewport has a visual
        // rectangle outside the visible area, and a click there would miss it.
        view->scrollTo(item);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(item).center());
        // Clicking an item closes the popup. Waiting here keeps the next step from acting on a
        // list that is still open.
        QTRY_VERIFY_WITH_TIMEOUT(!view->isVisible(), TestSupport::LongWaitMs);
        QCOMPARE(W->CBCountry->currentText(), name);
    }
    void TypeRate(const QString& text)
    {
        // The field is cleared first, so the typed or pasted text replaces the previous value
        // instead of being added to it.
        W->ECustomRate->clear();
        // A long text comes in as a paste.
        if (text.size() > 40)
            W->ECustomRate->insert(text);
        else
            QTest::keyClicks(W->ECustomRate, text);
    }
    // The report lines used by the tests are: 1 for the trip length, 3 for the kind of rate, 4 for
    // the daily rate and 5 for the meals, matching the body checked in austriaOneDay.
    QStringList Report() const { return ReportBody(W->PrintResultsFrame->DocumentScript); }

    // The window as it opens, with a country chosen and the rate statutory.
    void Reset(const QString& country = QStringLiteral("Austria"))
    {
        // The trip-length choice comes first. Only a trip of more than a day enables the full-days
        // spin box and the last-day buttons that the next lines set.
        Click(W->RBMoreThanDay);
        W->UDWholeDays->setValue(1);
        Click(W->RBNoTrailing);
        Click(W->RBStatutoryRate);
        // The meal boxes are enabled before they are cleared, because clicks on a disabled box are
        // ignored. Unchecking the feeding box on the next line disables them again, as in the
        // opening state.
        for (QCheckBox* box : {W->CBBreakfast, W->CBDinner, W->CBSupper}) {
            box->setEnabled(true);
            SetChecked(box, false);
        }
        SetChecked(W->CBFeeding, false);
        // The rate is set directly rather than typed. The custom-rate field is disabled while the
        // statutory rate is chosen.
        W->ECustomRate->setText(QStringLiteral("0,00"));
        // The country is chosen last, so every test starts from a chosen country with the
        // calculate button enabled.
        ChooseCountry(country);
    }

private Q_SLOTS:
    // The libraries and shared windows are loaded before this window is created. W points at the
    // application's global instance, so all tests drive one window in turn.
    void initTestCase()
    {
        LoadLibrariesAndWindows();
        Application->CreateForm(KRX300VAL26_AA);
        W = KRX300VAL26_AA;
        W->show();
        // Waiting for the window to become active lets the focus test that follows see the
        // window's initial focus.
        QVERIFY(TestSupport::WaitForActive(W));
    }

    // Runs after every test. Each message box a test shows must be collected through BoxesDuring;
    // a box left in the seam's record fails the test that caused it.
    void cleanup() { QCOMPARE(MessageBoxSeam::TakeShown().size(), 0); }

    // Qt runs test slots in declaration order, so this check sees the window before any test has
    // clicked it.
    void startState()
    {
        Screenshot(W, QStringLiteral("foreigndiem-start.png"));
        QCOMPARE(W->windowTitle(), QStringLiteral("Kalkulator diet zagranicznych"));
        // Equal minimum and maximum sizes mean the window cannot be resized.
        QCOMPARE(W->minimumSize(), W->maximumSize());
        QVERIFY(!(W->windowFlags() & Qt::WindowMaximizeButtonHint));
        QCOMPARE(W->GoOnlineFrame->CalcType, 10);
        const QString frameFaults = TestSupport::ResultsFrameFaults(W);
        QVERIFY2(frameFaults.isEmpty(), qPrintable(frameFaults));
        QVERIFY(W->RBMoreThanDay->isChecked());
        QVERIFY(W->RBNoTrailing->isChecked());
        QVERIFY(W->RBStatutoryRate->isChecked());
        QCOMPARE(W->EWholeDays->text(), QStringLiteral("1"));
        QCOMPARE(W->ECustomRate->text(), QStringLiteral("0,00"));
        QVERIFY(!W->ECustomRate->isEnabled());
        QVERIFY(W->EWholeDays->isEnabled() && W->RBTrailing12Plus->isEnabled());
        QVERIFY(!W->CBFeeding->isChecked());
        QVERIFY(!W->CBBreakfast->isEnabled() && !W->CBDinner->isEnabled() && !W->CBSupper->isEnabled());
        // No country is chosen at start, so the calculate button waits and the print buttons stay
        // disabled.
        QCOMPARE(W->CBCountry->currentIndex(), -1);
        QVERIFY(!W->GetSelectedCountry());
        QVERIFY(!W->BCalculate->isEnabled());
        QVERIFY(PrintButtonsDisabled(W->PrintResultsFrame));
        QCOMPARE(W->LAllowance->text(), QString());
        QCOMPARE(W->LAllowance->font().family(), LayoutFamily(QStringLiteral("Arial")));
        QVERIFY(W->LAllowance->font().bold());
        QCOMPARE(W->LAllowance->palette().color(QPalette::WindowText), QColor(128, 0, 0));
        QVERIFY(W->GroupBox1->font().bold());
        QVERIFY(!W->RBMax8Hours->font().bold());
        QCOMPARE(W->RBMax8Hours->font().family(), LayoutFamily(QStringLiteral("Tahoma")));
    }

    // The captions a user reads; the feeding box wraps its caption on two lines.
    void captions_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("caption");
        const QList<std::pair<const char*, const char*>> rows{
            {"GroupBox1", "Czas trwania podróży:"},
            {"RBMax8Hours", "do 8 godzin"},
            {"RBMaxHalfDay", "ponad 8 do 12 godzin"},
            {"RBMaxOneDay", "ponad 12 do 24 godzin"},
            {"RBMoreThanDay", "więcej niż 24 godziny:"},
            {"LWholeDays", "pełne doby:"},
            {"LTrailingHours", "ostatnia (niepełna) doba:"},
            {"RBNoTrailing", "brak"},
            {"RBTrailingMax8", "do 8 godzin"},
            {"RBTrailingMax12", "ponad 8 do 12 godzin"},
            {"RBTrailing12Plus", "ponad 12 godzin"},
            {"GroupBox4", "Kraj docelowy i stawka diety:"},
            {"RBStatutoryRate", "stawka wg rozporządzenia"},
            {"RBCustomRate", "stawka własna:"},
            {"GroupBox3", "Dodatkowe opcje:"},
            {"CBFeeding", "Delegowany otrzymał częściowe lub całkowite bezpłatne wyżywienie w postaci:"},
            {"CBBreakfast", "śniadania (15%)"},
            {"CBDinner", "obiadu (30%)"},
            {"CBSupper", "kolacji (30%)"},
            {"GroupBox2", "Dieta:"},
            {"BCalculate", "OBLICZ"},
            {"BHelp", "?..."},
            {"BClose", "Zamknij"},
        };
        // Each row is named after the control's object name, which the captions test passes to
        // findChild. Captions are decoded from UTF-8 for the Polish letters.
        for (const auto& [control, caption] : rows)
            QTest::newRow(control) << QString::fromLatin1(control) << QString::fromUtf8(caption);
    }
    // The window opens with the focus on the checked trip length, so that
    // Space at once changes nothing; Tab reaches each group at its checked
    // button.
    void focusOnCheckedButtons()
    {
        QVERIFY(TestSupport::WaitForActive(W));
        // This test runs second, right after startState, so focus is still where the window put it
        // when it opened.
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(W->RBMoreThanDay));
        // Space on a radio button that is already checked leaves it checked and checks no other
        // button in its group.
        QTest::keyClick(W->RBMoreThanDay, Qt::Key_Space);
        QVERIFY(W->RBMoreThanDay->isChecked());
        QVERIFY(!W->RBMax8Hours->isChecked());

        QList<QRadioButton*> reached;
        // At most 40 Tab presses are made, so the loop ends even if focus never returns to the
        // first button.
        for (int i = 0; i < 40; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            if (auto* radio = qobject_cast<QRadioButton*>(QApplication::focusWidget()))
                reached << radio;
            // The button is added before the loop stops, so a full round ends with RBMoreThanDay
            // as the last element.
            if (QApplication::focusWidget() == W->RBMoreThanDay)
                break;
        }
        // Only radio buttons are collected. One per group, each the checked one, shows that Tab
        // enters each exclusive group at its checked button and skips the other buttons in that
        // group.
        QCOMPARE(reached, (QList<QRadioButton*>{W->RBNoTrailing, W->RBStatutoryRate, W->RBMoreThanDay}));
    }

    void captions()
    {
        QFETCH(QString, control);
        QWidget* widget = W->findChild<QWidget*>(control);
        QVERIFY(widget);
        QString text;
        // Which property holds the caption depends on the widget's kind. Any other kind leaves the
        // text empty, and the comparison fails.
        if (auto* button = qobject_cast<QAbstractButton*>(widget))
            text = button->text();
        else if (auto* label = qobject_cast<QLabel*>(widget))
            text = label->text();
        else if (auto* group = qobject_cast<QGroupBox*>(widget))
            text = group->title();
        // Line breaks become spaces so that the feeding box's two-line caption matches the
        // single-line text in the data.
        QTEST(text.replace(u'\n', u' '), "caption");
    }

    // The list holds every country sorted as in Polish, each item with its
    // own record.
    void countryList()
    {
        CForeignTripCountriesArray* table = GetForeignTripCountries();
        QCOMPARE(W->CBCountry->count(), table->Count());
        QCOMPARE(W->CBCountry->maxVisibleItems(), 20);
        QCollator collator(QLocale(QLocale::Polish, QLocale::Poland));
        for (int i = 0; i < W->CBCountry->count(); ++i) {
            // Each item's data holds a pointer to a country record, stored as void*.
            const auto* country = static_cast<CForeignTripCountry*>(W->CBCountry->itemData(i).value<void*>());
            QVERIFY(country);
            QCOMPARE(W->CBCountry->itemText(i), QString::fromUtf8(country->Name));
            // IndexOf checks that the pointer comes from the shared table itself, not a copy.
            QVERIFY(table->IndexOf(country) >= 0);
            if (i > 0)
                QVERIFY(collator.compare(W->CBCountry->itemText(i - 1), W->CBCountry->itemText(i)) <= 0);
        }
        // Plain code-point order would put Łotwa after every name written in plain Latin letters.
        // The Polish collator puts it right after Luksemburg.
        const QString afterL = W->CBCountry->itemText(W->CBCountry->findText(QStringLiteral("Luksemburg")) + 1);
        QCOMPARE(afterL, QStringLiteral("Łotwa"));
        // No country is chosen yet at this point. Esc must therefore leave the index at -1, which
        // countryEnablesCalculate relies on next.
        const QString faults = CountryListFaults(W->CBCountry, QStringLiteral("foreigndiem-countries.png"));
        QVERIFY2(faults.isEmpty(), qPrintable(faults));
    }

    // The calculate button waits for a country.
    void countryEnablesCalculate()
    {
        QVERIFY(!W->BCalculate->isEnabled());
        ChooseCountry(QStringLiteral("Austria"));
        QVERIFY(W->BCalculate->isEnabled());
        QCOMPARE(W->GetSelectedCountry()->Name, QByteArray("Austria"));
        // Austria's statutory rate of 57.00 is the figure that austriaOneDay and the meals test
        // calculate from.
        QCOMPARE(W->GetSelectedCountry()->AllowanceRate, 57.0);
    }

    // Austria, one full day, no meals: the window, the script and the
    // printed page.
    void austriaOneDay()
    {
        Reset();
        Click(W->BCalculate);
        QCOMPARE(W->LAllowance->text(), QStringLiteral("57,00 EUR"));
        QVERIFY(PrintButtonsEnabled(W->PrintResultsFrame));
        Screenshot(W, QStringLiteral("foreigndiem-austria.png"));
        const QStringList body{
            "<p class=\"h1\">Dieta w zagranicznej podróży służbowej</p>",
            "<p>Czas trwania podróży: 1 pełna doba</p>",
            "<p>Kraj docelowy: Austria</p>",
            "<p>Rodzaj diety: urzędowa</p>",
            "<p>Stawka dzienna: 57,00 EUR</p>",
            "<p>Otrzymane bezpłatne wyżywienie: brak</p>",
            "<p fontbold=\"on\">Należna dieta: 57,00 EUR</p>",
        };
        // The whole script body is compared, line by line and in order.
        QCOMPARE(Report(), body);

        // Pressing print writes the report into a file under FDir. The PDF is then turned back
        // into text lines.
        const QStringList printed = PrintedLines(W->PrintResultsFrame, FDir.filePath(QStringLiteral("austria.pdf")));
        const QStringList expected{"Dieta w zagranicznej podróży służbowej", "Czas trwania podróży: 1 pełna doba",
                                   "Kraj docelowy: Austria",                 "Rodzaj diety: urzędowa",
                                   "Stawka dzienna: 57,00 EUR",              "Otrzymane bezpłatne wyżywienie: brak",
                                   "Należna dieta: 57,00 EUR"};
        // The printed page has more lines than the body, because it also carries the footer that
        // the last check looks for.
        QVERIFY2(printed.size() > expected.size(), qPrintable(printed.join(u'\n')));
        QCOMPARE(printed.mid(0, expected.size()), expected);
        QVERIFY(printed.join(u'\n').contains(QStringLiteral("Kalkulator diet zagranicznych wersja 3.0.0.26012")));
    }

    // Meals count only while the feeding box is checked; unchecking it keeps
    // them checked but disabled.
    void meals()
    {
        Reset();
        Click(W->CBFeeding);
        QVERIFY(W->CBBreakfast->isEnabled() && W->CBSupper->isEnabled());
        Click(W->CBBreakfast);
        Click(W->CBSupper);
        Click(W->BCalculate);
        QCOMPARE(Report().at(5), QStringLiteral("<p>Otrzymane bezpłatne wyżywienie: śniadanie (15%)+kolacja (30%)</p>"));
        // 57.00 less 45 % of it, 25.65.
        QCOMPARE(W->LAllowance->text(), QStringLiteral("31,35 EUR"));

        // The feeding box is turned off again. The meals it enabled stay checked but must no
        // longer be deducted.
        Click(W->CBFeeding);
        QVERIFY(W->CBBreakfast->isChecked() && W->CBSupper->isChecked());
        QVERIFY(!W->CBBreakfast->isEnabled() && !W->CBSupper->isEnabled());
        Click(W->BCalculate);
        QCOMPARE(Report().at(5), QStringLiteral("<p>Otrzymane bezpłatne wyżywienie: brak</p>"));
        QCOMPARE(W->LAllowance->text(), QStringLiteral("57,00 EUR"));
    }

    // A trip of up to a day disables the full days and the last day, which
    // keep what they show and are not counted.
    void shortTrip()
    {
        Reset(QStringLiteral("Tunezja"));
        // Four full days and a last day over 12 hours are set before the short trip is chosen. The
        // result shows they are ignored, not counted.
        W->UDWholeDays->setValue(4);
        Click(W->RBTrailing12Plus);
        Click(W->RBMaxHalfDay);
        QVERIFY(!W->EWholeDays->isEnabled() && !W->UDWholeDays->isEnabled() && !W->RBTrailing12Plus->isEnabled());
        QVERIFY(W->RBTrailing12Plus->isChecked());
        Click(W->CBFeeding);
        Click(W->CBBreakfast);
        Click(W->CBDinner);
        Click(W->BCalculate);
        // This is the figure the rules test gets from a rate of 37.00 over 8 to 12 hours with
        // breakfast and dinner: half the rate is 18.50, and 45 % of it is 8.325, which rounds to
        // 8.33, leaving 10.17.
        QCOMPARE(W->LAllowance->text(), QStringLiteral("10,17 EUR"));
        QCOMPARE(Report().at(1), QStringLiteral("<p>Czas trwania podróży: ponad 8 do 12 godzin</p>"));
        QCOMPARE(Report().at(5),
                 QStringLiteral("<p>Otrzymane bezpłatne wyżywienie: śniadanie (15%)+obiad (30%)</p>"));
    }

    // After a calculation only the number of full days leaves the report as
    // it is; every other input makes it stale.
    void staleReport_data()
    {
        QTest::addColumn<TAction>("action");
        QTest::addColumn<bool>("stale");
        // Up on the spin box raises the full days from 1 to 2, yet the report is expected to stay
        // as it was.
        QTest::newRow("full days up") << TAction([](TKRX300VAL26_AA* w) { QTest::keyClick(w->UDWholeDays, Qt::Key_Up); })
                                      << false;
        QTest::newRow("trip length") << TAction([](TKRX300VAL26_AA* w) { Click(w->RBMaxOneDay); }) << true;
        QTest::newRow("last day") << TAction([](TKRX300VAL26_AA* w) { Click(w->RBTrailingMax8); }) << true;
        QTest::newRow("feeding") << TAction([](TKRX300VAL26_AA* w) { Click(w->CBFeeding); }) << true;
        QTest::newRow("custom rate chosen") << TAction([](TKRX300VAL26_AA* w) { Click(w->RBCustomRate); }) << true;
        // Down on the combo box moves to another country without opening the list.
        QTest::newRow("country") << TAction([](TKRX300VAL26_AA* w) { QTest::keyClick(w->CBCountry, Qt::Key_Down); })
                                 << true;
        // Setting the text from code, not only typing, makes the report stale.
        QTest::newRow("rate text") << TAction([](TKRX300VAL26_AA* w) { w->ECustomRate->setText("12"); }) << true;
    }
    void staleReport()
    {
        QFETCH(TAction, action);
        QFETCH(bool, stale);
        Reset();
        Click(W->BCalculate);
        // The script is copied before the action, so the non-stale case can show it unchanged.
        const QByteArrayList before = W->PrintResultsFrame->DocumentScript;
        const QString shown = W->LAllowance->text();
        action(W);
        // Both checks are needed, because with three buttons "not all enabled" does not mean "all
        // disabled".
        QCOMPARE(PrintButtonsDisabled(W->PrintResultsFrame), stale);
        QCOMPARE(PrintButtonsEnabled(W->PrintResultsFrame), !stale);
        QCOMPARE(W->PrintResultsFrame->DocumentScript.isEmpty(), stale);
        if (!stale)
            QCOMPARE(W->PrintResultsFrame->DocumentScript, before);
        // The result label keeps the last figure even when the report has gone stale.
        QCOMPARE(W->LAllowance->text(), shown);
    }

    // The full days stay between 1 and 1000: the edit takes no typing.
    void wholeDaysBounds()
    {
        Reset();
        // The spin box's edit takes no typing, so the value stays at 1.
        QTest::keyClicks(W->EWholeDays, QStringLiteral("5000"));
        QCOMPARE(W->UDWholeDays->value(), 1);
        // Down at the minimum of 1 leaves the value unchanged.
        QTest::keyClick(W->UDWholeDays, Qt::Key_Down);
        QCOMPARE(W->UDWholeDays->value(), 1);
        W->UDWholeDays->setValue(999);
        QTest::keyClick(W->UDWholeDays, Qt::Key_Up);
        // Two Ups from 999 reach the maximum of 1000, and the second one stops there.
        QTest::keyClick(W->UDWholeDays, Qt::Key_Up);
        QCOMPARE(W->EWholeDays->text(), QStringLiteral("1000"));
        Click(W->BCalculate);
        // 1000 days at 57.00 gives 57 000,00, with a no-break space as the thousands separator.
        QCOMPARE(W->LAllowance->text(), QStringLiteral("57\u00A0000,00 EUR"));
        QCOMPARE(Report().at(1), QStringLiteral("<p>Czas trwania podróży: 1000 pełnych dób</p>"));
    }

    // The length texts with the plural of the full days and the last day.
    void lengthText_data()
    {
        QTest::addColumn<int>("days");
        QTest::addColumn<QAbstractButton*>("trailing");
        QTest::addColumn<QString>("text");
        // Data functions run after initTestCase, so W already points at the window and its buttons
        // can go into the rows.
        QTest::newRow("3 days") << 3 << static_cast<QAbstractButton*>(W->RBNoTrailing) << "3 pełne doby";
        QTest::newRow("6 days and 8 hours") << 6 << static_cast<QAbstractButton*>(W->RBTrailingMax8)
                                            << "6 pełnych dób + 1 niepełna doba do 8 godz.";
        QTest::newRow("2 days and 12 hours") << 2 << static_cast<QAbstractButton*>(W->RBTrailingMax12)
                                             << "2 pełne doby + 1 niepełna doba ponad 8 do 12 godz.";
        QTest::newRow("22 days and more") << 22 << static_cast<QAbstractButton*>(W->RBTrailing12Plus)
                                          << "22 pełnych dób + 1 niepełna doba ponad 12 godz.";
    }
    void lengthText()
    {
        QFETCH(int, days);
        QFETCH(QAbstractButton*, trailing);
        Reset();
        W->UDWholeDays->setValue(days);
        Click(trailing);
        Click(W->BCalculate);
        // mid(25) drops the 25 characters of "<p>Czas trwania podróży: " and chopped(4) drops
        // "</p>", which leaves only the length text.
        QTEST(Report().at(1).mid(25).chopped(4), "text");
    }

    // A custom rate: refused when not above 0, rounded to grosze otherwise,
    // never shown as anything but a number.
    void customRate_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("allowance");
        QTest::newRow("zero") << "0" << "0,00" << "";
        QTest::newRow("empty") << "" << "0,00" << "";
        QTest::newRow("letters") << "abc" << "0,00" << "";
        QTest::newRow("negative") << "-12,3456" << "-12,35" << "";
        QTest::newRow("rounded") << "12,3456" << "12,35" << "12,35 EUR";
        // The data expects the field and the result to show 1 308,00 for this typed text, not a
        // refusal.
        QTest::newRow("exponent") << "1e308" << "1 308,00" << "1 308,00 EUR";
    }
    void customRate()
    {
        QFETCH(QString, typed);
        QFETCH(QString, allowance);
        Reset();
        // A trip of 12 to 24 hours pays exactly one daily rate, so the allowance equals the
        // rounded custom rate.
        Click(W->RBMaxOneDay);
        Click(W->RBCustomRate);
        QVERIFY(W->ECustomRate->isEnabled());
        TypeRate(typed);
        const QList<MessageBoxSeam::Shown> boxes = BoxesDuring([this] { Click(W->BCalculate); });
        // The window writes no-break spaces as thousands separators. They are turned into plain
        // spaces to match the data.
        QTEST(W->ECustomRate->text().replace(QChar(0xA0), u' '), "written");
        // An empty allowance marks a refused rate: one error box, focus back in the rate field,
        // and nothing to print.
        if (allowance.isEmpty()) {
            QCOMPARE(boxes.size(), 1);
            QCOMPARE(boxes[0].icon, QStringLiteral("error"));
            QCOMPARE(boxes[0].text, CustomRateError);
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(W->ECustomRate));
            QVERIFY(PrintButtonsDisabled(W->PrintResultsFrame));
        } else {
            QCOMPARE(boxes.size(), 0);
            QCOMPARE(W->LAllowance->text().replace(QChar(0xA0), u' '), allowance);
            QCOMPARE(Report().at(3), QStringLiteral("<p>Rodzaj diety: własna</p>"));
        }
        // Whether refused or accepted, no line of the report and not the label may show a
        // non-finite number as text.
        for (const QString& line : Report() + QStringList{W->LAllowance->text()})
            QVERIFY2(!line.contains(QStringLiteral("inf")) && !line.contains(QStringLiteral("nan")), qPrintable(line));
    }

    // A rate so large that the allowance of its full days cannot be held
    // in grosze is refused with a message of its own, in the program's box.
    void overflowingRate_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("days");
        // This is a 306-digit rate over the maximum of 1000 full days.
        QTest::newRow("306 nines, 1000 days") << QString(306, u'9') << 1000;
        QTest::newRow("1e306, 2 days") << QStringLiteral("1") + QString(306, u'0') << 2;
        QTest::newRow("1e17, 1 day") << QStringLiteral("1") + QString(17, u'0') << 1;
    }
    void overflowingRate()
    {
        QFETCH(QString, typed);
        QFETCH(int, days);
        Reset();
        W->UDWholeDays->setValue(days);
        Click(W->RBCustomRate);
        TypeRate(typed);
        const QList<MessageBoxSeam::Shown> boxes = BoxesDuring([this] { Click(W->BCalculate); });
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].text, RateTooLarge);
        // The caption is the window's title, so the box belongs to this program rather than a
        // generic one.
        QCOMPARE(boxes[0].caption, QStringLiteral("Kalkulator diet zagranicznych"));
        QCOMPARE(boxes[0].icon, QStringLiteral("error"));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(W->ECustomRate));
        QVERIFY(PrintButtonsDisabled(W->PrintResultsFrame));
    }

    // Niemcy, one full day, all three meals: 25 % of the custom rate is due.
    // An allowance that the number format cannot show whole is refused as
    // too large, the rate kept as typed.
    void allowanceShownWhole_data()
    {
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("allowance"); // blanks for the thousands separator; empty when refused
        // A quarter of 9 999 999 999 999 is 2 499 999 999 999,75, which has 15 digits. One more
        // nine gives 24 999 999 999 999,75, which has 16 digits and is refused.
        QTest::newRow("15 digits") << "9999999999999" << "2 499 999 999 999,75";
        QTest::newRow("16 digits") << "99999999999999" << "";
        QTest::newRow("17 digits") << "999999999999999" << "";
    }
    void allowanceShownWhole()
    {
        QFETCH(QString, rate);
        QFETCH(QString, allowance);
        Reset(QStringLiteral("Niemcy"));
        // The feeding box is checked first, because the meal boxes accept clicks only while it is
        // on.
        SetChecked(W->CBFeeding, true);
        for (QCheckBox* box : {W->CBBreakfast, W->CBDinner, W->CBSupper})
            SetChecked(box, true);
        Click(W->RBCustomRate);
        W->ECustomRate->clear();
        QTest::keyClicks(W->ECustomRate, rate);
        const QList<MessageBoxSeam::Shown> boxes = BoxesDuring([this] { Click(W->BCalculate); });
        if (allowance.isEmpty()) {
            QCOMPARE(boxes.size(), 1);
            QCOMPARE(boxes[0].text, RateTooLarge);
            QVERIFY(PrintButtonsDisabled(W->PrintResultsFrame));
            return;
        }
        QCOMPARE(boxes.size(), 0);
        QCOMPARE(W->LAllowance->text(), QString(allowance).replace(u' ', QChar(0xA0)) + QStringLiteral(" EUR"));
        // PrintedLines simplifies each line, and that turns the no-break spaces into plain spaces.
        // The printed line is therefore matched with the allowance as written in the data.
        const QStringList printed = PrintedLines(W->PrintResultsFrame, FDir.filePath(QStringLiteral("cyfry.pdf")));
        QVERIFY2(printed.contains(QStringLiteral("Należna dieta: ") + allowance + QStringLiteral(" EUR")),
                 qPrintable(printed.join(u'\n')));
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
        Click(W->RBCustomRate);
        TypeRate(typed);
        CheckRewrittenRate(W, written, QStringLiteral(" EUR"), 4);
    }

    // Poland computes with the rate 0 and no currency.
    void poland()
    {
        Reset(QStringLiteral("Polska"));
        Click(W->BCalculate);
        // The currency is empty, so the result and the rate line end in a space after the number.
        QCOMPARE(W->LAllowance->text(), QStringLiteral("0,00 "));
        QCOMPARE(Report().at(4), QStringLiteral("<p>Stawka dzienna: 0,00 </p>"));
    }

    void previewShowsReport()
    {
        Reset(QStringLiteral("Japonia"));
        W->UDWholeDays->setValue(3);
        Click(W->RBTrailingMax12);
        Click(W->CBFeeding);
        Click(W->CBDinner);
        Click(W->BCalculate);
        bool shown = false;
        // The handler is installed before the click. It records whether the modal that opens is
        // the preview window, then closes it so the test can go on.
        TestSupport::OnNextModal([&](QWidget* modal) {
            shown = modal == PrintPreviewWnd;
            Screenshot(PrintPreviewWnd, QStringLiteral("foreigndiem-preview.png"));
            PrintPreviewWnd->BClose->click();
        });
        QTest::mouseClick(W->PrintResultsFrame->BPreview, Qt::LeftButton);
        QVERIFY(shown);
    }

    void helpShowsAboutBox()
    {
        bool shown = false;
        // The handler checks that the next modal window is the about box and closes it with its
        // own button.
        TestSupport::OnNextModal([&](QWidget* modal) {
            shown = modal == AboutWnd;
            QTest::mouseClick(AboutWnd->BClose, Qt::LeftButton);
        });
        Click(W->BHelp);
        QVERIFY(shown);
    }
};

PZ_TEST_MAIN(TestForeigndiemMainForm)
#include "tst_ForeigndiemMainForm.moc"
