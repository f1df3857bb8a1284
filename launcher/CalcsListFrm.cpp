#include "launcher/CalcsListFrm.h"

#include "launcher/GroupFrames.h"
#include "platform/Application.h"

#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>

namespace {
constexpr int kGroupWidth = 435;
constexpr int kGroupLeft = 2;

// The list's scroll bar, painted in bands of fewer than 96 lines, each
// into a picture of its own as a partial repaint would paint it, and copied
// into place: the same pixels. Qt's raster engine splits every fill of 96
// lines or more that is not of one colour (here the style's gradients over
// the bar's whole height) among the threads of its pool, which it starts, one
// a processor, at the first such fill: in this window, at its first paint,
// for one scroll bar.
class TListScrollBar : public QScrollBar {
public:
    using QScrollBar::QScrollBar;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        if (FInBand) {
            QScrollBar::paintEvent(event);
            return;
        }
        constexpr int BandHeight = 95;
        const qreal ratio = devicePixelRatio();
        QPainter painter(this);
        const QRect area = event->rect();
        for (int top = area.top(); top <= area.bottom(); top += BandHeight) {
            const QRect band(area.left(), top, area.width(), std::min(BandHeight, area.bottom() + 1 - top));
            QImage picture(band.size() * ratio, QImage::Format_ARGB32_Premultiplied);
            picture.setDevicePixelRatio(ratio);
            picture.fill(Qt::transparent);
            // Painted as a part of this paint, which Qt would otherwise take
            // for a repaint from inside it.
            FInBand = true;
            setAttribute(Qt::WA_WState_InPaintEvent, false);
            render(&picture, QPoint(), QRegion(band), RenderFlags());
            setAttribute(Qt::WA_WState_InPaintEvent, true);
            FInBand = false;
            painter.drawImage(band.topLeft(), picture);
        }
    }

private:
    bool FInBand = false;
};
} // namespace

TCalcsListFrame::TCalcsListFrame(QWidget* AOwner) : QScrollArea(AOwner)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBar(new TListScrollBar(Qt::Vertical, this));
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
