#pragma once
// The document model of a script, its layout into pages and the drawing of
// a laid-out page. Everything is laid out once, in layout units of 1/1200
// inch, independent of the surface that the pages are drawn on later.
#include "libs/pagecomposer/DocumentTree.h"

#include <QColor>
#include <QDateTime>
#include <QFont>
#include <QImage>
#include <QMarginsF>
#include <QRectF>
#include <QSizeF>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <tuple>
#include <vector>

class QPainter;
class QTextLayout;
class QTextOption;

namespace pagecomposer {

constexpr double LayoutDpi = 1200.0;
constexpr double LuPerMm = LayoutDpi / 25.4;
constexpr double LuPerPt = LayoutDpi / 72.0;

// A length as written: a number and its unit.
struct Length {
    enum Unit { None, Mm, Pt, Percent, Ln };
    double value = 0;
    Unit unit = None;
};
// Reads "12", "15pt", "0.1mm", "50%", "1ln"; nothing for anything else.
std::optional<Length> ParseLength(const QByteArray& text);

// What one element says about its formatting (its classes first, then its
// own attributes); a field not given stays empty.
struct Formatting {
    QString face;
    std::optional<Length> size;
    std::optional<QRgb> color;
    std::optional<bool> bold, italic, underline, transparent;
    std::optional<Qt::Alignment> align;
    std::optional<Length> marginTop, marginBottom, cellPadding;
    std::optional<Length> border[4], cellBorder[4]; // left, top, right, bottom
    void Overlay(const Formatting& other);
};

// The font and colour that text is set in.
struct TextStyle {
    QString face = QStringLiteral("Times New Roman");
    double sizePt = 12;
    QRgb color = 0xff000000;
    bool bold = false, italic = false, underline = false;
    Qt::Alignment align = Qt::AlignLeft;
    TextStyle Derive(const Formatting& f) const;
    QFont Font() const;
};

// The page a document is laid out for, as the device describes it.
struct DeviceGeometry {
    QSizeF sizeMm;         // empty when the device gave none
    QMarginsF unprintableMm; // margins the device cannot print on
};

// One thing drawn on a page, in layout units from the sheet's top-left
// corner. Pages of long documents hold many thousands of these, so an item
// keeps indexes into the composer's shared records and its own geometry only.
struct PageItem {
    enum Kind : std::uint8_t { Lines, Field, Rule, Fill, Picture };
    Kind kind = Fill;
    bool smooth = false;     // Picture: quality scaling
    std::uint16_t field = 0; // Field: what it shows
    std::uint32_t ref = 0;   // Lines: its text block; Field: its style; Rule: its pen width; Picture: its image
    struct LinesPlace {
        double x, y;              // where the top of the first line's box goes
        std::int32_t first, last; // the block's lines [first, last)
        std::int32_t from, to;    // the block's text that they hold
    };
    struct RuleLine {
        double x1, y1, x2, y2;
    };
    struct Rect {
        double x, y, w, h;
    };
    union {
        LinesPlace lines;
        RuleLine rule;
        Rect box; // Field: its box; Fill, Picture: the area
    };
    PageItem() : box{0, 0, 0, 0} {}
    QRectF Box() const { return QRectF(box.x, box.y, box.w, box.h); }
};

class Composer {
public:
    Composer();
    ~Composer();

    // Reads the document model from a parsed tree: title, page set-up,
    // classes. False when the root element is not `document`.
    bool Build(const DocumentTree& tree);
    bool IsBuilt() const { return FTree != nullptr; }
    const QString& Title() const { return FTitle; }

    // Lays the body out into pages. `pageBreak` is called before each page
    // after the first; false from it stops the layout (the result is false,
    // the pages laid out so far stay).
    bool Paginate(const DeviceGeometry& device, const std::function<bool()>& pageBreak);
    bool IsPaginated() const { return FPaginated; }
    int PageCount() const { return int(FPages.size()); }
    QSizeF PageSizeMm() const { return FPageSizeMm; }

    // Draws page `index` (from 0) with `pixelsPerLu` device pixels per layout
    // unit; the sheet's top-left corner lands on the painter's current origin.
    void DrawPage(QPainter* painter, int index, double pixelsPerLu) const;

    void Clear();

private:
    struct Flow;
    // A text style in use with its font and the font's measures, kept once
    // for all the text set in it.
    struct Style {
        TextStyle text;
        QFont font;
        double lineSpacing = 0, leading = 0;
    };
    // A paragraph, cell or page-frame text as laid out. Unless the block's
    // layout is kept (see FKept), drawing sets the text of a page's lines
    // again, from where the first of them starts, in the same style and
    // width, which gives the same lines: a page costs its own lines, and a
    // block of many pages is drawn in time of its length.
    struct TextBlock {
        std::uint32_t node = 0;
        std::uint32_t style = 0;
        double width = 0;
    };

    void ClearLayout();
    void LayoutBlocks(Flow& flow, std::uint32_t id, const TextStyle& style, int depth);
    void LayoutParagraph(Flow& flow, std::uint32_t id, const TextStyle& parentStyle);
    void LayoutTable(Flow& flow, std::uint32_t id, const TextStyle& parentStyle);
    void LayoutImage(Flow& flow, std::uint32_t id);
    void LayoutFrameItem(std::uint32_t id, const TextStyle& parentStyle);
    void LayoutBlockField(Flow& flow, std::uint32_t id, const TextStyle& parentStyle);
    Formatting FormattingOf(const Node& node) const;
    QString InlineText(std::uint32_t id) const;
    QString BlockText(std::uint32_t id) const;
    // The width of the widest run of the text between two break
    // opportunities, laid out in the font.
    double WidestWord(const QString& text, const QFont& font) const;
    // Widens the columns whose cells hold a word wider than the column,
    // taking the room from the other columns.
    void WidenToWords(const std::vector<std::uint32_t>& rows, std::size_t ncols, const TextStyle& tableStyle,
                      double padding, std::vector<double>& widths,
                      const std::function<std::optional<Qt::Alignment>(std::size_t)>& columnAlign);
    std::uint32_t StyleOf(const TextStyle& style);
    std::uint32_t PenWidthOf(double width);
    std::uint32_t ImageOf(QImage image);
    // The lines of a block as laid out: their tops and line boxes, and where
    // each starts in the block's text (one more entry: the text's end).
    struct LineSet {
        std::vector<double> tops, boxes;
        std::vector<std::int32_t> starts;
    };
    // Lays out the text of a new block.
    std::uint32_t SetText(std::uint32_t node, std::uint32_t style, double width, LineSet& lines);
    // Breaks the layout's text into lines of `width`, at most `maxLines` of
    // them: the same lines for the same text, style and width.
    void SetLines(QTextLayout& layout, const Style& style, double width, int maxLines, LineSet* lines) const;
    double LineBox(std::uint32_t style) const { return FStyles[style].lineSpacing * FInterline; }
    // The box of a line `height` high, which the line is centred in.
    double LineBoxOf(const Style& style, double height) const;
    // The text of a block being drawn; the last one is kept for its next page.
    const QString& DrawnText(std::uint32_t node) const;
    double ToLu(const Length& length, double percentOf, double lineBox) const;
    QString FieldText(int fieldType, int page) const;

    const DocumentTree* FTree = nullptr;
    QString FTitle;
    std::map<QByteArray, Formatting> FClasses;
    std::uint32_t FPage = 0, FBody = 0;
    TextStyle FPageStyle;
    double FInterline = 1.0;

    bool FPaginated = false;
    QSizeF FPageSizeMm;
    QRectF FContent; // the text column, layout units
    QDateTime FStamp;
    std::vector<std::vector<PageItem>> FPages;
    std::vector<PageItem> FFrameItems; // drawn on every page
    // What the items refer to.
    std::vector<Style> FStyles;
    std::map<std::tuple<QString, double, QRgb, bool, bool, bool, int>, std::uint32_t> FStyleIndex;
    std::vector<TextBlock> FBlocks;
    std::vector<double> FPenWidths;
    std::vector<QImage> FImages;
    // The layouts of the first blocks, with their glyphs, as long as they
    // take no more than about KeptBytes: a short document is drawn without
    // setting its text twice, and the first pages of a long one (which the
    // preview shows first and printing starts with) as well, while the
    // memory a long document holds stays bounded.
    static constexpr std::size_t KeptBytes = 4 << 20;
    std::vector<std::unique_ptr<QTextLayout>> FKept; // of blocks 0, 1, ...
    std::size_t FKeptBytes = 0;
    // What DrawnText gave last (drawing a render object's pages is one
    // caller's at a time).
    mutable std::optional<std::uint32_t> FDrawnNode;
    mutable QString FDrawnText;
};

} // namespace pagecomposer
