#include "platform/Controls.h"

#include <QMouseEvent>

void TLabel::mouseReleaseEvent(QMouseEvent* event)
{
    QLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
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
