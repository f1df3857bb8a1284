#pragma once
// One calculator in launchpad's list: a bullet and the calculator's name,
// which starts the calculator (or brings it to the front) when clicked, or
// when Enter or Space is pressed while the entry has the keyboard focus.
#include "frame/Calcs.h"

#include <QFrame>

namespace Ui {
class TItemFrame;
}
class QLabel;
class TLabel;

class TItemFrame : public QFrame {
    Q_OBJECT
public:
    explicit TItemFrame(QWidget* AOwner = nullptr);
    ~TItemFrame() override;

    QLabel* Image1;
    TLabel* CaptionLabel;

    TCalcType CalcType = cvtNone;

    virtual void SetCaption(const UnicodeString& AText);
    virtual UnicodeString GetCaption() const;

    void CaptionLabelClick();
    void CaptionLabelMouseEnter();
    void CaptionLabelMouseLeave();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    Ui::TItemFrame* FUi;
};
