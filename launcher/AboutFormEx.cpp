/*
 * Changes the inherited about box in the constructor: a new window title and info text, and the
 * web link pointed at a page on the vendor's host. The help button and the mail link are hidden.
 */
#include "launcher/AboutFormEx.h"

#include "launcher/LayoutFonts.h"
#include "platform/Controls.h"
#include "platform/Settings.h"

#include <QPushButton>

namespace Launchpad {

TLazyForm<TAboutWndEx> AboutWndEx;

TAboutWndEx::TAboutWndEx(QWidget* AOwner) : TAboutWnd(AOwner)
{
    // Its layout's changes to the base one.
    setWindowTitle(QStringLiteral("O programie..."));
    LInfo->setText(QStringLiteral("więcej informacji na stronie"));
    LWWW->setText(VendorHost() + QStringLiteral("/zadozoz"));
    LWWW->setFont(PixelFont(QStringLiteral("Arial"), 12, false, true));
    BHelp->setVisible(false);
    BLicence->move(237, 13);
    LMail->setVisible(false);
}

} // namespace Launchpad
