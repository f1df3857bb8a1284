#pragma once
// launchpad's own about box: logo, product name, version and copyright,
// the suite's web site, a mail link and the help, licence and close buttons.
#include "frame/BaseForm.h"
#include "platform/Application.h"
#include "platform/SysUtils.h"

class QFrame;
class QLabel;
class QPushButton;
class TLabel;

namespace Launchpad {

namespace Ui {
class TAboutWnd;
}

class TAboutWnd : public TBaseForm {
    Q_OBJECT
public:
    explicit TAboutWnd(QWidget* AOwner = nullptr);
    ~TAboutWnd() override;

    QLabel* Image1;
    QLabel* LTitle;
    QLabel* LVersion;
    QLabel* LAuthor;
    QLabel* LInfo;
    TLabel* LWWW;
    TLabel* LMail;
    QFrame* Panel1;
    QPushButton* BHelp;
    QPushButton* BLicence;
    QPushButton* BClose;

    void FormCreate();
    void FormShow();
    void LWWWClick();
    void LMailClick();
    void BHelpClick();
    void BLicenceClick();
    void BCloseClick();

protected:
    // Shown instead of the product name when it is not empty.
    UnicodeString FCustomTitle;

private:
    Ui::TAboutWnd* FUi;
};

extern TLazyForm<TAboutWnd> AboutWnd;

} // namespace Launchpad
