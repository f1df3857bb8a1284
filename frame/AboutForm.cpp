#include "frame/AboutForm.h"

#include "frame/AppCommons.h"
#include "frame/FormLayout.h"
#include "frame/LicenceForm.h"
#include "frame/Messageboxes.h"
#include "platform/Application.h"
#include "platform/Settings.h"
#include "platform/WinResources.h"
#include "platform/WinShell.h"
#include "ui_AboutForm.h"

TLazyForm<TAboutWnd> AboutWnd;

TAboutWnd::TAboutWnd(QWidget* AOwner) : TBaseForm(AOwner), FUi(new Ui::TAboutWnd)
{
    FUi->setupUi(this);
    Image1 = FUi->Image1;
    Image1->setPixmap(LoadPicture(QStringLiteral(":/pictures/logo.png")));
    LTitle = FUi->LTitle;
    LVersion = FUi->LVersion;
    LCopyright = FUi->LCopyright;
    Bevel1 = FUi->Bevel1;
    LWebsite = FUi->LWebsite;
    BLicence = FUi->BLicence;
    BClose = FUi->BClose;

    const QFont labels = PixelFont(QStringLiteral("Arial"), 11);
    for (QLabel* label : {LVersion, LCopyright, static_cast<QLabel*>(LWebsite)})
        label->setFont(labels);
    LTitle->setFont(PixelFont(QStringLiteral("Arial"), 16, true));
    QFont link = labels;
    link.setUnderline(true);
    LWebsite->setFont(link);
    LWebsite->setStyleSheet(QStringLiteral("color: navy;"));
    LWebsite->setText(VendorHost() + QStringLiteral("/zadozoz"));

    LVersion->setText(MyApp()->ProductName() + u' ' + MyApp()->FileVersion());
    LCopyright->setText(MyApp()->Copyright());
    LTitle->setText(QStringLiteral("Pentara Zadozoz 2026"));
    BLicence->setVisible(true);

    ConnectHandler(BClose, &QPushButton::clicked, this, &TAboutWnd::BCloseClick);
    ConnectHandler(BLicence, &QPushButton::clicked, this, &TAboutWnd::BLicenceClick);
    ConnectHandler(LWebsite, &TLabel::Click, this, &TAboutWnd::LWebsiteClick);
}

TAboutWnd::~TAboutWnd() { delete FUi; }

void TAboutWnd::BCloseClick() { close(); }

void TAboutWnd::LWebsiteClick()
{
    OpenLink(MyApp()->PublisherWebsite(), SW_SHOW);
    // A visited link stays purple for the rest of the run.
    LWebsite->setStyleSheet(QStringLiteral("color: purple;"));
}

void TAboutWnd::BLicenceClick()
{
    if (LicenceWnd)
        LicenceWnd->ShowModal();
}
