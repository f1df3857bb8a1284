#pragma once
// The main window of launchpad: the suite's calculators in six groups, the
// suite's page on the vendor's web site and the about box.
#include "frame/BaseForm.h"

namespace Ui {
class TKRX300VAL26;
}
class QFrame;
class QLabel;
class QPushButton;
class TCalcsListFrame;
class TLabel;

class TKRX300VAL26 : public TBaseForm {
    Q_OBJECT
public:
    explicit TKRX300VAL26(QWidget* AOwner = nullptr);
    ~TKRX300VAL26() override;

    // The layout's window frame: the window's width and height are the
    // client area's plus these.
    static constexpr int FrameWidth = 14;
    static constexpr int FrameHeight = 36;

    QLabel* Image1;
    QFrame* Bevel1;
    TCalcsListFrame* CalcsListFrame;
    QFrame* Bevel2;
    QLabel* Label1;
    TLabel* Label2;
    QFrame* Bevel3;
    QPushButton* BInfo;
    QPushButton* BClose;

    void Label2Click();
    void BInfoClick();
    void BCloseClick();
    void FormClose();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    Ui::TKRX300VAL26* FUi;
};

extern TKRX300VAL26* KRX300VAL26;
