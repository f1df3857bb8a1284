#pragma once
// What the windows share in building their layout: fonts sized as the
// layout's pixel geometry is drawn for, text colours and keyboard order.
#include <QColor>
#include <QFont>
#include <QList>

class QLineEdit;
class QWidget;

// The family a layout's font is asked for by: the family itself where the
// machine has it, else the first of its substitutes that it has. GUI thread
// only, like the fonts it serves.
QString LayoutFamily(const QString& family);

// A font of the layout; sizes in pixels.
QFont PixelFont(const QString& family, int pixels, bool bold = false, bool underline = false);

// A font of the layout; sizes in points at 96 pixels per inch.
QFont LayoutFont(const QString& family, int points, bool bold = false);

// The colour of a control's text, as label and as edit.
void SetTextColor(QWidget* widget, const QColor& color);

// The keyboard's order: `before` in turn, then every control of `frame`
// that takes focus by Tab, in the frame's own order, then `after`.
void SetTabOrderAround(const QList<QWidget*>& before, const QWidget* frame, const QList<QWidget*>& after = {});

// A field of a figure takes any length of text: a pasted text arrives whole
// for the reading to judge (refused as too large where it is), instead of
// being cut at a line edit's 32 767 characters into another number.
void SetFigureFieldLength(QLineEdit* edit);

// A field of a figure shows its whole text: drawn in the field's font, or
// in a smaller size of it where the text is wider than the field, down to
// two thirds of the size; a longer text scrolls as in any field. Set after
// the field has its font; the size follows each change of the text and of
// the field's width.
void ShowFigureWhole(QLineEdit* edit);
