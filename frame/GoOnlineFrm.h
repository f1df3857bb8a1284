#pragma once
// The link from a calculator window to its online version on the vendor's
// web site.
#include "frame/Calcs.h"

#include <QFrame>

namespace Ui {
class TGoOnlineFrame;
}
class TLabel;

class TGoOnlineFrame : public QFrame {
    Q_OBJECT
public:
    explicit TGoOnlineFrame(QWidget* AOwner = nullptr);
    ~TGoOnlineFrame() override;

    TLabel* LLink;
    TCalcType CalcType = cvtNone;

    void LLinkClick();

private:
    Ui::TGoOnlineFrame* FUi;
};
