// How fast the suite is against what a Qt developer has without it, side by
// side in one run:
// - the document renderer (libpagecomposer) against QTextDocument, each
//   laying out and drawing the same content: acctverify's report on one page
//   at 96 ppi onto an image (as the preview does) and at 600 ppi into a PDF
//   writer (as printing does), and a table of 50 pages; and the heap that
//   each holds once it has laid out a table of 1000 pages;
// - the start-up of each program of the suite, from starting its process to
//   the first paint of its main window, against a dialog with the controls
//   and text of a calculator's window that registers the same way
//   (pz_bench_peer), started in turn with it, with the peak resident memory
//   of both; the moments the window can be found through the window
//   registry and the process has ended after its close are counters.
// The summary prints every pair's ratio, the suite's time over its peer's.
#include "frame/Calcs.h"
#include "frame/Charmap.h"
#include "platform/Application.h"
#include "platform/WinWindows.h"
#include "print/PageComposer.h"
#include "tests/support/ClosedPort.h"
#include "verify/acctverify/CalcDocPreprocessor.h"

#include <benchmark/benchmark.h>

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <QXmlStreamReader>

#include <fcntl.h>
#include <malloc.h>
#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

QString SuiteDir()
{
    const QByteArray dir = qgetenv("PZ_SUITE_DIR");
    return dir.isEmpty() ? QStringLiteral(PZ_BENCH_SUITE_DIR) : QString::fromLocal8Bit(dir);
}

// ------------------------------------------------------------------ content

// acctverify's report of a valid number that the registry knew, as the
// window prints it.
QByteArray ReportScript()
{
    Nrb::TNrbInfo info;
    info.Number = QStringLiteral("12102055580000123456789012");
    info.Valid = true;
    info.Lookup.Answered = info.Lookup.Found = true;
    info.Lookup.Owner = QStringLiteral("Powszechna Kasa Oszczędności Bank Polski Spółka Akcyjna");
    info.Lookup.Unit = QStringLiteral("PKO BP S.A. Oddział 1 w Łodzi, ul. Żółkiewskiego 10");
    TNrbScript script;
    script.FNrbInfo = &info;
    script.SetTitle(QStringLiteral("Weryfikacja numeru rachunku bankowego"));
    QByteArrayList lines;
    script.Make(lines);
    return lines.join("\r\n") + "\r\n";
}

// A table of two columns in the report's page set-up that fills 50 pages,
// with a header and the page number on every page. Its first row is the
// heading, bold, which the renderer sets again at the top of every page the
// table continues on.
constexpr int TablePages = 50;
QByteArray TableScript(int rows)
{
    QByteArrayList lines = ReportScript().split('\n');
    // Keep the opening up to <body>, then the table instead of the report.
    QByteArray opening;
    for (const QByteArray& line : lines) {
        opening += line + '\n';
        if (line.contains("<body>"))
            break;
    }
    QByteArray script = opening;
    script += "<text position=\"absolute\" left=\"0mm\" top=\"10mm\" textalign=\"center\">"
              "Zestawienie sprawdzonych rachunk\xC3\xB3w</text>\r\n"
              "<textfield position=\"absolute\" filltype=\"pagenum\" left=\"0mm\" top=\"-10mm\" "
              "textalign=\"right\" />\r\n"
              "<p class=\"h1\">Zestawienie</p>\r\n"
              "<table class=\"table\"><columns><col width=\"30%\" textalign=\"left\" />"
              "<col width=\"70%\" textalign=\"right\" /></columns>\r\n"
              "<trow><tcell fontbold=\"on\">Rachunek</tcell><tcell fontbold=\"on\">Kwota</tcell></trow>\r\n";
    for (int r = 1; r <= rows; ++r)
        script += QStringLiteral("<trow><tcell>Wiersz %1</tcell><tcell>Kwota %2,00 zł</tcell></trow>\r\n")
                      .arg(r)
                      .arg(r * 7)
                      .toUtf8();
    script += "</table></body></document>\r\n";
    return script;
}

// The same content as HTML for QTextDocument: the script's paragraphs,
// classes and tables written as their nearest HTML and CSS. Positioned
// page-frame texts are left out; the peer draws them on each page itself.
struct THtmlDocument {
    QString Html;
    double PaddingMm = 20;
    // The pages the renderer sets the script on; the peer must set the HTML
    // on as many, or the two did different work.
    int Pages = 0;
};

DWORD ComposedObject(const QByteArray& script, DWORD ppi);

QString CssLength(const QString& value, double fontPt)
{
    if (value.endsWith(u"ln"))
        return QString::number(value.chopped(2).toDouble() * fontPt * 1.15, 'f', 2) + u"pt";
    if (value.endsWith(u"mm") || value.endsWith(u"pt") || value.endsWith(u"%"))
        return value;
    return value + u"pt";
}

// A length of the script in pixels at 96 ppi, as HTML takes it.
double Px96(const QString& value)
{
    if (value.endsWith(u"mm"))
        return value.chopped(2).toDouble() * 96 / 25.4;
    if (value.endsWith(u"pt"))
        return value.chopped(2).toDouble() * 96 / 72;
    return value.toDouble();
}

QString Css(const QHash<QString, QString>& attributes, double fontPt)
{
    QString css;
    for (auto it = attributes.begin(); it != attributes.end(); ++it) {
        const QString& v = it.value();
        if (it.key() == u"fontsize")
            css += u"font-size:" + CssLength(v, fontPt) + u';';
        else if (it.key() == u"fontbold")
            css += v == u"on" ? u"font-weight:bold;" : u"font-weight:normal;";
        else if (it.key() == u"fontface")
            css += u"font-family:'" + v + u"';";
        else if (it.key() == u"margin-top" || it.key() == u"margin-bottom")
            css += it.key() + u':' + CssLength(v, fontPt) + u';';
        else if (it.key() == u"textalign")
            css += u"text-align:" + v + u';';
    }
    return css;
}

THtmlDocument HtmlOf(const QByteArray& script)
{
    THtmlDocument out;
    QHash<QString, QHash<QString, QString>> classes;
    QXmlStreamReader xml(script);
    QString html;
    QString bodyCss;
    QStringList colAligns, colWidths;
    int cell = 0;
    int textRuns = 0;
    bool inTitle = false;
    auto attributesOf = [&](const QXmlStreamAttributes& list) {
        QHash<QString, QString> own;
        for (const QString& name : list.value(QStringLiteral("class")).toString().split(u' ', Qt::SkipEmptyParts))
            own.insert(classes.value(name));
        for (const QXmlStreamAttribute& a : list)
            if (a.name() != u"class")
                own.insert(a.name().toString(), a.value().toString());
        return own;
    };
    int skipDepth = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        const QStringView name = xml.name();
        if (xml.isStartElement()) {
            if (skipDepth) {
                ++skipDepth;
                continue;
            }
            const QHash<QString, QString> a = attributesOf(xml.attributes());
            if (name == u"title") {
                inTitle = true;
            } else if (name == u"class") {
                QHash<QString, QString> own;
                for (const QXmlStreamAttribute& attr : xml.attributes())
                    own.insert(attr.name().toString(), attr.value().toString());
                classes.insert(own.value(QStringLiteral("name")), own);
            } else if (name == u"page") {
                out.PaddingMm = a.value(QStringLiteral("padding-top"), QStringLiteral("20mm")).chopped(2).toDouble();
                bodyCss = Css(a, 12);
            } else if ((name == u"text" || name == u"textfield") &&
                       a.value(QStringLiteral("position")) == u"absolute") {
                skipDepth = 1;
            } else if (name == u"p") {
                html += u"<p style=\"margin:0;" + Css(a, 12) + u"\">";
                textRuns = 0;
            } else if (name == u"text") {
                if (textRuns++)
                    html += u"<br>";
            } else if (name == u"table") {
                html += u"<table width=\"100%\" cellspacing=\"0\" cellpadding=\"" +
                        QString::number(Px96(a.value(QStringLiteral("cellpadding"), QStringLiteral("0mm"))), 'f', 2) +
                        u"\" border=\"" +
                        QString::number(Px96(a.value(QStringLiteral("border-top"), QStringLiteral("0mm"))), 'f', 2) +
                        u"\" style=\"border-collapse:collapse;border-style:solid;" + Css(a, 12) + u"\">";
                colAligns.clear();
                colWidths.clear();
            } else if (name == u"col") {
                colAligns << a.value(QStringLiteral("textalign"), QStringLiteral("left"));
                colWidths << a.value(QStringLiteral("width"));
            } else if (name == u"trow") {
                html += u"<tr>";
                cell = 0;
            } else if (name == u"tcell") {
                html += u"<td width=\"" + colWidths.value(cell) + u"\" align=\"" + colAligns.value(cell) +
                        u"\" style=\"" + Css(a, 12) + u"\">";
                ++cell;
            }
        } else if (xml.isEndElement()) {
            if (skipDepth) {
                --skipDepth;
                continue;
            }
            if (name == u"title")
                inTitle = false;
            else if (name == u"p")
                html += u"</p>";
            else if (name == u"table")
                html += u"</table>";
            else if (name == u"trow")
                html += u"</tr>";
            else if (name == u"tcell")
                html += u"</td>";
        } else if (xml.isCharacters() && !inTitle && !skipDepth && !xml.isWhitespace()) {
            html += xml.text().toString().toHtmlEscaped();
        }
    }
    out.Html = u"<html><body style=\"" + bodyCss + u"\">" + html + u"</body></html>";
    const DWORD index = ComposedObject(script, 96);
    if (!index)
        qFatal("the renderer refused the script");
    out.Pages = int(PageComp_GetPageCount(index));
    PageComp_FreeObject(index);
    return out;
}

// ------------------------------------------------------------------ renderer

QPageSize A4() { return QPageSize(QPageSize::A4); }

// Page breaks of the suite's printing: the next page of the PDF writer.
QPdfWriter* GWriter = nullptr;
bool NextPdfPage(PAGEBREAKPARAMS* params)
{
    GWriter->newPage();
    (void)params;
    return true;
}

// A render object with `script` parsed, built and laid out for A4 at `ppi`;
// 0 when the renderer refused the script.
DWORD ComposedObject(const QByteArray& script, DWORD ppi)
{
    const DWORD index = PageComp_CreateObject();
    PAGECOMPOSER p{};
    p.lpXMLBuffer = script.constData();
    p.nXMLBufferSize = DWORD(script.size());
    p.uResolution = ppi;
    p.uPhysicalWidth = DWORD(210 / 25.4 * ppi);
    p.uPhysicalHeight = DWORD(297 / 25.4 * ppi);
    p.bCountPages = true;
    if (PageComp_LoadXML(index, &p) && PageComp_BuildTree(index, &p) && PageComp_Paginate(index, &p))
        return index;
    PageComp_FreeObject(index);
    return 0;
}

// The pages of a table of `rows` rows in the renderer at 96 ppi.
int ComposedTablePages(int rows)
{
    const DWORD index = ComposedObject(TableScript(rows), 96);
    if (!index)
        qFatal("the renderer refused the table");
    const int pages = int(PageComp_GetPageCount(index));
    PageComp_FreeObject(index);
    return pages;
}

// The most rows, in steps of 10, that the renderer sets on `pages` pages at
// 96 ppi, searched from `guess` rows with about `perPage` rows a page: rows
// that fit (`lo`) and rows that do not (`hi`) are found first, then halved.
int RowsForPages(int pages, int guess, double perPage)
{
    auto tens = [](double r) { return std::max(10, int(std::ceil(r / 10)) * 10); };
    int lo = 0, hi = 0;
    int r = tens(guess);
    while (!lo || !hi) {
        const int got = ComposedTablePages(r);
        const int step = tens((std::abs(pages - got) + 1) * perPage);
        if (got <= pages) {
            lo = r;
            if (!hi)
                r += step;
        } else {
            hi = r;
            if (r == 10)
                return 10; // not even ten rows fit
            if (!lo)
                r = std::max(10, r - step);
        }
    }
    while (hi - lo > 10) {
        const int mid = (lo + hi) / 20 * 10;
        (ComposedTablePages(mid) <= pages ? lo : hi) = mid;
    }
    return lo;
}

// One render object: parse, build, lay out at `ppi` and draw `pages` pages
// onto a white image of A4 at that resolution, one page after another.
void ComposeOntoImage(const QByteArray& script, DWORD ppi, DWORD pages)
{
    const DWORD index = PageComp_CreateObject();
    PAGECOMPOSER p{};
    p.lpXMLBuffer = script.constData();
    p.nXMLBufferSize = DWORD(script.size());
    if (!PageComp_LoadXML(index, &p) || !PageComp_BuildTree(index, &p))
        qFatal("the renderer refused the script");
    p.uResolution = ppi;
    p.uPhysicalWidth = DWORD(210 / 25.4 * ppi);
    p.uPhysicalHeight = DWORD(297 / 25.4 * ppi);
    p.bCountPages = true;
    if (!PageComp_Paginate(index, &p) || PageComp_GetPageCount(index) != pages)
        qFatal("the renderer laid out %u pages, not %u", unsigned(PageComp_GetPageCount(index)), unsigned(pages));
    QImage image(int(p.uPhysicalWidth), int(p.uPhysicalHeight), QImage::Format_RGB32);
    for (DWORD page = 1; page <= pages; ++page) {
        image.fill(Qt::white);
        QPainter painter(&image);
        p.hCanvas = &painter;
        p.uFirstPage = p.uLastPage = page;
        p.bCountPages = false;
        PageComp_RenderRange(index, &p);
    }
    benchmark::DoNotOptimize(image.constBits());
    PageComp_FreeObject(index);
}

// The same as printing does it: the PDF writer's painter as device and
// canvas, a new page at each page break.
void ComposeIntoPdf(const QByteArray& script, int ppi, DWORD pages)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setPageSize(A4());
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setResolution(ppi);
    QPainter painter(&writer);
    const DWORD index = PageComp_CreateObject();
    PAGECOMPOSER p{};
    p.lpXMLBuffer = script.constData();
    p.nXMLBufferSize = DWORD(script.size());
    if (!PageComp_LoadXML(index, &p) || !PageComp_BuildTree(index, &p))
        qFatal("the renderer refused the script");
    p.hDevice = &painter;
    p.hCanvas = &painter;
    p.bCountPages = true;
    if (!PageComp_Paginate(index, &p) || PageComp_GetPageCount(index) != pages)
        qFatal("the renderer laid out %u pages, not %u", unsigned(PageComp_GetPageCount(index)), unsigned(pages));
    GWriter = &writer;
    p.lpPageBreakProc = &NextPdfPage;
    p.bCountPages = false;
    PageComp_RenderRange(index, &p);
    PageComp_FreeObject(index);
    painter.end();
    benchmark::DoNotOptimize(buffer.data().constData());
}

// Sets the HTML and lays it out in pages of the paint device, as
// QTextDocument::print lays out for a printer; the number of pages, which
// must be the renderer's for the same script.
int LayOutDocument(QTextDocument& doc, const THtmlDocument& html, QPaintDevice& device)
{
    doc.documentLayout()->setPaintDevice(&device);
    doc.setDefaultFont(QFont(QStringLiteral("Arial"), 12));
    doc.setHtml(html.Html);
    // The renderer's tables start every further page with their first row
    // (their heading) again; QTextDocument does so for its header rows.
    for (QTextFrame* frame : doc.rootFrame()->childFrames())
        if (auto* table = qobject_cast<QTextTable*>(frame); table && table->rows() > 1) {
            QTextTableFormat format = table->format();
            format.setHeaderRowCount(1);
            table->setFormat(format);
        }
    // The layout scales the document's lengths (margins, padding, widths)
    // from 96 ppi to the device's resolution itself; the page is in device
    // pixels.
    doc.setDocumentMargin(html.PaddingMm / 25.4 * 96);
    doc.setPageSize(QSizeF(device.width(), device.height()));
    const int pages = doc.pageCount();
    if (pages != html.Pages)
        qFatal("QTextDocument laid out %d pages, the renderer %d", pages, html.Pages);
    return pages;
}

// QTextDocument: HTML set, paginated for the paint device, and each page's
// part drawn as QTextDocument::print does; with `frame`, the header and the
// page number drawn on every page.
void DocumentPages(const THtmlDocument& html, QPaintDevice& device, QPainter& painter, bool frame,
                   const std::function<void()>& newPage)
{
    QTextDocument doc;
    const int pages = LayOutDocument(doc, html, device);
    const double ppi = device.logicalDpiY();
    const QSizeF page(device.width(), device.height());
    QFont frameFont(QStringLiteral("Arial"), 12);
    for (int i = 0; i < pages; ++i) {
        if (i)
            newPage();
        painter.save();
        painter.translate(0, -i * page.height());
        doc.drawContents(&painter, QRectF(0, i * page.height(), page.width(), page.height()));
        painter.restore();
        if (frame) {
            painter.setFont(QFont(frameFont, &device));
            const double margin = html.PaddingMm / 25.4 * ppi;
            const QRectF column(margin, 0, page.width() - 2 * margin, page.height());
            painter.drawText(column.adjusted(0, 10 / 25.4 * ppi, 0, 0), Qt::AlignHCenter | Qt::AlignTop,
                             QStringLiteral("Zestawienie sprawdzonych rachunków"));
            painter.drawText(column.adjusted(0, 0, 0, -10 / 25.4 * ppi), Qt::AlignRight | Qt::AlignBottom,
                             QString::number(i + 1));
        }
    }
}

// A white sheet of A4 at `ppi`.
QImage A4Image(int ppi)
{
    QImage image(int(210 / 25.4 * ppi), int(297 / 25.4 * ppi), QImage::Format_RGB32);
    image.setDotsPerMeterX(qRound(ppi / 0.0254));
    image.setDotsPerMeterY(qRound(ppi / 0.0254));
    image.fill(Qt::white);
    return image;
}

void DocumentOntoImage(const THtmlDocument& html, int ppi, bool frame)
{
    QImage image = A4Image(ppi);
    QPainter painter(&image);
    DocumentPages(html, image, painter, frame, [&] { image.fill(Qt::white); });
    painter.end();
    benchmark::DoNotOptimize(image.constBits());
}

void DocumentIntoPdf(const THtmlDocument& html, int ppi, bool frame)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setPageSize(A4());
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setResolution(ppi);
    QPainter painter(&writer);
    DocumentPages(html, writer, painter, frame, [&] { writer.newPage(); });
    painter.end();
    benchmark::DoNotOptimize(buffer.data().constData());
}

constexpr int RendererRuns = 5;
QByteArray GReport, GTable;
THtmlDocument GReportHtml, GTableHtml;

void BM_Report96_Suite(benchmark::State& state)
{
    for (auto _ : state)
        ComposeOntoImage(GReport, 96, 1);
}
void BM_Report96_QTextDocument(benchmark::State& state)
{
    for (auto _ : state)
        DocumentOntoImage(GReportHtml, 96, false);
}
void BM_Report600_Suite(benchmark::State& state)
{
    for (auto _ : state)
        ComposeIntoPdf(GReport, 600, 1);
}
void BM_Report600_QTextDocument(benchmark::State& state)
{
    for (auto _ : state)
        DocumentIntoPdf(GReportHtml, 600, false);
}
void BM_Table50_Suite(benchmark::State& state)
{
    for (auto _ : state)
        ComposeOntoImage(GTable, 96, TablePages);
}
void BM_Table50_QTextDocument(benchmark::State& state)
{
    for (auto _ : state)
        DocumentOntoImage(GTableHtml, 96, true);
}

// A bank name of `state.range(0)` kB without a blank, as the registry could
// answer it, on its own in the report's page set-up: laid out at 96 ppi and
// its first page drawn, as the preview shows it. Run at several lengths and
// fitted to a straight line: a small RMS shows that the time grows in
// proportion to the name's length.
QByteArray LongNameScript(int kB)
{
    const QByteArray chunk = QStringLiteral("PowszechnaKasaOszczędnościBankPolski").toUtf8();
    const QByteArray name = chunk.repeated(int(kB * 1000 / chunk.size()));
    QByteArray script;
    for (const QByteArray& line : ReportScript().split('\n')) {
        script += line + '\n';
        if (line.contains("<body>"))
            break;
    }
    return script + "<p>" + name + "</p></body></document>\r\n";
}

void BM_LongName_Suite(benchmark::State& state)
{
    const QByteArray script = LongNameScript(int(state.range(0)));
    for (auto _ : state) {
        const DWORD index = ComposedObject(script, 96);
        if (!index)
            qFatal("the renderer refused the long name");
        PAGECOMPOSER p{};
        p.uResolution = 96;
        p.uPhysicalWidth = DWORD(210 / 25.4 * 96);
        p.uPhysicalHeight = DWORD(297 / 25.4 * 96);
        QImage image = A4Image(96);
        QPainter painter(&image);
        p.hCanvas = &painter;
        p.uFirstPage = p.uLastPage = 1;
        PageComp_RenderRange(index, &p);
        painter.end();
        state.counters["pages"] = double(PageComp_GetPageCount(index));
        PageComp_FreeObject(index);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.SetComplexityN(state.range(0));
}

// The same name printed whole: laid out for a printer of 600 ppi and every
// page drawn into its PDF writer, as printing all pages does. The time grows
// in proportion to the pages, as in the preview.
void BM_LongNamePrint_Suite(benchmark::State& state)
{
    const QByteArray script = LongNameScript(int(state.range(0)));
    const DWORD index = ComposedObject(script, 96);
    if (!index)
        qFatal("the renderer refused the long name");
    const DWORD pages = PageComp_GetPageCount(index);
    PageComp_FreeObject(index);
    for (auto _ : state)
        ComposeIntoPdf(script, 600, pages);
    state.counters["pages"] = double(pages);
    state.SetComplexityN(state.range(0));
}

// The heap held after laying out the table of 1000 pages: the bytes in use
// in glibc's heap (every arena's chunks in use and the blocks mapped on
// their own) while the laid-out document is alive, less those in use before
// it was made. Free memory is trimmed first; it does not count either way.
constexpr int MemoryPages = 1000;
constexpr int MemoryRuns = 3;
int GMemoryRows = 0;
QByteArray GTable1000;
THtmlDocument GTable1000Html;
struct TMemory {
    std::vector<double> SuiteMiB, DocumentMiB;
    int SuitePages = 0, DocumentPages = 0;
} GMemory;

double HeapInUse()
{
    malloc_trim(0);
    const struct mallinfo2 m = mallinfo2();
    return double(m.uordblks + m.hblkhd);
}

void BM_Table1000Memory(benchmark::State& state, int rows50)
{
    if (!GMemoryRows) {
        GMemoryRows = RowsForPages(MemoryPages, rows50 * MemoryPages / TablePages, double(rows50) / TablePages);
        GTable1000 = TableScript(GMemoryRows);
        GTable1000Html = HtmlOf(GTable1000);
    }
    QImage sheet = A4Image(96); // the peer's paint device, made before either is measured
    for (auto _ : state) {
        using Clock = std::chrono::steady_clock;
        const Clock::time_point start = Clock::now();
        double before = HeapInUse();
        const DWORD index = ComposedObject(GTable1000, 96);
        if (!index)
            qFatal("the renderer refused the table");
        const double suite = HeapInUse() - before;
        GMemory.SuitePages = int(PageComp_GetPageCount(index));
        PageComp_FreeObject(index);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());

        before = HeapInUse();
        auto* doc = new QTextDocument;
        GMemory.DocumentPages = LayOutDocument(*doc, GTable1000Html, sheet);
        const double document = HeapInUse() - before;
        delete doc;

        GMemory.SuiteMiB.push_back(suite / (1 << 20));
        GMemory.DocumentMiB.push_back(document / (1 << 20));
        state.counters["MiB"] = GMemory.SuiteMiB.back();
        state.counters["peer_MiB"] = GMemory.DocumentMiB.back();
        state.counters["pages"] = GMemory.SuitePages;
        state.counters["peer_pages"] = GMemory.DocumentPages;
    }
}

// ------------------------------------------------------------------ start-up

// What one start of a program took, from starting its process: to the first
// paint of its window (reported by pz_first_paint, preloaded), to the window
// being findable through the registry, and to the process's end after the
// close command; its CPU time and peak resident memory.
struct TStartup {
    double ToPaintMs = 0;
    double ToWindowMs = 0;
    double ToClosedMs = 0;
    double CpuMs = 0;
    long PaintRssKiB = 0; // peak resident memory up to the first paint
    long PeakRssKiB = 0;  // and up to the close
};

// VmHWM of a live process, in KiB (0 once it has gone).
long PeakRss(pid_t pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
}

// This process's environment with the first-paint library preloaded and the
// descriptor it reports to, and the suite's hosts at a closed port of this
// process: launchpad's update check asks no name and reaches no server.
std::vector<std::string> ChildEnvironment(int paintFd)
{
    static const int closedPort = TestSupport::HoldClosedPort();
    if (!closedPort)
        qFatal("no port of 127.0.0.1 to hold closed for the hosts");
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "LD_PRELOAD=", 11) != 0 && std::strncmp(*e, "PZ_FIRST_PAINT_FD=", 18) != 0 &&
            std::strncmp(*e, "PZ_VENDOR_HOST=", 15) != 0 && std::strncmp(*e, "PZ_REGISTRY_HOST=", 17) != 0)
            env.emplace_back(*e);
    env.emplace_back("LD_PRELOAD=" PZ_BENCH_DIR "/libpz_first_paint.so");
    env.emplace_back("PZ_FIRST_PAINT_FD=" + std::to_string(paintFd));
    const std::string host = "127.0.0.1:" + std::to_string(closedPort);
    env.emplace_back("PZ_VENDOR_HOST=" + host);
    env.emplace_back("PZ_REGISTRY_HOST=" + host);
    return env;
}

// Starts `program`, waits for the first paint of its window and until the
// window of `className` can be found, closes it through the registry and
// waits for the process to end.
TStartup RunOnce(const std::string& program, const std::string& className)
{
    using Clock = std::chrono::steady_clock;
    TStartup result;
    int paintPipe[2];
    if (pipe2(paintPipe, O_CLOEXEC) != 0)
        qFatal("cannot make a pipe");
    // The child's end, on a number of its own in the child.
    const int childFd = std::max(paintPipe[0], paintPipe[1]) + 1;
    std::vector<std::string> env = ChildEnvironment(childFd);
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
    // The program's own messages would only interleave with the figures.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, paintPipe[1], childFd);
    pid_t pid = 0;
    const Clock::time_point start = Clock::now();
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(paintPipe[1]);
    if (spawned != 0)
        qFatal("cannot start %s", program.c_str());
    auto sinceStart = [&](Clock::time_point t) { return std::chrono::duration<double, std::milli>(t - start).count(); };

    bool painted = false;
    HWND window = nullptr;
    QByteArray paintLine;
    while (!painted || !window) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid)
            qFatal("%s ended before its window was %s", program.c_str(), painted ? "found" : "painted");
        if (Clock::now() - start > std::chrono::seconds(30))
            qFatal("%s showed no window within 30 s", program.c_str());
        if (!painted) {
            pollfd pending{paintPipe[0], POLLIN, 0};
            const timespec wait{0, 500000};
            if (ppoll(&pending, 1, &wait, nullptr) > 0) {
                char buffer[64];
                const ssize_t got = read(paintPipe[0], buffer, sizeof buffer);
                if (got <= 0)
                    qFatal("%s closed the first-paint report unwritten", program.c_str());
                paintLine.append(buffer, got);
                if (paintLine.endsWith('\n')) {
                    const QByteArrayList fields = paintLine.trimmed().split(' ');
                    const Clock::time_point paint{std::chrono::nanoseconds(fields.value(0).toLongLong())};
                    result.ToPaintMs = sinceStart(paint);
                    result.PaintRssKiB = fields.value(1).toLong();
                    painted = true;
                }
            }
        } else {
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        if (!window && (window = FindWindowA(className.c_str(), nullptr)))
            result.ToWindowMs = sinceStart(Clock::now());
    }
    close(paintPipe[0]);
    // The child's ru_maxrss would start from this process's high-water mark
    // (the spawned child shares its memory until exec), so the peak is read
    // from the child itself, once painted and found and once it has handled
    // the close.
    result.PeakRssKiB = PeakRss(pid);
    SendMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);
    result.PeakRssKiB = std::max(result.PeakRssKiB, PeakRss(pid));
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        qFatal("%s did not end cleanly", program.c_str());
    result.ToClosedMs = sinceStart(Clock::now());
    result.CpuMs = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
                   (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
    return result;
}

// A program of the suite and the class name of its main window.
struct TProgram {
    std::string Name;
    std::string Path;
    std::string ClassName;
};

// Every calculator found in the suite's Programs folder, in the registry's
// order, and the launcher.
std::vector<TProgram> SuitePrograms()
{
    std::vector<TProgram> programs;
    const QString folder = SuiteDir() + QStringLiteral("/Programs/");
    auto add = [&](const QString& name, const QString& className) {
        for (const TProgram& p : programs)
            if (p.Name == name.toStdString())
                return;
        if (QFileInfo(folder + name).isExecutable())
            programs.push_back({name.toStdString(), QString(folder + name).toStdString(), className.toStdString()});
    };
    for (int type = cvtLSalary; type <= cvtMassUnits; ++type)
        add(QFileInfo(CalcExeName(TCalcType(type))).fileName(), CalcWindowClassName(TCalcType(type)));
    add(QStringLiteral("launchpad"), QStringLiteral("TKRX300VAL26"));
    return programs;
}

const std::string PeerName = "peer";
const std::string PeerPath = PZ_BENCH_DIR "/pz_bench_peer";
const std::string PeerClassName = "TPZBENCH_PEER";

// Each program's runs and the peer's runs that alternated with them.
struct TStartupPair {
    std::vector<TStartup> Program, Peer;
};
std::map<std::string, TStartupPair> GStartups;

// One run of the program, then one of the peer, so that a change in the
// machine's load between runs weighs on both alike. The time reported is the
// program's to its first paint; the peer's, the other moments and the memory
// of both are counters.
void Startup(benchmark::State& state, const TProgram& program)
{
    for (auto _ : state) {
        const TStartup run = RunOnce(program.Path, program.ClassName);
        const TStartup peerRun = RunOnce(PeerPath, PeerClassName);
        GStartups[program.Name].Program.push_back(run);
        GStartups[program.Name].Peer.push_back(peerRun);
        state.SetIterationTime(run.ToPaintMs / 1000);
        state.counters["peer_paint_ms"] = peerRun.ToPaintMs;
        state.counters["found_ms"] = run.ToWindowMs;
        state.counters["peer_found_ms"] = peerRun.ToWindowMs;
        state.counters["closed_ms"] = run.ToClosedMs;
        state.counters["peer_closed_ms"] = peerRun.ToClosedMs;
        state.counters["cpu_ms"] = run.CpuMs;
        state.counters["peer_cpu_ms"] = peerRun.CpuMs;
        state.counters["paint_rss_MiB"] = run.PaintRssKiB / 1024.0;
        state.counters["peer_paint_rss_MiB"] = peerRun.PaintRssKiB / 1024.0;
        state.counters["rss_MiB"] = run.PeakRssKiB / 1024.0;
        state.counters["peer_rss_MiB"] = peerRun.PeakRssKiB / 1024.0;
    }
}

constexpr int StartupRounds = 31;

// ------------------------------------------------------------------ summary

// Keeps each benchmark's time per iteration (the median where repeated).
// Plain text, without colours, whatever the output is.
class TRecordingReporter : public benchmark::ConsoleReporter {
public:
    TRecordingReporter() : ConsoleReporter(OO_Tabular) {}
    std::map<std::string, double> Times;
    bool Failed = false; // a benchmark stopped with an error
    void ReportRuns(const std::vector<Run>& reports) override
    {
        for (const Run& run : reports)
            Failed = Failed || run.error_occurred;
        for (const Run& run : reports)
            if (run.run_type == Run::RT_Iteration || run.aggregate_name == "median")
                Times[run.run_name.function_name] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(reports);
    }
};

// Whether the command line gives Google Benchmark's option `flag`
// (--benchmark_repetitions, say), which a benchmark's own setting would
// override: then the command line's holds for every benchmark.
bool Given(int argc, char** argv, const char* flag)
{
    const size_t length = std::strlen(flag);
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], flag, length) == 0 && (argv[i][length] == '=' || argv[i][length] == 0))
            return true;
    return false;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

} // namespace

int main(int argc, char** argv)
{
    // Off screen and in a runtime folder of its own, as the tests run.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const QString runtime = QDir::tempPath() + QStringLiteral("/pz-bench-runtime-%1").arg(getpid());
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", runtime.toLocal8Bit());

    TApplication application(argc, argv);
    InitCharmap((SuiteDir() + QStringLiteral("/Shared/libcharmap.so")).toUtf8());
    InitPageComposer((SuiteDir() + QStringLiteral("/Shared/libpagecomposer.so")).toUtf8());

    GReport = ReportScript();
    GReportHtml = HtmlOf(GReport);
    // Rows enough for exactly 50 pages in both renderers.
    const int rows = RowsForPages(TablePages, 1150, 23);
    GTable = TableScript(rows);
    GTableHtml = HtmlOf(GTable);

    // Each renderer benchmark is run five times and its median kept: on a
    // shared machine one run's time moves with the others' load. Repetitions
    // and a least time on the command line hold for every benchmark instead
    // (--benchmark_min_time=0 --benchmark_repetitions=3: each once on its
    // least work, as CI runs them to see that they all end).
    const bool ownRepetitions = Given(argc, argv, "--benchmark_repetitions");
    const bool ownMinTime = Given(argc, argv, "--benchmark_min_time");
    auto repeated = [ownRepetitions](benchmark::internal::Benchmark* b, int runs) {
        return ownRepetitions ? b : b->Repetitions(runs);
    };
    auto timed = [ownMinTime](benchmark::internal::Benchmark* b) { return ownMinTime ? b : b->MinTime(2); };
    auto renderer = [&](const char* name, void (*function)(benchmark::State&)) {
        repeated(benchmark::RegisterBenchmark(name, function), RendererRuns)
            ->ReportAggregatesOnly(true)
            ->Unit(benchmark::kMillisecond);
    };
    renderer("Report96/pagecomposer", BM_Report96_Suite);
    renderer("Report96/QTextDocument", BM_Report96_QTextDocument);
    renderer("Report600/pagecomposer", BM_Report600_Suite);
    renderer("Report600/QTextDocument", BM_Report600_QTextDocument);
    renderer("Table50/pagecomposer", BM_Table50_Suite);
    renderer("Table50/QTextDocument", BM_Table50_QTextDocument);
    timed(benchmark::RegisterBenchmark("LongName/pagecomposer", BM_LongName_Suite))
        ->Arg(100)
        ->Arg(250)
        ->Arg(500)
        ->Arg(1000)
        ->Complexity(benchmark::oN)
        ->Unit(benchmark::kMillisecond);
    timed(benchmark::RegisterBenchmark("LongNamePrint/pagecomposer", BM_LongNamePrint_Suite))
        ->Arg(100)
        ->Arg(400)
        ->Arg(1000)
        ->Complexity(benchmark::oN)
        ->Unit(benchmark::kMillisecond);
    // One layout of each in turn per run; the time is the renderer's.
    repeated(benchmark::RegisterBenchmark("Table1000Memory/pagecomposer_and_QTextDocument",
                                          [rows](benchmark::State& s) { BM_Table1000Memory(s, rows); }),
             MemoryRuns)
        ->UseManualTime()
        ->Iterations(1)
        ->ReportAggregatesOnly(true)
        ->Unit(benchmark::kMillisecond);

    const std::vector<TProgram> programs = SuitePrograms();
    for (const TProgram& program : programs)
        repeated(benchmark::RegisterBenchmark(("Startup/" + program.Name).c_str(),
                                              [program](benchmark::State& s) { Startup(s, program); }),
                 StartupRounds)
            ->UseManualTime()
            ->Iterations(1)
            ->ReportAggregatesOnly(true)
            ->Unit(benchmark::kMillisecond);

    benchmark::Initialize(&argc, argv);
    TRecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    std::printf("\nRatios (suite / peer; above 1 the suite is slower)\n");
    for (const char* pair : {"Report96", "Report600", "Table50"}) {
        const std::string name(pair);
        const auto suite = reporter.Times.find(name + "/pagecomposer");
        const auto qt = reporter.Times.find(name + "/QTextDocument");
        if (suite != reporter.Times.end() && qt != reporter.Times.end())
            std::printf("  %-10s pagecomposer %9.2f ms  QTextDocument %9.2f ms  ratio %.2f\n", pair, suite->second,
                        qt->second, suite->second / qt->second);
    }
    std::printf("  (the table: %d rows on %d pages in both)\n", rows, TablePages);
    if (!GMemory.SuiteMiB.empty()) {
        const double suite = Median(GMemory.SuiteMiB), document = Median(GMemory.DocumentMiB);
        std::printf("  Table1000 memory pagecomposer %.1f MiB QTextDocument %.1f MiB ratio %.2f\n", suite, document,
                    suite / document);
        std::printf("    (medians of %zu runs; %d rows; a page %.3f MiB over %d pages in pagecomposer, %.3f MiB over "
                    "%d in QTextDocument)\n",
                    GMemory.SuiteMiB.size(), GMemoryRows, suite / GMemory.SuitePages, GMemory.SuitePages,
                    document / GMemory.DocumentPages, GMemory.DocumentPages);
    }
    if (!GStartups.empty()) {
        auto medianOf = [](const std::vector<TStartup>& runs, auto field) {
            std::vector<double> v;
            for (const TStartup& r : runs)
                v.push_back(double(r.*field));
            return Median(v);
        };
        std::printf("  Start-up to first paint and peak resident memory at that paint (and, last, up to the\n"
                    "  close), medians of each program's runs and of the peer's runs that alternated with them:\n");
        double worstPaint = 0, worstRss = 0;
        std::string worstPaintName, worstRssName;
        for (const TProgram& program : programs) {
            const auto found = GStartups.find(program.Name);
            if (found == GStartups.end())
                continue;
            const TStartupPair& pair = found->second;
            const double pp = medianOf(pair.Program, &TStartup::ToPaintMs);
            const double bp = medianOf(pair.Peer, &TStartup::ToPaintMs);
            const double pr = medianOf(pair.Program, &TStartup::PaintRssKiB) / 1024;
            const double br = medianOf(pair.Peer, &TStartup::PaintRssKiB) / 1024;
            const double pc = medianOf(pair.Program, &TStartup::PeakRssKiB) / 1024;
            const double bc = medianOf(pair.Peer, &TStartup::PeakRssKiB) / 1024;
            std::printf("    %-12s paint %6.1f ms peer %6.1f ms ratio %.2f   memory %5.1f MiB peer %5.1f MiB ratio %.2f"
                        "   to the close %5.1f / %5.1f MiB\n",
                        program.Name.c_str(), pp, bp, pp / bp, pr, br, pr / br, pc, bc);
            if (pp / bp > worstPaint)
                worstPaint = pp / bp, worstPaintName = program.Name;
            if (pr / br > worstRss)
                worstRss = pr / br, worstRssName = program.Name;
        }
        std::printf("    worst        paint ratio %.2f (%s)   memory ratio %.2f (%s)\n", worstPaint,
                    worstPaintName.c_str(), worstRss, worstRssName.c_str());
    }
    QDir(runtime).removeRecursively();
    if (reporter.Failed) {
        std::fprintf(stderr, "pz_bench: a benchmark stopped with an error\n");
        return 1;
    }
    return 0;
}
