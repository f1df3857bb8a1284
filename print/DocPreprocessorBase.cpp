#include "print/DocPreprocessorBase.h"

#include "frame/Charmap.h"
#include "print/Printers.h"

#include <QPrinter>

#include <algorithm>
#include <cmath>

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
    const QPrinter& printer = *Printer();
    const TSheet sheet{double(GetDeviceCaps(printer, PHYSICALWIDTH)), double(GetDeviceCaps(printer, PHYSICALHEIGHT)),
                       double(GetDeviceCaps(printer, LOGPIXELSX)), double(GetDeviceCaps(printer, LOGPIXELSY))};
    if (!(sheet.DpiX > 0 && sheet.DpiY > 0))
        throw EPrinter(QStringLiteral("Drukarka nie podaje swojej rozdzielczości."));
    return sheet;
}
} // namespace

void GetPrintablePageDimensionsPx(DWORD& AWidth, DWORD& AHeight)
{
    const QPrinter& printer = *Printer();
    AWidth = DWORD(GetDeviceCaps(printer, PHYSICALWIDTH));
    AHeight = DWORD(GetDeviceCaps(printer, PHYSICALHEIGHT));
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
