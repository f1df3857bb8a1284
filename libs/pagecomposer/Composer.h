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

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class QPainter;
class QTextLayout;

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

// One thing drawn on a page, in layout units from the sheet's top-left corner.
struct PageItem {
    enum Kind { Lines, Field, Rule, Fill, Picture } kind = Lines;
    std::shared_ptr<QTextLayout> layout; // Lines: lines [first, last) of it, moved by offset
    int first = 0, last = 0;
    QPointF offset;
    QRgb color = 0xff000000;
    int fieldType = 0;   // Field: what it shows
    TextStyle style;     // Field: how it is set
    QRectF rect;         // Field: its box; Fill, Picture: the area
    QLineF line;         // Rule
    double width = 0;    // Rule: pen width
    std::shared_ptr<QImage> image; // Picture
    bool smooth = false;           // Picture: quality scaling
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
    void LayoutBlocks(Flow& flow, std::uint32_t id, const TextStyle& style, int depth);
    void LayoutParagraph(Flow& flow, std::uint32_t id, const TextStyle& parentStyle);
    void LayoutTable(Flow& flow, std::uint32_t id, const TextStyle& parentStyle);
    void LayoutImage(Flow& flow, std::uint32_t id);
    void LayoutFrameItem(std::uint32_t id, const TextStyle& parentStyle);
    void LayoutBlockField(Flow& flow, std::uint32_t id, const TextStyle& parentStyle);
    Formatting FormattingOf(const Node& node) const;
    QString InlineText(std::uint32_t id) const;
    std::shared_ptr<QTextLayout> SetText(const QString& text, const TextStyle& style, double width,
                                         std::vector<double>& lineTops, std::vector<double>& lineBoxes) const;
    double LineBox(const TextStyle& style) const;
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
};

} // namespace pagecomposer
