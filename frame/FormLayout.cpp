#include "frame/FormLayout.h"

#include <QEvent>
#include <QFontDatabase>
#include <QFontInfo>
#include <QHash>
#include <QLineEdit>
#include <QPalette>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QWidget>

#include <limits>

QString LayoutFamily(const QString& family)
{
    // Asked for by a missing family, Qt would ask the system for its
    // fallbacks for each family and style and load a font of its own for
    // each name that ends in the same face; asked for by the face's own
    // family, all of them share one.
    static QHash<QString, QString> resolved;
    auto known = resolved.constFind(family);
    if (known != resolved.constEnd())
        return *known;
    static const QStringList installed = QFontDatabase::families();
    auto find = [](const QString& name) {
        for (const QString& each : installed)
            if (each.compare(name, Qt::CaseInsensitive) == 0)
                return each;
        return QString();
    };
    QString name = find(family);
    if (name.isEmpty()) {
        name = family;
        for (const QString& substitute : QFont::substitutes(family)) {
            const QString match = find(substitute);
            if (!match.isEmpty()) {
                name = match;
                break;
            }
        }
    }
    resolved.insert(family, name);
    return name;
}

QFont PixelFont(const QString& family, int pixels, bool bold, bool underline)
{
    QFont font(LayoutFamily(family));
    font.setPixelSize(pixels);
    font.setBold(bold);
    if (underline)
        font.setUnderline(true);
    return font;
}

QFont LayoutFont(const QString& family, int points, bool bold)
{
    return PixelFont(family, (points * 96 + 36) / 72, bold);
}

void SetTextColor(QWidget* widget, const QColor& color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::Text, color);
    widget->setPalette(palette);
}

void SetTabOrderAround(const QList<QWidget*>& before, const QWidget* frame, const QList<QWidget*>& after)
{
    QList<QWidget*> order = before;
    for (QWidget* child : frame->findChildren<QWidget*>())
        if (child->focusPolicy() & Qt::TabFocus)
            order.append(child);
    order += after;
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

void SetFigureFieldLength(QLineEdit* edit) { edit->setMaxLength(std::numeric_limits<int>::max()); }

namespace {

// The width a line edit draws its text in: inside its frame and text
// margins, less the two pixels it keeps each side and the caret's pixel.
int TextRoom(const QLineEdit* edit)
{
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.rect = edit->rect();
    option.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit) : 0;
    const QRect contents = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit);
    const QMargins margins = edit->textMargins();
    return contents.width() - margins.left() - margins.right() - 2 * 2 - 1;
}

// Draws the field's text in the largest size, from its own down, that
// holds the whole text.
class TFigureFit : public QObject {
public:
    TFigureFit(QLineEdit* edit) : QObject(edit), FEdit(edit), FFont(edit->font())
    {
        FPixels = FFont.pixelSize() > 0 ? FFont.pixelSize() : QFontInfo(FFont).pixelSize();
        edit->installEventFilter(this);
        QObject::connect(edit, &QLineEdit::textChanged, this, [this] { Fit(); });
        Fit();
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == FEdit && event->type() == QEvent::Resize)
            Fit();
        return false;
    }

private:
    void Fit()
    {
        const int room = TextRoom(FEdit);
        const QString text = FEdit->text();
        QFont font = FFont;
        for (int pixels = FPixels; pixels >= (FPixels * 2 + 2) / 3; --pixels) {
            font.setPixelSize(pixels);
            if (QFontMetrics(font).horizontalAdvance(text) <= room)
                break;
        }
        if (font != FEdit->font())
            FEdit->setFont(font);
    }

    QLineEdit* FEdit;
    QFont FFont;
    int FPixels = 0;
};

} // namespace

void ShowFigureWhole(QLineEdit* edit) { new TFigureFit(edit); }
