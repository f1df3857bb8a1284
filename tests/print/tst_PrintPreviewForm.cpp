// The print preview window driven over documents laid out by the real
// renderer (pagecomposer, pixkit and shapemath loaded from the suite's
// Shared folder), prepared the way the printing pipeline prepares it; the
// page range dialog and the progress box.
#include "frame/Pixkit.h"
#include "frame/Shapemathlib.h"
#include "platform/Graphics.h"
#include "print/PageComposer.h"
#include "print/PdfPreviewForm.h"
#include "print/PreviewProgressForm.h"
#include "print/PrintPreviewForm.h"
#include "print/PrintRangeForm.h"
#include "tests/support/TestSupport.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <QToolButton>

#include <memory>

namespace {

QString Shared(const char* file) { return TestSupport::SuiteDir() + QStringLiteral("/Shared/") + QLatin1String(file); }

// A4 at the screen's 96 pixels per inch, as the pipeline computes it from
// the sheet in whole device pixels (9922 x 14032 at 1200 per inch).
constexpr int PageW = 9922 * 96 / 1200;
constexpr int PageH = 14032 * 96 / 1200;

// A black box of 40 x 150 mm at 96 pixels per inch.
QString BlackBox(const QTemporaryDir& dir)
{
    QImage box(151, 567, QImage::Format_RGB32);
    box.fill(Qt::black);
    box.setDotsPerMeterX(3780);
    box.setDotsPerMeterY(3780);
    const QString file = dir.filePath(QStringLiteral("box.png"));
    box.save(file);
    return file;
}

QByteArray Script(const QString& body, const QString& pageHeight = QStringLiteral("297mm"))
{
    return (QStringLiteral("<document><head><title> Zestawienie kosztów </title>\r\n"
                           "<style><class name=\"h1\" fontsize=\"15pt\" fontbold=\"on\" margin-bottom=\"1ln\" />\r\n"
                           "<class name=\"table\" margin-bottom=\"1ln\" cellpadding=\"2mm\" border-top=\"0.1mm\" "
                           "border-right=\"0.1mm\" cellborder-left=\"0.1mm\" cellborder-bottom=\"0.1mm\" />\r\n"
                           "<class name=\"subtext\" fontsize=\"10pt\" margin-top=\"1ln\" /></style>\r\n"
                           "</head><page autodimensions=\"off\" adjustpadding=\"off\" width=\"210mm\" height=\"") +
            pageHeight +
            QStringLiteral("\" padding-left=\"20mm\" padding-top=\"20mm\" padding-right=\"20mm\" "
                           "padding-bottom=\"20mm\" interln=\"100%\" fontface=\"Arial\" fontsize=\"12\" "
                           "fontcolor=\"#000000\"/><body>\r\n") +
            body + QStringLiteral("\r\n</body></document>\r\n"))
        .toUtf8();
}

QString Boxes(const QString& file, int count)
{
    QString body;
    for (int i = 0; i < count; ++i)
        body += QStringLiteral("<img src=\"") + file + QStringLiteral("\" />\r\n");
    return body;
}

// A calculator's report as the report writers make it.
QByteArray Report()
{
    return Script(QStringLiteral(
        "<p class=\"h1\">Kalkulator opłaty prolongacyjnej</p>\r\n"
        "<p>Opłata prolongacyjna za odroczenie terminu płatności podatku, obliczona według stawki "
        "ogłoszonej przez Ministra Finansów.</p>\r\n"
        "<table class=\"table\"><columns><col width=\"55%\" textalign=\"left\" />"
        "<col width=\"45%\" textalign=\"right\" /></columns>\r\n"
        "<trow><tcell fontbold=\"on\">Pozycja</tcell><tcell fontbold=\"on\">Wartość</tcell></trow>\r\n"
        "<trow><tcell>Kwota zaległości</tcell><tcell>12&#160;345,67 zł</tcell></trow>\r\n"
        "<trow><tcell>Termin płatności</tcell><tcell>15.01.2026</tcell></trow>\r\n"
        "<trow><tcell>Data zapłaty</tcell><tcell>16.03.2026</tcell></trow>\r\n"
        "<trow><tcell>Liczba dni</tcell><tcell>60</tcell></trow>\r\n"
        "<trow><tcell>Stawka opłaty (roczna)</tcell><tcell>7,00%</tcell></trow>\r\n"
        "<trow><tcell fontbold=\"on\">Opłata prolongacyjna</tcell><tcell fontbold=\"on\">142,00 zł</tcell></trow>\r\n"
        "</table>\r\n"
        "<p class=\"subtext\"><text>Kalkulator opłaty prolongacyjnej wersja 3.0.0.26012</text>"
        "<text>(C) Pentara Zadozoz 2008-2026 - www.pentara.example/zadozoz</text></p>\r\n"
        "<p class=\"subtext\">Data i czas wygenerowania dokumentu: 16.03.2026 10:11:12</p>"));
}

// The pipeline's page-break callback of a preview.
bool PreviewBreak(PAGEBREAKPARAMS* params)
{
    params->hCanvas = PrintPreviewWnd->PageCanvas()->Handle();
    return true;
}

// A document laid out for the preview window as the printing pipeline lays
// it out, released after the window (as the pipeline releases it after
// ShowModal).
class Laid {
public:
    Laid(TPrintPreviewWnd* window, const QByteArray& script, int pageHeight = PageH)
        : FScript(script), FIndex(PageComp_CreateObject())
    {
        FParams.lpXMLBuffer = FScript.constData();
        FParams.nXMLBufferSize = DWORD(FScript.size());
        window->SetPrecisePreview(false);
        FParams.hDevice = nullptr;
        FParams.uResolution = DWORD(ScreenPixelsPerInch());
        FParams.uPhysicalWidth = DWORD(PageW);
        FParams.uPhysicalHeight = DWORD(pageHeight);
        window->SetPage(PageW, pageHeight);
        window->SetRenderParams(&FParams);
        FParams.hCanvas = window->PageCanvas()->Handle();
        FParams.bCountPages = true;
        FParams.lpPageBreakProc = &PreviewBreak;
        Ok = PageComp_LoadXML(FIndex, &FParams) && PageComp_BuildTree(FIndex, &FParams) &&
             PageComp_Paginate(FIndex, &FParams);
        window->SetRendObj(FIndex);
        window->SetTitle("Zestawienie kosztów");
    }
    ~Laid() { PageComp_FreeObject(FIndex); }
    bool Ok = false;

private:
    QByteArray FScript;
    DWORD FIndex;
    PAGECOMPOSER FParams{};
};

// Whether the image's pixel at a point of the page (millimetres at 100 %)
// is black, at the window's scale.
QRgb PixelAtMm(TPrintPreviewWnd* window, double xMm, double yMm)
{
    const QImage& picture = window->Image->Picture();
    const double scale = window->Scale();
    return picture.pixel(int(xMm / 25.4 * 96 * scale), int(yMm / 25.4 * 96 * scale)) & 0xFFFFFF;
}

void TypeScale(TPrintPreviewWnd* window, const QString& text)
{
    window->CBScale->lineEdit()->clear();
    QTest::keyClicks(window->CBScale->lineEdit(), text);
    QTest::keyClick(window->CBScale->lineEdit(), Qt::Key_Return);
}

} // namespace

class TestPrintPreviewForm : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> FDir;
    QString FBox;

    // A window prepared over the script and shown.
    std::unique_ptr<Laid> Show(const QByteArray& script, int pageHeight = PageH)
    {
        auto laid = std::make_unique<Laid>(PrintPreviewWnd, script, pageHeight);
        PrintPreviewWnd->show();
        // Back to the layout's size after the first activation's maximising.
        if (!TestSupport::WaitForActive(PrintPreviewWnd))
            qWarning("the preview was not activated");
        PrintPreviewWnd->setWindowState(Qt::WindowNoState);
        PrintPreviewWnd->resize(828, 400);
        return laid;
    }

private Q_SLOTS:
    void initTestCase()
    {
        InitPageComposer(Shared("libpagecomposer.so").toUtf8());
        InitPixKit(Shared("libpixkit.so").toUtf8());
        InitShapemathLib(Shared("libshapemath.so").toUtf8());
        FDir = std::make_unique<QTemporaryDir>();
        FBox = BlackBox(*FDir);
        PrintRangeWnd = new TPrintRangeWnd;
        PrintPreviewWnd = new TPrintPreviewWnd;
    }

    void cleanup()
    {
        PrintPreviewWnd->hide();
        PrintPreviewWnd->SetRendObj(0);
    }

    void cleanupTestCase()
    {
        delete PrintPreviewWnd;
        delete PrintRangeWnd;
    }

    void opensOnFirstPageAtFullSize()
    {
        auto laid = Show(Script(Boxes(FBox, 3)));
        QVERIFY(laid->Ok);
        QCOMPARE(PrintPreviewWnd->windowTitle(), QStringLiteral("Podgląd wydruku [Zestawienie kosztów]"));
        QCOMPARE(PrintPreviewWnd->CBScale->count(), 10);
        QCOMPARE(PrintPreviewWnd->CBScale->itemText(6), QStringLiteral("200%"));
        QCOMPARE(PrintPreviewWnd->CBScale->currentText(), QStringLiteral("100%"));
        QCOMPARE(PrintPreviewWnd->LPageNumber->text(), QStringLiteral("Strona 1 z 3"));
        QCOMPARE(PrintPreviewWnd->Image->size(), QSize(PageW, PageH));
        // The page's black box is drawn where the layout put it, on white.
        QCOMPARE(PixelAtMm(PrintPreviewWnd, 40, 95), 0u);
        QCOMPARE(PixelAtMm(PrintPreviewWnd, 10, 10), 0xFFFFFFu);
        QCOMPARE(PixelAtMm(PrintPreviewWnd, 100, 95), 0xFFFFFFu);
    }

    void pageImageFollowsTheScale_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("scale");
        QTest::newRow("50") << QStringLiteral("50") << 0.5;
        QTest::newRow("150") << QStringLiteral("150%") << 1.5;
        QTest::newRow("37") << QStringLiteral("37") << 0.37;
    }
    void pageImageFollowsTheScale()
    {
        QFETCH(QString, typed);
        QFETCH(double, scale);
        auto laid = Show(Script(Boxes(FBox, 1)));
        TypeScale(PrintPreviewWnd, typed);
        QCOMPARE(PrintPreviewWnd->Scale(), scale);
        QCOMPARE(PrintPreviewWnd->Image->size(), QSize(int(PageW * scale), int(PageH * scale)));
        QCOMPARE(PixelAtMm(PrintPreviewWnd, 40, 95), 0u);
        QCOMPARE(PixelAtMm(PrintPreviewWnd, 10, 10), 0xFFFFFFu);
        QCOMPARE(PixelAtMm(PrintPreviewWnd, 100, 95), 0xFFFFFFu);
        // The text reads the whole per cent, also for a scale that a double
        // holds a hair below it.
        QCOMPARE(PrintPreviewWnd->CBScale->currentText(), QString::number(qRound(scale * 100)) + u'%');
    }

    void onePageDisablesNavigation()
    {
        auto laid = Show(Script(QStringLiteral("<p class=\"h1\">Jedna strona</p>") + Boxes(FBox, 1)));
        QCOMPARE(PrintPreviewWnd->LPageNumber->text(), QStringLiteral("Strona 1 z 1"));
        for (QToolButton* b : {PrintPreviewWnd->BFirst, PrintPreviewWnd->BPrevious, PrintPreviewWnd->BNext,
                               PrintPreviewWnd->BLast, PrintPreviewWnd->SBUp, PrintPreviewWnd->SBDown})
            QVERIFY2(!b->isEnabled(), qPrintable(b->objectName()));
        QVERIFY(!PrintPreviewWnd->BRange->isEnabled());
        QVERIFY(PrintPreviewWnd->BFirst->text().isEmpty());
    }

    void navigatesThreePages()
    {
        auto laid = Show(Script(Boxes(FBox, 3)));
        TPrintPreviewWnd* w = PrintPreviewWnd;
        QVERIFY(!w->BFirst->isEnabled() && !w->BPrevious->isEnabled());
        QVERIFY(w->BNext->isEnabled() && w->BLast->isEnabled());
        QTest::mouseClick(w->BNext, Qt::LeftButton);
        QCOMPARE(w->LPageNumber->text(), QStringLiteral("Strona 2 z 3"));
        QVERIFY(w->BFirst->isEnabled() && w->BNext->isEnabled());
        // Page 2 holds its own box at the top of its content.
        QCOMPARE(PixelAtMm(w, 40, 95), 0u);

        QTest::mouseClick(w->BLast, Qt::LeftButton);
        QCOMPARE(w->CurrentPage(), 2);
        QCOMPARE(w->LPageNumber->text(), QStringLiteral("Strona 3 z 3"));
        QVERIFY(!w->BNext->isEnabled() && !w->BLast->isEnabled() && !w->SBDown->isEnabled());
        QVERIFY(w->BFirst->isEnabled() && w->BPrevious->isEnabled() && w->SBUp->isEnabled());
        // Last on the last page draws the page again; Next does nothing.
        QPointer<TImage> shown = w->Image;
        w->BLastClick();
        QVERIFY(shown.isNull());
        shown = w->Image;
        w->BNextClick();
        QVERIFY(!shown.isNull());
        QCOMPARE(w->CurrentPage(), 2);

        w->BPreviousClick();
        QCOMPARE(w->CurrentPage(), 1);
        QTest::mouseClick(w->BFirst, Qt::LeftButton);
        QCOMPARE(w->LPageNumber->text(), QStringLiteral("Strona 1 z 3"));
        w->BPreviousClick();
        QCOMPARE(w->CurrentPage(), 0);
    }

    void zoomStaysWithinItsLimits()
    {
        auto laid = Show(Script(Boxes(FBox, 1)));
        TPrintPreviewWnd* w = PrintPreviewWnd;
        TypeScale(w, QStringLiteral("490"));
        QTest::mouseClick(w->SBZoomIn, Qt::LeftButton);
        QCOMPARE(w->Scale(), 5.0);
        QCOMPARE(w->CBScale->currentText(), QStringLiteral("500%"));
        QVERIFY(!w->SBZoomIn->isEnabled());
        QCOMPARE(w->Image->size(), QSize(PageW * 5, PageH * 5));

        TypeScale(w, QStringLiteral("30"));
        QTest::mouseClick(w->SBZoomOut, Qt::LeftButton);
        QCOMPARE(w->Scale(), 0.25);
        QVERIFY(!w->SBZoomOut->isEnabled() && w->SBZoomIn->isEnabled());
        QTest::mouseClick(w->SBZoomIn, Qt::LeftButton);
        QCOMPARE(w->Scale(), 0.5);
    }

    void fitOnASmallWindowGoesBelowTheLimit()
    {
        // A tall page: fitted into the window's height it needs less than 25 %.
        const int tall = int(1000 / 25.4 * 96);
        auto laid = Show(Script(Boxes(FBox, 1), QStringLiteral("1000mm")), tall);
        TPrintPreviewWnd* w = PrintPreviewWnd;
        QTest::mouseClick(w->SBFit, Qt::LeftButton);
        const double fitted = w->Scale();
        QVERIFY2(fitted < 0.25, qPrintable(QString::number(fitted)));
        // The page is fitted to the scroll box's client height; its scale
        // comes from the fitted width in whole pixels.
        const double byHeight = double(w->ScrollBox->ClientHeight()) / tall;
        QVERIFY2(qAbs(fitted - byHeight) <= 1.0 / PageW, qPrintable(QString::number(fitted)));
        QCOMPARE(w->Image->height(), int(tall * fitted));
        QCOMPARE(w->CBScale->currentText(), QString::number(int(fitted * 100)) + u'%');
        QVERIFY(!w->SBZoomOut->isEnabled());
        QTest::mouseClick(w->SBZoomIn, Qt::LeftButton);
        QCOMPARE(w->Scale(), fitted + 0.25);
    }

    void typedAndPickedScales()
    {
        auto laid = Show(Script(Boxes(FBox, 1)));
        TPrintPreviewWnd* w = PrintPreviewWnd;
        TypeScale(w, QStringLiteral("abc"));
        QCOMPARE(w->Scale(), 1.0);
        QCOMPARE(w->CBScale->currentText(), QStringLiteral("abc"));
        TypeScale(w, QStringLiteral("0"));
        QCOMPARE(w->Scale(), 1.0);
        TypeScale(w, QStringLiteral("99999999999"));
        QCOMPARE(w->Scale(), 1.0);
        TypeScale(w, QStringLiteral("1000"));
        QCOMPARE(w->Scale(), 5.0);
        QCOMPARE(w->CBScale->currentText(), QStringLiteral("500%"));
        TypeScale(w, QStringLiteral("10"));
        QCOMPARE(w->Scale(), 0.25);
        QCOMPARE(w->CBScale->currentText(), QStringLiteral("25%"));
        // Digits only: 1,5 % is 15.
        TypeScale(w, QStringLiteral("1,5 %"));
        QCOMPARE(w->Scale(), 0.25);
        TypeScale(w, QStringLiteral("7,5 %"));
        QCOMPARE(w->Scale(), 0.75);

        // Picking an item keeps it selected.
        w->CBScale->setCurrentIndex(6);
        Q_EMIT w->CBScale->activated(6);
        QCOMPARE(w->Scale(), 2.0);
        QCOMPARE(w->CBScale->currentIndex(), 6);
        QCOMPARE(w->CBScale->currentText(), QStringLiteral("200%"));
        // Zooming afterwards clears the selection.
        QTest::mouseClick(w->SBZoomIn, Qt::LeftButton);
        QCOMPARE(w->CBScale->currentIndex(), -1);
        QCOMPARE(w->CBScale->currentText(), QStringLiteral("225%"));
    }

    void showingAgainStartsOver()
    {
        auto laid = Show(Script(Boxes(FBox, 3)));
        PrintPreviewWnd->BLastClick();
        TypeScale(PrintPreviewWnd, QStringLiteral("300"));
        PrintRangeWnd->SetPrintRange(prPageNums);
        PrintPreviewWnd->hide();
        PrintPreviewWnd->show();
        QCOMPARE(PrintPreviewWnd->CurrentPage(), 0);
        QCOMPARE(PrintPreviewWnd->Scale(), 1.0);
        QCOMPARE(PrintRangeWnd->PrintRange(), prAllPages);
        QCOMPARE(PrintPreviewWnd->PageFrom(), 0);
    }

    void modalResults_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("result");
        QTest::newRow("Drukuj") << QStringLiteral("print") << int(mrOk);
        QTest::newRow("Zamknij") << QStringLiteral("close") << int(mrCancel);
        QTest::newRow("Esc") << QStringLiteral("esc") << int(mrCancel);
        QTest::newRow("close box") << QStringLiteral("closebox") << int(mrCancel);
    }
    void modalResults()
    {
        QFETCH(QString, how);
        QFETCH(int, result);
        Laid laid(PrintPreviewWnd, Script(Boxes(FBox, 1)));
        TestSupport::OnNextModal([how](QWidget* modal) {
            auto* w = static_cast<TPrintPreviewWnd*>(modal);
            if (how == u"print")
                QTest::mouseClick(w->BPrint, Qt::LeftButton);
            else if (how == u"close")
                QTest::mouseClick(w->BClose, Qt::LeftButton);
            else if (how == u"esc")
                QTest::keyClick(w, Qt::Key_Escape);
            else
                w->close();
        });
        QCOMPARE(PrintPreviewWnd->ShowModal(), result);
    }

    void printerSetUpFailureIsReported()
    {
        auto laid = Show(Script(Boxes(FBox, 1)));
        TPrintPreviewWnd* w = PrintPreviewWnd;
        // Cancelling the printer set-up changes nothing.
        TestSupport::OnNextModal([](QWidget* dialog) { static_cast<QDialog*>(dialog)->reject(); });
        w->BPrinterClick();
        QVERIFY(MessageBoxSeam::TakeShown().isEmpty());

        // A new layout that cannot be made (no script to rewrite) is reported
        // and the window stays open.
        w->SetAllowPaperSizeChange(true);
        bool called = false;
        w->SetOnPageSizeChange([&called](QObject*, QByteArrayList*) { called = true; });
        TestSupport::OnNextModal([](QWidget* dialog) { static_cast<QDialog*>(dialog)->accept(); });
        MessageBoxSeam::AnswerNext(IDOK);
        w->BPrinterClick();
        const auto shown = MessageBoxSeam::TakeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].text, QStringLiteral("Nie można wywołać ustawień drukarki."));
        QCOMPARE(shown[0].icon, QStringLiteral("error"));
        QVERIFY(called);
        QVERIFY(w->isVisible());
        w->SetAllowPaperSizeChange(false);
        w->SetOnPageSizeChange(nullptr);
    }

    void printerSetUpLaysTheScriptOutAgain()
    {
        // The handler rewrites the script for the new paper: two boxes more.
        QByteArrayList script{Script(Boxes(FBox, 1))};
        auto laid = Show(script.first());
        TPrintPreviewWnd* w = PrintPreviewWnd;
        w->SetScript(&script);
        w->SetAllowPaperSizeChange(true);
        const QString box = FBox;
        w->SetOnPageSizeChange([box](QObject*, QByteArrayList* lines) {
            *lines = QByteArrayList{Script(Boxes(box, 3)).replace("Zestawienie", "Nowe zestawienie")};
        });
        w->BLastClick();
        TestSupport::OnNextModal([](QWidget* dialog) { static_cast<QDialog*>(dialog)->accept(); });
        w->BPrinterClick();
        QVERIFY(MessageBoxSeam::TakeShown().isEmpty());
        QCOMPARE(w->LPageNumber->text(), QStringLiteral("Strona 1 z 3"));
        QCOMPARE(w->windowTitle(), QStringLiteral("Podgląd wydruku [Nowe zestawienie kosztów]"));
        QVERIFY(w->PageWidth() > 0 && w->PageHeight() > 0);
        QCOMPARE(w->Image->size(), QSize(w->PageWidth(), w->PageHeight()));
        w->SetAllowPaperSizeChange(false);
        w->SetOnPageSizeChange(nullptr);
        w->SetScript(nullptr);
    }

    void pageRangeFromThePreview()
    {
        auto laid = Show(Script(Boxes(FBox, 3)));
        TPrintPreviewWnd* w = PrintPreviewWnd;
        QVERIFY(!w->BRange->isEnabled());
        w->SetAllowPrintRange(true);
        w->UpdateInterface();
        QVERIFY(w->BRange->isEnabled());
        TestSupport::OnNextModal([](QWidget* modal) {
            auto* d = static_cast<TPrintRangeWnd*>(modal);
            QCOMPARE(d->MaxPage(), 3);
            QCOMPARE(d->MinPage(), 1);
            QTest::mouseClick(d->RBPageNums, Qt::LeftButton);
            d->SetPageFrom(2);
            d->SetPageTo(3);
            QTest::mouseClick(d->BOK, Qt::LeftButton);
        });
        QTest::mouseClick(w->BRange, Qt::LeftButton);
        QCOMPARE(w->PageFrom(), 2);
        QCOMPARE(w->PageTo(), 3);
        QVERIFY(!PrintRangeWnd->PopupParent());
        w->SetAllowPrintRange(false);
    }

    void screenshotOfAReport()
    {
        auto laid = Show(Report());
        QVERIFY(laid->Ok);
        TPrintPreviewWnd* w = PrintPreviewWnd;
        w->resize(900, 1000);
        QCOMPARE(w->Scale(), 1.0);
        // The report's text is drawn: dark pixels in the heading's line.
        const QImage& page = w->Image->Picture();
        int dark = 0;
        for (int x = 0; x < page.width(); ++x)
            for (int y = int(20 / 25.4 * 96); y < int(27 / 25.4 * 96); ++y)
                dark += qGray(page.pixel(x, y)) < 128;
        QVERIFY(dark > 200);
        QCOMPARE(w->ScrollBox->VertPosition(), 0);
        QTest::qWait(20);
        const QImage shot = w->grab().toImage();
        QVERIFY(!shot.isNull());
        if (const QByteArray file = qgetenv("PZ_PREVIEW_SCREENSHOT"); !file.isEmpty())
            shot.save(QString::fromLocal8Bit(file));
    }

    void wheelScrollsThePage()
    {
        auto laid = Show(Script(Boxes(FBox, 1)));
        TPrintPreviewWnd* w = PrintPreviewWnd;
        // Over the page and over the scale field alike.
        for (QWidget* target : {w->ScrollBox->viewport(), static_cast<QWidget*>(w->CBScale)}) {
            w->ScrollBox->SetVertPosition(0);
            QWheelEvent wheel(QPointF(5, 5), target->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120),
                              Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(target, &wheel);
            QCOMPARE(w->ScrollBox->VertPosition(), 120);
        }
        QCOMPARE(w->Scale(), 1.0);
    }

    void pdfPreviewKeepsItsPageSize()
    {
        TPdfPreviewWnd pdf;
        QCOMPARE(pdf.BPrint->text(), QStringLiteral("Zapisz"));
        QVERIFY(pdf.BPrinter->isHidden());
        QCOMPARE(pdf.BClose->x(), 714);
        QCOMPARE(pdf.windowTitle(), QStringLiteral("PdfPreviewWnd"));
        pdf.SetPage(PageW, PageH);
        QCOMPARE(pdf.PageWidth(), 0);
        QCOMPARE(pdf.PageHeight(), 0);
    }

    void rangeDialog()
    {
        TPrintRangeWnd d;
        QCOMPARE(d.windowTitle(), QStringLiteral("Zakres wydruku"));
        QVERIFY(d.RBAllPages->isChecked());
        QVERIFY(!d.EFrom->isEnabled() && !d.UDTo->isEnabled() && !d.LFrom->isEnabled());
        d.SetMinPage(1);
        d.SetMaxPage(5);
        QCOMPARE(d.MaxPage(), 5);
        d.SetPrintRange(prSelection);
        QVERIFY(d.RBAllPages->isChecked());
        d.SetPrintRange(prPageNums);
        d.SetPrintRange(prSelection);
        QCOMPARE(d.PrintRange(), prPageNums);
        QVERIFY(d.EFrom->isEnabled() && d.ETo->isEnabled() && d.LTo->isEnabled());

        // From 3 to 2 is refused with the message and the dialog stays;
        // from 2 to 2 is accepted.
        TestSupport::OnNextModal([](QWidget* modal) {
            auto* r = static_cast<TPrintRangeWnd*>(modal);
            r->EFrom->selectAll();
            QTest::keyClicks(r->EFrom, QStringLiteral("3"));
            r->ETo->selectAll();
            QTest::keyClicks(r->ETo, QStringLiteral("2"));
            QCOMPARE(r->PageFrom(), 3);
            QCOMPARE(r->PageTo(), 2);
            MessageBoxSeam::AnswerNext(IDOK);
            QTest::mouseClick(r->BOK, Qt::LeftButton);
            const auto shown = MessageBoxSeam::TakeShown();
            QCOMPARE(shown.size(), 1);
            QCOMPARE(shown[0].text, QStringLiteral("Strona od nie może być większa niż strona do."));
            QCOMPARE(shown[0].icon, QStringLiteral("error"));
            QVERIFY(r->isVisible());
            r->ETo->selectAll();
            QTest::keyClicks(r->ETo, QStringLiteral("2"));
            r->EFrom->selectAll();
            QTest::keyClicks(r->EFrom, QStringLiteral("2"));
            QTest::mouseClick(r->BOK, Qt::LeftButton);
        });
        QCOMPARE(d.ShowModal(), int(mrOk));
        QCOMPARE(d.PageFrom(), 2);
        QCOMPARE(d.PageTo(), 2);

        // All pages: OK whatever the fields hold; Cancel and Esc cancel.
        d.SetPageFrom(4);
        d.SetPageTo(1);
        TestSupport::OnNextModal([](QWidget* modal) {
            auto* r = static_cast<TPrintRangeWnd*>(modal);
            QTest::mouseClick(r->RBAllPages, Qt::LeftButton);
            QVERIFY(!r->EFrom->isEnabled());
            QTest::mouseClick(r->BOK, Qt::LeftButton);
        });
        QCOMPARE(d.ShowModal(), int(mrOk));
        QCOMPARE(d.PrintRange(), prAllPages);
        TestSupport::OnNextModal([](QWidget* modal) { QTest::keyClick(modal, Qt::Key_Escape); });
        QCOMPARE(d.ShowModal(), int(mrCancel));
        QVERIFY(MessageBoxSeam::TakeShown().isEmpty());
    }

    void progressBox_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("text");
        QTest::newRow("printing") << 0 << QStringLiteral("Drukowanie") << QStringLiteral("Trwa generowanie wydruku...");
        QTest::newRow("preview") << 1 << QStringLiteral("Podgląd wydruku")
                                 << QStringLiteral("Trwa generowanie podglądu...");
        QTest::newRow("PDF") << 2 << QStringLiteral("Dokument PDF") << QStringLiteral("Trwa generowanie dokumentu PDF...");
    }
    void progressBox()
    {
        QFETCH(int, mode);
        QFETCH(QString, caption);
        QFETCH(QString, text);
        TPreviewProgressWnd box;
        QVERIFY(box.Status());
        QVERIFY(box.windowFlags() & Qt::WindowStaysOnTopHint);
        if (mode == 0)
            box.SetForPrinting();
        else if (mode == 1)
            box.SetForPreview();
        else
            box.SetForPDF();
        QCOMPARE(box.windowTitle(), caption);
        QCOMPARE(box.LMessage->text(), text);

        box.show();
        QVERIFY(box.Status());
        QTest::mouseClick(box.BCancel, Qt::LeftButton);
        QVERIFY(box.isHidden());
        QVERIFY(!box.Status());
        box.show();
        QVERIFY(box.Status());
    }
};

PZ_TEST_MAIN(TestPrintPreviewForm)
#include "tst_PrintPreviewForm.moc"
