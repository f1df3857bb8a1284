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
