#include "frame/GoOnlineFrm.h"

#include "frame/FormLayout.h"
#include "frame/Messageboxes.h"
#include "platform/Application.h"
#include "platform/Controls.h"
#include "platform/Settings.h"
#include "platform/WinShell.h"
#include "ui_GoOnlineFrm.h"

TGoOnlineFrame::TGoOnlineFrame(QWidget* AOwner) : QFrame(AOwner), FUi(new Ui::TGoOnlineFrame)
{
    FUi->setupUi(this);
    LLink = FUi->LLink;
    // The class library's clNavy.
    SetTextColor(LLink, QColor(0, 0, 128));
    CalcType = cvtNone;
    ConnectHandler(LLink, &TLabel::Click, this, &TGoOnlineFrame::LLinkClick);
}

TGoOnlineFrame::~TGoOnlineFrame() { delete FUi; }

void TGoOnlineFrame::LLinkClick()
{
    OpenLink(QStringLiteral("https://") + VendorHost() + QStringLiteral("/runcalc.php?id=") + QString::number(CalcType),
             SW_SHOW);
}
