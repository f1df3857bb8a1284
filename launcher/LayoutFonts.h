#pragma once
// The launcher's layouts give their fonts in pixels.
#include "frame/FormLayout.h"

#include <QPalette>
#include <QWidget>

inline void SetFontColor(QWidget* widget, const QColor& color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    widget->setPalette(palette);
}

// The colour of the launcher's entries and of its web link.
inline const QColor LinkBlue(17, 71, 208);
