/*
 * Sets up the group frame from its designer form and upper-cases the caption by the current
 * locale. On every resize it keeps the frame's height equal to Panel1's.
 */
#include "launcher/GroupFrm.h"

#include "launcher/LayoutFonts.h"
#include "platform/Application.h"
#include "ui_GroupFrm.h"

#include <QLocale>
#include <QResizeEvent>

TGroupFrame::TGroupFrame(QWidget* AOwner) : QFrame(AOwner), FUi(new Ui::TGroupFrame)
{
    FUi->setupUi(this);
    Panel1 = FUi->Panel1;
    Image1 = FUi->Image1;
    CaptionLabel = FUi->CaptionLabel;
    Panel2 = FUi->Panel2;
    CaptionLabel->setFont(PixelFont(QStringLiteral("Arial"), 12, true));
    Panel2->setFrameShape(QFrame::NoFrame);
}

TGroupFrame::~TGroupFrame() { delete FUi; }

void TGroupFrame::SetCaption(const UnicodeString& AText) { CaptionLabel->setText(QLocale().toUpper(AText)); }

// Returns the upper-cased text, not the text that was passed in.
UnicodeString TGroupFrame::GetCaption() const { return CaptionLabel->text(); }

void TGroupFrame::FrameResize()
{
    // The panel is aligned to the top: as wide as the frame, which is as
    // high as the panel.
    Panel1->setGeometry(0, 0, width(), Panel1->height());
    // The check stops the recursion: resizing here raises resizeEvent again, which then finds the
    // heights equal.
    if (height() != Panel1->height())
        resize(width(), Panel1->height());
}

void TGroupFrame::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    Guarded([this] { FrameResize(); });
}
