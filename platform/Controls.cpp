#include "platform/Controls.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QKeyEvent>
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

namespace {

// The last release of a key that came from the window system.
struct TKeyRelease {
    int Key = 0;
    quint64 Timestamp = 0;
};
TKeyRelease GLastRelease;

class TKeyReleaseWatch : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyRelease && event->spontaneous()) {
            const auto* key = static_cast<const QKeyEvent*>(event);
            GLastRelease = {key->key(), key->timestamp()};
        } else if (event->type() == QEvent::KeyPress && event->spontaneous()) {
            // The repeats of the keys that press buttons press none: Enter
            // and Esc anywhere, Space on a button.
            const auto* key = static_cast<const QKeyEvent*>(event);
            const bool presses = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter ||
                                 key->key() == Qt::Key_Escape ||
                                 (key->key() == Qt::Key_Space && qobject_cast<QAbstractButton*>(watched));
            if (presses && IsKeyRepeat(key))
                return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void WatchKeyRepeats()
{
    static TKeyReleaseWatch* watch = nullptr;
    if (watch || !QCoreApplication::instance())
        return;
    watch = new TKeyReleaseWatch;
    watch->moveToThread(QCoreApplication::instance()->thread());
    watch->setParent(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(watch);
}

bool IsKeyRepeat(const QKeyEvent* event)
{
    if (event->isAutoRepeat())
        return true;
    return event->type() == QEvent::KeyPress && event->timestamp() != 0 && event->key() == GLastRelease.Key &&
           event->timestamp() == GLastRelease.Timestamp;
}
