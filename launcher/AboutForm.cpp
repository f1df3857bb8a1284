#include "launcher/AboutForm.h"

#include "frame/AppCommons.h"
#include "frame/Messageboxes.h"
#include "launcher/LayoutFonts.h"
#include "launcher/LicenceForm.h"
#include "platform/Application.h"
#include "platform/Controls.h"
#include "platform/Settings.h"
#include "platform/WinResources.h"
#include "platform/WinShell.h"
#include "ui_AboutForm.h"

#include <QPushButton>
#include <QUrl>

namespace Launchpad {

TLazyForm<TAboutWnd> AboutWnd;

namespace {
void OpenWithShell(const QString& file, int showCommand)
{
    const std::u16string text = file.toStdU16String();
    ShellExecuteW(nullptr, u"open", text.c_str(), nullptr, nullptr, showCommand);
}

// A used link stays purple for the rest of the run.
void MarkVisited(QLabel* link) { SetFontColor(link, QColor(128, 0, 128)); }
} // namespace

TAboutWnd::TAboutWnd(QWidget* AOwner) : TBaseForm(AOwner), FUi(new Ui::TAboutWnd)
{
    FUi->setupUi(this);
    Image1 = FUi->Image1;
    LTitle = FUi->LTitle;
    LVersion = FUi->LVersion;
    LAuthor = FUi->LAuthor;
    LInfo = FUi->LInfo;
    LWWW = FUi->LWWW;
    LMail = FUi->LMail;
    Panel1 = FUi->Panel1;
    BHelp = FUi->BHelp;
    BLicence = FUi->BLicence;
    BClose = FUi->BClose;

    // A dialog frame with the system menu only.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(362, 196);
    setFont(PixelFont(QStringLiteral("Arial"), 11));
    LTitle->setFont(PixelFont(QStringLiteral("Arial"), 15, true));
    for (QLabel* label : {LVersion, LAuthor, LInfo})
        label->setFont(PixelFont(QStringLiteral("Arial"), 12));
    for (QLabel* link : {LWWW, LMail}) {
        link->setFont(PixelFont(QStringLiteral("Arial"), 13, false, true));
        SetFontColor(link, Qt::blue);
    }
    LWWW->setText(VendorHost());
    LMail->setVisible(false);

    ConnectHandler(LWWW, &TLabel::Click, this, &TAboutWnd::LWWWClick);
    ConnectHandler(LMail, &TLabel::Click, this, &TAboutWnd::LMailClick);
    ConnectHandler(BHelp, &QPushButton::clicked, this, &TAboutWnd::BHelpClick);
    ConnectHandler(BLicence, &QPushButton::clicked, this, &TAboutWnd::BLicenceClick);
    ConnectHandler(BClose, &QPushButton::clicked, this, &TAboutWnd::BCloseClick);
    connect(this, &TBaseForm::OnShow, this, &TAboutWnd::FormShow);
    FormCreate();
}

TAboutWnd::~TAboutWnd() { delete FUi; }

void TAboutWnd::FormCreate()
{
    Image1->resize(64, 64);
    Image1->setPixmap(LoadBitmapResource(QStringLiteral("IDB_ABOUT_LOGO")));
}

void TAboutWnd::FormShow()
{
    LTitle->setText(!FCustomTitle.isEmpty() ? FCustomTitle : MyApp()->ProductName());
    LVersion->setText(QStringLiteral("wersja ") + MyApp()->FileVersion());
    LAuthor->setText(MyApp()->Copyright());
    BClose->setFocus();
}

void TAboutWnd::LWWWClick()
{
    OpenLink(MyApp()->PublisherWebsite(), SW_HIDE);
    MarkVisited(LWWW);
}

void TAboutWnd::LMailClick()
{
    // The subject travels inside the address, so it is percent-encoded.
    OpenLink(QStringLiteral("mailto:") + MyApp()->PublisherEmail() + QStringLiteral("?subject=") +
                 QString::fromLatin1(QUrl::toPercentEncoding(MyApp()->Title())),
             SW_HIDE);
    MarkVisited(LMail);
}

void TAboutWnd::BHelpClick() { OpenWithShell(MyApp()->GetDirectory() + MyApp()->HelpFile(), SW_SHOW); }

void TAboutWnd::BLicenceClick() { LicenceWnd->ShowModal(); }

void TAboutWnd::BCloseClick() { close(); }

} // namespace Launchpad
