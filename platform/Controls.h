#pragma once
// Controls of the class library that Qt's own widgets do not quite match.
#include <QLabel>
#include <QLineEdit>

#include <optional>

// A label that reports a click with the left mouse button (links): the
// button released over the label, or over the place where it stood when
// the button went down on it, so that a press that moves the label itself
// (a list that scrolls to the control that takes the focus) still clicks.
class TLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

Q_SIGNALS:
    void Click();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // The label's top left corner on the screen at the press.
    std::optional<QPointF> FPressedAt;
};

// A one-line edit. With AutoSelect on (the default, as Qt does it) focus by
// the keyboard selects the whole text; with it off, the cursor and the
// selection stay where they were, so a long text keeps its visible part.
class TEdit : public QLineEdit {
    Q_OBJECT
public:
    using QLineEdit::QLineEdit;

    bool AutoSelect() const { return FAutoSelect; }
    void SetAutoSelect(bool value) { FAutoSelect = value; }

protected:
    void focusInEvent(QFocusEvent* event) override;

private:
    bool FAutoSelect = true;
};

// Writes the text into the edit as the class library's edit takes a new
// text: the caret at the start and nothing selected, so a text wider than
// the field shows its start.
void SetEditText(QLineEdit* edit, const QString& text);

class QKeyEvent;

// Whether a key press is a repeat of a held key: marked as one by Qt, or a
// press that follows the release of the same key at the same moment of the
// window system (a held key's repeats come as such pairs, which Qt marks
// only when it sees both at once). A held key presses a button of the suite
// once; its repeats press none. WatchKeyRepeats starts the watch of the
// releases and drops, for the whole application, the repeats of Enter and
// Esc, and of Space on a button (idempotent; GUI thread).
bool IsKeyRepeat(const QKeyEvent* event);
void WatchKeyRepeats();
