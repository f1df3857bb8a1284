#pragma once
// One titled group of launchpad's list: the group's picture and name on the
// left, its calculators on the right. The frame is as high as its panel.
#include "platform/SysUtils.h"

#include <QFrame>

namespace Ui {
class TGroupFrame;
}
class QLabel;

class TGroupFrame : public QFrame {
    Q_OBJECT
public:
    explicit TGroupFrame(QWidget* AOwner = nullptr);
    ~TGroupFrame() override;

    QFrame* Panel1;
    QLabel* Image1;
    QLabel* CaptionLabel;
    QFrame* Panel2;

    // The name is shown upper-cased by the locale's rules.
    virtual void SetCaption(const UnicodeString& AText);
    virtual UnicodeString GetCaption() const;

    void FrameResize();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    Ui::TGroupFrame* FUi;
};
