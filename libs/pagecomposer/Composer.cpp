// Layout of a document script into pages.
//
// Everything is laid out once, in layout units of 1/1200 inch, with fonts
// sized in those units, unhinted and with design metrics, so that a script
// breaks into the same lines and pages whatever surface it is drawn on; the
// drawing only scales the finished layout to the device.
//
// How the mark-up is read where it leaves things open:
// - Lengths: "mm", "pt", "%" and "ln"; a bare number is points for a font
//   size and millimetres for everything else. "ln" is one line of the
//   element's own font at the page's line spacing; "%" of a font size is of
//   the inherited size, of a page padding of the sheet's width or height, of
//   anything else of the text column's width. Values that are not numbers,
//   carry another unit, or are out of range are ignored or held to a sensible
//   range (font sizes 1 to 400 pt, line spacing 100 % to 1000 %, paper 10 mm
//   to 5 m); unknown attributes and values are ignored.
// - Formatting is inherited: page, then table, row and cell, or page, then
//   paragraph; an element's `class` (several names may be given, separated by
//   blanks) applies first, its own attributes override it. Margins, padding
//   and borders belong to the element itself and are not inherited.
// - Paper: the page the document is laid out for, the device's or the one
//   that the record's resolution and pixel size give, rounded to whole
//   millimetres, so that a script written for one paper and printed on
//   another is laid out for the sheet it is drawn on. The script's width and
//   height serve only when the record names no page (unless `autodimensions`
//   is on).
//   Paddings (default 20 mm) are measured from the sheet's edges;
//   `adjustpadding` "on" raises each to at least the device's unprintable
//   margin. The text column keeps at least 10 mm each way.
// - Blocks follow one another down the text column. The bottom margin of one
//   block and the top margin of the next collapse to the larger of the two,
//   and a block that starts a page drops its top margin.
// - Paragraphs: white space runs (line ends included) are one blank, trimmed
//   at the ends; a no-break space stays. The `text` runs of a paragraph carry
//   no formatting of their own, so they are its lines: each run starts a new
//   line. An empty paragraph is one blank line. Lines break at word
//   boundaries, a word longer than the line wherever it must. At a page
//   break no single first line is left at the foot of a page and no single
//   last line goes alone to the next (when the paragraph has three lines or
//   more); a line taller than the page stands alone on its page.
// - Tables: as wide as their columns' shares of the text column (shares
//   adding up to more than 100 % are scaled down to fill it); columns without
//   a width, or more cells in a row than columns, share what is left, or the
//   average share when nothing is left; a table without columns has equal
//   columns. Cells are set top-aligned in their column's alignment with the
//   table's padding (default 1 mm). Without margins of its own a table keeps
//   half a line from the blocks around it, so that its rules do not touch
//   the text above and below. A row never splits across pages; only a
//   row taller than a whole page is continued on the next, line by line.
//   The mark-up has no heading rows of its own: a table's first row is its
//   heading. It stays on one page with the row under it, and every further
//   page that the table continues on starts with it again (unless it takes
//   more than half a page, when it is laid out once).
//   The table's outer borders close every page's part of the table. A
//   table that is not `transparent` is filled white under its cells and
//   rules.
// - Positioned `text` and `textfield` (position "absolute") belong to the
//   page frame and are drawn on every page: `left` is measured from the text
//   column's left edge (a negative value moves the box's right edge in from
//   the column's right edge instead), `top` from the sheet's top edge to the
//   text's top (a negative value from the sheet's bottom edge to the text's
//   bottom). The text is aligned in the box that remains. A `textfield` in
//   the flow is a line of its own. Fields show the page number, the page
//   count, the date (short date of the user's locale), the time (24-hour
//   "HH:mm:ss" or the locale's long time without zone), or date and time, of
//   the moment of the layout.
// - Pictures: an `img` in the body is fitted into the text column (with
//   "fittoparent" enlarged or reduced to fill it, otherwise only reduced),
//   aligned by `align`; it goes on the next page when it does not fit under
//   what stands above it, and a picture that starts a page is placed on the
//   page's text column by `valign`, taking that page. In a cell a picture is
//   fitted to the cell's width below the cell's text. A picture that cannot
//   be read takes no space.
// - Elements the mark-up does not know are transparent: their content is
//   laid out as if it stood in their place.
#include "libs/pagecomposer/Composer.h"

#include "libs/pagecomposer/PageComposerApi.h"
#include "platform/ImageFiles.h"

#include <QFontMetricsF>
#include <QLocale>
#include <QPainter>
#include <QRegularExpression>
#include <QTextBoundaryFinder>
#include <QTextLayout>

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>

namespace pagecomposer {

namespace {

constexpr double MinColumnLu = 10 * LuPerMm;
constexpr QChar LineSeparator = QChar(QChar::LineSeparator);

enum FieldType { FieldNone, FieldPageNum, FieldPageCount, FieldDate, FieldTime, FieldDateTime };

std::optional<bool> ParseSwitch(const QByteArray& v)
{
    const QByteArray s = v.trimmed().toLower();
    if (s == "on")
        return true;
    if (s == "off")
        return false;
    return std::nullopt;
}

std::optional<Qt::Alignment> ParseAlign(const QByteArray& v)
{
    const QByteArray s = v.trimmed().toLower();
    if (s == "left")
        return Qt::Alignment(Qt::AlignLeft);
    if (s == "center")
        return Qt::Alignment(Qt::AlignHCenter);
    if (s == "right")
        return Qt::Alignment(Qt::AlignRight);
    return std::nullopt;
}

std::optional<QRgb> ParseColor(const QByteArray& v)
{
    const QByteArray s = v.trimmed();
    if (s.size() != 7 || s[0] != '#')
        return std::nullopt;
    bool ok = false;
    const uint rgb = s.mid(1).toUInt(&ok, 16);
    if (!ok)
        return std::nullopt;
    return QRgb(0xff000000u | rgb);
}

int ParseFieldType(const QByteArray& v)
{
    const QByteArray s = v.trimmed().toLower();
    if (s == "pagenum")
        return FieldPageNum;
    if (s == "pagecount")
        return FieldPageCount;
    if (s == "date")
        return FieldDate;
    if (s == "time")
        return FieldTime;
    if (s == "datetime")
        return FieldDateTime;
    return FieldNone;
}

// White space runs become one blank; the ends are trimmed.
QString Collapse(QStringView text)
{
    QString out;
    out.reserve(text.size());
    bool blank = false;
    for (QChar c : text) {
        if (c == u' ' || c == u'\t' || c == u'\n' || c == u'\r') {
            blank = true;
            continue;
        }
        if (blank && !out.isEmpty())
            out += u' ';
        blank = false;
        out += c;
    }
    return out;
}

double Clamp(double v, double lo, double hi) { return std::isfinite(v) ? std::clamp(v, lo, hi) : lo; }

bool IsPositioned(const DocumentTree& tree, const Node& node)
{
    return tree.Attribute(node, "position").trimmed().toLower() == "absolute";
}

} // namespace

std::optional<Length> ParseLength(const QByteArray& text)
{
    const QByteArray s = text.trimmed().toLower();
    int i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        ++i;
    int digits = 0;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) {
        ++i;
        ++digits;
    }
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) {
            ++i;
            ++digits;
        }
    }
    if (!digits)
        return std::nullopt;
    bool ok = false;
    double value = s.left(i).toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    value = std::clamp(value, -1e6, 1e6);
    const QByteArray unit = s.mid(i).trimmed();
    Length l;
    l.value = value;
    if (unit.isEmpty())
        l.unit = Length::None;
    else if (unit == "mm")
        l.unit = Length::Mm;
    else if (unit == "pt")
        l.unit = Length::Pt;
    else if (unit == "%")
        l.unit = Length::Percent;
    else if (unit == "ln")
        l.unit = Length::Ln;
    else
        return std::nullopt;
    return l;
}

void Formatting::Overlay(const Formatting& o)
{
    if (!o.face.isEmpty())
        face = o.face;
    auto take = [](auto& mine, const auto& theirs) {
        if (theirs)
            mine = theirs;
    };
    take(size, o.size);
    take(color, o.color);
    take(bold, o.bold);
    take(italic, o.italic);
    take(underline, o.underline);
    take(transparent, o.transparent);
    take(align, o.align);
    take(marginTop, o.marginTop);
    take(marginBottom, o.marginBottom);
    take(cellPadding, o.cellPadding);
    for (int k = 0; k < 4; ++k) {
        take(border[k], o.border[k]);
        take(cellBorder[k], o.cellBorder[k]);
    }
}

TextStyle TextStyle::Derive(const Formatting& f) const
{
    TextStyle s = *this;
    if (!f.face.isEmpty())
        s.face = f.face;
    if (f.size) {
        double pt = -1;
        switch (f.size->unit) {
        case Length::None:
        case Length::Pt: pt = f.size->value; break;
        case Length::Mm: pt = f.size->value * 72.0 / 25.4; break;
        case Length::Percent: pt = sizePt * f.size->value / 100.0; break;
        case Length::Ln: break;
        }
        if (pt > 0)
            s.sizePt = Clamp(pt, 1, 400);
    }
    if (f.color)
        s.color = *f.color;
    if (f.bold)
        s.bold = *f.bold;
    if (f.italic)
        s.italic = *f.italic;
    if (f.underline)
        s.underline = *f.underline;
    if (f.align)
        s.align = *f.align;
    return s;
}

QFont TextStyle::Font() const
{
    QFont font(face);
    font.setPixelSize(std::max(1, int(std::lround(sizePt * LuPerPt))));
    font.setBold(bold);
    font.setItalic(italic);
    font.setUnderline(underline);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(true);
    return font;
}

// ------------------------------------------------------------------ model

Composer::Composer() = default;
Composer::~Composer() = default;

void Composer::Clear()
{
    FTree = nullptr;
    FTitle.clear();
    FClasses.clear();
    FPage = FBody = 0;
    FPageStyle = TextStyle();
    FInterline = 1.0;
    ClearLayout();
}

void Composer::ClearLayout()
{
    FPaginated = false;
    FPages.clear();
    FFrameItems.clear();
    FStyles.clear();
    FStyleIndex.clear();
    FBlocks.clear();
    FPenWidths.clear();
    FImages.clear();
    FKept.clear();
    FKeptBytes = 0;
    FDrawnNode.reset();
    FDrawnText.clear();
}

namespace {

Formatting OwnFormatting(const DocumentTree& tree, const Node& node)
{
    Formatting f;
    static const char* const sides[4] = {"left", "top", "right", "bottom"};
    for (const auto& [key, value] : tree.Attributes(node)) {
        if (key == "fontface")
            f.face = QString::fromUtf8(value).trimmed();
        else if (key == "fontsize")
            f.size = ParseLength(value);
        else if (key == "fontcolor")
            f.color = ParseColor(value);
        else if (key == "fontbold")
            f.bold = ParseSwitch(value);
        else if (key == "fontitalic")
            f.italic = ParseSwitch(value);
        else if (key == "fontunderline")
            f.underline = ParseSwitch(value);
        else if (key == "transparent")
            f.transparent = ParseSwitch(value);
        else if (key == "textalign")
            f.align = ParseAlign(value);
        else if (key == "margin-top")
            f.marginTop = ParseLength(value);
        else if (key == "margin-bottom")
            f.marginBottom = ParseLength(value);
        else if (key == "cellpadding")
            f.cellPadding = ParseLength(value);
        else if (key.startsWith("border-") || key.startsWith("cellborder-")) {
            const bool cell = key.startsWith("cell");
            const QByteArray side = key.mid(key.indexOf('-') + 1);
            for (int k = 0; k < 4; ++k)
                if (side == sides[k])
                    (cell ? f.cellBorder[k] : f.border[k]) = ParseLength(value);
        }
    }
    return f;
}

} // namespace

bool Composer::Build(const DocumentTree& tree)
{
    Clear();
    const Node* root = tree.At(tree.Root());
    if (!root || root->type != PAGECOMP_NODE_DOCUMENT)
        return false;
    FTree = &tree;
    const std::uint32_t head = tree.ChildElement(tree.Root(), "head");
    if (const std::uint32_t title = tree.ChildElement(head, "title"))
        FTitle = tree.TextOf(title);
    FPage = tree.ChildElement(tree.Root(), "page");
    if (!FPage)
        FPage = tree.ChildElement(head, "page");
    FBody = tree.ChildElement(tree.Root(), "body");

    // Classes in the order written; a later class of the same name wins.
    if (const Node* h = tree.At(head)) {
        for (std::uint32_t s : tree.Children(*h)) {
            const Node* style = tree.At(s);
            if (style->type != PAGECOMP_NODE_STYLE)
                continue;
            for (std::uint32_t c : tree.Children(*style)) {
                const Node* cls = tree.At(c);
                if (cls->type != PAGECOMP_NODE_CLASS)
                    continue;
                const QByteArray name = tree.Attribute(*cls, "name").trimmed();
                if (!name.isEmpty())
                    FClasses[name] = OwnFormatting(tree, *cls);
            }
        }
    }
    if (const Node* page = tree.At(FPage)) {
        FPageStyle = TextStyle().Derive(OwnFormatting(tree, *page));
        if (const auto l = ParseLength(tree.Attribute(*page, "interln"));
            l && (l->unit == Length::Percent || l->unit == Length::None))
            FInterline = Clamp(l->value / 100.0, 1.0, 10.0);
    }
    return true;
}

Formatting Composer::FormattingOf(const Node& node) const
{
    Formatting f;
    const QByteArray names = FTree->Attribute(node, "class");
    if (!names.isEmpty()) {
        for (const QByteArray& name : names.simplified().split(' ')) {
            const auto it = FClasses.find(name);
            if (it != FClasses.end())
                f.Overlay(it->second);
        }
    }
    f.Overlay(OwnFormatting(*FTree, node));
    return f;
}

std::uint32_t Composer::StyleOf(const TextStyle& text)
{
    const auto key = std::make_tuple(text.face, text.sizePt, text.color, text.bold, text.italic, text.underline,
                                     int(text.align));
    const auto it = FStyleIndex.find(key);
    if (it != FStyleIndex.end())
        return it->second;
    Style style;
    style.text = text;
    style.font = text.Font();
    const QFontMetricsF fm(style.font);
    style.lineSpacing = fm.lineSpacing();
    style.leading = fm.leading();
    FStyles.push_back(std::move(style));
    const auto index = std::uint32_t(FStyles.size() - 1);
    FStyleIndex.emplace(key, index);
    return index;
}

std::uint32_t Composer::PenWidthOf(double width)
{
    const auto it = std::find(FPenWidths.begin(), FPenWidths.end(), width);
    if (it != FPenWidths.end())
        return std::uint32_t(it - FPenWidths.begin());
    FPenWidths.push_back(width);
    return std::uint32_t(FPenWidths.size() - 1);
}

std::uint32_t Composer::ImageOf(QImage image)
{
    FImages.push_back(std::move(image));
    return std::uint32_t(FImages.size() - 1);
}

double Composer::ToLu(const Length& l, double percentOf, double lineBox) const
{
    switch (l.unit) {
    case Length::None:
    case Length::Mm: return l.value * LuPerMm;
    case Length::Pt: return l.value * LuPerPt;
    case Length::Percent: return percentOf * l.value / 100.0;
    case Length::Ln: return l.value * lineBox;
    }
    return 0;
}

namespace {

// Qt sets a line that starts with a word wider than the line twice: first
// the whole word, to learn that it does not fit, then as much of it as fits.
// Along a word of many lines each line would measure the rest of the word
// again, in time that grows with the square of the word's length. A line
// that starts in a run without a break of more than this many characters is
// therefore first set to as much of the run as fits into twice its width
// (and a line's height more, for the overhang of the last letter): when even
// that ends inside the run, the run cannot fit, and the line is set by the
// second pass at once, the same line as Qt makes. Shorter runs cost no more
// than their line and are left to Qt.
constexpr int LongRun = 256;

// Where the runs in which no line may break end, in order: at every blank
// and at every place where the line breaking rules allow a break, and at the
// end of the text. Empty when no run is longer than LongRun.
std::vector<int> RunEnds(const QString& text)
{
    int run = 0, longest = 0;
    for (const QChar c : text) {
        run = c.isSpace() ? 0 : run + 1;
        longest = std::max(longest, run);
    }
    std::vector<int> ends;
    if (longest <= LongRun)
        return ends;
    QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, text);
    qsizetype next = breaks.toNextBoundary();
    for (int i = 0; i < int(text.size()); ++i) {
        if (i == next || text[i].isSpace())
            ends.push_back(i);
        if (i == next)
            next = breaks.toNextBoundary();
    }
    ends.push_back(int(text.size()));
    return ends;
}

// The options of a text laid out on one line, left to right, in the font's
// design metrics.
QTextOption SingleLineOption(Qt::Alignment align)
{
    QTextOption option(align);
    option.setWrapMode(QTextOption::NoWrap);
    option.setTextDirection(Qt::LeftToRight);
    option.setUseDesignMetrics(true);
    return option;
}

// Sets `line` to `width` as Qt does in `words` mode (breaks at word
// boundaries, a word wider than the line anywhere), in time of the line's
// length rather than of the word's.
void SetLineWidth(QTextLayout& layout, QTextLine& line, double width, double slack, const QTextOption& words,
                  const QTextOption& anywhere, const std::vector<int>& ends)
{
    const int from = line.textStart();
    const auto end = std::upper_bound(ends.begin(), ends.end(), from);
    if (end != ends.end() && *end - from > LongRun) {
        layout.setTextOption(anywhere);
        line.setLineWidth(2 * width + slack);
        const int probed = from + line.textLength();
        if (probed < *end) {
            line.setLineWidth(width);
            layout.setTextOption(words);
            return;
        }
        layout.setTextOption(words);
        // A last line that fits is not set again at another width: set it
        // afresh, so that what follows is Qt's own.
        if (probed == int(layout.text().size()))
            line.setLineWidth(0);
    }
    line.setLineWidth(width);
}

} // namespace

double Composer::LineBoxOf(const Style& style, double height) const
{
    return std::max(style.lineSpacing * FInterline, (height + std::max(0.0, style.leading)) * FInterline);
}

void Composer::SetLines(QTextLayout& layout, const Style& style, double width, int maxLines, LineSet* lines) const
{
    QTextOption option(style.text.align);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setTextDirection(Qt::LeftToRight);
    option.setUseDesignMetrics(true);
    layout.setTextOption(option);
    layout.setCacheEnabled(true);
    QTextOption anywhere(option);
    anywhere.setWrapMode(QTextOption::WrapAnywhere);
    const std::vector<int> ends = RunEnds(layout.text());
    double y = 0;
    layout.beginLayout();
    for (int n = 0; n < maxLines; ++n) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        SetLineWidth(layout, line, std::max(1.0, width), style.lineSpacing, option, anywhere, ends);
        const double box = LineBoxOf(style, line.height());
        line.setPosition(QPointF(0, y + (box - line.height()) / 2));
        if (lines) {
            lines->tops.push_back(y);
            lines->boxes.push_back(box);
            lines->starts.push_back(std::int32_t(line.textStart()));
        }
        y += box;
    }
    layout.endLayout();
    if (lines)
        lines->starts.push_back(std::int32_t(layout.text().size()));
}

std::uint32_t Composer::SetText(std::uint32_t node, std::uint32_t style, double width, LineSet& lines)
{
    lines.tops.clear();
    lines.boxes.clear();
    lines.starts.clear();
    auto layout = std::make_unique<QTextLayout>(BlockText(node), FStyles[style].font);
    SetLines(*layout, FStyles[style], width, INT_MAX, &lines);
    // What a layout holds, about: the engine and its records, and the
    // glyphs, advances, offsets, attributes and clusters of each character.
    const std::size_t bytes = 512 + 48 * std::size_t(layout->text().size());
    if (FKept.size() == FBlocks.size() && FKeptBytes + bytes <= KeptBytes) {
        FKept.push_back(std::move(layout));
        FKeptBytes += bytes;
    }
    if (lines.tops.empty()) { // no text: one empty line
        lines.tops.push_back(0);
        lines.boxes.push_back(LineBox(style));
        lines.starts.push_back(0);
    }
    FBlocks.push_back(TextBlock{node, style, width});
    return std::uint32_t(FBlocks.size() - 1);
}

QString Composer::FieldText(int fieldType, int page) const
{
    const QLocale locale;
    auto date = [&] { return locale.toString(FStamp.date(), QLocale::ShortFormat); };
    auto time = [&] {
        QString timeFormat = locale.timeFormat(QLocale::LongFormat);
        timeFormat.remove(QRegularExpression(QStringLiteral("\\s*t+\\s*$"))).remove(u't');
        timeFormat = timeFormat.trimmed();
        if (timeFormat.isEmpty())
            timeFormat = QStringLiteral("HH:mm:ss");
        return locale.toString(FStamp.time(), timeFormat);
    };
    switch (fieldType) {
    case FieldPageNum: return QString::number(page + 1);
    case FieldPageCount: return QString::number(FPages.size());
    case FieldDate: return date();
    case FieldTime: return time();
    case FieldDateTime: return date() + u' ' + time();
    default: return QString();
    }
}

// The text of a paragraph or cell: its character data, with each `text`
// run on a line of its own.
QString Composer::InlineText(std::uint32_t id) const
{
    const Node* node = FTree->At(id);
    const auto children = FTree->Children(*node);
    // Most cells and paragraphs are one run of character data.
    if (children.size() == 1 && FTree->At(children[0])->type == PAGECOMP_NODE_CHARDATA)
        return Collapse(FTree->Text(*FTree->At(children[0])));
    std::vector<QString> lines(1);
    std::function<void(std::uint32_t, int)> collect = [&](std::uint32_t n, int depth) {
        for (std::uint32_t c : FTree->Children(*FTree->At(n))) {
            const Node* child = FTree->At(c);
            if (child->type == PAGECOMP_NODE_CHARDATA) {
                lines.back() += FTree->Text(*child);
            } else if (child->type == PAGECOMP_NODE_TEXT) {
                lines.emplace_back();
                collect(c, depth + 1);
                lines.emplace_back();
            } else if (child->type == PAGECOMP_NODE_OTHER || child->type == PAGECOMP_NODE_P ||
                       child->type == PAGECOMP_NODE_TCELL) {
                if (depth < DocumentTree::MaxDepth)
                    collect(c, depth + 1);
            }
        }
    };
    collect(id, 0);
    QString out;
    for (const QString& line : lines) {
        const QString text = Collapse(line);
        if (text.isEmpty())
            continue;
        if (!out.isEmpty())
            out += LineSeparator;
        out += text;
    }
    return out;
}

// The text that a block of that node sets: character data standing alone in
// the body is a paragraph of its own.
QString Composer::BlockText(std::uint32_t id) const
{
    const Node* node = FTree->At(id);
    return node->type == PAGECOMP_NODE_CHARDATA ? Collapse(FTree->Text(*node)) : InlineText(id);
}

const QString& Composer::DrawnText(std::uint32_t node) const
{
    if (FDrawnNode != node) {
        FDrawnText = BlockText(node);
        FDrawnNode = node;
    }
    return FDrawnText;
}

// ------------------------------------------------------------------ flow

struct Composer::Flow {
    Composer& self;
    const std::function<bool()>& pageBreak;
    bool stopped = false;
    double y = 0; // from the text column's top
    bool pageHasContent = false;
    double pendingMargin = 0;

    double Height() const { return self.FContent.height(); }
    double Top() const { return self.FContent.top(); }
    std::vector<PageItem>& Items() { return self.FPages.back(); }

    bool NewPage()
    {
        if (stopped)
            return false;
        if (pageBreak && !pageBreak()) {
            stopped = true;
            return false;
        }
        self.FPages.back().shrink_to_fit(); // the page is complete
        self.FPages.emplace_back();
        y = 0;
        pageHasContent = false;
        pendingMargin = 0;
        return true;
    }
    void OpenBlock(double marginTop)
    {
        if (pageHasContent)
            y += std::max(pendingMargin, marginTop);
        pendingMargin = 0;
    }
    void CloseBlock(double marginBottom) { pendingMargin = marginBottom; }

    // Places the lines of a laid-out text down the column, breaking pages
    // between lines (see the rules at the top).
    void PlaceLines(std::uint32_t block, const LineSet& lines, double x)
    {
        const std::vector<double>& boxes = lines.boxes;
        const int n = int(boxes.size());
        int i = 0;
        while (i < n && !stopped) {
            const double avail = Height() - y;
            int fit = 0;
            double h = 0;
            while (i + fit < n && h + boxes[std::size_t(i + fit)] <= avail + 1e-6)
                h += boxes[std::size_t(i + fit++)];
            int k = fit;
            if (fit < n - i) {
                if (n - i - k < 2 && n - i >= 3)
                    k = n - i - 2; // no single last line at the top of the next page
                if (i == 0 && k < 2 && n >= 2)
                    k = 0; // no single first line at the foot of this page
                if (k <= 0 && !pageHasContent)
                    k = std::max(fit, 1);
            }
            if (k > 0) {
                PageItem item;
                item.kind = PageItem::Lines;
                item.ref = block;
                item.lines = {x, Top() + y, i, i + k, lines.starts[std::size_t(i)], lines.starts[std::size_t(i + k)]};
                Items().push_back(item);
                for (int j = i; j < i + k; ++j)
                    y += boxes[std::size_t(j)];
                pageHasContent = true;
                i += k;
            }
            if (i < n && !NewPage())
                return;
        }
    }
};

bool Composer::Paginate(const DeviceGeometry& device, const std::function<bool()>& pageBreak)
{
    ClearLayout();
    if (!FTree)
        return false;
    FStamp = QDateTime::currentDateTime();

    // Paper.
    const Node* page = FTree->At(FPage);
    const bool autoDimensions = page && ParseSwitch(FTree->Attribute(*page, "autodimensions")).value_or(false);
    const bool adjustPadding = page && ParseSwitch(FTree->Attribute(*page, "adjustpadding")).value_or(false);
    auto paper = [&](const char* name, double deviceMm, double fallback) {
        if (deviceMm >= 10 && deviceMm <= 5000)
            return std::round(deviceMm);
        if (page && !autoDimensions) {
            const auto l = ParseLength(FTree->Attribute(*page, name));
            if (l && (l->unit == Length::Mm || l->unit == Length::None) && l->value >= 10 && l->value <= 5000)
                return l->value;
        }
        return fallback;
    };
    FPageSizeMm = QSizeF(paper("width", device.sizeMm.width(), 210), paper("height", device.sizeMm.height(), 297));
    const double sheetW = FPageSizeMm.width() * LuPerMm, sheetH = FPageSizeMm.height() * LuPerMm;

    // Paddings.
    double pad[4]; // left, top, right, bottom
    static const char* const padNames[4] = {"padding-left", "padding-top", "padding-right", "padding-bottom"};
    const double unprintable[4] = {device.unprintableMm.left(), device.unprintableMm.top(),
                                   device.unprintableMm.right(), device.unprintableMm.bottom()};
    for (int k = 0; k < 4; ++k) {
        const double along = (k % 2 == 0) ? sheetW : sheetH;
        pad[k] = 20 * LuPerMm;
        if (page) {
            const auto l = ParseLength(FTree->Attribute(*page, padNames[k]));
            if (l && l->unit != Length::Ln && l->value >= 0)
                pad[k] = ToLu(*l, along, 0);
        }
        if (adjustPadding)
            pad[k] = std::max(pad[k], Clamp(unprintable[k], 0, 1000) * LuPerMm);
    }
    auto fitPads = [](double& a, double& b, double whole) {
        const double room = whole - MinColumnLu;
        if (a + b > room) {
            const double f = room > 0 && a + b > 0 ? room / (a + b) : 0;
            a *= f;
            b *= f;
        }
    };
    fitPads(pad[0], pad[2], sheetW);
    fitPads(pad[1], pad[3], sheetH);
    FContent = QRectF(pad[0], pad[1], std::max(MinColumnLu, sheetW - pad[0] - pad[2]),
                      std::max(MinColumnLu, sheetH - pad[1] - pad[3]));

    Flow flow{*this, pageBreak};
    FPages.emplace_back();
    if (FBody)
        LayoutBlocks(flow, FBody, FPageStyle, 0);
    // What drawing refers to is final now.
    FPages.back().shrink_to_fit();
    FFrameItems.shrink_to_fit();
    FStyles.shrink_to_fit();
    FBlocks.shrink_to_fit();
    FImages.shrink_to_fit();
    if (flow.stopped)
        return false;
    FPaginated = true;
    return true;
}

void Composer::LayoutBlocks(Flow& flow, std::uint32_t id, const TextStyle& style, int depth)
{
    const Node* node = FTree->At(id);
    for (std::uint32_t c : FTree->Children(*node)) {
        if (flow.stopped)
            return;
        const Node* child = FTree->At(c);
        switch (child->type) {
        case PAGECOMP_NODE_CHARDATA:
            if (!Collapse(FTree->Text(*child)).isEmpty())
                LayoutParagraph(flow, c, style);
            break;
        case PAGECOMP_NODE_P: LayoutParagraph(flow, c, style); break;
        case PAGECOMP_NODE_TEXT:
            if (IsPositioned(*FTree, *child))
                LayoutFrameItem(c, style);
            else
                LayoutParagraph(flow, c, style);
            break;
        case PAGECOMP_NODE_TEXTFIELD:
            if (IsPositioned(*FTree, *child))
                LayoutFrameItem(c, style);
            else
                LayoutBlockField(flow, c, style);
            break;
        case PAGECOMP_NODE_TABLE: LayoutTable(flow, c, style); break;
        case PAGECOMP_NODE_IMG: LayoutImage(flow, c); break;
        case PAGECOMP_NODE_OTHER:
            if (depth < DocumentTree::MaxDepth)
                LayoutBlocks(flow, c, style, depth + 1);
            break;
        default: break; // head, page and the like have no place in the body
        }
    }
}

void Composer::LayoutParagraph(Flow& flow, std::uint32_t id, const TextStyle& parentStyle)
{
    const Node* node = FTree->At(id);
    const Formatting f = node->type == PAGECOMP_NODE_CHARDATA ? Formatting() : FormattingOf(*node);
    const std::uint32_t style = StyleOf(parentStyle.Derive(f));
    LineSet lines;
    const std::uint32_t block = SetText(id, style, FContent.width(), lines);
    const double lineBox = LineBox(style);
    auto margin = [&](const std::optional<Length>& l) {
        return l ? Clamp(ToLu(*l, FContent.width(), lineBox), 0, FContent.height()) : 0.0;
    };
    flow.OpenBlock(margin(f.marginTop));
    flow.PlaceLines(block, lines, FContent.left());
    flow.CloseBlock(margin(f.marginBottom));
}

void Composer::LayoutBlockField(Flow& flow, std::uint32_t id, const TextStyle& parentStyle)
{
    const Node* node = FTree->At(id);
    const Formatting f = FormattingOf(*node);
    const int type = ParseFieldType(FTree->Attribute(*node, "filltype"));
    if (type == FieldNone)
        return;
    const std::uint32_t style = StyleOf(parentStyle.Derive(f));
    const double box = LineBox(style);
    flow.OpenBlock(0);
    if (flow.y + box > flow.Height() + 1e-6 && flow.pageHasContent && !flow.NewPage())
        return;
    PageItem item;
    item.kind = PageItem::Field;
    item.field = std::uint16_t(type);
    item.ref = style;
    item.box = {FContent.left(), FContent.top() + flow.y, FContent.width(), box};
    flow.Items().push_back(item);
    flow.y += box;
    flow.pageHasContent = true;
    flow.CloseBlock(0);
}

void Composer::LayoutFrameItem(std::uint32_t id, const TextStyle& parentStyle)
{
    const Node* node = FTree->At(id);
    const Formatting f = FormattingOf(*node);
    const std::uint32_t style = StyleOf(parentStyle.Derive(f));
    const double sheetH = FPageSizeMm.height() * LuPerMm;
    const double sheetW = FPageSizeMm.width() * LuPerMm;
    double left = 0, top = 0;
    if (const auto l = ParseLength(FTree->Attribute(*node, "left")))
        left = Clamp(ToLu(*l, FContent.width(), 0), -sheetW, sheetW);
    if (const auto l = ParseLength(FTree->Attribute(*node, "top")))
        top = Clamp(ToLu(*l, sheetH, 0), -sheetH, sheetH);
    QRectF box(FContent.left(), 0, FContent.width(), 0);
    if (left >= 0)
        box.setLeft(box.left() + left);
    else
        box.setRight(box.right() + left);
    if (box.width() < LuPerMm)
        box.setWidth(LuPerMm);

    if (node->type == PAGECOMP_NODE_TEXTFIELD) {
        const int type = ParseFieldType(FTree->Attribute(*node, "filltype"));
        if (type == FieldNone)
            return;
        const double h = LineBox(style);
        box.setHeight(h);
        box.moveTop(top >= 0 ? top : sheetH + top - h);
        PageItem item;
        item.kind = PageItem::Field;
        item.field = std::uint16_t(type);
        item.ref = style;
        item.box = {box.x(), box.y(), box.width(), box.height()};
        FFrameItems.push_back(item);
        return;
    }
    LineSet lines;
    const std::uint32_t block = SetText(id, style, box.width(), lines);
    const double h = lines.tops.back() + lines.boxes.back();
    PageItem item;
    item.kind = PageItem::Lines;
    item.ref = block;
    item.lines = {box.left(), top >= 0 ? top : sheetH + top - h, 0, int(lines.tops.size()), 0, lines.starts.back()};
    FFrameItems.push_back(item);
}

void Composer::LayoutImage(Flow& flow, std::uint32_t id)
{
    const Node* node = FTree->At(id);
    const QByteArray src = FTree->Attribute(*node, "src");
    if (src.isEmpty())
        return;
    QImage image = ReadImageFile(QString::fromUtf8(src));
    if (image.isNull() || image.width() <= 0 || image.height() <= 0)
        return;
    const bool fit = FTree->Attribute(*node, "proportions").trimmed().toLower() == "fittoparent";
    const bool smooth = FTree->Attribute(*node, "scaling").trimmed().toLower() == "quality";
    const double dpmX = image.dotsPerMeterX() > 0 ? image.dotsPerMeterX() : 96 / 0.0254;
    const double dpmY = image.dotsPerMeterY() > 0 ? image.dotsPerMeterY() : 96 / 0.0254;
    double w = image.width() / dpmX * 1000 * LuPerMm, h = image.height() / dpmY * 1000 * LuPerMm;
    const double scale = std::min(FContent.width() / w, FContent.height() / h);
    if (fit || scale < 1) {
        w *= scale;
        h *= scale;
    }
    const QByteArray align = FTree->Attribute(*node, "align").trimmed().toLower();
    const QByteArray valign = FTree->Attribute(*node, "valign").trimmed().toLower();
    flow.OpenBlock(0);
    if (flow.pageHasContent && flow.y + h > flow.Height() + 1e-6 && !flow.NewPage())
        return;
    double x = FContent.left();
    if (align == "center")
        x += (FContent.width() - w) / 2;
    else if (align == "right")
        x += FContent.width() - w;
    double y = flow.y;
    const bool ownsPage = !flow.pageHasContent;
    if (ownsPage) {
        if (valign == "middle")
            y = (FContent.height() - h) / 2;
        else if (valign == "bottom")
            y = FContent.height() - h;
    }
    PageItem item;
    item.kind = PageItem::Picture;
    item.ref = ImageOf(std::move(image));
    item.smooth = smooth;
    item.box = {x, FContent.top() + y, w, h};
    flow.Items().push_back(item);
    flow.y = ownsPage ? FContent.height() : flow.y + h;
    flow.pageHasContent = true;
    flow.CloseBlock(0);
}

// ------------------------------------------------------------------ tables

double Composer::WidestWord(const QString& text, const QFont& font) const
{
    if (text.isEmpty())
        return 0;
    // One line of the whole text, measured as the cell lays it out; a word
    // runs from one break opportunity to the next, without the blanks that
    // end it (they hang past a line's end).
    QTextLayout layout(text, font);
    layout.setTextOption(SingleLineOption({}));
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (!line.isValid()) {
        layout.endLayout();
        return 0;
    }
    line.setLineWidth(1e9);
    layout.endLayout();
    double widest = 0;
    QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, text);
    qsizetype start = 0;
    for (qsizetype next = breaks.toNextBoundary(); next > 0; next = breaks.toNextBoundary()) {
        qsizetype end = next;
        while (end > start && text.at(end - 1).isSpace())
            --end;
        if (end > start)
            widest = std::max(widest, line.cursorToX(int(end)) - line.cursorToX(int(start)));
        start = next;
    }
    return widest;
}

void Composer::WidenToWords(const std::vector<std::uint32_t>& rows, std::size_t ncols, const TextStyle& tableStyle,
                            double padding, std::vector<double>& widths,
                            const std::function<std::optional<Qt::Alignment>(std::size_t)>& columnAlign)
{
    // Each column's widest word: a figure such as an amount is one word
    // (its groups are joined by no-break spaces) and must not be broken.
    std::vector<double> needed(ncols, 0);
    for (std::uint32_t r : rows) {
        const Node* row = FTree->At(r);
        const TextStyle rowStyle = tableStyle.Derive(FormattingOf(*row));
        std::size_t k = 0;
        for (std::uint32_t c : FTree->Children(*row)) {
            if (k == ncols)
                break;
            const Node* cell = FTree->At(c);
            if (cell->type != PAGECOMP_NODE_TCELL)
                continue;
            Formatting cf = FormattingOf(*cell);
            if (!cf.align)
                cf.align = columnAlign(k);
            const std::uint32_t style = StyleOf(rowStyle.Derive(cf));
            needed[k] = std::max(needed[k], WidestWord(BlockText(c), FStyles[style].font) + 2 * padding + 1);
            ++k;
        }
    }
    // The columns narrower than their widest word take the room they lack
    // from the others' room beyond their own widest words, in proportion to
    // it; the table keeps its width. Where the room is not there, each
    // column short of it gets its part of what there is.
    double lacking = 0, spare = 0;
    for (std::size_t k = 0; k < ncols; ++k) {
        if (needed[k] > widths[k])
            lacking += needed[k] - widths[k];
        else
            spare += widths[k] - needed[k];
    }
    if (lacking <= 0 || spare <= 0)
        return;
    const double given = std::min(lacking, spare);
    for (std::size_t k = 0; k < ncols; ++k) {
        if (needed[k] > widths[k])
            widths[k] += (needed[k] - widths[k]) * given / lacking;
        else
            widths[k] -= (widths[k] - needed[k]) * given / spare;
    }
}

void Composer::LayoutTable(Flow& flow, std::uint32_t id, const TextStyle& parentStyle)
{
    const Node* table = FTree->At(id);
    const Formatting tf = FormattingOf(*table);
    const TextStyle tableStyle = parentStyle.Derive(tf);
    const double tableLine = LineBox(StyleOf(tableStyle));
    const double W = FContent.width();

    // Columns and rows.
    struct Col {
        std::optional<double> share; // per cent of the column's width
        std::optional<Qt::Alignment> align;
    };
    std::vector<Col> cols;
    std::vector<std::uint32_t> rows;
    for (std::uint32_t c : FTree->Children(*table)) {
        const Node* child = FTree->At(c);
        if (child->type == PAGECOMP_NODE_COLUMNS) {
            for (std::uint32_t k : FTree->Children(*child)) {
                const Node* col = FTree->At(k);
                if (col->type != PAGECOMP_NODE_COL)
                    continue;
                Col entry;
                if (const auto l = ParseLength(FTree->Attribute(*col, "width"));
                    l && l->value > 0 && (l->unit == Length::Percent || l->unit == Length::None))
                    entry.share = std::min(l->value, 1e4);
                else if (l && l->value > 0 && l->unit != Length::Ln)
                    entry.share = std::min(ToLu(*l, W, 0) / W * 100, 1e4);
                entry.align = ParseAlign(FTree->Attribute(*col, "textalign"));
                cols.push_back(entry);
            }
        } else if (child->type == PAGECOMP_NODE_TROW) {
            rows.push_back(c);
        }
    }
    std::size_t ncols = cols.size();
    for (std::uint32_t r : rows) {
        std::size_t cells = 0;
        for (std::uint32_t c : FTree->Children(*FTree->At(r)))
            cells += FTree->At(c)->type == PAGECOMP_NODE_TCELL;
        ncols = std::max(ncols, cells);
    }
    if (ncols == 0)
        return;
    cols.resize(ncols);
    double given = 0;
    int unset = 0;
    for (const Col& c : cols) {
        if (c.share)
            given += *c.share;
        else
            ++unset;
    }
    if (unset) {
        const double each =
            given < 100 - 1e-9 ? (100 - given) / unset : (given > 0 ? given / double(ncols - std::size_t(unset)) : 100.0 / ncols);
        for (Col& c : cols)
            if (!c.share)
                c.share = each;
        given += each * unset;
    }
    const double fill = given > 100 ? 100 / given : 1.0;
    auto length = [&](const std::optional<Length>& l, double lo, double hi, double dflt) {
        return l ? Clamp(ToLu(*l, W, tableLine), lo, hi) : dflt;
    };
    const double padding = length(tf.cellPadding, 0, 50 * LuPerMm, 1 * LuPerMm);
    std::vector<double> xs(ncols + 1), widths(ncols);
    for (std::size_t k = 0; k < ncols; ++k)
        widths[k] = W * *cols[k].share / 100 * fill;
    WidenToWords(rows, ncols, tableStyle, padding, widths,
                 [&](std::size_t k) { return cols[k].align; });
    xs[0] = FContent.left();
    for (std::size_t k = 0; k < ncols; ++k)
        xs[k + 1] = xs[k] + widths[k];
    const double tableLeft = xs[0], tableRight = xs[ncols];

    double border[4], cellBorder[4];
    for (int k = 0; k < 4; ++k) {
        border[k] = length(tf.border[k], 0, 10 * LuPerMm, 0);
        cellBorder[k] = length(tf.cellBorder[k], 0, 10 * LuPerMm, 0);
    }
    const bool transparent = tf.transparent.value_or(false);

    auto addRule = [&](double x1, double y1, double x2, double y2, double w) {
        if (w <= 0)
            return;
        PageItem item;
        item.kind = PageItem::Rule;
        item.ref = PenWidthOf(w);
        item.rule = {x1, y1, x2, y2};
        flow.Items().push_back(item);
    };

    flow.OpenBlock(length(tf.marginTop, 0, FContent.height(), tableLine / 2));
    bool topPending = true; // the table's top border opens every page's part
    double partBottom = -1; // bottom of the table's part on the current page
    // The white under the table's part on the current page: one fill, put
    // before everything of the part and grown with each row, so that no row
    // covers the rules drawn along the edges of the rows above it.
    constexpr std::size_t NoFill = SIZE_MAX;
    std::size_t partFill = NoFill; // its index in the page's items
    auto closePart = [&] {
        if (partBottom >= 0)
            addRule(tableLeft, partBottom, tableRight, partBottom, border[3]);
        partBottom = -1;
        partFill = NoFill;
    };

    // One piece of a cell: a line of a text block or a picture.
    struct Piece {
        double height;
        bool text = true;
        std::uint32_t ref = 0; // the block or the image
        int line = -1;
        std::int32_t from = 0, to = 0; // the line's text
        double width = 0;
        bool smooth = false;
    };

    // A row as laid out: the pieces of each cell and its height.
    struct Row {
        std::vector<std::vector<Piece>> cells;
        std::vector<Qt::Alignment> aligns;
        double height = 0;
    };
    LineSet lines;
    auto measure = [&](std::uint32_t r) {
        const Node* row = FTree->At(r);
        const TextStyle rowStyle = tableStyle.Derive(FormattingOf(*row));
        Row laid;
        laid.cells.resize(ncols);
        laid.aligns.assign(ncols, rowStyle.align);
        std::vector<std::vector<Piece>>& cells = laid.cells;
        std::size_t k = 0;
        for (std::uint32_t c : FTree->Children(*row)) {
            const Node* cell = FTree->At(c);
            if (cell->type != PAGECOMP_NODE_TCELL)
                continue;
            Formatting cf = FormattingOf(*cell);
            if (!cf.align && cols[k].align)
                cf.align = cols[k].align;
            const TextStyle cellStyle = rowStyle.Derive(cf);
            laid.aligns[k] = cellStyle.align;
            const double inner = std::max(LuPerMm, widths[k] - 2 * padding);
            const std::uint32_t block = SetText(c, StyleOf(cellStyle), inner, lines);
            for (std::size_t j = 0; j < lines.boxes.size(); ++j)
                cells[k].push_back(
                    Piece{lines.boxes[j], true, block, int(j), lines.starts[j], lines.starts[j + 1], 0, false});
            for (std::uint32_t p : FTree->Children(*cell)) {
                const Node* img = FTree->At(p);
                if (img->type != PAGECOMP_NODE_IMG)
                    continue;
                QImage image = ReadImageFile(QString::fromUtf8(FTree->Attribute(*img, "src")));
                if (image.isNull() || image.width() <= 0 || image.height() <= 0)
                    continue;
                double h = inner * image.height() / image.width();
                double w = inner;
                if (h > FContent.height() - 2 * padding) {
                    const double s = std::max(0.0, FContent.height() - 2 * padding) / h;
                    h *= s;
                    w *= s;
                }
                Piece piece{h, false, ImageOf(std::move(image)), -1, 0, 0, w, false};
                piece.smooth = FTree->Attribute(*img, "scaling").trimmed().toLower() == "quality";
                cells[k].push_back(piece);
            }
            if (++k == ncols)
                break;
        }
        double rowHeight = tableLine;
        for (const auto& pieces : cells) {
            double h = 0;
            for (const Piece& p : pieces)
                h += p.height;
            rowHeight = std::max(rowHeight, h);
        }
        laid.height = rowHeight + 2 * padding;
        return laid;
    };

    std::function<bool()> newPage;
    // The heading row, drawn again at the top of every further page that
    // the table continues on (see the rules at the top); none while the
    // first row is being placed, or when it would take more than half a page.
    std::optional<Row> heading;
    // Places a row from the current position down, continued on further
    // pages when it is taller than what is left of the page; false when
    // the layout was stopped.
    std::function<bool(const Row&)> place = [&](const Row& laid) {
        const std::vector<std::vector<Piece>>& cells = laid.cells;
        const double rowHeight = laid.height;
        std::vector<std::size_t> next(ncols, 0);
        for (;;) {
            // One part of the row: everything of it when it fits, otherwise
            // (a row taller than the page) what fits of each cell.
            const double avail = flow.Height() - flow.y - 2 * padding;
            std::vector<std::size_t> upto(ncols);
            double partHeight = 0;
            bool any = false;
            for (std::size_t c = 0; c < ncols; ++c) {
                double h = 0;
                std::size_t j = next[c];
                while (j < cells[c].size() && h + cells[c][j].height <= avail + 1e-6)
                    h += cells[c][j++].height;
                upto[c] = j;
                any = any || j > next[c];
                partHeight = std::max(partHeight, h);
            }
            if (!any) { // nothing fits on an empty page: one piece of each cell
                for (std::size_t c = 0; c < ncols; ++c)
                    if (next[c] < cells[c].size()) {
                        upto[c] = next[c] + 1;
                        partHeight = std::max(partHeight, cells[c][next[c]].height);
                    }
            }
            bool done = true;
            for (std::size_t c = 0; c < ncols; ++c)
                done = done && upto[c] >= cells[c].size();
            if (done)
                partHeight = rowHeight - 2 * padding;
            const double top = FContent.top() + flow.y;
            const double bottom = top + partHeight + 2 * padding;
            if (!transparent && partFill != NoFill) {
                PageItem& fillItem = flow.Items()[partFill];
                fillItem.box.h = bottom - fillItem.box.y;
            } else if (!transparent) {
                PageItem fillItem;
                fillItem.kind = PageItem::Fill;
                fillItem.box = {tableLeft, top, tableRight - tableLeft, bottom - top};
                partFill = flow.Items().size();
                flow.Items().push_back(fillItem);
            }
            for (std::size_t c = 0; c < ncols; ++c) {
                double y = top + padding;
                for (std::size_t j = next[c]; j < upto[c]; ++j) {
                    const Piece& p = cells[c][j];
                    PageItem item;
                    item.ref = p.ref;
                    if (p.text) {
                        item.kind = PageItem::Lines;
                        item.lines = {xs[c] + padding, y, p.line, p.line + 1, p.from, p.to};
                    } else {
                        item.kind = PageItem::Picture;
                        item.smooth = p.smooth;
                        double x = xs[c] + padding;
                        const double inner = std::max(LuPerMm, widths[c] - 2 * padding);
                        if (laid.aligns[c] & Qt::AlignHCenter)
                            x += (inner - p.width) / 2;
                        else if (laid.aligns[c] & Qt::AlignRight)
                            x += inner - p.width;
                        item.box = {x, y, p.width, p.height};
                    }
                    flow.Items().push_back(item);
                    y += p.height;
                }
                next[c] = upto[c];
                addRule(xs[c], top, xs[c], bottom, cellBorder[0]);
                addRule(xs[c], top, xs[c + 1], top, cellBorder[1]);
                addRule(xs[c + 1], top, xs[c + 1], bottom, cellBorder[2]);
                addRule(xs[c], bottom, xs[c + 1], bottom, cellBorder[3]);
            }
            if (topPending)
                addRule(tableLeft, top, tableRight, top, border[1]);
            topPending = false;
            addRule(tableLeft, top, tableLeft, bottom, border[0]);
            addRule(tableRight, top, tableRight, bottom, border[2]);
            flow.y = bottom - FContent.top();
            flow.pageHasContent = true;
            partBottom = bottom;
            if (done)
                return true;
            if (!newPage())
                return false;
        }
    };
    // Closes the table's part on this page and opens it on the next, under
    // the heading row.
    newPage = [&] {
        closePart();
        if (!flow.NewPage())
            return false;
        topPending = true;
        return !heading || place(*heading);
    };

    std::optional<Row> ahead; // the second row, measured with the first
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (flow.stopped)
            return;
        Row laid = ahead ? std::move(*ahead) : measure(rows[i]);
        ahead.reset();
        // The heading row stays with the row under it.
        double keep = laid.height;
        if (i == 0 && rows.size() > 1) {
            ahead = measure(rows[1]);
            keep += ahead->height;
        }
        // A row goes whole on the next page when it does not fit here.
        if (flow.pageHasContent && flow.y + keep > flow.Height() + 1e-6) {
            if (!newPage())
                return;
        }
        if (!place(laid))
            return;
        if (i == 0 && rows.size() > 1 && laid.height <= flow.Height() / 2)
            heading = std::move(laid);
    }
    closePart();
    flow.CloseBlock(length(tf.marginBottom, 0, FContent.height(), tableLine / 2));
}

// ------------------------------------------------------------------ drawing

void Composer::DrawPage(QPainter* painter, int index, double pixelsPerLu) const
{
    if (!painter || index < 0 || index >= int(FPages.size()))
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setRenderHint(QPainter::TextAntialiasing, true);
    painter->scale(pixelsPerLu, pixelsPerLu);
    const QTransform device = painter->deviceTransform();
    const double deviceScale = std::sqrt(std::abs(device.determinant()));
    const double hairline = deviceScale > 0 ? 1.0 / deviceScale : 1.0;

    auto draw = [&](const PageItem& item) {
        switch (item.kind) {
        case PageItem::Lines: {
            const TextBlock& block = FBlocks[item.ref];
            const Style& style = FStyles[block.style];
            painter->setPen(QColor::fromRgba(style.text.color));
            // Each line is moved so that the top of its box lands at its place.
            auto drawLines = [&](const QTextLayout& layout, int first, int last) {
                if (first < 0 || first >= std::min(last, layout.lineCount()))
                    return;
                const QTextLine top = layout.lineAt(first);
                const QPointF offset(item.lines.x,
                                     item.lines.y - (top.y() - (LineBoxOf(style, top.height()) - top.height()) / 2));
                for (int j = first; j < last && j < layout.lineCount(); ++j)
                    layout.lineAt(j).draw(painter, offset);
            };
            if (item.ref < FKept.size()) {
                drawLines(*FKept[item.ref], item.lines.first, item.lines.last);
            } else {
                // The page's lines set from where the first of them starts
                // are the same lines.
                const QString& text = DrawnText(block.node);
                const int from = std::clamp(item.lines.from, 0, int(text.size()));
                const int to = std::clamp(item.lines.to, from, int(text.size()));
                const int count = item.lines.last - item.lines.first;
                QTextLayout layout(text.mid(from, to - from), style.font);
                SetLines(layout, style, block.width, count, nullptr);
                drawLines(layout, 0, count);
            }
            break;
        }
        case PageItem::Field: {
            const Style& style = FStyles[item.ref];
            const QRectF rect = item.Box();
            QTextLayout layout(FieldText(item.field, index), style.font);
            layout.setTextOption(SingleLineOption(style.text.align));
            layout.beginLayout();
            QTextLine line = layout.createLine();
            if (line.isValid()) {
                line.setLineWidth(rect.width());
                line.setPosition(QPointF(0, (rect.height() - line.height()) / 2));
            }
            layout.endLayout();
            painter->setPen(QColor::fromRgba(style.text.color));
            layout.draw(painter, rect.topLeft());
            break;
        }
        case PageItem::Rule: {
            QPen pen(Qt::black);
            pen.setWidthF(std::max(FPenWidths[item.ref], hairline));
            pen.setCapStyle(Qt::SquareCap);
            painter->setPen(pen);
            painter->drawLine(QLineF(item.rule.x1, item.rule.y1, item.rule.x2, item.rule.y2));
            break;
        }
        case PageItem::Fill: painter->fillRect(item.Box(), Qt::white); break;
        case PageItem::Picture:
            painter->setRenderHint(QPainter::SmoothPixmapTransform, item.smooth);
            painter->drawImage(item.Box(), FImages[item.ref]);
            break;
        }
    };
    for (const PageItem& item : FPages[std::size_t(index)])
        draw(item);
    for (const PageItem& item : FFrameItems)
        draw(item);
    painter->restore();
}

} // namespace pagecomposer
