#pragma once
// The launcher's layouts give their fonts in pixels.
#include <QFont>
#include <QPalette>
#include <QWidget>

inline QFont PixelFont(const QString& family, int pixels, bool bold = false, bool underline = false)
{
    QFont font(family);
    font.setPixelSize(pixels);
    font.setBold(bold);
    font.setUnderline(underline);
    return font;
}

inline void SetFontColor(QWidget* widget, const QColor& color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    widget->setPalette(palette);
}

// The colour of the launcher's entries and of its web link.
inline const QColor LinkBlue(17, 71, 208);
