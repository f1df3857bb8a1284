#pragma once
// The about box of every calculator: name, version, copyright, the suite's
// web site and the licence.
#include "frame/BaseForm.h"
#include "platform/Application.h"

namespace Ui {
class TAboutWnd;
}
class QLabel;
class QPushButton;
class QFrame;
class TLabel;

class TAboutWnd : public TBaseForm {
    Q_OBJECT
public:
    explicit TAboutWnd(QWidget* AOwner = nullptr);
    ~TAboutWnd() override;

    QLabel* Image1;
    QLabel* LTitle;
    QLabel* LVersion;
    QLabel* LCopyright;
    QFrame* Bevel1;
    TLabel* LWebsite;
    QPushButton* BLicence;
    QPushButton* BClose;

    void BCloseClick();
    void LWebsiteClick();
    void BLicenceClick();

private:
    Ui::TAboutWnd* FUi;
};

extern TLazyForm<TAboutWnd> AboutWnd;
