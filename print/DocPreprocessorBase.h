#pragma once
// Writers of document scripts: the mark-up that the pagecomposer library
// reads, lays out into pages and draws.
//
// A script is a list of lines, each an 8-bit string holding UTF-8 bytes.
// The fixed mark-up is plain ASCII; every piece of user text enters a line
// through StrForRender (the mark-up's special characters become entities,
// then UTF-8), so no text can change the script's structure. Saved for the
// renderer, every line is followed by CR LF, without a byte-order mark
// (StringListGetText of frame/RtlUtils.h).
#include "frame/Pixkit.h"
#include "platform/SysUtils.h"
#include "platform/WinTypes.h"

#include <QByteArrayList>
#include <QFlags>
#include <QList>

#include <cstdint>

// The font styles of the class library.
enum TFontStyle {
    fsBold = 0x1,
    fsItalic = 0x2,
    fsUnderline = 0x4,
    fsStrikeOut = 0x8,
};
Q_DECLARE_FLAGS(TFontStyles, TFontStyle)
Q_DECLARE_OPERATORS_FOR_FLAGS(TFontStyles)

// Base of every script writer: page set-up, default font, style classes,
// the opening and the closing of the document.
class TPageComposerScriptBase : public TObject {
public:
    TPageComposerScriptBase();
    ~TPageComposerScriptBase() override;

    // Paper size in whole millimetres; replaced by the current printer's
    // paper size when the script is made.
    DWORD PageWidth() const { return FPageWidth; }
    void SetPageWidth(DWORD value) { FPageWidth = value; }
    DWORD PageHeight() const { return FPageHeight; }
    void SetPageHeight(DWORD value) { FPageHeight = value; }
    // Page margins in millimetres.
    DWORD MarginLeft() const { return FMarginLeft; }
    void SetMarginLeft(DWORD value) { FMarginLeft = value; }
    DWORD MarginTop() const { return FMarginTop; }
    void SetMarginTop(DWORD value) { FMarginTop = value; }
    DWORD MarginBottom() const { return FMarginBottom; }
    void SetMarginBottom(DWORD value) { FMarginBottom = value; }
    DWORD MarginRight() const { return FMarginRight; }
    void SetMarginRight(DWORD value) { FMarginRight = value; }
    // Default font: its name (mark-up, written as it stands), size in
    // points, styles and colour.
    const AnsiString& FontName() const { return FFontName; }
    void SetFontName(const AnsiString& value) { FFontName = value; }
    DWORD BaseFontSize() const { return FBaseFontSize; }
    void SetBaseFontSize(DWORD value) { FBaseFontSize = value; }
    TFontStyles FontStyles() const { return FFontStyles; }
    void SetFontStyles(TFontStyles value) { FFontStyles = value; }
    TColor FontColor() const { return FFontColor; }
    void SetFontColor(TColor value) { FFontColor = value; }
    // Line spacing in per cent.
    DWORD Interline() const { return FInterline; }
    void SetInterline(DWORD value) { FInterline = value; }
    // The document's title (user text).
    const UnicodeString& Title() const { return FTitle; }
    void SetTitle(const UnicodeString& value) { FTitle = value; }
    bool PageAutoDimensions() const { return FPageAutoDimensions; }
    void SetPageAutoDimensions(bool value) { FPageAutoDimensions = value; }
    bool PageAdjustPadding() const { return FPageAdjustPadding; }
    void SetPageAdjustPadding(bool value) { FPageAdjustPadding = value; }
    // The class lines written into the style element, as they stand.
    QByteArrayList& Styles() { return FStyles; }

    // The derived font sizes and metrics, and the paper size of the current
    // printer (raises when the printer cannot serve).
    virtual void SetMetrics();
    // The title line, the style element when there are styles, the page line.
    virtual void GenerateHeader();
    // The closing line.
    virtual void GenerateFooter();
    // The font attributes of the page element.
    virtual AnsiString MakeFontStr(TColor AColor, TFontStyles AStyles);
    // Writes the whole script into AOutput; abstract here (EAbstractError).
    virtual void Make(QByteArrayList& AOutput);

protected:
    DWORD FPageWidth = 210;
    DWORD FPageHeight = 297;
    DWORD FMarginLeft = 25;
    DWORD FMarginTop = 25;
    DWORD FMarginBottom = 25;
    DWORD FMarginRight = 25;
    AnsiString FFontName = "Times New Roman";
    DWORD FBaseFontSize = 12;
    DWORD FBigFontSize = 0;
    DWORD FSmallFontSize = 0;
    TFontStyles FFontStyles;
    TColor FFontColor = 0;
    DWORD FInterline = 100;
    double FLineOverflow = 0;
    double FCellPadding = 0;
    double FFullLineHeight = 1.0;
    UnicodeString FTitle;
    // The list being written, borrowed from the caller of Make while it runs.
    QByteArrayList* FOutput = nullptr;
    bool FPageAutoDimensions = false;
    bool FPageAdjustPadding = false;
    QByteArrayList FStyles;
};

// A whole script written as opening, body and closing; the body is the
// subclass's.
class TStandardDocumentScript : public TPageComposerScriptBase {
public:
    TStandardDocumentScript();

    // Empties AOutput and writes the whole script into it; may be called
    // again, each call rewriting the list from empty.
    void Make(QByteArrayList& AOutput) override;
    // Appends the body lines to FOutput; abstract here (EAbstractError).
    virtual void GenerateBody();
};

// A script of one picture fitted into the page.
class TPrintImageScript : public TStandardDocumentScript {
public:
    TPrintImageScript();

    void GenerateBody() override;

protected:
    AnsiString FPath;        // the picture's file path
    DWORD FVertAlign = 0;    // 0 top, 4 middle, 8 bottom
    DWORD FHorzAlign = 1;    // 0 left, 1 center, 2 right
};

// A text in its safe UTF-8 form for a script: the mark-up's special
// characters as entities (charmap's filter), then the UTF-8 bytes.
AnsiString StrForRender(const UnicodeString& AText);
// The same for 8-bit text in the system code page.
AnsiString StrForRender(const AnsiString& AText);
AnsiString StrForRenderW(const UnicodeString& AText);
AnsiString StrForRenderA(const AnsiString& AText);

// "#rrggbb" of the colour's three low bytes (red lowest); the high byte,
// which marks the system colours, is ignored.
AnsiString VCLColorToHTMLColorStr(TColor AColor);

// The current printer's whole sheet: in device pixels, and in whole inches,
// tenths of an inch and millimetres (each rounded down). Raise EPrinter
// when the printer reports no resolution.
void GetPrintablePageDimensionsPx(DWORD& AWidth, DWORD& AHeight);
void GetPrintablePageDimensionsIn(double& AWidth, double& AHeight);
void GetPrintablePageDimensionsCm(double& AWidth, double& AHeight);
void GetPrintablePageDimensionsMm(double& AWidth, double& AHeight);

// Whether the current printer's sheet is at least A4 (297 x 210 mm) or A5
// (210 x 148 mm) in either orientation, with two millimetres of tolerance.
bool IsPaperA4();
bool IsPaperA5();

// AText with every occurrence of APattern replaced by AReplacement, the
// search starting again from the beginning after every replacement, so that
// an occurrence that a replacement forms is replaced too ("aab", "ab", "b"
// gives "b"). An empty pattern changes nothing. When that rewriting cannot
// end (the replacement holds the pattern, or a million replacements did not
// end it), each occurrence in AText is replaced once, from left to right,
// and the text put in is left as it stands.
AnsiString FilterInserts(const AnsiString& AText, const AnsiString& APattern, const AnsiString& AReplacement);

// ------------------------------------------------------------ the table writer
// One table of texts written as a document script, as an XHTML 1.0 page or
// as an XML Spreadsheet 2003 workbook of one worksheet.

enum TTableScriptType : DWORD {
    tsHTML = 0,         // XHTML 1.0 page
    tsPageComposer = 1, // document script
    tsXLS = 2,          // XML Spreadsheet 2003
    tsPDF = 3,          // document script, as tsPageComposer
};

// Relative column widths; column alignments (0 left, 1 center, 2 right);
// column data types of the spreadsheet form (1 Boolean, 2 to 5 Number,
// 7 date and time, 8 date, 9 time, any other String).
using TTableScriptColWidths = QList<double>;
using TTableScriptColAligns = QList<DWORD>;
using TTableScriptColTypes = QList<DWORD>;

struct TTableScriptParams {
    // Every cell text, row after row (8-bit, UTF-8 here); the table has
    // Fields->size() / ColCount rows. The caller's list: the writer replaces
    // its texts by their rendered forms.
    QByteArrayList* Fields = nullptr;
    DWORD ColCount = 0;
    // Held as values: the writer pads and corrects its own copies.
    TTableScriptColWidths ColWidths;
    TTableScriptColAligns ColAligns;
    TTableScriptColTypes ColTypes;
    bool HasHeadingRow = false; // the first row is a heading row
    bool HasSummary = false;    // the last row is a summary row
    AnsiString Title;
    AnsiString FontName;
    std::int32_t FontSize = 0; // points
    double BorderWidth = 0;    // millimetres, document-script form
    std::int32_t PageWidth = 0; // millimetres
    std::int32_t PageHeight = 0;
    // A text, or one of the placeholders "#pagenum#", "#pagecount#",
    // "#date#", "#time#", "#datetime#" (document-script form).
    UnicodeString Footer;
    std::int32_t FooterLeft = 0; // millimetres
    std::int32_t FooterTop = 0;
    DWORD FooterAlign = 0;
    UnicodeString Header;
    std::int32_t HeaderLeft = 0;
    std::int32_t HeaderTop = 0;
    DWORD HeaderAlign = 0;
    TRect PageMargins{}; // millimetres
    // The caller's list the lines are appended to.
    QByteArrayList* Output = nullptr;
    TTableScriptType OutputForm = tsHTML;
};

// The defaults: Arial 10, the current printer's paper rounded to whole
// millimetres (raises when the printer cannot serve), border 0.1 mm,
// margins 20 mm, header 10 mm from the top and footer 10 mm from the bottom,
// both centred, no heading row. Fields, ColCount, the arrays, HasSummary,
// Title, Header, Footer, Output and OutputForm are left as they are.
void InitTableScriptParams(TTableScriptParams& AParams);
// The most columns a table may have: the widest sheet that spreadsheet
// programs open (16384 columns, up to XFD), far beyond any page.
constexpr DWORD MaxTableColumns = 16384;

// Appends the table in its form to AParams.Output (which is not cleared).
// False, with nothing written, when ColCount is 0 or above MaxTableColumns,
// the cell count is not a multiple of it, or there is no output list. An
// empty cell is an empty text in the spreadsheet form, whatever the type of
// its column; a width that is not finite or too large for its per-cent
// text counts as one of 0 or below.
bool MakeTableScript(const TTableScriptParams& AParams);
