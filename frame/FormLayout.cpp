#include "frame/FormLayout.h"

#include <QPalette>
#include <QWidget>

QFont LayoutFont(const QString& family, int points, bool bold)
{
    QFont font(family);
    font.setPixelSize((points * 96 + 36) / 72);
    font.setBold(bold);
    return font;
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
