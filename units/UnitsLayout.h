#pragma once
// What the converters' windows and frames share of their layout: fonts by
// the layout's point sizes and the class library's colours.
#include "frame/FormLayout.h"

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QWidget>

namespace UnitsLayout {

// 8 pt is 11 pixels on the 96-dpi screen the layout was drawn for.
inline QFont Font(const QString& family, int pixels = 11) { return PixelFont(family, pixels); }

inline void SetColor(QWidget* widget, QPalette::ColorRole role, const QColor& color)
{
    QPalette palette = widget->palette();
    palette.setColor(role, color);
    widget->setPalette(palette);
}

inline const QColor clNavy{0, 0, 128};
inline const QColor clMaroon{128, 0, 0};

} // namespace UnitsLayout
