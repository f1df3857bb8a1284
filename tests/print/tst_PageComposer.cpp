// The document renderer through its binding, loaded from the suite's Shared
// folder: reports drawn into real PDF files and read back with poppler's
// tools, pagination, saved page images, the loader's failures and scripts
// that are broken or hostile.
#include "frame/Charmap.h"
#include "print/CalcDocPreprocessor.h"
#include "print/PageComposer.h"
#include "print/Printers.h"
#include "tests/support/TestSupport.h"

#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextLayout>

#include <dlfcn.h>

#include <cmath>
#include <functional>

namespace {

// A report as a calculator writes it through the report base.
class TRenderedReport : public TCalcDocScript {
public:
    void GenerateBody() override
    {
        FOutput->append("<p class=\"h1\">" + StrForRenderW(FTitle) + "</p>");
        FOutput->append("<p>" + StrForRenderW(QStringLiteral("Sprawdzony numer: 12 1020 5558 0000 1234 5678 9012")) +
                        "</p>");
        FOutput->append("<p>" + StrForRenderW(QStringLiteral("Instytucja: Bank <Żółw> & Syn")) + "</p>");
        GenerateProgramInfo();
    }
};

QString LibraryPath() { return TestSupport::SuiteDir() + QStringLiteral("/Shared/libpagecomposer.so"); }

// Script lines joined with CR LF, as the printing pipeline hands them over.
QByteArray Script(const QStringList& lines) { return lines.join(QStringLiteral("\r\n")).toUtf8() + "\r\n"; }

const QString Styles = QStringLiteral(
    "<style>\r\n"
    "<class name=\"h1\" fontsize=\"15pt\" fontbold=\"on\" margin-bottom=\"1ln\" />\r\n"
    "<class name=\"table\" margin-bottom=\"1ln\" cellpadding=\"2mm\" border-top=\"0.1mm\" border-right=\"0.1mm\" "
    "cellborder-left=\"0.1mm\" cellborder-bottom=\"0.1mm\" />\r\n"
    "<class name=\"subtext\" fontsize=\"10pt\" margin-top=\"1ln\" />\r\n"
    "</style>");

QString Opening(const QString& title)
{
    return QStringLiteral("<document><head><title>") + title + QStringLiteral("</title>\r\n") + Styles +
           QStringLiteral("\r\n</head><page autodimensions=\"off\" adjustpadding=\"off\" width=\"210mm\" "
                          "height=\"297mm\" padding-left=\"20mm\" padding-top=\"20mm\" padding-right=\"20mm\" "
                          "padding-bottom=\"20mm\" interln=\"100%\" fontface=\"Arial\" fontsize=\"12\" "
                          "fontcolor=\"#000000\" fontbold=\"off\" fontitalic=\"off\" fontunderline=\"off\"/><body>");
}

// A calculator's report as the report base writes it.
QByteArray Report()
{
    return Script({
        Opening(QStringLiteral(" Raport z weryfikacji ")),
        QStringLiteral("<p class=\"h1\">Weryfikacja numeru rachunku bankowego</p>"),
        QStringLiteral("<p>Sprawdzony numer rachunku bankowego (NRB) jest poprawny, a instytucja prowadząca "
                       "rachunek została odczytana z rejestru Narodowego Banku Polskiego.</p>"),
        QStringLiteral("<table class=\"table\"><columns><col width=\"40%\" textalign=\"left\" />"
                       "<col width=\"60%\" textalign=\"right\" /></columns>"),
        QStringLiteral("<trow><tcell fontbold=\"on\">Pozycja</tcell><tcell fontbold=\"on\">Wartość</tcell></trow>"),
        QStringLiteral("<trow><tcell>Instytucja</tcell><tcell>Bank Żółwia &amp; Syn S.A.</tcell></trow>"),
        QStringLiteral("<trow><tcell>Kwota opłaty</tcell><tcell>1&#160;234,56 zł</tcell></trow>"),
        QStringLiteral("</table>"),
        QStringLiteral("<p fontbold=\"on\">Wynik: TAK</p>"),
        QStringLiteral("<p class=\"subtext\"><text>Weryfikator numeru rachunku bankowego (NRB) wersja "
                       "3.0.0.26012</text><text>(C) Pentara Zadozoz 2008-2026 - www.pentara.example/zadozoz</text></p>"),
        QStringLiteral("<p class=\"subtext\">Data i czas wygenerowania dokumentu: 01.02.2026 10:11:12</p>"),
        QStringLiteral("</body></document>"),
    });
}

// A table of a heading row and `rows` rows, with a positioned header and
// page-number footer.
QByteArray LongTable(int rows)
{
    QStringList lines{Opening(QStringLiteral("Zestawienie")),
                      QStringLiteral("<text position=\"absolute\" left=\"0mm\" top=\"10mm\" textalign=\"center\">"
                                     "Nagłówek zestawienia</text>"),
                      QStringLiteral("<textfield position=\"absolute\" filltype=\"pagenum\" left=\"0mm\" top=\"-10mm\" "
                                     "textalign=\"right\" />"),
                      QStringLiteral("<p class=\"h1\">Zestawienie</p>"),
                      QStringLiteral("<table class=\"table\"><columns><col width=\"30%\" textalign=\"left\" />"
                                     "<col width=\"70%\" textalign=\"right\" /></columns>"),
                      QStringLiteral("<trow><tcell>Pozycja</tcell><tcell>Kwota brutto</tcell></trow>")};
    for (int r = 1; r <= rows; ++r)
        lines << QStringLiteral("<trow><tcell>Wiersz %1</tcell><tcell>Kwota %2,00 zł</tcell></trow>").arg(r).arg(r * 7);
    lines << QStringLiteral("</table></body></document>");
    return Script(lines);
}

// A render object holding one script.
class Document {
public:
    explicit Document(const QByteArray& script) : FScript(script), FIndex(PageComp_CreateObject())
    {
        FParams.lpXMLBuffer = FScript.constData();
        FParams.nXMLBufferSize = DWORD(FScript.size());
        FLoaded = PageComp_LoadXML(FIndex, &FParams);
        FBuilt = FLoaded && PageComp_BuildTree(FIndex, &FParams);
    }
    ~Document() { PageComp_FreeObject(FIndex); }
    bool Loaded() const { return FLoaded; }
    bool Built() const { return FBuilt; }
    DWORD Index() const { return FIndex; }
    PAGECOMPOSER& Params() { return FParams; }

    // Lays out for a page of A4 at `ppi`, without a device.
    bool PaginateAt(DWORD ppi)
    {
        FParams.hDevice = nullptr;
        FParams.uResolution = ppi;
        FParams.uPhysicalWidth = DWORD(210 / 25.4 * ppi);
        FParams.uPhysicalHeight = DWORD(297 / 25.4 * ppi);
        FParams.bCountPages = true;
        return PageComp_Paginate(FIndex, &FParams);
    }

private:
    QByteArray FScript;
    DWORD FIndex;
    PAGECOMPOSER FParams{};
    bool FLoaded = false, FBuilt = false;
};

// What the page-break callbacks of a test do.
std::function<bool(PAGEBREAKPARAMS*)> GOnPageBreak;
int GPageBreaks = 0;
bool PageBreak(PAGEBREAKPARAMS* params)
{
    ++GPageBreaks;
    return GOnPageBreak ? GOnPageBreak(params) : true;
}

// Prints pages of a document into a PDF file the way the printing pipeline
// does: the writer's painter as device and canvas, a new page at each break.
// `stopAfter` breaks are allowed before the callback says stop (-1: never).
bool PrintToPdf(Document& doc, const QString& file, int resolution, DWORD first = 0, DWORD last = 0,
                int stopAfter = -1, const QPageSize& paper = QPageSize(QPageSize::A4))
{
    QPdfWriter writer(file);
    writer.setPageSize(paper);
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setResolution(resolution);
    QPainter painter(&writer);
    PAGECOMPOSER& p = doc.Params();
    p.hDevice = &painter;
    p.hCanvas = &painter;
    p.bCountPages = true;
    p.lpPageBreakProc = nullptr;
    if (!PageComp_Paginate(doc.Index(), &p))
        return false;
    GPageBreaks = 0;
    GOnPageBreak = [&](PAGEBREAKPARAMS* params) {
        if (stopAfter >= 0 && GPageBreaks > stopAfter)
            return false;
        writer.newPage();
        params->hCanvas = &painter;
        return true;
    };
    p.lpPageBreakProc = &PageBreak;
    p.uFirstPage = first;
    p.uLastPage = last;
    p.bCountPages = false;
    const bool ok = PageComp_RenderRange(doc.Index(), &p);
    GOnPageBreak = nullptr;
    painter.end();
    return ok;
}

QString Run(const QString& tool, const QStringList& args)
{
    const TestSupport::ProcessResult r = TestSupport::RunProcess(tool, args);
    return r.finished && r.exitCode == 0 ? QString::fromUtf8(r.out) : QStringLiteral("<%1 failed>").arg(tool);
}

QString PdfText(const QString& file, int page = 0, bool layout = false)
{
    QStringList args;
    if (layout)
        args << QStringLiteral("-layout");
    if (page)
        args << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l") << QString::number(page);
    return Run(QStringLiteral("pdftotext"), args << file << QStringLiteral("-"));
}

int PdfPages(const QString& file)
{
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(Run(QStringLiteral("pdfinfo"), {file}));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// Height of the first word box of pdftotext -bbox whose text is `word`.
double WordHeight(const QString& bbox, const QString& word)
{
    const QRegularExpression re(QStringLiteral("<word xMin=\"[\\d.]+\" yMin=\"([\\d.]+)\" xMax=\"[\\d.]+\" "
                                               "yMax=\"([\\d.]+)\">%1</word>")
                                    .arg(QRegularExpression::escape(word)));
    const QRegularExpressionMatch m = re.match(bbox);
    return m.hasMatch() ? m.captured(2).toDouble() - m.captured(1).toDouble() : -1;
}

QString Title(DWORD index, DWORD size = 256, bool* whole = nullptr)
{
    std::vector<char16_t> buffer(size + 1, u'#');
    const bool ok = PageComp_GetDocTitle(index, buffer.data(), size);
    if (whole)
        *whole = ok;
    if (buffer[size] != u'#')
        return QStringLiteral("<written past the buffer>");
    return QString::fromUtf16(buffer.data());
}


// The bounding box of the pixels of an image that are not white.
QRect Ink(const QImage& image, QRgb only = 0)
{
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = image.pixel(x, y);
            const bool ink = only ? (qRed(c) > 200 && qGreen(c) < 60 && qBlue(c) < 60) : qGray(c) < 200;
            if (ink)
                box |= QRect(x, y, 1, 1);
        }
    return box;
}

// Page `page` of a document drawn onto an A4 image at `ppi`, through
// `transform` set on the painter beforehand (as the preview does).
QImage DrawPage(Document& doc, DWORD ppi, DWORD page = 1, const QTransform& transform = QTransform(),
                QSize size = QSize())
{
    PAGECOMPOSER& p = doc.Params();
    if (size.isEmpty())
        size = QSize(int(p.uPhysicalWidth), int(p.uPhysicalHeight));
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setWorldTransform(transform);
    p.hDevice = nullptr;
    p.hCanvas = &painter;
    p.uResolution = ppi;
    p.uFirstPage = p.uLastPage = page;
    p.lpPageBreakProc = nullptr;
    p.bCountPages = false;
    PageComp_RenderRange(doc.Index(), &p);
    return image;
}

double Mm(double mm, double ppi) { return mm / 25.4 * ppi; }

// The lines that Qt's own breaking makes of `text` in a column `mm` wide, in
// the renderer's font: Arial of `pt` points in units of 1/1200 inch,
// unhinted, with design metrics; a word longer than the line is broken
// wherever it must. Blanks are left out.
QStringList QtLines(const QString& text, int pt, double mm)
{
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(int(std::lround(pt * 1200 / 72.0)));
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(true);
    QTextLayout layout(text, font);
    QTextOption option(Qt::AlignLeft);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setTextDirection(Qt::LeftToRight);
    option.setUseDesignMetrics(true);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(mm * 1200 / 25.4);
        lines << text.mid(line.textStart(), line.textLength()).remove(u' ');
    }
    layout.endLayout();
    return lines;
}
} // namespace

class TestPageComposer : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        InitPageComposer(LibraryPath().toUtf8());
        QVERIFY(PageComposerLib);
    }
    void cleanupTestCase() { FreePageComposer(); }

    void reportReadsBack()
    {
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("raport.pdf"));
        Document doc(Report());
        QVERIFY(doc.Built());
        QCOMPARE(Title(doc.Index()), QStringLiteral(" Raport z weryfikacji "));
        QVERIFY(PrintToPdf(doc, pdf, 600));
        QCOMPARE(PageComp_GetPageCount(doc.Index()), 1u);
        QCOMPARE(PdfPages(pdf), 1);

        // Paragraphs in order; the two runs of the closing paragraph stand on lines of their own.
        const QString text = PdfText(pdf);
        const QStringList order{QStringLiteral("Weryfikacja numeru rachunku bankowego"),
                                QStringLiteral("Sprawdzony numer rachunku"),
                                QStringLiteral("Pozycja"),
                                QStringLiteral("Instytucja"),
                                QStringLiteral("Kwota opłaty"),
                                QStringLiteral("Wynik: TAK"),
                                QStringLiteral("wersja 3.0.0.26012\n(C) Pentara Zadozoz 2008-2026"),
                                QStringLiteral("Data i czas wygenerowania dokumentu: 01.02.2026 10:11:12")};
        qsizetype at = -1;
        for (const QString& piece : order) {
            const qsizetype next = text.indexOf(piece, at + 1);
            QVERIFY2(next > at, qPrintable(piece + QStringLiteral(" out of order in:\n") + text));
            at = next;
        }
        // Table cells in their columns: the left column flush left, the right one flush right.
        const QStringList rows = PdfText(pdf, 0, true).split(u'\n');
        auto rowOf = [&](const QString& first) {
            for (const QString& r : rows)
                if (r.contains(first))
                    return r;
            return QString();
        };
        const QString header = rowOf(QStringLiteral("Pozycja")), bank = rowOf(QStringLiteral("Instytucja")),
                      fee = rowOf(QStringLiteral("Kwota opłaty"));
        QVERIFY2(header.contains(QStringLiteral("Wartość")), qPrintable(header));
        QVERIFY2(bank.contains(QStringLiteral("Bank Żółwia & Syn S.A.")), qPrintable(bank));
        QVERIFY2(fee.contains(QStringLiteral("1\u00a0234,56 zł")) || fee.contains(QStringLiteral("1 234,56 zł")),
                 qPrintable(fee));
        QCOMPARE(bank.indexOf(QStringLiteral("Instytucja")), fee.indexOf(QStringLiteral("Kwota opłaty")));
        const qsizetype bankEnd = bank.indexOf(QStringLiteral("S.A.")) + 4, feeEnd = fee.indexOf(QStringLiteral("zł")) + 2;
        QVERIFY2(qAbs(bankEnd - feeEnd) <= 2 && bankEnd > bank.indexOf(QStringLiteral("Instytucja")) + 30,
                 qPrintable(bank + u'\n' + fee));

        // The title bold at 15 pt beside the body's 12 pt Arial.
        const QString fonts = Run(QStringLiteral("pdffonts"), {pdf});
        QVERIFY2(fonts.contains(QStringLiteral("LiberationSans-Bold")), qPrintable(fonts));
        QVERIFY2(QRegularExpression(QStringLiteral("LiberationSans\\s")).match(fonts).hasMatch(), qPrintable(fonts));
        const QString bbox = Run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
        const double title = WordHeight(bbox, QStringLiteral("Weryfikacja"));
        const double body = WordHeight(bbox, QStringLiteral("Sprawdzony"));
        const double small = WordHeight(bbox, QStringLiteral("Data"));
        QVERIFY2(title > 0 && body > 0 && small > 0, qPrintable(bbox.left(2000)));
        QVERIFY2(qAbs(title / body - 15.0 / 12.0) < 0.03, qPrintable(QString::number(title / body)));
        QVERIFY2(qAbs(small / body - 10.0 / 12.0) < 0.03, qPrintable(QString::number(small / body)));
        // The text height of 15 pt Liberation Sans in points (ascent plus descent).
        QVERIFY2(qAbs(title - 15 * 1.117) < 0.6, qPrintable(QString::number(title)));
    }

    // The report base's own script, as a calculator hands it to printing.
    void reportBaseScriptRenders()
    {
        InitCharmap(TestSupport::SharedLibraryPath("libcharmap.so"));
        QVERIFY(Printer()->setPageSize(QPageSize(QPageSize::A4)));
        TRenderedReport report;
        report.SetTitle(QStringLiteral("Weryfikacja numeru rachunku"));
        QByteArrayList lines;
        report.Make(lines);
        Document doc(lines.join("\r\n") + "\r\n");
        QVERIFY(doc.Built());
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("raport.pdf"));
        QVERIFY(PrintToPdf(doc, pdf, 600));
        QCOMPARE(PdfPages(pdf), 1);

        const QString text = PdfText(pdf);
        const QStringList order{QStringLiteral("Weryfikacja numeru rachunku"),
                                QStringLiteral("Sprawdzony numer: 12 1020 5558 0000 1234 5678 9012"),
                                QStringLiteral("Instytucja: Bank <Żółw> & Syn"),
                                QStringLiteral("Raport próbny wersja 3.0.0.26012"),
                                QStringLiteral("(C) Pentara Zadozoz 2008-2026 - www.pentara.example/zadozoz"),
                                QStringLiteral("Data i czas wygenerowania dokumentu: ")};
        qsizetype at = -1;
        for (const QString& piece : order) {
            const qsizetype next = text.indexOf(piece, at + 1);
            QVERIFY2(next > at, qPrintable(piece + QStringLiteral(" out of order in:\n") + text));
            at = next;
        }
        const QString bbox = Run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
        const double title = WordHeight(bbox, QStringLiteral("Weryfikacja"));
        const double body = WordHeight(bbox, QStringLiteral("Sprawdzony"));
        QVERIFY2(qAbs(title / body - 15.0 / 12.0) < 0.03, qPrintable(QString::number(title / body)));
        QVERIFY(Run(QStringLiteral("pdffonts"), {pdf}).contains(QStringLiteral("LiberationSans-Bold")));
    }

    void longTablePaginates()
    {
        QTemporaryDir dir;
        Document doc(LongTable(200));
        QVERIFY(doc.Built());

        GPageBreaks = 0;
        GOnPageBreak = nullptr;
        doc.Params().lpPageBreakProc = &PageBreak;
        QVERIFY(doc.PaginateAt(96));
        const int pages = int(PageComp_GetPageCount(doc.Index()));
        QVERIFY2(pages >= 4, qPrintable(QString::number(pages)));
        QCOMPARE(GPageBreaks, pages - 1);
        doc.Params().lpPageBreakProc = nullptr;

        const QString all = dir.filePath(QStringLiteral("all.pdf"));
        QVERIFY(PrintToPdf(doc, all, 600));
        QCOMPARE(GPageBreaks, pages - 1);
        QCOMPARE(PdfPages(all), pages);
        // Every row once, whole, in order, under the table's heading row on
        // every page; header and page number on every page.
        int expected = 1;
        for (int page = 1; page <= pages; ++page) {
            const QString text = PdfText(all, page, true);
            QVERIFY2(text.contains(QStringLiteral("Nagłówek zestawienia")), qPrintable(text));
            QStringList lines = text.split(u'\n');
            lines.removeIf([](const QString& l) { return l.trimmed().isEmpty(); });
            QVERIFY(!lines.isEmpty());
            QCOMPARE(lines.constLast().trimmed(), QString::number(page));
            const qsizetype heading = lines.indexOf(QRegularExpression(QStringLiteral("\\s*Pozycja\\s+Kwota brutto\\s*")));
            const qsizetype firstRow = lines.indexOf(QRegularExpression(QStringLiteral("\\s*Wiersz \\d+\\s.*")));
            QVERIFY2(heading >= 0 && heading < firstRow, qPrintable(text));
            QCOMPARE(lines.filter(QStringLiteral("Kwota brutto")).size(), 1);
            for (const QString& line : lines) {
                const QRegularExpressionMatch m =
                    QRegularExpression(QStringLiteral("Wiersz (\\d+)\\s+Kwota (\\d+),00 zł")).match(line);
                if (!m.hasMatch())
                    continue;
                QCOMPARE(m.captured(1).toInt(), expected);
                QCOMPARE(m.captured(2).toInt(), expected * 7);
                ++expected;
            }
        }
        QCOMPARE(expected, 201);

        // Pages 2 to 3: two pages, one break between them.
        const QString range = dir.filePath(QStringLiteral("range.pdf"));
        QVERIFY(PrintToPdf(doc, range, 600, 2, 3));
        QCOMPARE(GPageBreaks, 1);
        QCOMPARE(PdfPages(range), 2);
        const QString rangeText = PdfText(range, 0, true);
        QVERIFY(!rangeText.contains(QRegularExpression(QStringLiteral("Wiersz 1\\s"))));
        QCOMPARE(PdfText(range, 1, true), PdfText(all, 2, true));

        // A callback that says stop at the second break: two pages drawn.
        const QString stopped = dir.filePath(QStringLiteral("stopped.pdf"));
        QVERIFY(!PrintToPdf(doc, stopped, 600, 0, 0, 1));
        QCOMPARE(GPageBreaks, 2);
        QCOMPARE(PdfPages(stopped), 2);

        // Stopping during the layout fails it.
        GPageBreaks = 0;
        GOnPageBreak = [](PAGEBREAKPARAMS*) { return false; };
        doc.Params().lpPageBreakProc = &PageBreak;
        QVERIFY(!doc.PaginateAt(96));
        QCOMPARE(GPageBreaks, 1);
        GOnPageBreak = nullptr;
    }

    // A table that runs over pages starts each further page with its heading
    // row (its first) again, and its heading never stands alone at the foot
    // of a page: wherever the paragraphs above push the table, every page
    // that holds rows holds the heading right above them, and every row
    // comes once, in order. A heading taller than half a page is laid out
    // once.
    void headingRowRepeats_data()
    {
        QTest::addColumn<int>("paragraphs");
        QTest::addColumn<bool>("tallHeading");
        for (int k = 44; k <= 54; ++k)
            QTest::addRow("%d paragraphs above", k) << k << false;
        QTest::newRow("tall heading") << 0 << true;
    }
    void headingRowRepeats()
    {
        QFETCH(int, paragraphs);
        QFETCH(bool, tallHeading);
        QStringList lines{Opening(QStringLiteral("Okresy"))};
        for (int k = 1; k <= paragraphs; ++k)
            lines << QStringLiteral("<p>Akapit %1</p>").arg(k);
        QString heading = QStringLiteral("Okres");
        if (tallHeading)
            for (int w = 0; w < 300; ++w)
                heading += QStringLiteral(" opis");
        lines << QStringLiteral("<table class=\"table\"><columns><col width=\"50%\" textalign=\"center\" />"
                                "<col width=\"50%\" textalign=\"center\" /></columns><trow><tcell>") +
                     heading + QStringLiteral("</tcell><tcell>Kwota</tcell></trow>");
        const int rows = 70;
        for (int r = 1; r <= rows; ++r)
            lines << QStringLiteral("<trow><tcell>R%1</tcell><tcell>%2,00</tcell></trow>").arg(r).arg(r * 3);
        lines << QStringLiteral("</table><p>Koniec</p></body></document>");
        Document doc(Script(lines));
        QVERIFY(doc.Built());
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("okresy.pdf"));
        QVERIFY(PrintToPdf(doc, pdf, 300));
        const QRegularExpression row(QStringLiteral("^R(\\d+)\\s+(\\d+),00$"));
        const QRegularExpression headingLine(QStringLiteral("^Okres(\\s+opis)*\\s+Kwota$"));
        QStringList pages = PdfText(pdf, 0, true).split(u'\f');
        pages.removeLast(); // after the form feed that ends the last page
        QVERIFY2(pages.size() >= 2, qPrintable(QString::number(pages.size())));
        int expected = 1, headings = 0;
        for (int page = 0; page < pages.size(); ++page) {
            QStringList text = pages[page].split(u'\n');
            for (QString& line : text)
                line = line.simplified();
            text.removeAll(QString());
            bool rowsSeen = false, headingSeen = false;
            for (qsizetype k = 0; k < text.size(); ++k) {
                if (tallHeading ? text[k].startsWith(QStringLiteral("Okres")) : headingLine.match(text[k]).hasMatch()) {
                    ++headings;
                    headingSeen = true;
                    if (!tallHeading)
                        QVERIFY2(k + 1 < text.size() && row.match(text[k + 1]).hasMatch(),
                                 qPrintable(QStringLiteral("page %1:\n%2").arg(page + 1).arg(pages[page])));
                }
                const QRegularExpressionMatch m = row.match(text[k]);
                if (!m.hasMatch())
                    continue;
                if (!rowsSeen && !tallHeading)
                    QVERIFY2(headingSeen, qPrintable(QStringLiteral("page %1:\n%2").arg(page + 1).arg(pages[page])));
                rowsSeen = true;
                QCOMPARE(m.captured(1).toInt(), expected);
                QCOMPARE(m.captured(2).toInt(), expected * 3);
                ++expected;
            }
        }
        QCOMPARE(expected, rows + 1);
        if (tallHeading)
            QCOMPARE(headings, 1);
        else
            QVERIFY(headings >= 2);
    }

    void longDocumentDrawsAlikeThroughout()
    {
        // Identical rows, long enough that the later pages' text is set again
        // when they are drawn, then a paragraph of numbered words over pages.
        QStringList lines{Opening(QStringLiteral("Długi dokument")),
                          QStringLiteral("<text position=\"absolute\" left=\"0mm\" top=\"10mm\" "
                                         "textalign=\"center\">Nagłówek zestawienia</text>"),
                          QStringLiteral("<table class=\"table\"><columns><col width=\"30%\" textalign=\"left\" />"
                                         "<col width=\"70%\" textalign=\"right\" /></columns>")};
        for (int r = 0; r < 3000; ++r)
            lines << QStringLiteral("<trow><tcell>Pozycja</tcell><tcell>Kwota 1&#160;234,56 zł</tcell></trow>");
        QString words;
        for (int w = 1; w <= 1500; ++w)
            words += QStringLiteral("słowo%1 ").arg(w);
        lines << QStringLiteral("</table><p>") + words + QStringLiteral("</p></body></document>");
        Document doc(Script(lines));
        QVERIFY(doc.PaginateAt(96));
        const int pages = int(PageComp_GetPageCount(doc.Index()));

        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("long.pdf"));
        QVERIFY(PrintToPdf(doc, pdf, 150));
        const QStringList texts = PdfText(pdf).split(u'\f');
        QCOMPARE(texts.size(), pages + 1); // a form feed ends every page
        int firstWords = 0;
        while (firstWords < pages && !texts[firstWords].contains(QStringLiteral("słowo1 ")))
            ++firstWords;
        QVERIFY2(firstWords > 100 && firstWords + 1 < pages, qPrintable(QString::number(firstWords)));
        // The words once each, in order, across the pages they fill.
        QStringList got;
        for (int k = firstWords; k < pages; ++k)
            for (const QString& w : texts[k].split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
                if (w.startsWith(QStringLiteral("słowo")))
                    got << w;
        QCOMPARE(got, words.split(u' ', Qt::SkipEmptyParts));

        // Every full page of rows the same, pixel for pixel, the last as the first.
        doc.Params().lpPageBreakProc = nullptr;
        QVERIFY(doc.PaginateAt(96));
        const QImage second = DrawPage(doc, 96, 2);
        QVERIFY(Ink(second).height() > second.height() / 2);
        for (int page : {3, firstWords / 2, firstWords - 1}) {
            const QImage image = DrawPage(doc, 96, DWORD(page));
            QVERIFY2(image == second, qPrintable(QString::number(page)));
        }
    }

    void sameLayoutAtEveryResolution()
    {
        // Long paragraphs of Polish text, a wrapping table and the long table.
        QStringList lines{Opening(QStringLiteral("Rozdzielczość"))};
        const QString sentence = QStringLiteral("Zażółć gęślą jaźń, podróżny wędrował przez łąki i pola, "
                                                "licząc opłaty prolongacyjne od kwoty 12 345,67 zł. ");
        for (int k = 0; k < 30; ++k)
            lines << QStringLiteral("<p>") + sentence.repeated(1 + k % 5) + QStringLiteral("</p>");
        lines << QStringLiteral("<table class=\"table\"><columns><col width=\"20%\" /><col width=\"80%\" /></columns>");
        for (int k = 0; k < 40; ++k)
            lines << QStringLiteral("<trow><tcell>%1</tcell><tcell>%2</tcell></trow>").arg(k).arg(sentence.repeated(k % 3 + 1));
        lines << QStringLiteral("</table></body></document>");
        const QByteArray script = Script(lines);

        QTemporaryDir dir;
        QStringList texts;
        QList<DWORD> counts;
        for (DWORD ppi : {96u, 300u, 600u}) {
            Document doc(script);
            QVERIFY(doc.PaginateAt(ppi));
            counts << PageComp_GetPageCount(doc.Index());
            const QString pdf = dir.filePath(QStringLiteral("r%1.pdf").arg(ppi));
            QVERIFY(PrintToPdf(doc, pdf, int(ppi)));
            texts << PdfText(pdf);
        }
        QVERIFY(counts[0] > 1);
        QCOMPARE(counts[1], counts[0]);
        QCOMPARE(counts[2], counts[0]);
        // Same text line by line and page by page (pdftotext marks pages with form feeds).
        QCOMPARE(texts[1], texts[0]);
        QCOMPARE(texts[2], texts[0]);
        QVERIFY(texts[0].count(u'\f') == int(counts[0]));
    }

    void savedPages()
    {
        QTemporaryDir dir;
        Document doc(LongTable(120));
        QVERIFY(doc.PaginateAt(150));
        const int pages = int(PageComp_GetPageCount(doc.Index()));
        QVERIFY(pages >= 2);
        PAGECOMPOSER& p = doc.Params();
        const QByteArray folder = dir.path().toUtf8();
        QImage canvas(int(p.uPhysicalWidth), int(p.uPhysicalHeight), QImage::Format_RGB32);
        canvas.fill(Qt::white);
        QPainter painter(&canvas);
        p.hCanvas = &painter;
        p.bSavePagesToFiles = true;
        p.bPageFileFormat = PAGECOMP_FORMAT_PNG;
        p.lpPageSaveDir = folder.constData();
        p.bCountPages = false;

        // The last saved file is the page just drawn onto the canvas.
        auto checkLast = [&](int drawn) {
            QCOMPARE(int(PageComp_GetSavedPagesFileCount(doc.Index())), drawn);
            char name[260];
            QVERIFY(PageComp_GetSavedPagesFiles(doc.Index(), DWORD(drawn - 1), name, sizeof name));
            QImageReader reader(QString::fromUtf8(name));
            QCOMPARE(reader.format(), QByteArray("png"));
            const QImage saved = reader.read();
            QCOMPARE(saved.size(), QSize(int(p.uPhysicalWidth), int(p.uPhysicalHeight)));
            QCOMPARE(saved.convertToFormat(QImage::Format_RGB32), canvas);
        };
        int drawn = 0;
        GPageBreaks = 0;
        GOnPageBreak = [&](PAGEBREAKPARAMS* params) {
            checkLast(++drawn);
            [&] { QCOMPARE(params->bSavePagesToFiles, true); }();
            canvas.fill(Qt::white);
            return !QTest::currentTestFailed();
        };
        p.lpPageBreakProc = &PageBreak;
        QVERIFY(PageComp_Render(doc.Index(), &p));
        GOnPageBreak = nullptr;
        checkLast(pages);
        QCOMPARE(GPageBreaks, pages - 1);

        char small[8] = "xxxxxxx";
        QVERIFY(!PageComp_GetSavedPagesFiles(doc.Index(), 0, small, sizeof small));
        QCOMPARE(small[0], '\0');
        QVERIFY(!PageComp_GetSavedPagesFiles(doc.Index(), DWORD(pages), small, sizeof small));

        // A folder that does not exist: nothing saved, and the call says so.
        const QByteArray missing = dir.filePath(QStringLiteral("no/such/folder")).toUtf8();
        p.lpPageSaveDir = missing.constData();
        p.lpPageBreakProc = nullptr;
        p.uFirstPage = p.uLastPage = 1;
        QVERIFY(!PageComp_RenderRange(doc.Index(), &p));
        QCOMPARE(int(PageComp_GetSavedPagesFileCount(doc.Index())), pages);
    }

    // A filled table with the reports' rules, printed over pages and
    // rendered at 300 dpi: down a column of each page every rule the rows ask
    // for is there, and black.
    void tableRulesDrawnWhole()
    {
        QStringList lines{Opening(QStringLiteral("Linie tabeli")),
                          QStringLiteral("<table class=\"table\"><columns><col width=\"30%\" textalign=\"left\" />"
                                         "<col width=\"70%\" textalign=\"left\" /></columns>")};
        const int rows = 60;
        for (int r = 1; r <= rows; ++r)
            lines << QStringLiteral("<trow><tcell>%1</tcell><tcell>Kwota</tcell></trow>").arg(r);
        lines << QStringLiteral("</table></body></document>");
        Document doc(Script(lines));
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("tabela.pdf"));
        QVERIFY(PrintToPdf(doc, pdf, 300));
        const int pages = PdfPages(pdf);
        QVERIFY(pages >= 2);
        int rules = 0;
        for (int page = 1; page <= pages; ++page) {
            const QImage image = TestSupport::RenderedPdfPage(pdf, page, 300, dir.path());
            QVERIFY(!image.isNull());
            // Down the first column, right of its text and left of the rule
            // between the columns: each run of rows that are not white is a
            // rule, black where it is darkest.
            const int x = int(Mm(20 + 170 * 0.3 - 3, 300));
            QList<int> darkest;
            bool inRun = false;
            for (int y = 0; y < image.height(); ++y) {
                const int dark = 255 - qGray(image.pixel(x, y));
                if (dark > 4 && !inRun)
                    darkest << 0;
                inRun = dark > 4;
                if (inRun)
                    darkest.last() = std::max(darkest.last(), dark);
            }
            QVERIFY2(darkest.size() > 2, qPrintable(QString::number(page)));
            rules += int(darkest.size()) - 1; // the top of each page's part, then each row's bottom
            for (int k = 0; k < darkest.size(); ++k)
                QVERIFY2(darkest[k] > 200, qPrintable(QStringLiteral("page %1, rule %2: %3 of 255")
                                                          .arg(page)
                                                          .arg(k)
                                                          .arg(darkest[k])));
        }
        // The heading row (the first) opens each further page again.
        QCOMPARE(rules, rows + pages - 1);
    }

    void pictures()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("obraz źródłowy.png"));
        QImage red(200, 100, QImage::Format_RGB32);
        red.fill(Qt::red);
        QVERIFY(red.save(file));
        // One picture fitted into the text column and centred on the page, as
        // the picture script writes it (margins 10 mm).
        Document doc(Script({QStringLiteral("<document><head><title>Obraz</title></head><page width=\"210mm\" "
                                            "height=\"297mm\" padding-left=\"10mm\" padding-top=\"10mm\" "
                                            "padding-right=\"10mm\" padding-bottom=\"10mm\" fontface=\"Arial\" "
                                            "fontsize=\"12\"/><body>"),
                             QStringLiteral("<img scaling=\"quality\" proportions=\"fittoparent\" align=\"center\" "
                                            "valign=\"middle\" src=\"") + file + QStringLiteral("\" />"),
                             QStringLiteral("<table><columns><col width=\"50%\"/><col width=\"50%\"/></columns><trow>"
                                            "<tcell>Logo</tcell><tcell><img src=\"") + file +
                                 QStringLiteral("\"/></tcell></trow></table></body></document>")}));
        QVERIFY(doc.Built());
        QVERIFY(doc.PaginateAt(96));
        QCOMPARE(PageComp_GetPageCount(doc.Index()), 2u); // the picture takes its page
        const QRect page1 = Ink(DrawPage(doc, 96, 1), qRgb(255, 0, 0));
        const double top = 10 + (277 - 95) / 2.0;
        QVERIFY2(qAbs(page1.left() - Mm(10, 96)) <= 2 && qAbs(page1.right() + 1 - Mm(200, 96)) <= 2 &&
                     qAbs(page1.top() - Mm(top, 96)) <= 2 && qAbs(page1.bottom() + 1 - Mm(top + 95, 96)) <= 2,
                 qPrintable(QStringLiteral("%1 %2 %3 %4").arg(page1.left()).arg(page1.top()).arg(page1.right()).arg(page1.bottom())));
        // In a cell: the cell's width less its padding (1 mm each side).
        const QRect page2 = Ink(DrawPage(doc, 96, 2), qRgb(255, 0, 0));
        QVERIFY2(qAbs(page2.left() - Mm(10 + 95 + 1, 96)) <= 2 && qAbs(page2.width() - Mm(95 - 2, 96)) <= 2,
                 qPrintable(QStringLiteral("%1 %2").arg(page2.left()).arg(page2.width())));
    }

    void pageOriginOnPagedDevices_data()
    {
        QTest::addColumn<QString>("adjust");
        QTest::addColumn<double>("padding");
        QTest::addColumn<double>("left");
        QTest::newRow("padding from the sheet's edge") << QStringLiteral("off") << 20.0 << 20.0;
        QTest::newRow("padding raised to the device margin") << QStringLiteral("on") << 5.0 << 15.0;
        QTest::newRow("padding beyond the device margin") << QStringLiteral("on") << 25.0 << 25.0;
    }
    void pageOriginOnPagedDevices()
    {
        QFETCH(QString, adjust);
        QFETCH(double, padding);
        QFETCH(double, left);
        Document doc(Script({QStringLiteral("<document><head><title>T</title></head><page adjustpadding=\"%1\" "
                                            "width=\"210mm\" height=\"297mm\" padding-left=\"%2mm\" "
                                            "padding-top=\"%2mm\" fontface=\"Arial\" fontsize=\"12\"/><body>"
                                            "<p>Lewy</p></body></document>")
                                 .arg(adjust)
                                 .arg(padding)}));
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("m.pdf"));
        {
            // The writer's own margins of 15 mm put its painter's origin there.
            QPdfWriter writer(pdf);
            writer.setPageSize(QPageSize(QPageSize::A4));
            writer.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
            writer.setResolution(300);
            QPainter painter(&writer);
            doc.Params().hDevice = doc.Params().hCanvas = &painter;
            QVERIFY(PageComp_Paginate(doc.Index(), &doc.Params()));
            QVERIFY(PageComp_Render(doc.Index(), &doc.Params()));
        }
        const QString bbox = Run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("xMin=\"([\\d.]+)\" yMin=\"[\\d.]+\" xMax=\"[\\d.]+\" yMax=\"[\\d.]+\">Lewy"))
                .match(bbox);
        QVERIFY2(m.hasMatch(), qPrintable(bbox));
        QVERIFY2(qAbs(m.captured(1).toDouble() - left / 25.4 * 72) < 1.5, qPrintable(m.captured(1)));
    }

    void drawingFollowsTransformAndScale()
    {
        Document doc(Report());
        QVERIFY(doc.PaginateAt(96));
        const QRect plain = Ink(DrawPage(doc, 96));
        QVERIFY(!plain.isEmpty());
        const QSize big(int(doc.Params().uPhysicalWidth) * 2, int(doc.Params().uPhysicalHeight) * 2);
        // The preview's world transform scales the page ...
        const QRect zoomed = Ink(DrawPage(doc, 96, 1, QTransform::fromScale(2, 2), big));
        // ... and so does the object's own scale.
        PageComp_SetScale(doc.Index(), 2.0);
        const QRect scaled = Ink(DrawPage(doc, 96, 1, QTransform(), big));
        PageComp_SetScale(doc.Index(), -1); // not a scale: back to 100 %
        const QRect again = Ink(DrawPage(doc, 96));
        for (const QRect& r : {zoomed, scaled}) {
            QVERIFY2(qAbs(r.left() - 2 * plain.left()) <= 3 && qAbs(r.top() - 2 * plain.top()) <= 3 &&
                         qAbs(r.right() - 2 * plain.right()) <= 4 && qAbs(r.bottom() - 2 * plain.bottom()) <= 4,
                     qPrintable(QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height())));
        }
        QCOMPARE(again, plain);
    }

    void paragraphsBreakWithTwoLinesEachSide()
    {
        // A text column of 30 mm holds six lines of 12 pt Arial (4.87 mm each).
        const QString page = QStringLiteral("<document><head><title>T</title></head><page width=\"100mm\" "
                                            "height=\"70mm\" padding-left=\"10mm\" padding-right=\"10mm\" "
                                            "padding-top=\"20mm\" padding-bottom=\"20mm\" fontface=\"Arial\" "
                                            "fontsize=\"12\"/><body>");
        auto para = [](int from, int count) -> QString {
            QString out = QStringLiteral("<p>");
            for (int k = from; k < from + count; ++k)
                out += QStringLiteral("<text>linia%1</text>").arg(k);
            return out + QStringLiteral("</p>");
        };
        struct Case {
            QString body;
            QList<QStringList> pages;
        };
        const QList<Case> cases{
            // Three lines, then four: three of them would fit, leaving the last alone.
            {para(1, 3) + para(4, 4),
             {{QStringLiteral("linia1"), QStringLiteral("linia5")}, {QStringLiteral("linia6"), QStringLiteral("linia7")}}},
            // Five lines, then three: 1 + 2 would leave a single first line behind.
            {para(1, 5) + para(6, 3),
             {{QStringLiteral("linia1"), QStringLiteral("linia5")}, {QStringLiteral("linia6"), QStringLiteral("linia8")}}},
            // Three lines, then five: three fit, two go on.
            {para(1, 3) + para(4, 5),
             {{QStringLiteral("linia1"), QStringLiteral("linia6")}, {QStringLiteral("linia7"), QStringLiteral("linia8")}}},
            // Four, then four: two of the second stay, two go on.
            {para(1, 4) + para(5, 4),
             {{QStringLiteral("linia1"), QStringLiteral("linia6")}, {QStringLiteral("linia7"), QStringLiteral("linia8")}}},
        };
        QTemporaryDir dir;
        int n = 0;
        for (const Case& c : cases) {
            Document doc(Script({page + c.body + QStringLiteral("</body></document>")}));
            QVERIFY(doc.Built());
            const QString pdf = dir.filePath(QStringLiteral("w%1.pdf").arg(++n));
            QVERIFY(PrintToPdf(doc, pdf, 300, 0, 0, -1, QPageSize(QSizeF(100, 70), QPageSize::Millimeter)));
            QCOMPARE(PdfPages(pdf), int(c.pages.size()));
            for (int k = 0; k < c.pages.size(); ++k) {
                const QStringList got = PdfText(pdf, k + 1).split(u'\n', Qt::SkipEmptyParts);
                QStringList words;
                for (const QString& g : got)
                    if (g.startsWith(QStringLiteral("linia")))
                        words << g.trimmed();
                QVERIFY(!words.isEmpty());
                QCOMPARE((QStringList{words.constFirst(), words.constLast()}), c.pages[k]);
            }
        }
    }

    void longWordBreaksAsQtDoes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("pt");
        QTest::addColumn<int>("padding"); // left and right, of a sheet 210 mm wide
        const QString name = QStringLiteral("PowszechnaKasaOszczędnościBankuŻółwia1234");
        QTest::newRow("A4, 12 pt, pages long") << name.repeated(500) << 12 << 20;
        QTest::newRow("column of 50 mm, 8 pt") << name.repeated(200) << 8 << 80;
        QTest::newRow("40 pt") << name.repeated(80) << 40 << 20;
        // The words after the long one start on its last line.
        const QString after = QStringLiteral(" Oddział w Łodzi, ul. Żółkiewskiego 10,").repeated(8);
        QTest::newRow("between words") << QStringLiteral("Nazwa banku: ") + name.repeated(150) + after << 12 << 20;
        QTest::newRow("between words, 10 pt")
            << QStringLiteral("Nazwa banku: ") + name.repeated(151) + QStringLiteral("Spółka") + after << 10 << 30;
        QTest::newRow("between words, 14 pt") << name.repeated(120) + QStringLiteral("Sp") + after << 14 << 25;
        // Lines of some 400 letters; the last line of the word starts 261
        // letters before its end.
        QTest::newRow("3 pt") << name.repeated(305) + after.repeated(4) << 3 << 5;
        QTest::newRow("a letter a line") << name.repeated(8) << 150 << 100;
        // Too long for its layout to be kept: each page's lines set again
        // when the page is drawn.
        QTest::newRow("pages long, set again for each page") << name.repeated(2200) + after << 12 << 20;
    }

    void longWordBreaksAsQtDoes()
    {
        QFETCH(QString, text);
        QFETCH(int, pt);
        QFETCH(int, padding);
        Document doc(Script({QStringLiteral("<document><page autodimensions=\"off\" adjustpadding=\"off\" "
                                            "width=\"210mm\" height=\"297mm\" padding-left=\"%1mm\" "
                                            "padding-right=\"%1mm\" padding-top=\"20mm\" padding-bottom=\"20mm\" "
                                            "fontface=\"Arial\" fontsize=\"%2\"/><body><p>%3</p></body></document>")
                                 .arg(padding)
                                 .arg(pt)
                                 .arg(text)}));
        QVERIFY(doc.Built());
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("word.pdf"));
        QVERIFY(PrintToPdf(doc, pdf, 300));
        const int pages = PdfPages(pdf);
        QStringList lines;
        for (const QString& page : PdfText(pdf).split(u'\f', Qt::SkipEmptyParts)) {
            QStringList own = page.split(u'\n', Qt::SkipEmptyParts);
            own.replaceInStrings(QRegularExpression(QStringLiteral("\\s")), QString());
            own.removeAll(QString());
            QVERIFY(!own.isEmpty()); // no page left empty
            lines << own;
        }
        const QStringList expected = QtLines(text, pt, 210 - 2 * padding);
        QVERIFY(expected.size() > 20);
        QVERIFY(pages > 1 || expected.size() < 50);
        QCOMPARE(lines, expected);
        QCOMPARE(lines.join(QString()), QString(text).remove(u' '));

        // Each page drawn on its own, last first, as the preview may ask for
        // them: the same as that page of the whole print.
        const QStringList printed = PdfText(pdf).split(u'\f');
        for (int page = pages; page >= 1; page -= std::max(1, pages / 4)) {
            const QString single = dir.filePath(QStringLiteral("page%1.pdf").arg(page));
            QVERIFY(PrintToPdf(doc, single, 300, DWORD(page), DWORD(page)));
            QCOMPARE(PdfPages(single), 1);
            QCOMPARE(PdfText(single).split(u'\f').constFirst(), printed[page - 1]);
        }
    }

    void loaderFailures_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("message");
        QTest::newRow("entry missing") << QStringLiteral("libpagecomposer_noentry.so")
                                       << QStringLiteral("Cannot initialize libpagecomposer.so.");
        QTest::newRow("no file") << QStringLiteral("/nonexistent/libpagecomposer.so")
                                 << QStringLiteral("Cannot initialize libpagecomposer.so");
        QTest::newRow("not a library") << TestSupport::SourceDir() + QStringLiteral("/CMakeLists.txt")
                                       << QStringLiteral("Cannot initialize libpagecomposer.so");
    }
    void loaderFailures()
    {
        QFETCH(QString, path);
        QFETCH(QString, message);
        QString raised;
        try {
            InitPageComposer(path.toUtf8());
        } catch (const Exception& e) {
            raised = e.Message();
        }
        QCOMPARE(raised, message);
        QVERIFY(!PageComposerLib);
        QVERIFY(!PageComp_CreateObject && !PageComp_LoadXML && !PageComp_FindPropertyIndex);
        // The broken copy was released again.
        const QString broken = QCoreApplication::applicationDirPath() + QStringLiteral("/libpagecomposer_noentry.so");
        QVERIFY(QFile::exists(broken));
        QVERIFY(!::dlopen(broken.toUtf8().constData(), RTLD_NOW | RTLD_NOLOAD));

        InitPageComposer(LibraryPath().toUtf8());
        QVERIFY(PageComposerLib && PageComp_FindPropertyIndex);
    }

    void hostileScripts_data()
    {
        QTest::addColumn<QByteArray>("script");
        QTest::addColumn<bool>("readable");
        const QString open = Opening(QStringLiteral("T"));
        auto doc = [&](const QString& body) { return Script({open, body, QStringLiteral("</body></document>")}); };
        QTest::newRow("unclosed element") << QByteArray("<document><body><p>Tekst</body></document>") << false;
        QTest::newRow("truncated") << Report().left(Report().size() / 2) << false;
        QTest::newRow("unknown entity") << doc(QStringLiteral("<p>&nbsp;&foo;</p>")) << false;
        QTest::newRow("entity bomb") << QByteArray("<?xml version=\"1.0\"?><!DOCTYPE document [<!ENTITY a \"aaaaaaaaaa\">"
                                                   "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
                                                   "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">]>"
                                                   "<document><body><p>&c;&c;&c;</p></body></document>")
                                     << false;
        QTest::newRow("deep nesting") << doc(QStringLiteral("<p>").repeated(5000) + QStringLiteral("x") +
                                             QStringLiteral("</p>").repeated(5000))
                                      << false;
        QTest::newRow("binary") << QByteArray("\x00\xff\xfe<doc\x01>", 8) << false;
        QTest::newRow("empty") << QByteArray() << false;
        QTest::newRow("other root") << QByteArray("<html><body><p>x</p></body></html>") << false;
        QTest::newRow("bad utf-8") << QByteArray("<document><body><p>\xc3\x28 \xff</p></body></document>") << false;
        QTest::newRow("huge numbers")
            << Script({QStringLiteral("<document><head><title>T</title></head><page width=\"1e308mm\" "
                                      "height=\"99999999999999999999mm\" padding-left=\"1e300mm\" interln=\"1e9%\" "
                                      "fontsize=\"1e300\"/><body><p fontsize=\"99999999pt\">Duży tekst</p>"
                                      "<table cellpadding=\"1e200mm\" border-top=\"1e9mm\"><columns>"
                                      "<col width=\"1e308%\"/><col width=\"-5%\"/></columns>"
                                      "<trow><tcell>a</tcell><tcell>b</tcell></trow></table>"
                                      "<text position=\"absolute\" left=\"-1e300mm\" top=\"1e300mm\">x</text>"
                                      "</body></document>")})
            << true;
        QTest::newRow("zero and negative sizes")
            << Script({QStringLiteral("<document><head><title>T</title></head><page width=\"0mm\" height=\"-5mm\" "
                                      "padding-left=\"-3mm\" padding-top=\"400mm\" interln=\"-100%\" fontsize=\"0\"/>"
                                      "<body><p fontsize=\"-4pt\" margin-top=\"-3ln\">Tekst</p><table cellpadding=\"-2mm\">"
                                      "<columns><col width=\"0%\"/></columns><trow><tcell>a</tcell></trow></table>"
                                      "</body></document>")})
            << true;
        QTest::newRow("table without columns")
            << doc(QStringLiteral("<table class=\"table\"><trow><tcell>a</tcell><tcell>b</tcell><tcell>c</tcell>"
                                  "</trow><trow><tcell>d</tcell></trow></table><table><columns/></table>"))
            << true;
        QTest::newRow("missing picture")
            << doc(QStringLiteral("<img scaling=\"quality\" proportions=\"fittoparent\" align=\"center\" "
                                  "valign=\"middle\" src=\"/nonexistent/obraz.png\" /><p>Po obrazie</p>"))
            << true;
        QTest::newRow("row taller than a page")
            << doc(QStringLiteral("<table><trow><tcell>") + QStringLiteral("Bardzo długa komórka tabeli. ").repeated(3000) +
                   QStringLiteral("</tcell><tcell>krótka</tcell></trow></table>"))
            << true;
        QTest::newRow("one endless word") << doc(QStringLiteral("<p>") + QString(20000, u'W') + QStringLiteral("</p>"))
                                          << true;
        QTest::newRow("unknown elements and attributes")
            << doc(QStringLiteral("<div foo=\"bar\"><p textalign=\"sideways\" fontcolor=\"red\">x</p><blink>y</blink>"
                                  "</div><textfield filltype=\"nothing\"/><textfield filltype=\"datetime\"/>"))
            << true;
        QTest::newRow("no body") << QByteArray("<document><head><title>T</title></head></document>") << true;
    }
    void hostileScripts()
    {
        QFETCH(QByteArray, script);
        QFETCH(bool, readable);
        Document doc(script);
        QCOMPARE(doc.Built(), readable);
        if (!readable) {
            QVERIFY(!doc.PaginateAt(96));
            QCOMPARE(PageComp_GetPageCount(doc.Index()), 0u);
            return;
        }
        QVERIFY(doc.PaginateAt(96));
        const DWORD pages = PageComp_GetPageCount(doc.Index());
        QVERIFY(pages >= 1 && pages < 1000);
        QImage canvas(200, 280, QImage::Format_RGB32);
        QPainter painter(&canvas);
        doc.Params().hCanvas = &painter;
        doc.Params().lpPageBreakProc = nullptr;
        doc.Params().uFirstPage = 1;
        doc.Params().uLastPage = 1;
        QVERIFY(PageComp_RenderRange(doc.Index(), &doc.Params()));
    }

    void nullAndUnknownArguments()
    {
        PAGECOMPOSER p{};
        QVERIFY(!PageComp_LoadXML(999999, &p));
        QVERIFY(!PageComp_Paginate(999999, &p));
        QCOMPARE(PageComp_FreeObject(999999), 0u);
        const DWORD index = PageComp_CreateObject();
        QVERIFY(index != 0);
        p.nXMLBufferSize = 100; // no buffer behind the size
        QVERIFY(!PageComp_LoadXML(index, &p));
        QVERIFY(!PageComp_LoadXML(index, nullptr));
        QVERIFY(!PageComp_BuildTree(index, &p));
        QVERIFY(!PageComp_Render(index, &p));
        QVERIFY(!PageComp_GetDocTitle(index, nullptr, 10));
        QCOMPARE(PageComp_FreeObject(index), 1u);
        QCOMPARE(PageComp_FreeObject(index), 0u);
    }

    void titleAndTree()
    {
        Document doc(Script({QStringLiteral("<document><head><title>A &amp; B &#x141;ódź &#128512;</title></head>"
                                            "<page width=\"210mm\" fontface=\"Arial\"/><body><p class=\"h1\">"
                                            "Zażółć</p></body></document>")}));
        QVERIFY(doc.Built());
        bool whole = false;
        QCOMPARE(Title(doc.Index(), 256, &whole), QStringLiteral("A & B Łódź \U0001F600"));
        QVERIFY(whole);
        // Cut short, but never inside a character or past the buffer.
        QCOMPARE(Title(doc.Index(), 13, &whole), QStringLiteral("A & B Łódź "));
        QVERIFY(!whole);
        QCOMPARE(Title(doc.Index(), 4), QStringLiteral("A &"));

        const DWORD r = doc.Index();
        QCOMPARE(PageComp_GetChildNodeCount(r, 0), 1u);
        const DWORD root = PageComp_GetChildNodes(r, 0, 0);
        QCOMPARE(PageComp_GetNodeType(r, root), DWORD(PAGECOMP_NODE_DOCUMENT));
        QCOMPARE(PageComp_GetChildNodeCount(r, root), 3u);
        QList<DWORD> types;
        for (int k = 0; k < 3; ++k)
            types << PageComp_GetNodeType(r, PageComp_GetChildNodes(r, root, k));
        QCOMPARE(types, (QList<DWORD>{PAGECOMP_NODE_HEAD, PAGECOMP_NODE_PAGE, PAGECOMP_NODE_BODY}));
        QCOMPARE(PageComp_GetChildNodes(r, root, 3), 0u);
        QCOMPARE(PageComp_GetChildNodes(r, root, -1), 0u);

        const DWORD page = PageComp_GetChildNodes(r, root, 1);
        QCOMPARE(PageComp_GetPropertyCount(r, page), 2u);
        QCOMPARE(PageComp_FindPropertyIndex(r, page, "fontface"), 1);
        QCOMPARE(PageComp_FindPropertyIndex(r, page, "height"), -1);
        char buffer[16];
        PageComp_GetPropertyName(r, page, 0, buffer, sizeof buffer);
        QCOMPARE(QByteArray(buffer), QByteArray("width"));
        PageComp_GetPropertyValue(r, page, 1, buffer, sizeof buffer);
        QCOMPARE(QByteArray(buffer), QByteArray("Arial"));
        PageComp_GetPropertyValue(r, page, 7, buffer, sizeof buffer);
        QCOMPARE(QByteArray(buffer), QByteArray());

        // Character data of the paragraph, cut at a whole UTF-8 character.
        const DWORD body = PageComp_GetChildNodes(r, root, 2);
        const DWORD p = PageComp_GetChildNodes(r, body, 0);
        const DWORD text = PageComp_GetChildNodes(r, p, 0);
        QCOMPARE(PageComp_GetNodeType(r, text), DWORD(PAGECOMP_NODE_CHARDATA));
        char cut[6] = "?????";
        PageComp_GetPropertyValue(r, text, 0, cut, 5); // "Zażółć": Z a ż(2) ó(2)
        QCOMPARE(QByteArray(cut), QByteArray("Za\xc5\xbc"));
        QCOMPARE(cut[5], '\0');

        // Mixed content: character data around an element, a character
        // reference and a comment inside one run, the element's own text.
        Document mixed(Script({QStringLiteral("<document><body><p class=\"a\" x=\"1\">Ala &amp; <!-- c -->"
                                              "kot<text fontbold=\"on\">ma</text> psa<i/></p><p>dwa</p></body>"
                                              "</document>")}));
        QVERIFY(mixed.Built());
        const DWORD m = mixed.Index();
        auto child = [m](DWORD node, int k) { return PageComp_GetChildNodes(m, node, k); };
        auto value = [m](DWORD node, int k) {
            char out[32];
            PageComp_GetPropertyValue(m, node, k, out, sizeof out);
            return QByteArray(out);
        };
        const DWORD mbody = child(child(0, 0), 0);
        QCOMPARE(PageComp_GetChildNodeCount(m, mbody), 2u);
        const DWORD mp = child(mbody, 0);
        QCOMPARE(PageComp_GetChildNodeCount(m, mp), 4u);
        QCOMPARE((QList<DWORD>{PageComp_GetNodeType(m, child(mp, 0)), PageComp_GetNodeType(m, child(mp, 1)),
                               PageComp_GetNodeType(m, child(mp, 2)), PageComp_GetNodeType(m, child(mp, 3))}),
                 (QList<DWORD>{PAGECOMP_NODE_CHARDATA, PAGECOMP_NODE_TEXT, PAGECOMP_NODE_CHARDATA,
                               PAGECOMP_NODE_OTHER}));
        QCOMPARE(value(child(mp, 0), 0), QByteArray("Ala & kot"));
        QCOMPARE(value(child(child(mp, 1), 0), 0), QByteArray("ma"));
        QCOMPARE(value(child(mp, 1), 0), QByteArray("on"));
        QCOMPARE(value(child(mp, 2), 0), QByteArray(" psa"));
        QCOMPARE(PageComp_GetChildNodeCount(m, child(mp, 3)), 0u);
        QCOMPARE(PageComp_GetPropertyCount(m, mp), 2u);
        QCOMPARE(value(mp, 1), QByteArray("1"));
        QCOMPARE(value(child(child(mbody, 1), 0), 0), QByteArray("dwa"));

        QCOMPARE(PageComp_Reset(r), 1u);
        QCOMPARE(PageComp_GetChildNodeCount(r, 0), 0u);
        QCOMPARE(Title(r), QString());
    }

    void keyedTransform()
    {
        QByteArray data("Pentara Zadozoz: dane do przekształcenia, dłuższe niż jeden blok klucza.");
        QByteArray a(data.size(), 0), b(data.size(), 0), back(data.size(), 0);
        auto bytes = [](QByteArray& x) { return reinterpret_cast<BYTE*>(x.data()); };
        const auto in = reinterpret_cast<const BYTE*>(data.constData());
        PageComp_SetKey(reinterpret_cast<const BYTE*>("klucz"), 5);
        QCOMPARE(PageComp_Encode(in, bytes(a), DWORD(data.size())), DWORD(data.size()));
        QVERIFY(a != data);
        PageComp_Decode(bytes(a), bytes(back), DWORD(a.size()));
        QCOMPARE(back, data);
        PageComp_SetKey(reinterpret_cast<const BYTE*>("inny"), 4);
        PageComp_Encode(in, bytes(b), DWORD(data.size()));
        QVERIFY(b != a);
        // In place.
        QByteArray inPlace = data;
        PageComp_Encode(bytes(inPlace), bytes(inPlace), DWORD(inPlace.size()));
        QCOMPARE(inPlace, b);
        PageComp_Decode(bytes(inPlace), bytes(inPlace), DWORD(inPlace.size()));
        QCOMPARE(inPlace, data);
        QCOMPARE(PageComp_Encode(nullptr, bytes(a), 4), 0u);
    }
};

PZ_TEST_MAIN(TestPageComposer)
#include "tst_PageComposer.moc"
