#pragma once
// Controls of the class library that Qt's own widgets do not quite match.
#include <QLabel>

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
