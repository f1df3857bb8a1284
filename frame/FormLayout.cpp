#include "frame/FormLayout.h"

#include <QFontDatabase>
#include <QHash>
#include <QLineEdit>
#include <QPalette>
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
