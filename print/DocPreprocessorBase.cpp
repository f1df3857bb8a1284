#include "print/DocPreprocessorBase.h"

#include "frame/Charmap.h"
#include "print/Printers.h"

#include <QPrinter>

#include <algorithm>
#include <cmath>
#include <cstring>

// ------------------------------------------------------------ TPageComposerScriptBase

TPageComposerScriptBase::TPageComposerScriptBase() = default;

TPageComposerScriptBase::~TPageComposerScriptBase() = default;

void TPageComposerScriptBase::SetMetrics()
{
    // Worked in 64 bits and kept to 32, as the fields are.
    FBigFontSize = DWORD(quint64(FBaseFontSize) + quint64(std::floor(FBaseFontSize * 0.3 + 0.5)));
    FSmallFontSize = DWORD(quint64(FBaseFontSize) - quint64(std::floor(FBaseFontSize * 0.2 + 0.5)));

    if (FInterline < 100)
        FInterline = 100;
    const double a = (double(FInterline) - 100) / 100;
    FLineOverflow = a;
    FCellPadding = a;
    if (FCellPadding > 0.25)
        FCellPadding = 0.25;
    if (FCellPadding < 0.1)
        FCellPadding = 0.1;
    FFullLineHeight = double(FInterline) / 100;

    double w = 0;
    double h = 0;
    GetPrintablePageDimensionsMm(w, h);
    FPageWidth = DWORD(std::floor(w));
    FPageHeight = DWORD(std::floor(h));
}

namespace {
const char* OnOff(bool value) { return value ? "on" : "off"; }
AnsiString Number(DWORD value) { return AnsiString::number(value); }
} // namespace

void TPageComposerScriptBase::GenerateHeader()
{
    FOutput->append("<document><head><title>" + StrForRenderW(FTitle) + "</title>");
    if (!FStyles.isEmpty()) {
        FOutput->append("<style>");
        FOutput->append(FStyles);
        FOutput->append("</style>");
    }
    FOutput->append(AnsiString("</head><page autodimensions=\"") + OnOff(FPageAutoDimensions)
                    + "\" adjustpadding=\"" + OnOff(FPageAdjustPadding) + "\" width=\"" + Number(FPageWidth)
                    + "mm\" height=\"" + Number(FPageHeight) + "mm\" padding-left=\"" + Number(FMarginLeft)
                    + "mm\" padding-top=\"" + Number(FMarginTop) + "mm\" padding-right=\"" + Number(FMarginRight)
                    + "mm\" padding-bottom=\"" + Number(FMarginBottom) + "mm\" interln=\"" + Number(FInterline)
                    + "%\" fontface=\"" + FFontName + "\" fontsize=\"" + Number(FBaseFontSize) + "\" "
                    + MakeFontStr(FFontColor, FFontStyles) + "/><body>");
}

void TPageComposerScriptBase::GenerateFooter() { FOutput->append("</body></document>"); }

AnsiString TPageComposerScriptBase::MakeFontStr(TColor AColor, TFontStyles AStyles)
{
    return "fontcolor=\"" + VCLColorToHTMLColorStr(AColor) + "\"" + " fontbold=\""
           + OnOff(AStyles.testFlag(fsBold)) + "\"" + " fontitalic=\"" + OnOff(AStyles.testFlag(fsItalic)) + "\""
           + " fontunderline=\"" + OnOff(AStyles.testFlag(fsUnderline)) + "\"";
}

void TPageComposerScriptBase::Make(QByteArrayList&) { throw EAbstractError(); }

// ------------------------------------------------------------ TStandardDocumentScript

TStandardDocumentScript::TStandardDocumentScript() = default;

void TStandardDocumentScript::Make(QByteArrayList& AOutput)
{
    // The list is borrowed for this call only.
    struct Borrow {
        QByteArrayList*& output;
        ~Borrow() { output = nullptr; }
    } borrow{FOutput};
    AOutput.clear();
    FOutput = &AOutput;
    SetMetrics();
    GenerateHeader();
    GenerateBody();
    GenerateFooter();
}

void TStandardDocumentScript::GenerateBody() { throw EAbstractError(); }

// ------------------------------------------------------------ TPrintImageScript

TPrintImageScript::TPrintImageScript()
{
    FVertAlign = 0;
    FHorzAlign = 1;
    FMarginLeft = 10;
    FMarginTop = 10;
    FMarginRight = 10;
    FMarginBottom = 10;
    FFontName = "Arial";
}

void TPrintImageScript::GenerateBody()
{
    const char* horz = "";
    switch (FHorzAlign) {
    case 0: horz = "left"; break;
    case 1: horz = "center"; break;
    case 2: horz = "right"; break;
    }
    const char* vert = "";
    switch (FVertAlign) {
    case 0: vert = "top"; break;
    case 4: vert = "middle"; break;
    case 8: vert = "bottom"; break;
    }
    FOutput->append(AnsiString("<img scaling=\"quality\" proportions=\"fittoparent\" align=\"") + horz
                    + "\" valign=\"" + vert + "\" src=\"" + StrForRenderW(QString::fromUtf8(FPath)) + "\" />");
}

// ------------------------------------------------------------ text

AnsiString StrForRender(const UnicodeString& AText) { return UnicodeToUTF8_2(FilterEntitiesIn_2(AText, 0)); }

AnsiString StrForRender(const AnsiString& AText)
{
    // The system code page is UTF-8 here; the round trip through it is kept
    // so that both overloads see the same text.
    const UnicodeString filtered = FilterEntitiesIn_2(QString::fromUtf8(AText), 0);
    return UnicodeToUTF8_2(QString::fromUtf8(filtered.toUtf8()));
}

AnsiString StrForRenderW(const UnicodeString& AText) { return StrForRender(AText); }

AnsiString StrForRenderA(const AnsiString& AText) { return StrForRender(AText); }

AnsiString VCLColorToHTMLColorStr(TColor AColor)
{
    const quint32 value = quint32(AColor);
    return AnsiString("#")
           + AnsiString::number(value & 0xFF, 16).rightJustified(2, '0')
           + AnsiString::number((value >> 8) & 0xFF, 16).rightJustified(2, '0')
           + AnsiString::number((value >> 16) & 0xFF, 16).rightJustified(2, '0');
}

// ------------------------------------------------------------ the current printer's sheet

namespace {
struct TSheet {
    double Width;  // device pixels
    double Height;
    double DpiX;
    double DpiY;
};

TSheet CurrentSheet()
{
    // Without an answer of the print service, the paper last known.
    const TPrinterSheet caps = PrinterSheet(PrinterIfAnswered());
    const TSheet sheet{double(caps.PhysicalWidth), double(caps.PhysicalHeight), double(caps.LogPixelsX),
                       double(caps.LogPixelsY)};
    if (!(sheet.DpiX > 0 && sheet.DpiY > 0))
        throw EPrinter(QStringLiteral("Drukarka nie podaje swojej rozdzielczości."));
    return sheet;
}
} // namespace

void GetPrintablePageDimensionsPx(DWORD& AWidth, DWORD& AHeight)
{
    const TPrinterSheet sheet = PrinterSheet(PrinterIfAnswered());
    AWidth = DWORD(sheet.PhysicalWidth);
    AHeight = DWORD(sheet.PhysicalHeight);
}

void GetPrintablePageDimensionsIn(double& AWidth, double& AHeight)
{
    const TSheet sheet = CurrentSheet();
    AWidth = std::floor(sheet.Width / sheet.DpiX);
    AHeight = std::floor(sheet.Height / sheet.DpiY);
}

void GetPrintablePageDimensionsCm(double& AWidth, double& AHeight)
{
    const TSheet sheet = CurrentSheet();
    AWidth = std::floor(sheet.Width / sheet.DpiX * 10);
    AHeight = std::floor(sheet.Height / sheet.DpiY * 10);
}

void GetPrintablePageDimensionsMm(double& AWidth, double& AHeight)
{
    const TSheet sheet = CurrentSheet();
    AWidth = std::floor(sheet.Width / sheet.DpiX * 25.4);
    AHeight = std::floor(sheet.Height / sheet.DpiY * 25.4);
}

namespace {
bool SheetAtLeast(double longSide, double shortSide)
{
    double w = 0;
    double h = 0;
    GetPrintablePageDimensionsMm(w, h);
    // A square sheet counts as either.
    if (w == h)
        return true;
    const double l = std::max(w, h);
    const double s = std::min(w, h);
    return l >= longSide && s >= shortSide;
}
} // namespace

bool IsPaperA4() { return SheetAtLeast(295, 208); }

bool IsPaperA5() { return SheetAtLeast(208, 146); }

// ------------------------------------------------------------ FilterInserts

AnsiString FilterInserts(const AnsiString& AText, const AnsiString& APattern, const AnsiString& AReplacement)
{
    if (APattern.isEmpty() || !AText.contains(APattern))
        return AText;
    // What is left when the rewriting cannot end: every occurrence in the
    // given text replaced once, the inserted text as it stands.
    const auto onePass = [&] {
        AnsiString text = AText;
        return text.replace(APattern, AReplacement);
    };
    if (AReplacement.contains(APattern))
        return onePass();

    // A shorter replacement always ends; one as long or longer may go on for
    // ever (ab -> bbaa in aab does), so it is followed only so far.
    const bool shrinks = AReplacement.size() < APattern.size();
    constexpr qint64 MaxReplacements = 100000;
    const qsizetype maxSize = AText.size() + (1 << 20);

    AnsiString text = AText;
    qsizetype from = 0;
    qint64 replacements = 0;
    for (;;) {
        const qsizetype at = text.indexOf(APattern, from);
        if (at < 0)
            return text;
        if (!shrinks && (++replacements > MaxReplacements || text.size() > maxSize))
            return onePass();
        text.replace(at, APattern.size(), AReplacement);
        // The text before the replaced occurrence held none, so the next
        // first occurrence starts at most a pattern's length minus one before it.
        from = std::max<qsizetype>(0, at - (APattern.size() - 1));
    }
}

// ------------------------------------------------------------ the table writer

void InitTableScriptParams(TTableScriptParams& AParams)
{
    AParams.FontName = "Arial";
    AParams.FontSize = 10;
    double w = 0;
    double h = 0;
    GetPrintablePageDimensionsMm(w, h);
    AParams.PageWidth = std::int32_t(std::floor(w + 0.5));
    AParams.PageHeight = std::int32_t(std::floor(h + 0.5));
    AParams.BorderWidth = 0.1;
    AParams.PageMargins = TRect{20, 20, 20, 20};
    AParams.HeaderLeft = 0;
    AParams.HeaderTop = 10;
    AParams.HeaderAlign = 1;
    AParams.FooterLeft = 0;
    AParams.FooterTop = -10;
    AParams.FooterAlign = 1;
    AParams.HasHeadingRow = false;
}

namespace {

AnsiString Int(std::int64_t value) { return AnsiString::number(qlonglong(value)); }

// A width as per cent: its hundredfold, rounded down.
AnsiString Percent(double width) { return Int(std::int64_t(std::floor(width * 100))); }

const char* AlignWord(DWORD code)
{
    switch (code) {
    case 0: return "left";
    case 1: return "center";
    case 2: return "right";
    default: return nullptr;
    }
}

// The alignment word of every column; a code without a word takes the word
// of the column before it (none for the first).
QByteArrayList ColumnAlignWords(const TTableScriptColAligns& aligns)
{
    QByteArrayList words;
    for (const DWORD code : aligns) {
        const char* word = AlignWord(code);
        words.append(word ? AnsiString(word) : words.isEmpty() ? AnsiString() : words.last());
    }
    return words;
}

// A header or footer line of the document-script form: a page field for a
// placeholder (matched exactly), a positioned text otherwise.
AnsiString PositionedLine(const AnsiString& text, std::int32_t left, std::int32_t top, DWORD align)
{
    const char* word = AlignWord(align);
    const AnsiString place = "left=\"" + Int(left) + "mm\" top=\"" + Int(top) + "mm\" textalign=\"" + (word ? word : "")
                             + "\"";
    static const char* const fields[] = {"pagenum", "pagecount", "date", "time", "datetime"};
    for (const char* field : fields)
        if (text == "#" + AnsiString(field) + "#")
            return "<textfield position=\"absolute\" filltype=\"" + AnsiString(field) + "\" " + place + " />";
    return "<text position=\"absolute\" " + place + ">" + text + "</text>";
}

// The worksheet's name: the first 30 bytes of the rendered title with the
// characters a sheet name may not hold made "_", passed through charmap's
// UTF-8 decoding and encoding. A letter that the cut would split is dropped
// whole, and so is an entity that the cut would leave open, so that the name
// stays whole letters and well-formed mark-up. Spreadsheet programs take no
// sheet name that is empty or starts or ends with an apostrophe (they give
// the sheet a name of their own): those apostrophes go, and a name left
// empty is the one a new workbook's first sheet gets, "Arkusz1".
AnsiString SheetName(const AnsiString& renderedTitle)
{
    qsizetype length = std::min<qsizetype>(renderedTitle.size(), 30);
    while (length > 0 && length < renderedTitle.size()
           && (static_cast<unsigned char>(renderedTitle[length]) & 0xC0) == 0x80)
        --length;
    AnsiString name = renderedTitle.left(length);
    const qsizetype amp = name.lastIndexOf('&');
    if (amp >= 0 && name.indexOf(';', amp) < 0 && renderedTitle.size() > name.size())
        name.truncate(amp);
    for (char& c : name)
        if (c == '*' || c == '/' || c == ':' || c == '?' || c == '[' || c == '\\' || c == ']')
            c = '_';
    name = UnicodeToUTF8_2(UTF8ToUnicode_2(name));
    static const char* const apostrophes[] = {"'", "&apos;", "&#39;", "&#x27;", "&#X27;"};
    for (bool cut = true; cut;) {
        cut = false;
        for (const char* a : apostrophes) {
            if (name.startsWith(a)) {
                name.remove(0, qsizetype(std::strlen(a)));
                cut = true;
            }
            if (name.endsWith(a)) {
                name.chop(qsizetype(std::strlen(a)));
                cut = true;
            }
        }
    }
    return name.isEmpty() ? AnsiString("Arkusz1") : name;
}

struct TCellType {
    const char* DataType;
    const char* Style;
};

TCellType CellType(DWORD code)
{
    switch (code) {
    case 1: return {"Boolean", ""};
    case 2:
    case 3:
    case 4:
    case 5: return {"Number", ""};
    case 7: return {"DateTime", " ss:StyleID=\"GeneralDateStr\""};
    case 8: return {"DateTime", " ss:StyleID=\"LongDateStr\""};
    case 9: return {"DateTime", " ss:StyleID=\"LongTimeStr\""};
    default: return {"String", ""};
    }
}

// The cell of a column of that type: an empty text is no number, date or
// truth value (spreadsheets read it as NaN or as a date before the year 1),
// so it is an empty text cell whatever the column's type.
TCellType CellType(DWORD code, const AnsiString& text) { return text.isEmpty() ? TCellType{"String", ""} : CellType(code); }

// The table as prepared by MakeTableScript: rendered texts, padded arrays.
struct TTable {
    const TTableScriptParams& P;
    const QByteArrayList& Cells;
    qsizetype Rows;
    QByteArrayList Aligns; // the words of the columns

    const AnsiString& Cell(qsizetype row, qsizetype col) const { return Cells[row * qsizetype(P.ColCount) + col]; }
    bool Bold(qsizetype row) const { return (P.HasHeadingRow && row == 0) || (P.HasSummary && row == Rows - 1); }
};

void WriteDocumentScript(const TTable& t, const AnsiString& header, const AnsiString& footer, QByteArrayList& out)
{
    const TTableScriptParams& p = t.P;
    out.append(R"(<?xml version="1.0" encoding="UTF-8"?>)");
    out.append("<document>");
    out.append("<head><title>" + p.Title + "</title></head>");
    out.append("<page autodimensions=\"off\" adjustpadding=\"on\" fontface=\"" + p.FontName + "\" fontsize=\""
               + Int(p.FontSize) + "pt\" width=\"" + Int(p.PageWidth) + "mm\" height=\"" + Int(p.PageHeight)
               + "mm\" padding-left=\"" + Int(p.PageMargins.Left) + "mm\" padding-top=\"" + Int(p.PageMargins.Top)
               + "mm\" padding-right=\"" + Int(p.PageMargins.Right) + "mm\" padding-bottom=\""
               + Int(p.PageMargins.Bottom) + "mm\"/>");
    out.append("<body>");
    if (!header.isEmpty())
        out.append(PositionedLine(header, p.HeaderLeft, p.HeaderTop, p.HeaderAlign));
    if (!footer.isEmpty())
        out.append(PositionedLine(footer, p.FooterLeft, p.FooterTop, p.FooterAlign));
    if (!p.Title.isEmpty())
        out.append("<p fontbold=\"on\" textalign=\"center\">" + p.Title + "</p>");
    const AnsiString b = AnsiString::number(p.BorderWidth, 'f', 2);
    out.append("<table transparent=\"on\" cellpadding=\"2pt\" border-right=\"" + b + "mm\" border-top=\"" + b
               + "mm\" cellborder-bottom=\"" + b + "mm\" cellborder-left=\"" + b + "mm\"><columns>");
    for (qsizetype c = 0; c < qsizetype(p.ColCount); ++c)
        out.append("<col width=\"" + Percent(p.ColWidths[c]) + "%\" textalign=\"" + t.Aligns[c] + "\" />");
    out.append("</columns>");
    for (qsizetype r = 0; r < t.Rows; ++r) {
        out.append("<trow>");
        const AnsiString open = t.Bold(r) ? "<tcell fontbold=\"on\">" : "<tcell >";
        for (qsizetype c = 0; c < qsizetype(p.ColCount); ++c)
            out.append(open + t.Cell(r, c) + "</tcell>");
        out.append("</trow>");
    }
    out.append("</table>");
    out.append("</body></document>");
}

void WriteXhtml(const TTable& t, QByteArrayList& out)
{
    const TTableScriptParams& p = t.P;
    out.append(R"(<?xml version="1.0" encoding="utf-8"?>)");
    out.append(R"(<!DOCTYPE html PUBLIC "-//W3C//DTD XHTML 1.0 Transitional//EN" "DTD/xhtml1-transitional.dtd">)");
    out.append(R"(<html xmlns="http://www.w3.org/1999/xhtml" xml:lang="pl" lang="pl">)");
    out.append("<head>");
    out.append(R"(<meta http-equiv="Content-type" content="text/html; charset=utf-8" />)");
    out.append("<title>" + p.Title + "</title>");
    out.append("</head>");
    out.append("<body>");
    out.append("<span style=\"font-face:" + p.FontName + ";font-size:" + Int(p.FontSize) + "pt\">");
    if (!p.Title.isEmpty())
        out.append("<p style=\"font-weight:bold;text-align:center\">" + p.Title + "</p>");
    out.append(R"(<table width="100%" border="1" cellspacing="1" cellpadding="1">)");
    for (qsizetype r = 0; r < t.Rows; ++r) {
        out.append(R"(<tr style="vertical-align:top">)");
        const AnsiString bold = t.Bold(r) ? "font-weight:bold" : "";
        for (qsizetype c = 0; c < qsizetype(p.ColCount); ++c) {
            const AnsiString width = r == 0 ? "width:" + Percent(p.ColWidths[c]) + "%" : AnsiString();
            out.append("<td style=\"" + bold + ";text-align:" + t.Aligns[c] + ";" + width + "\" >" + t.Cell(r, c)
                       + "</td>");
        }
        out.append("</tr>");
    }
    out.append("</table>");
    out.append("</span></body></html>");
}

void WriteSpreadsheet(const TTable& t, QByteArrayList& out)
{
    const TTableScriptParams& p = t.P;
    out.append(R"(<?xml version="1.0" encoding="UTF-8"?>)");
    out.append(R"(<Workbook xmlns="urn:schemas-microsoft-com:office:spreadsheet")");
    out.append(R"(xmlns:x="urn:schemas-microsoft-com:office:excel")");
    out.append(R"(xmlns:ss="urn:schemas-microsoft-com:office:spreadsheet")");
    out.append(R"(xmlns:html="http://www.w3.org/TR/REC-html40">)");
    out.append("<Styles>");
    out.append(R"(<Style ss:ID="hdr" ss:Name="Header">)");
    out.append(R"(<Font ss:Bold="1"/>)");
    out.append("</Style>");
    static const char* const formats[][2] = {
        {"LongDateStr", "Long Date"}, {"LongTimeStr", "Long Time"}, {"GeneralDateStr", "General Date"}};
    for (const auto& format : formats) {
        out.append("<Style ss:ID=\"" + AnsiString(format[0]) + "\">");
        out.append("<NumberFormat ss:Format=\"" + AnsiString(format[1]) + "\"/>");
        out.append("</Style>");
    }
    out.append("</Styles>");
    out.append("<Worksheet ss:Name=\"" + SheetName(p.Title) + "\">");
    out.append("<Table>");
    for (qsizetype c = 0; c < qsizetype(p.ColCount); ++c)
        out.append("<Column ss:Index=\"" + Int(c + 2) + R"(" ss:AutoFitWidth="0" ss:Width="110"/>)");
    for (qsizetype r = 0; r < t.Rows; ++r) {
        const bool heading = p.HasHeadingRow && r == 0;
        out.append(heading ? R"(<Row ss:StyleID="hdr">)" : "<Row>");
        for (qsizetype c = 0; c < qsizetype(p.ColCount); ++c) {
            const TCellType type = heading ? TCellType{"String", ""} : CellType(p.ColTypes[c], t.Cell(r, c));
            out.append("<Cell " + AnsiString(type.Style) + "><Data ss:Type=\"" + type.DataType + "\">"
                       + t.Cell(r, c) + "</Data></Cell>");
        }
        out.append("</Row>");
    }
    out.append("</Table></Worksheet></Workbook>");
}

} // namespace

bool MakeTableScript(const TTableScriptParams& AParams)
{
    static const QByteArrayList NoCells;
    const QByteArrayList& given = AParams.Fields ? *AParams.Fields : NoCells;
    if (AParams.ColCount == 0 || AParams.ColCount > MaxTableColumns || given.size() % qsizetype(AParams.ColCount) != 0
        || !AParams.Output)
        return false;

    // The caller's scalars stay as they were: the writer works on a copy.
    TTableScriptParams p = AParams;
    const qsizetype cols = qsizetype(p.ColCount);
    if (p.ColWidths.size() < cols)
        p.ColWidths = TTableScriptColWidths(cols, 1.0);
    // A width the per-cent text cannot hold (not finite, or beyond a 64-bit
    // integer when multiplied by 100) counts as a missing one.
    for (double& width : p.ColWidths)
        if (!(width > 0 && width * 100 < 0x1p63))
            width = 1;
    if (p.OutputForm == tsHTML) {
        double sum = 0;
        for (qsizetype c = 0; c < cols; ++c)
            sum += p.ColWidths[c];
        for (double& width : p.ColWidths)
            width /= sum;
    }
    if (p.ColAligns.size() < cols)
        p.ColAligns = TTableScriptColAligns(cols, 0);
    while (p.ColTypes.size() < cols)
        p.ColTypes.append(0);

    if (AParams.Fields)
        for (AnsiString& cell : *AParams.Fields)
            cell = StrForRender(cell);
    p.Title = StrForRender(p.Title);
    const AnsiString header = StrForRender(p.Header);
    const AnsiString footer = StrForRender(p.Footer);

    const TTable table{p, AParams.Fields ? *AParams.Fields : NoCells, given.size() / cols,
                       ColumnAlignWords(p.ColAligns)};
    QByteArrayList& out = *AParams.Output;
    switch (p.OutputForm) {
    case tsHTML: WriteXhtml(table, out); break;
    case tsXLS: WriteSpreadsheet(table, out); break;
    case tsPageComposer:
    case tsPDF:
    default: WriteDocumentScript(table, header, footer, out); break;
    }
    return true;
}
