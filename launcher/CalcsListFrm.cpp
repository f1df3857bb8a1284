#include "launcher/CalcsListFrm.h"

#include "launcher/GroupFrames.h"
#include "platform/Application.h"

#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>

namespace {
constexpr int kGroupWidth = 435;
constexpr int kGroupLeft = 2;
} // namespace

TCalcsListFrame::TCalcsListFrame(QWidget* AOwner) : QScrollArea(AOwner)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setWidgetResizable(false);
    verticalScrollBar()->setTracking(true);

    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("CalcsListContent"));
    WagesFrame = new TWagesFrame(content);
    InterestFrame = new TInterestFrame(content);
    TravelsFrame = new TTravelsFrame(content);
    VerifiersFrame = new TVerifiersFrame(content);
    ConvertersFrame1 = new TConvertersFrame(content);
    MiscelaneousFrame1 = new TMiscelaneousFrame(content);
    const struct {
        TGroupFrame* Frame;
        const char* Name;
        int Top;
    } groups[] = {{WagesFrame, "WagesFrame", 0},           {InterestFrame, "InterestFrame", 151},
                  {TravelsFrame, "TravelsFrame", 326},     {VerifiersFrame, "VerifiersFrame", 542},
                  {ConvertersFrame1, "ConvertersFrame1", 718}, {MiscelaneousFrame1, "MiscelaneousFrame1", 894}};
    int bottom = 0;
    for (const auto& group : groups) {
        group.Frame->setObjectName(QLatin1String(group.Name));
        group.Frame->setGeometry(kGroupLeft, group.Top, kGroupWidth, group.Frame->height());
        bottom = std::max(bottom, group.Top + group.Frame->height());
    }
    content->resize(kGroupLeft + kGroupWidth, bottom);
    setWidget(content);
}

void TCalcsListFrame::FrameMouseWheel(int WheelDelta, bool& Handled)
{
    Q_UNUSED(Handled);
    QScrollBar* bar = verticalScrollBar();
    const int step = -WheelDelta / 20;
    if (step < 0)
        bar->setValue(std::max(bar->value() + step, 0));
    else if (step > 0)
        bar->setValue(std::min(bar->value() + step, bar->maximum()));
}

void TCalcsListFrame::wheelEvent(QWheelEvent* event)
{
    bool handled = false;
    Guarded([&] { FrameMouseWheel(event->angleDelta().y(), handled); });
    // The list scrolls by its own rule only.
    event->accept();
}
