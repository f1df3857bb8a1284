#pragma once
// Controls of the class library that Qt's own widgets do not quite match.
#include <QLabel>
#include <QLineEdit>

// A label that reports a click with the left mouse button (links).
class TLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

Q_SIGNALS:
    void Click();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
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
