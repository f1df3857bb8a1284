// The four converters' main windows driven through their controls: the
// converter frame, its unit lists, the swap, the refused values, and the
// report printed into a PDF file and read back.
#include "frame/AboutForm.h"
#include "frame/Charmap.h"
#include "frame/FormLayout.h"
#include "frame/GoOnlineFrm.h"
#include "frame/Pixkit.h"
#include "frame/Shapemathlib.h"
#include "platform/Controls.h"
#include "platform/MessageBox.h"
#include "print/PageComposer.h"
#include "print/PreviewProgressForm.h"
#include "print/PrintPreviewForm.h"
#include "print/PrintResultsFrm.h"
#include "print/Printers.h"
#include "tests/support/TestSupport.h"
#include "units/CalcDocPreprocessor.h"
#include "units/Unitsconverterfrm.h"
#include "units/Unitsdictionaryfrm.h"
#include "units/areaconv/MainForm.h"
#include "units/lengthconv/MainForm.h"
#include "units/volumeconv/MainForm.h"
#include "units/weightconv/MainForm.h"

#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPageSize>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace TestSupport;

namespace {

// Error text expected when the source is refused outright: the rows below pair it with "-5",
// "abc", an empty field, "0,000", a negative 20-digit number and "1,-".
const QString Refusal = QStringLiteral("Należy podać prawidłową dodatnią wartość źródłową.");
// Expected when the converted value overflows a double; for example, 1e306 t to mg is 1e306 × 1e9
// = 1e315, which is past the largest double.
const QString TooLarge = QStringLiteral("Wynik przeliczenia jest zbyt duży, aby można go było wyświetlić.");
// Expected when the source itself cannot be read as a double or has too many integer digits, as
// with "1e400", "10000000000000000000" or ten thousand sevens.
const QString SourceTooLarge = QStringLiteral("Wartość źródłowa jest zbyt duża, aby można ją było przeliczyć.");
// Expected when the source has more significant digits than the field can convert and show whole:
// sixteen or more digits, a twenty-digit fraction, the 17-digit largest double, and also "1e-400".
const QString TooManyDigits = QStringLiteral("Wartość źródłowa ma zbyt wiele cyfr, aby można ją było przeliczyć.");
// Expected when the result falls below the double range; for example, 1e-300 mg to t is 1e-300 ×
// 1e-9 = 1e-309.
const QString ResultTooSmall = QStringLiteral("Wynik przeliczenia jest zbyt mały, aby można go było wyświetlić.");

// Runs pdftotext with "-" as the output so the text comes back on standard output as UTF-8. It
// returns an empty string when the process does not finish or exits non-zero, so later contains
// and indexOf checks fail with the text shown instead of reading stale output.
QString PdfText(const QString& pdf)
{
    const ProcessResult r = RunProcess(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf,
                                                                     QStringLiteral("-")});
    return r.finished && r.exitCode == 0 ? QString::fromUtf8(r.out) : QString();
}

} // namespace

// Every test slot works through W and F. init points them at the weight converter, and data-driven
// slots call Use again to switch to another program. The four windows are created and shown once,
// in initTestCase, and stay open until closeButtonsClose.
class TestUnitsMainForms : public QObject {
    Q_OBJECT

    QMap<QString, TBaseForm*> FWindows;
    // Holds the PDF files printed by the tests. The directory and its contents go away with the
    // test object.
    QTemporaryDir FDir;
    // Window chosen by the last Use call. It stays null until init runs for the first test.
    TBaseForm* W = nullptr;
    // Converter frame found inside W by its object name. Every helper below dereferences it.
    TUnitsConverterFrame* F = nullptr;

    void Use(const QString& program)
    {
        // The window must be activated and seen as active before the test goes on, because
        // keyClick and focus checks only reach the window that has the focus.
        W = FWindows.value(program);
        QVERIFY(W);
        F = W->findChild<TUnitsConverterFrame*>(QStringLiteral("UnitsConverterFrame"));
        QVERIFY(F);
        W->activateWindow();
        QVERIFY(TestSupport::WaitForActive(W));
    }

    QList<QPushButton*> PrintButtons() const
    {
        // Buttons in the order printer setup, preview, print. Printable and startState check all
        // three together.
        return {F->PrintResultsFrame->BPrinter, F->PrintResultsFrame->BPreview, F->PrintResultsFrame->BPrint};
    }
    // True when all three are enabled, false when none is; fails otherwise.
    bool Printable() const
    {
        // Each bool adds 0 or 1 to the count. A split state, for example 2 of 3, only logs a
        // warning and makes the function return false. True also needs a non-empty DocumentScript,
        // so enabled buttons without a report still count as not printable.
        int enabled = 0;
        for (QPushButton* button : PrintButtons())
            enabled += button->isEnabled();
        if (enabled != 0 && enabled != 3)
            qWarning("print buttons enabled apart");
        return enabled == 3 && !F->PrintResultsFrame->DocumentScript.isEmpty();
    }

    void Type(const QString& text)
    {
        // Clearing first keeps keyClicks from appending to the old text. Key events, unlike
        // setText, run the field's edit handling, which is what marks an earlier result as stale.
        F->ESrcValue->clear();
        QTest::keyClicks(F->ESrcValue, text);
    }

    // Returns an empty string when nothing is selected, so a QCOMPARE against a sysId fails
    // cleanly instead of dereferencing null.
    QString SrcSysId() const { return F->SrcUnitFrame->SelectedUnit() ? F->SrcUnitFrame->SelectedUnit()->FSysId : QString(); }
    QString DstSysId() const { return F->DstUnitFrame->SelectedUnit() ? F->DstUnitFrame->SelectedUnit()->FSysId : QString(); }

    // The user picks a unit in a list with the keyboard.
    void Pick(TUnitsDictionaryFrame* list, const QString& sysId)
    {
        // Looks up the display name through the converter's units list. The sysId must exist
        // there, because the pointer returned by FindBySysId is used unchecked. The loops press
        // Down or Up one step at a time, so every step fires the list's change handling as a
        // user's keys would. Moving from index 0 to 3 takes three Down presses.
        const int target = list->CBUnits->findText(F->FConverter->FUnits->FindBySysId(sysId)->GetDisplayName());
        QVERIFY(target >= 0);
        list->CBUnits->setFocus();
        while (list->CBUnits->currentIndex() < target)
            QTest::keyClick(list->CBUnits, Qt::Key_Down);
        while (list->CBUnits->currentIndex() > target)
            QTest::keyClick(list->CBUnits, Qt::Key_Up);
    }

    // Back to the start state, as the window opened.
    void Reset()
    {
        // RefreshUnits brings back the start units and zeros. TakeShown also empties the record of
        // boxes, so the check both asserts that none appeared and leaves the next step counting
        // from zero.
        F->RefreshUnits();
        QVERIFY(MessageBoxSeam::TakeShown().isEmpty());
    }

    void Screenshot(QWidget* widget, const QString& name)
    {
        // Screenshots are taken only when PZ_SCREENSHOT_DIR is set. Otherwise the call does
        // nothing and nothing is checked.
        const QString dir = QString::fromLocal8Bit(qgetenv("PZ_SCREENSHOT_DIR"));
        if (!dir.isEmpty())
            QVERIFY(widget->grab().save(QDir(dir).filePath(name)));
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The four shared libraries are loaded before any form is created.
        InitCharmap(SharedLibraryPath("libcharmap.so"));
        InitPageComposer(SharedLibraryPath("libpagecomposer.so"));
        InitPixKit(SharedLibraryPath("libpixkit.so"));
        InitShapemathLib(SharedLibraryPath("libshapemath.so"));
        // PDF output on A4 makes BPrint write the file named by setOutputFileName instead of going
        // to a device. The page size setter returns false when the size is refused, which fails
        // here.
        Printer()->setOutputFormat(QPrinter::PdfFormat);
        QVERIFY(Printer()->setPageSize(QPageSize(QPageSize::A4)));

        // Each CreateForm call fills the global form pointer used below. The about, progress and
        // preview windows are created too, because the help and preview tests wait for them as
        // modals.
        Application->CreateForm(KRX300VAL26_MU);
        Application->CreateForm(KRX300VAL26_DU);
        Application->CreateForm(KRX300VAL26_AU);
        Application->CreateForm(KRX300VAL26_VU);
        Application->CreateForm(AboutWnd);
        Application->CreateForm(PreviewProgressWnd);
        Application->CreateForm(PrintPreviewWnd);
        // Keys are the program names used as data in the test rows. Use looks windows up by these
        // keys.
        FWindows = {{QStringLiteral("weightconv"), KRX300VAL26_MU},
                    {QStringLiteral("lengthconv"), KRX300VAL26_DU},
                    {QStringLiteral("areaconv"), KRX300VAL26_AU},
                    {QStringLiteral("volumeconv"), KRX300VAL26_VU}};
        // All four windows are shown at once. Tests switch between them only by activating one
        // with Use.
        for (TBaseForm* window : FWindows)
            window->show();
        // The weight converter gets the focus first, matching what init selects.
        KRX300VAL26_MU->activateWindow();
        QVERIFY(TestSupport::WaitForActive(KRX300VAL26_MU));
    }

    // Runs before each test and each data row. Rows for other programs then call Use again after
    // this.
    void init() { Use(QStringLiteral("weightconv")); }

    // Any message box that a test did not expect and take fails that test here. The count is taken
    // after the test body has run.
    void cleanup() { QCOMPARE(MessageBoxSeam::TakeShown().size(), 0); }

    // Each window as it opens: zeros, the start units, the relation line,
    // no report; its size, frame, fonts and the online link's number.
    void startState_data()
    {
        // "units" is the item count of both lists, and "calc" is compared with the online frame's
        // CalcType. The display texts for src and dst are compared with the combo boxes' current
        // text.
        QTest::addColumn<QString>("program");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("src");
        QTest::addColumn<QString>("dst");
        QTest::addColumn<QString>("relation");
        QTest::addColumn<int>("units");
        QTest::addColumn<int>("calc");
        QTest::newRow("weightconv") << "weightconv" << 323 << "funt międzynarodowy (lb)" << "kilogram (kg)"
                                    << "1 lb = 0,45359237 kg" << 14 << 25;
        QTest::newRow("lengthconv") << "lengthconv" << 323 << "mila lądowa (mi)" << "kilometr (km)"
                                    << "1 mi = 1,609344 km" << 20 << 22;
        QTest::newRow("areaconv") << "areaconv" << 323 << "mila kwadratowa lądowa (mi\u00b2)"
                                  << "kilometr kwadratowy (km\u00b2)" << "1 mi\u00b2 = 2,589988110336 km\u00b2" << 13
                                  << 23;
        // The volume window is 423 pixels wide, 100 more than the others. The geometry rows
        // account for this by shifting each right-side control by 100.
        QTest::newRow("volumeconv") << "volumeconv" << 423 << "galon angielski (imp. gal)" << "litr (l)"
                                    << "1 imp. gal = 4,54609 l" << 20 << 24;
    }
    void startState()
    {
        QFETCH(QString, program);
        QFETCH(int, width);
        QFETCH(QString, src);
        QFETCH(QString, dst);
        QFETCH(QString, relation);
        QFETCH(int, units);
        QFETCH(int, calc);
        Use(program);
        Screenshot(W, program + QStringLiteral("-start.png"));
        QCOMPARE(W->windowTitle(), QStringLiteral("Konwerter jednostek masy"));
        // All four windows are 340 pixels high. Equal minimum and maximum sizes mean the window
        // cannot be resized.
        QCOMPARE(W->size(), QSize(width, 340));
        QCOMPARE(W->minimumSize(), W->maximumSize());
        // The maximize hint is absent and the minimize hint is present.
        QVERIFY(!(W->windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(W->windowFlags() & Qt::WindowMinimizeButtonHint);
        QCOMPARE(W->findChild<TGoOnlineFrame*>()->CalcType, calc);
        // The link's preferred width must fit the frame it sits in, so the link text is not
        // clipped.
        QVERIFY(W->findChild<TGoOnlineFrame*>()->LLink->sizeHint().width() <= W->findChild<TGoOnlineFrame*>()->width());

        QCOMPARE(F->ESrcValue->text(), QStringLiteral("0"));
        QCOMPARE(F->EDstValue->text(), QStringLiteral("0"));
        QCOMPARE(F->SrcUnitFrame->CBUnits->currentText(), src);
        QCOMPARE(F->DstUnitFrame->CBUnits->currentText(), dst);
        QCOMPARE(F->SrcUnitFrame->CBUnits->count(), units);
        QCOMPARE(F->DstUnitFrame->CBUnits->count(), units);
        QCOMPARE(F->LUnitsRelation->text(), relation);
        // No print button is enabled and no report exists before the first calculation.
        for (QPushButton* button : PrintButtons())
            QVERIFY(!button->isEnabled());
        QVERIFY(F->PrintResultsFrame->DocumentScript.isEmpty());
        // The source field has the focus with its "0" selected: what the
        // user types replaces it.
        QVERIFY(TestSupport::WaitUntil([&] { return F->ESrcValue->hasFocus() && F->ESrcValue->hasSelectedText(); }));
        QCOMPARE(F->ESrcValue->selectedText(), QStringLiteral("0"));
        // A comma is the decimal separator here. Because the "0" was selected, typing replaces it
        // instead of producing "026,2".
        QTest::keyClicks(F->ESrcValue, QStringLiteral("26,2"));
        QCOMPARE(F->ESrcValue->text(), QStringLiteral("26,2"));
        // Restores the start state after typing, before the layout checks below.
        Reset();
        // ResultsFrameFaults returns a description of what is wrong with the frame, and empty when
        // nothing is. The text becomes the failure message.
        const QString frameFaults = TestSupport::ResultsFrameFaults(W);
        QVERIFY2(frameFaults.isEmpty(), qPrintable(frameFaults));
        // Only the volume converter aligns the relation label to the right. The other three align
        // it to the left.
        QCOMPARE(F->LUnitsRelation->alignment() & Qt::AlignHorizontal_Mask,
                 program == u"volumeconv" ? Qt::AlignRight : Qt::AlignLeft);

        // Texts, fonts and colours of the layout.
        QCOMPARE(F->Label1->text(), QStringLiteral("Wartość i jednostka źródłowa:"));
        QCOMPARE(F->Label2->text(), QStringLiteral("Wartość i jednostka docelowa:"));
        QCOMPARE(F->BRevert->text(), QStringLiteral("Zamień"));
        QCOMPARE(F->BCalculate->text(), QStringLiteral("OBLICZ"));
        QCOMPARE(W->findChild<QPushButton*>(QStringLiteral("BHelp"))->text(), QStringLiteral("?..."));
        QCOMPARE(W->findChild<QPushButton*>(QStringLiteral("BClose"))->text(), QStringLiteral("Zamknij"));
        // The window font is expected to be Tahoma and the listed controls Arial. Each expected
        // family goes through LayoutFamily before comparison.
        QCOMPARE(W->font().family(), LayoutFamily(QStringLiteral("Tahoma")));
        for (QWidget* widget : std::initializer_list<QWidget*>{F->Label1, F->Label2, F->ESrcValue, F->EDstValue,
                                                               F->SrcUnitFrame->CBUnits,
                                                               W->findChild<QPushButton*>(QStringLiteral("BClose"))})
            QCOMPARE(widget->font().family(), LayoutFamily(QStringLiteral("Arial")));
        // The source text is navy and the result text dark red. The result's background matches
        // the frame's button colour, and the result field is read-only.
        QCOMPARE(F->ESrcValue->palette().color(QPalette::Text), QColor(0, 0, 128));
        QCOMPARE(F->EDstValue->palette().color(QPalette::Text), QColor(128, 0, 0));
        QCOMPARE(F->EDstValue->palette().color(QPalette::Base), F->palette().color(QPalette::Button));
        QVERIFY(F->EDstValue->isReadOnly());
        QVERIFY(F->ESrcValue->alignment() & Qt::AlignRight);
        QVERIFY(F->EDstValue->alignment() & Qt::AlignRight);
        // The unit list is a plain drop-down without typing, showing up to 24 items at once.
        QVERIFY(!F->SrcUnitFrame->CBUnits->isEditable());
        QCOMPARE(F->SrcUnitFrame->CBUnits->maxVisibleItems(), 24);
    }

    // Positions and sizes of the layout; volumeconv is 100 pixels wider.
    void geometry_data()
    {
        // Each row gives the position to match. A width or height of 0 means that dimension is not
        // checked. For example, the source list row (124, 26, 186, 0) checks only its position and
        // width 186.
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("rect");
        // The three 323-pixel-wide programs share the same rows. Only the online link differs
        // between them, in the rows after the loop.
        for (const QString& program : {QStringLiteral("weightconv"), QStringLiteral("lengthconv"), QStringLiteral("areaconv")}) {
            const QByteArray p = program.toLatin1();
            QTest::addRow("%s frame", p.constData()) << program << "UnitsConverterFrame" << QRect(8, 8, 315, 256);
            QTest::addRow("%s line", p.constData()) << program << "Bevel1" << QRect(8, 264, 305, 0);
            QTest::addRow("%s help", p.constData()) << program << "BHelp" << QRect(178, 280, 39, 26);
            QTest::addRow("%s close", p.constData()) << program << "BClose" << QRect(223, 280, 90, 26);
            QTest::addRow("%s source list", p.constData()) << program << "SrcUnitFrame" << QRect(124, 26, 186, 0);
            QTest::addRow("%s calculate", p.constData()) << program << "BCalculate" << QRect(215, 148, 95, 26);
            // The print buttons end on the right edge of "OBLICZ".
            QTest::addRow("%s print buttons", p.constData()) << program << "PrintResultsFrame" << QRect(28, 206, 282, 23);
        }
        // The link's position and width depend on the program, so these rows are separate.
        QTest::newRow("weightconv link") << "weightconv" << "GoOnlineFrame" << QRect(104, 319, 209, 0);
        QTest::newRow("lengthconv link") << "lengthconv" << "GoOnlineFrame" << QRect(112, 319, 201, 0);
        QTest::newRow("areaconv link") << "areaconv" << "GoOnlineFrame" << QRect(112, 319, 201, 0);
        // Volume rows move every right-side control by 100: the help button goes from 178 to 278,
        // and the frame width from 315 to 415.
        QTest::newRow("volumeconv frame") << "volumeconv" << "UnitsConverterFrame" << QRect(8, 8, 415, 256);
        QTest::newRow("volumeconv line") << "volumeconv" << "Bevel1" << QRect(8, 264, 405, 0);
        QTest::newRow("volumeconv help") << "volumeconv" << "BHelp" << QRect(278, 280, 39, 26);
        QTest::newRow("volumeconv close") << "volumeconv" << "BClose" << QRect(323, 280, 90, 26);
        QTest::newRow("volumeconv link") << "volumeconv" << "GoOnlineFrame" << QRect(208, 319, 205, 0);
        QTest::newRow("volumeconv source list") << "volumeconv" << "SrcUnitFrame" << QRect(124, 26, 286, 0);
        QTest::newRow("volumeconv target list") << "volumeconv" << "DstUnitFrame" << QRect(124, 82, 286, 0);
        QTest::newRow("volumeconv swap") << "volumeconv" << "BRevert" << QRect(219, 148, 90, 26);
        QTest::newRow("volumeconv calculate") << "volumeconv" << "BCalculate" << QRect(315, 148, 95, 26);
        // The right edges match here as well: 128 + 282 = 410 and 315 + 95 = 410.
        QTest::newRow("volumeconv print buttons") << "volumeconv" << "PrintResultsFrame" << QRect(128, 206, 282, 23);
        QTest::newRow("volumeconv relation") << "volumeconv" << "LUnitsRelation" << QRect(0, 118, 405, 0);
    }
    void geometry()
    {
        QFETCH(QString, program);
        QFETCH(QString, name);
        QFETCH(QRect, rect);
        Use(program);
        // findChild searches all descendants by object name, so frames nested inside the converter
        // frame are found too.
        auto* widget = W->findChild<QWidget*>(name);
        QVERIFY(widget);
        QCOMPARE(widget->pos(), rect.topLeft());
        if (rect.width())
            QCOMPARE(widget->width(), rect.width());
        if (rect.height())
            QCOMPARE(widget->height(), rect.height());
        // The parent's rect is in its own coordinates, as is the child's geometry, so this checks
        // that the widget is not clipped by its parent.
        QVERIFY(widget->parentWidget()->rect().contains(widget->geometry()));
    }

    // 10 lb to kg with OBLICZ, then the swap.
    void calculateAndSwap()
    {
        // 10 lb × 0.45359237 kg/lb = 4.5359237 kg, shown with a decimal comma.
        Reset();
        Type(QStringLiteral("10"));
        QTest::mouseClick(F->BCalculate, Qt::LeftButton);
        QCOMPARE(F->ESrcValue->text(), QStringLiteral("10"));
        QCOMPARE(F->EDstValue->text(), QStringLiteral("4,5359237"));
        QVERIFY(Printable());
        // ReportBody pulls the body paragraphs out of the report script. There are four: the
        // title, source, target and factor lines, with the multiplication sign between value and
        // unit.
        QCOMPARE(ReportBody(F->PrintResultsFrame->DocumentScript),
                 (QStringList{QStringLiteral("<p class=\"h1\">Konwersja jednostek masy</p>"),
                              QStringLiteral("<p>Wartość i jednostka źródłowa: 10 \u00d7 funt międzynarodowy (lb)</p>"),
                              QStringLiteral("<p>Wartość i jednostka docelowa: 4,5359237 \u00d7 kilogram (kg)</p>"),
                              QStringLiteral("<p>Przelicznik: 1 lb = 0,45359237 kg</p>")}));
        Screenshot(W, QStringLiteral("weightconv-result.png"));

        // The swap exchanges values and units. The relation is recomputed as 1 / 0.45359237 ≈
        // 2.20462262184878, and the report is dropped, so printing stays off until the next
        // calculation.
        QTest::mouseClick(F->BRevert, Qt::LeftButton);
        QCOMPARE(F->ESrcValue->text(), QStringLiteral("4,5359237"));
        QCOMPARE(F->EDstValue->text(), QStringLiteral("10"));
        QCOMPARE(SrcSysId(), QStringLiteral("kg"));
        QCOMPARE(DstSysId(), QStringLiteral("lb"));
        QCOMPARE(F->LUnitsRelation->text(), QStringLiteral("1 kg = 2,20462262184878 lb"));
        QVERIFY(!Printable());
        QVERIFY(F->PrintResultsFrame->DocumentScript.isEmpty());

        // Converting the swapped value gives the first value back.
        QTest::mouseClick(F->BCalculate, Qt::LeftButton);
        QCOMPARE(F->EDstValue->text(), QStringLiteral("10"));
        QVERIFY(Printable());
    }

    void swapBeforeCalculating()
    {
        // A typed value that was never calculated is not carried over by the swap: both fields go
        // back to "0", although the units still change places.
        Reset();
        Type(QStringLiteral("12"));
        QTest::mouseClick(F->BRevert, Qt::LeftButton);
        QCOMPARE(F->ESrcValue->text(), QStringLiteral("0"));
        QCOMPARE(F->EDstValue->text(), QStringLiteral("0"));
        QCOMPARE(SrcSysId(), QStringLiteral("kg"));
        QCOMPARE(DstSysId(), QStringLiteral("lb"));
        QVERIFY(!Printable());
    }

    // Enter in the source field calculates exactly as OBLICZ does.
    void enterCalculates()
    {
        // Return and the keypad Enter both calculate. 2.5 lb × 0.45359237 = 1.133980925 kg.
        Reset();
        Type(QStringLiteral("10"));
        QTest::keyClick(F->ESrcValue, Qt::Key_Return);
        QCOMPARE(F->EDstValue->text(), QStringLiteral("4,5359237"));
        QVERIFY(Printable());
        QCOMPARE(SrcSysId(), QStringLiteral("lb"));
        Type(QStringLiteral("2,5"));
        QTest::keyClick(F->ESrcValue, Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(F->EDstValue->text(), QStringLiteral("1,133980925"));
        // Enter on "-5" refuses it once, like OBLICZ.
        MessageBoxSeam::AnswerNext(IDOK);
        Type(QStringLiteral("-5"));
        QTest::keyClick(F->ESrcValue, Qt::Key_Return);
        // TakeShown returns the recorded boxes and clears them, which keeps cleanup's zero check
        // passing.
        const auto boxes = MessageBoxSeam::TakeShown();
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].text, Refusal);
    }

    // What a typed text becomes: a conversion or the refusal, never a value
    // beyond the range of numbers.
    void typedValues_data()
    {
        // "shownSource" is the source field after OBLICZ. Readable values are rewritten: "abc" and
        // "" become "0", "1e-300" becomes "1E-300", and " 1 kg " becomes "1". Values refused as
        // out of range stay exactly as typed.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("src");        // the unit picked for the source
        QTest::addColumn<QString>("dst");
        QTest::addColumn<QString>("shownSource"); // after OBLICZ
        QTest::addColumn<QString>("result");      // "" when refused
        QTest::addColumn<QString>("refusal");     // the message when refused
        QTest::newRow("minus five") << "-5" << "lb" << "kg" << "-5" << "" << Refusal;
        QTest::newRow("letters only") << "abc" << "lb" << "kg" << "0" << "" << Refusal;
        QTest::newRow("nothing") << "" << "lb" << "kg" << "0" << "" << Refusal;
        QTest::newRow("zero with decimals") << "0,000" << "lb" << "kg" << "0" << "" << Refusal;
        // A number too large to read or to show is named so, and stays as typed.
        QTest::newRow("beyond double") << "1e400" << "lb" << "kg" << "1e400" << "" << SourceTooLarge;
        QTest::newRow("20 digits") << "10000000000000000000" << "lb" << "kg" << "10000000000000000000" << ""
                                   << SourceTooLarge;
        QTest::newRow("20 digits and a fraction") << "12345678901234567890,5" << "lb" << "kg"
                                                  << "12345678901234567890,5" << "" << SourceTooLarge;
        QTest::newRow("exponent of 20 digits") << "1e10000000000000000000" << "lb" << "kg"
                                               << "1e10000000000000000000" << "" << SourceTooLarge;
        // Source and target are the same unit so that only the source limit is tested. The
        // 17-digit form of the largest double has too many digits. Its 15-digit form,
        // 1.79769313486232e308, is rounded up past 1.7976931348623157e308 and so cannot be read.
        QTest::newRow("largest double written") << "1,7976931348623157e308" << "lb" << "lb"
                                                << "1,7976931348623157e308" << "" << TooManyDigits;
        QTest::newRow("largest double shown") << "1,79769313486232e308" << "lb" << "lb" << "1,79769313486232e308"
                                              << "" << SourceTooLarge;
        QTest::newRow("20 digits, negative") << "-10000000000000000000" << "lb" << "kg" << "-10000000000000000000"
                                             << "" << Refusal;
        QTest::newRow("fraction of 20 digits") << "0,12345678901234567890" << "lb" << "kg"
                                               << "0,12345678901234567890" << "" << TooManyDigits;
        QTest::newRow("16 digits, negative") << "-12345678901234,56" << "lb" << "kg" << "-12345678901234,56" << ""
                                             << Refusal;
        QTest::newRow("lone minus in the fraction") << "1,-" << "lb" << "kg" << "1,-" << "" << Refusal;
        // 1e300 converted from lb to lb is in range, and the field rewrites it with a capital E.
        QTest::newRow("1E300") << "1E300" << "lb" << "lb" << "1E300" << "1E300" << QString();
        QTest::newRow("below double") << "1e-400" << "lb" << "kg" << "1e-400" << "" << TooManyDigits;
        // The source reads fine, but 1e-300 mg × 1e-9 t/mg = 1e-309 t, which is below the smallest
        // normal double, about 2.2e-308.
        QTest::newRow("result below double") << "1e-300" << "mg" << "t" << "1E-300" << "" << ResultTooSmall;
        QTest::newRow("10 000 digits") << QString(10000, u'7') << "lb" << "kg" << QString(10000, u'7') << ""
                                       << SourceTooLarge;
        QTest::newRow("result beyond double") << "1e306" << "t" << "mg" << "1E306" << "" << TooLarge;
        // Blanks and the trailing letters are dropped: " 1 kg " reads as 1 lb, giving 0.45359237
        // kg.
        QTest::newRow("blanks and letters around") << " 1 kg " << "lb" << "kg" << "1" << "0,45359237" << QString();
        // 1.5e3 g is 1500 g, which is 1.5 kg. The source is rewritten in plain form.
        QTest::newRow("exponent") << "1,5e3" << "g" << "kg" << "1500" << "1,5" << QString();
        // 7 mg × 1e-9 = 7e-9 t, shown in exponent form.
        QTest::newRow("small result") << "7" << "mg" << "t" << "7" << "7E-9" << QString();
        QTest::newRow("same unit") << "7,25" << "kg" << "kg" << "7,25" << "7,25" << QString();
    }
    void typedValues()
    {
        QFETCH(QString, typed);
        QFETCH(QString, src);
        QFETCH(QString, dst);
        QFETCH(QString, shownSource);
        QFETCH(QString, result);
        QFETCH(QString, refusal);
        Reset();
        Pick(F->SrcUnitFrame, src);
        Pick(F->DstUnitFrame, dst);
        // setText bypasses key handling, so the whole text, blanks and letters included, reaches
        // the calculation unchanged.
        F->ESrcValue->setText(typed);
        F->ESrcValue->setFocus();
        // An empty result marks a row that is refused. The dismissal is queued before the click,
        // because the box is modal.
        if (result.isEmpty())
            MessageBoxSeam::AnswerNext(IDOK);
        QTest::mouseClick(F->BCalculate, Qt::LeftButton);
        const auto boxes = MessageBoxSeam::TakeShown();
        QCOMPARE(F->ESrcValue->text(), shownSource);
        if (result.isEmpty()) {
            QCOMPARE(boxes.size(), 1);
            QCOMPARE(boxes[0].text, refusal);
            QCOMPARE(boxes[0].icon, QStringLiteral("error"));
            QCOMPARE(boxes[0].caption, QStringLiteral("Konwerter jednostek masy"));
            // After a refusal the focus goes back to the source field, and the result stays at "0"
            // with no report.
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(F->ESrcValue));
            QCOMPARE(F->EDstValue->text(), QStringLiteral("0"));
            QVERIFY(!Printable());
        } else {
            QCOMPARE(boxes.size(), 0);
            QCOMPARE(F->EDstValue->text(), result);
            QVERIFY(Printable());
        }
    }

    // Typed and pasted values of every converter: a figure that the value
    // text shows whole is converted as typed, the field and the printed
    // report show it and the result whole; any other stays as typed, with
    // the message of its cause. The results are the exact decimal products
    // of the tables' sizes rounded to 15 significant digits (worked out
    // with Python's decimal module).
    void convertedAsTyped_data()
    {
        // Each row runs on its own program. "pasted" chooses between the clipboard and key-by-key
        // typing.
        QTest::addColumn<QString>("program");
        QTest::addColumn<bool>("pasted");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("src");
        QTest::addColumn<QString>("dst");
        QTest::addColumn<QString>("shown");   // the source field after OBLICZ
        QTest::addColumn<QString>("result");  // empty when refused
        QTest::addColumn<QString>("message"); // when refused
        // The message defaults to empty for the rows that convert.
        const auto row = [](const char* name, const char* program, bool pasted, const QString& typed, const char* src,
                            const char* dst, const QString& shown, const QString& result, const QString& message = {}) {
            QTest::newRow(name) << QString::fromLatin1(program) << pasted << typed << src << dst << shown << result
                                << message;
        };
        // 12345678901234,56 has sixteen significant digits, one more than the fifteen that are
        // converted. The field is therefore refused with TooManyDigits.
        row("16 digits", "weightconv", false, "12345678901234,56", "lb", "kg", "12345678901234,56", "", TooManyDigits);
        row("16 digits pasted", "weightconv", true, "12 345 678 901 234,56", "lb", "kg", "12 345 678 901 234,56", "",
            TooManyDigits);
        row("15 digits", "weightconv", false, "12345678901234,6", "lb", "kg", "12345678901234,6", "5599905752070");
        // A pasted value that converts loses its group blanks: "123 456 789 012 345" is shown as
        // "123456789012345". A refused pasted value keeps them, as in the row above.
        row("15 digits pasted", "weightconv", true, "123 456 789 012 345", "lb", "kg", "123456789012345",
            "55999057520699,5");
        // Small results appear in exponent form with fifteen significant digits, here
        // 9,84206527611061E-10.
        row("mg to long ton", "weightconv", false, "1", "mg", "LT", "1", "9,84206527611061E-10");
        row("oz to long ton", "weightconv", false, "1", "oz", "LT", "1", "0,0000279017857142857");
        row("16 nines", "lengthconv", false, "9999999999999999", "mi", "km", "9999999999999999", "", TooManyDigits);
        row("19 fraction digits", "lengthconv", true, "0,1234567890123456789", "mi", "km", "0,1234567890123456789", "",
            TooManyDigits);
        row("15 fraction digits", "lengthconv", false, "0,123456789012345", "mi", "pm", "0,123456789012345",
            "198684442656283");
        row("pm to mi", "lengthconv", false, "1", "pm", "mi", "1", "6,21371192237334E-16");
        row("nm to NM", "lengthconv", false, "1", "nm", "n_m", "1", "5,39956803455724E-13");
        // The pm to km factor is 1e-15, so 1.23456789012345e-90 becomes e-105. Both exponents have
        // three digits, and the source is rewritten with a capital E.
        row("three-digit exponent", "lengthconv", false, "1,23456789012345e-90", "pm", "km", "1,23456789012345E-90",
            "1,23456789012345E-105");
        row("16 nines with a fraction", "areaconv", true, "99 999 999 999 999,99", "mi2", "km2",
            "99 999 999 999 999,99", "", TooManyDigits);
        row("mm2 to mi2", "areaconv", false, "1", "mm2", "mi2", "1", "3,86102158542446E-13");
        // 123456789012345 km² × 1e6 m²/km² = 1.23456789012345e20, shown in exponent form.
        row("km2 to m2", "areaconv", false, "123456789012345", "km2", "m2", "123456789012345",
            "1,23456789012345E20");
        row("fraction of 20 digits", "volumeconv", true, "0,12345678901234567890", "imp_gal", "l",
            "0,12345678901234567890", "", TooManyDigits);
        // The volume converter refuses the same values as the weight rows, with the same messages.
        row("below double", "volumeconv", false, "1e-400", "imp_gal", "l", "1e-400", "", TooManyDigits);
        row("beyond double", "volumeconv", false, "1e400", "imp_gal", "l", "1e400", "", SourceTooLarge);
        row("20 digits", "volumeconv", true, "10000000000000000000", "imp_gal", "l", "10000000000000000000", "",
            SourceTooLarge);
        row("ul to US dry gal", "volumeconv", false, "1", "ul", "us_dry_gal", "1", "2,27020746067214E-7");
        row("exponent", "volumeconv", false, "1,5e3", "ml", "l", "1500", "1,5");
    }
    void convertedAsTyped()
    {
        QFETCH(QString, program);
        QFETCH(bool, pasted);
        QFETCH(QString, typed);
        QFETCH(QString, src);
        QFETCH(QString, dst);
        QFETCH(QString, shown);
        QFETCH(QString, result);
        QFETCH(QString, message);
        Use(program);
        Reset();
        Pick(F->SrcUnitFrame, src);
        Pick(F->DstUnitFrame, dst);
        F->ESrcValue->setFocus();
        F->ESrcValue->selectAll();
        // Ctrl+V over the selected text replaces the whole field, just as the first typed key does
        // in the other branch.
        if (pasted) {
            QGuiApplication::clipboard()->setText(typed);
            QTest::keyClick(F->ESrcValue, Qt::Key_V, Qt::ControlModifier);
        } else {
            QTest::keyClicks(F->ESrcValue, typed);
        }
        // Before OBLICZ the field holds exactly what arrived, blanks included, so any rewriting
        // seen later comes from the calculation.
        QCOMPARE(F->ESrcValue->text(), typed);
        if (result.isEmpty())
            MessageBoxSeam::AnswerNext(IDOK);
        QTest::mouseClick(F->BCalculate, Qt::LeftButton);
        const auto boxes = MessageBoxSeam::TakeShown();
        QCOMPARE(F->ESrcValue->text(), shown);
        if (result.isEmpty()) {
            QCOMPARE(boxes.size(), 1);
            QCOMPARE(boxes[0].text, message);
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(F->ESrcValue));
            QCOMPARE(F->EDstValue->text(), QStringLiteral("0"));
            QVERIFY(!Printable());
            return;
        }
        QCOMPARE(boxes.size(), 0);
        QCOMPARE(F->EDstValue->text(), result);
        for (QLineEdit* field : {F->ESrcValue, F->EDstValue}) {
            // EditWholeFault returns empty when the field shows its whole text. Otherwise it
            // describes the fault, prefixed here with the field's name.
            const QString fault = EditWholeFault(field);
            QVERIFY2(fault.isEmpty(), qPrintable(field->objectName() + u' ' + fault));
        }
        // The file name comes from the program and the data tag, with blanks turned into hyphens.
        Screenshot(W, QStringLiteral("%1-%2.png").arg(program, QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-')));
        // A second press converts the same.
        QTest::mouseClick(F->BCalculate, Qt::LeftButton);
        QCOMPARE(F->ESrcValue->text(), shown);
        QCOMPARE(F->EDstValue->text(), result);

        const QString pdf = FDir.filePath(QStringLiteral("typed.pdf"));
        // Removing the old file keeps a print that writes nothing from passing on a PDF left by an
        // earlier row.
        QFile::remove(pdf);
        Printer()->setOutputFileName(pdf);
        QTest::mouseClick(F->PrintResultsFrame->BPrint, Qt::LeftButton);
        // (A long line wraps on the page.)
        const QString text = PdfText(pdf).simplified();
        // Unit names are taken from the converter's own list, so the expected lines match the
        // displayed names.
        const Unitsconverter::TUnitsList* units = F->FConverter->FUnits;
        for (const QString& line :
             QStringList{QStringLiteral("Wartość i jednostka źródłowa: ") + shown + QStringLiteral(" × ") +
                             units->FindBySysId(src)->GetDisplayName(),
                         QStringLiteral("Wartość i jednostka docelowa: ") + result + QStringLiteral(" × ") +
                             units->FindBySysId(dst)->GetDisplayName()})
            QVERIFY2(text.contains(line), qPrintable(line + u'\n' + text));
    }

    // A pasted text with line breaks reads as one number.
    void pastedLines()
    {
        // The line breaks in "1\n0\r\n" are dropped, so the field reads "10". That gives 10 lb =
        // 4.5359237 kg.
        Reset();
        F->ESrcValue->clear();
        QGuiApplication::clipboard()->setText(QStringLiteral("1\n0\r\n"));
        F->ESrcValue->paste();
        QTest::mouseClick(F->BCalculate, Qt::LeftButton);
        QCOMPARE(F->ESrcValue->text(), QStringLiteral("10"));
        QCOMPARE(F->EDstValue->text(), QStringLiteral("4,5359237"));
    }

    // After a result, picking another unit or typing makes it stale; only
    // a unit change touches the relation line.
    void changesMakeResultStale()
    {
        // 10 lb is 4535.9237 g. With the source switched to carats, 10 kt × 0.2 g = 2 g.
        Reset();
        Type(QStringLiteral("10"));
        QTest::mouseClick(F->BCalculate, Qt::LeftButton);
        QVERIFY(Printable());
        Pick(F->DstUnitFrame, QStringLiteral("g"));
        QCOMPARE(F->EDstValue->text(), QStringLiteral("0"));
        QCOMPARE(F->LUnitsRelation->text(), QStringLiteral("1 lb = 453,59237 g"));
        QVERIFY(!Printable());

        QTest::mouseClick(F->BCalculate, Qt::LeftButton);
        QCOMPARE(F->EDstValue->text(), QStringLiteral("4535,9237"));
        Pick(F->SrcUnitFrame, QStringLiteral("kt"));
        QCOMPARE(F->EDstValue->text(), QStringLiteral("0"));
        QCOMPARE(F->LUnitsRelation->text(), QStringLiteral("1 kt = 0,2 g"));
        QVERIFY(!Printable());

        QTest::mouseClick(F->BCalculate, Qt::LeftButton);
        QCOMPARE(F->EDstValue->text(), QStringLiteral("2"));
        // The rewritten value has the caret at its start.
        QTest::keyClick(F->ESrcValue, Qt::Key_End);
        QTest::keyClick(F->ESrcValue, Qt::Key_Backspace);
        QCOMPARE(F->EDstValue->text(), QStringLiteral("0"));
        QCOMPARE(F->LUnitsRelation->text(), QStringLiteral("1 kt = 0,2 g"));
        QVERIFY(!Printable());
    }

    // Selecting a unit from code raises no event; an unknown unit changes
    // nothing.
    void selectFromCode()
    {
        // SelectUnit from code leaves the result and the report as they were, unlike Pick, which
        // goes through the keyboard.
        Reset();
        Type(QStringLiteral("10"));
        QTest::mouseClick(F->BCalculate, Qt::LeftButton);
        TUnitsDictionaryFrame* list = F->SrcUnitFrame;
        list->SelectUnit(F->FConverter->FUnits->FindBySysId(QStringLiteral("oz")));
        QCOMPARE(SrcSysId(), QStringLiteral("oz"));
        QCOMPARE(F->EDstValue->text(), QStringLiteral("4,5359237"));
        QVERIFY(Printable());
        // A default-constructed unit that is not in the list. Selecting it leaves the current
        // selection unchanged.
        Unitsconverter::TUnit stranger;
        list->SelectUnit(&stranger);
        QCOMPARE(SrcSysId(), QStringLiteral("oz"));
        // Refilling the list clears the selection. It keeps the 14 weight units, with the last
        // one, karat (kt), at index 13.
        list->FillUnits();
        QCOMPARE(list->SelectedUnit(), nullptr);
        QCOMPARE(list->CBUnits->count(), 14);
        QCOMPARE(list->CBUnits->itemText(13), QStringLiteral("karat (kt)"));
    }

    void tabOrder()
    {
        Reset();
        Type(QStringLiteral("1"));
        QTest::mouseClick(F->BCalculate, Qt::LeftButton);
        QVERIFY(Printable());
        F->ESrcValue->setFocus();
        QStringList order;
        // Twelve Tab presses walk the eleven stops and wrap back to the start. Both unit lists
        // have the object name CBUnits, so their parent frame's name is recorded instead.
        for (int i = 0; i < 12; ++i) {
            QWidget* focused = QApplication::focusWidget();
            order.append(focused->objectName() == u"CBUnits" ? focused->parentWidget()->objectName()
                                                              : focused->objectName());
            QTest::keyClick(focused, Qt::Key_Tab);
        }
        QCOMPARE(order, (QStringList{"ESrcValue", "SrcUnitFrame", "EDstValue", "DstUnitFrame", "BRevert", "BCalculate",
                                     "BPrinter", "BPreview", "BPrint", "BHelp", "BClose", "ESrcValue"}));
    }

    // A click in the result gives it the focus, so that the keyboard can
    // select and copy it; it stays read-only.
    void resultTakesTheFocusOnAClick()
    {
        // A click in the read-only result gives it the focus. Ctrl+A then selects the whole value,
        // while typed keys change nothing.
        Reset();
        Type(QStringLiteral("10"));
        QTest::mouseClick(F->BCalculate, Qt::LeftButton);
        QTest::mouseClick(F->EDstValue, Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(F->EDstValue));
        QTest::keyClick(F->EDstValue, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(F->EDstValue->selectedText(), QStringLiteral("4,5359237"));
        QTest::keyClicks(F->EDstValue, QStringLiteral("7"));
        QCOMPARE(F->EDstValue->text(), QStringLiteral("4,5359237"));
    }

    // Every program's report printed into a PDF file: one page with the
    // title, the three lines and the closing lines.
    void printReport_data()
    {
        // Each program prints its own title and its start units. The values are chosen so that
        // results stay short: 3 mi = 4.828032 km, 2 imp. gal = 9.09218 l.
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("weightconv") << "weightconv" << "10"
                                    << QStringList{"Konwersja jednostek masy",
                                                   "Wartość i jednostka źródłowa: 10 × funt międzynarodowy (lb)",
                                                   "Wartość i jednostka docelowa: 4,5359237 × kilogram (kg)",
                                                   "Przelicznik: 1 lb = 0,45359237 kg"};
        QTest::newRow("lengthconv") << "lengthconv" << "3"
                                    << QStringList{"Konwersja jednostek odległości",
                                                   "Wartość i jednostka źródłowa: 3 × mila lądowa (mi)",
                                                   "Wartość i jednostka docelowa: 4,828032 × kilometr (km)",
                                                   "Przelicznik: 1 mi = 1,609344 km"};
        QTest::newRow("areaconv") << "areaconv" << "1"
                                  << QStringList{"Konwersja jednostek powierzchni",
                                                 "Wartość i jednostka źródłowa: 1 × mila kwadratowa lądowa (mi²)",
                                                 "Wartość i jednostka docelowa: 2,589988110336 × kilometr kwadratowy (km²)",
                                                 "Przelicznik: 1 mi² = 2,589988110336 km²"};
        QTest::newRow("volumeconv") << "volumeconv" << "2"
                                    << QStringList{"Konwersja jednostek objętości",
                                                   "Wartość i jednostka źródłowa: 2 × galon angielski (imp. gal)",
                                                   "Wartość i jednostka docelowa: 9,09218 × litr (l)",
                                                   "Przelicznik: 1 imp. gal = 4,54609 l"};
    }
    void printReport()
    {
        QFETCH(QString, program);
        QFETCH(QString, typed);
        QFETCH(QStringList, lines);
        Use(program);
        Reset();
        Type(typed);
        QTest::mouseClick(F->BCalculate, Qt::LeftButton);
        QVERIFY(Printable());
        const QString pdf = FDir.filePath(program + QStringLiteral(".pdf"));
        Printer()->setOutputFileName(pdf);
        QTest::mouseClick(F->PrintResultsFrame->BPrint, Qt::LeftButton);
        // pdfinfo reports the page count, and the pattern requires exactly one page. pdfinfo's
        // output becomes the failure message.
        const ProcessResult info = RunProcess(QStringLiteral("pdfinfo"), {pdf});
        QVERIFY2(QString::fromUtf8(info.out).contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))), info.out.constData());
        const QString text = PdfText(pdf);
        QStringList expected = lines;
        expected << QStringLiteral("Konwerter jednostek masy wersja 3.0.0.26012")
                 << QStringLiteral("(C) Pentara Zadozoz 2008-2026 - www.pentara.example/zadozoz")
                 << QStringLiteral("Data i czas wygenerowania dokumentu: ");
        // Each search starts past the previous match, so the lines must appear in this order. For
        // example, a title found at offset 0 with length 24 moves the start to 24.
        qsizetype at = 0;
        for (const QString& line : expected) {
            const qsizetype found = text.indexOf(line, at);
            QVERIFY2(found >= 0, qPrintable(line + u'\n' + text));
            at = found + line.size();
        }
    }

    // The preview shows the report; leaving it prints nothing.
    void previewReport()
    {
        Reset();
        Type(QStringLiteral("10"));
        QTest::mouseClick(F->BCalculate, Qt::LeftButton);
        const QString pdf = FDir.filePath(QStringLiteral("podglad.pdf"));
        Printer()->setOutputFileName(pdf);
        bool shown = false;
        // The callback runs when the next modal opens. It records whether that modal was the
        // preview and closes it, so the click below returns.
        OnNextModal([&](QWidget* modal) {
            shown = modal == PrintPreviewWnd;
            Screenshot(PrintPreviewWnd, QStringLiteral("weightconv-preview.png"));
            PrintPreviewWnd->BClose->click();
        });
        QTest::mouseClick(F->PrintResultsFrame->BPreview, Qt::LeftButton);
        QVERIFY(shown);
        // The printer's output file name is set, but closing the preview writes no file.
        QVERIFY(!QFile::exists(pdf));
    }

    // A unit without symbols is labelled by its Polish name in the
    // relation line; the texts pass through the mark-up's escaping.
    void reportOfUnitsWithoutSymbols()
    {
        // Unit "a" has a Polish name containing markup characters. Unit "b" has only an English
        // name and is shown by it. Neither unit has a symbol.
        Unitsconverter::TUnitsConverter converter;
        converter.LoadFromText(
            R"({"units": [{"sysId": "a", "names": [{"lang": "en", "value": "span"}, {"lang": "pl", "value": "piędź <a>"}], "baseUnits": 0.2},)"
            R"({"sysId": "b", "names": [{"lang": "en", "value": "cubit"}], "baseUnits": 0.5}]})");
        // 5 of "a" equals 2 of "b", since 5 × 0.2 / 0.5 = 2.
        Unitsconverter::TUnitsConversionData conversion{converter.FUnits->GetItem(0), converter.FUnits->GetItem(1), 5, 2};
        TUnitsConversionScript script;
        // The script holds a pointer to the local conversion, which must stay alive while Make
        // runs.
        script.FConversion = &conversion;
        script.SetTitle(QStringLiteral("Konwersja & próba"));
        QByteArrayList lines;
        script.Make(lines);
        // & and < > are escaped as entities. The factor line ends with the target's empty symbol
        // after 1 × 0.2 / 0.5 = 0,4, leaving a trailing space.
        QCOMPARE(ReportBody(lines),
                 (QStringList{QStringLiteral("<p class=\"h1\">Konwersja &amp; próba</p>"),
                              QStringLiteral("<p>Wartość i jednostka źródłowa: 5 \u00d7 piędź &lt;a&gt;</p>"),
                              QStringLiteral("<p>Wartość i jednostka docelowa: 2 \u00d7 cubit</p>"),
                              QStringLiteral("<p>Przelicznik: 1 piędź &lt;a&gt; = 0,4 </p>")}));
    }

    void helpShowsAboutBox()
    {
        // The About box is modal. The callback closes it so the click returns, and the converter
        // window stays shown.
        bool shown = false;
        OnNextModal([&](QWidget* modal) {
            shown = modal == AboutWnd;
            QTest::mouseClick(AboutWnd->BClose, Qt::LeftButton);
        });
        QTest::mouseClick(W->findChild<QPushButton*>(QStringLiteral("BHelp")), Qt::LeftButton);
        QVERIFY(shown);
        QVERIFY(W->isVisible());
    }

    void closeButtonsClose()
    {
        // Hides every window, so it is declared last: Qt runs test slots in declaration order, and
        // later tests would find no visible window to activate.
        for (TBaseForm* window : FWindows) {
            QVERIFY(window->isVisible());
            QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("BClose")), Qt::LeftButton);
            QVERIFY(!window->isVisible());
        }
    }
};

PZ_TEST_MAIN(TestUnitsMainForms)
#include "tst_UnitsMainForms.moc"
