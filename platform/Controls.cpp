#include "platform/Controls.h"

#include <QMouseEvent>

#include <utility>

void TLabel::mousePressEvent(QMouseEvent* event)
{
    // The event's position was taken before the press was handed on (and
    // the focus moved, which may scroll the label away).
    if (event->button() == Qt::LeftButton)
        FPressedAt = event->globalPosition() - event->position();
    QLabel::mousePressEvent(event);
}

void TLabel::mouseReleaseEvent(QMouseEvent* event)
{
    QLabel::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    // Over the label as it stands now, or over the place where it was
    // pressed.
    const std::optional<QPointF> pressedAt = std::exchange(FPressedAt, std::nullopt);
    if (rect().contains(event->position().toPoint()) ||
        (pressedAt && rect().contains((event->globalPosition() - *pressedAt).toPoint())))
        Q_EMIT Click();
}

void TEdit::focusInEvent(QFocusEvent* event)
{
    if (FAutoSelect) {
        QLineEdit::focusInEvent(event);
        return;
    }
    const int cursor = cursorPosition();
    const int start = selectionStart();
    const int length = selectionLength();
    QLineEdit::focusInEvent(event);
    if (start >= 0 && length > 0) {
        setSelection(start, length);
    } else {
        deselect();
        setCursorPosition(cursor);
    }
}

void SetEditText(QLineEdit* edit, const QString& text)
{
    edit->setText(text);
    edit->setCursorPosition(0);
}
