#include "launcher/ItemFrm.h"

#include "launcher/LayoutFonts.h"
#include "platform/Application.h"
#include "platform/Controls.h"
#include "platform/WinResources.h"
#include "ui_ItemFrm.h"

#include <QEvent>

TItemFrame::TItemFrame(QWidget* AOwner) : QFrame(AOwner), FUi(new Ui::TItemFrame)
{
    FUi->setupUi(this);
    Image1 = FUi->Image1;
    CaptionLabel = FUi->CaptionLabel;
    Image1->setPixmap(LoadPicture(QStringLiteral(":/pictures/bullet.png")));

    CaptionLabel->setFont(PixelFont(QStringLiteral("Arial"), 12, true));
    SetFontColor(CaptionLabel, LinkBlue);

    CaptionLabel->installEventFilter(this);
    ConnectHandler(CaptionLabel, &TLabel::Click, this, &TItemFrame::CaptionLabelClick);
}

TItemFrame::~TItemFrame() { delete FUi; }

void TItemFrame::SetCaption(const UnicodeString& AText) { CaptionLabel->setText(AText); }

UnicodeString TItemFrame::GetCaption() const { return CaptionLabel->text(); }

void TItemFrame::CaptionLabelClick() { RunCalc(CalcType); }

void TItemFrame::CaptionLabelMouseEnter() { CaptionLabel->setCursor(Qt::PointingHandCursor); }

void TItemFrame::CaptionLabelMouseLeave() { CaptionLabel->setCursor(Qt::ArrowCursor); }

bool TItemFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == CaptionLabel) {
        if (event->type() == QEvent::Enter)
            Guarded([this] { CaptionLabelMouseEnter(); });
        else if (event->type() == QEvent::Leave)
            Guarded([this] { CaptionLabelMouseLeave(); });
    }
    return QFrame::eventFilter(watched, event);
}
