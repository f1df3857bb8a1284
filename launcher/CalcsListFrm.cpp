/*
 * Builds a scroll area that holds the six group frames, stacked at fixed tops on one content
 * widget, and gathers their entries from top to bottom. A filter on each entry brings it into view
 * when it takes focus and moves the focus with Up and Down. Wheel events scroll by the list's own
 * step.
 */
#include "launcher/CalcsListFrm.h"

#include "launcher/GroupFrames.h"
#include "launcher/ItemFrm.h"
#include "platform/Application.h"

#include <QKeyEvent>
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
    // Each top is the previous top plus that group's height plus an 8-pixel gap: 0 + 143 + 8 =
    // 151, and 151 + 167 + 8 = 326.
    const struct {
        TGroupFrame* Frame;
        const char* Name;
        int Top;
    } groups[] = {{WagesFrame, "WagesFrame", 0},           {InterestFrame, "InterestFrame", 151},
                  {TravelsFrame, "TravelsFrame", 326},     {VerifiersFrame, "VerifiersFrame", 542},
                  {ConvertersFrame1, "ConvertersFrame1", 718}, {MiscelaneousFrame1, "MiscelaneousFrame1", 894}};
    // The content is as tall as the lowest bottom. The last group at 894 with height 168 gives
    // 1062.
    int bottom = 0;
    for (const auto& group : groups) {
        group.Frame->setObjectName(QLatin1String(group.Name));
        group.Frame->setGeometry(kGroupLeft, group.Top, kGroupWidth, group.Frame->height());
        bottom = std::max(bottom, group.Top + group.Frame->height());
    }
    content->resize(kGroupLeft + kGroupWidth, bottom);
    setWidget(content);

    // The keyboard focus goes to the entries, not to the list itself.
    setFocusPolicy(Qt::NoFocus);
    viewport()->setFocusPolicy(Qt::NoFocus);
    for (const auto& group : groups)
        for (TItemFrame* item : static_cast<TCalcGroupFrame*>(group.Frame)->Items()) {
            FItems.append(item);
            item->installEventFilter(this);
        }
}

bool TCalcsListFrame::eventFilter(QObject* watched, QEvent* event)
{
    auto* item = qobject_cast<TItemFrame*>(watched);
    const qsizetype at = item ? FItems.indexOf(item) : -1;
    if (at >= 0 && event->type() == QEvent::FocusIn) {
        // The entry's whole group with its name where it fits, the entry
        // itself in any case.
        for (QWidget* group = item->parentWidget(); group; group = group->parentWidget())
            if (qobject_cast<TGroupFrame*>(group)) {
                ensureWidgetVisible(group, 0, 0);
                break;
            }
        ensureWidgetVisible(item, 0, 0);
    } else if (at >= 0 && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Only arrows without modifiers (the keypad flag aside) are taken. The index clamps at
        // both ends, so Down on the last entry refocuses it and the key is still consumed.
        if (!(key->modifiers() & ~Qt::KeypadModifier) && (key->key() == Qt::Key_Down || key->key() == Qt::Key_Up)) {
            const qsizetype next = key->key() == Qt::Key_Down ? std::min(at + 1, FItems.size() - 1)
                                                              : std::max<qsizetype>(at - 1, 0);
            FItems[next]->setFocus(Qt::OtherFocusReason);
            return true;
        }
    }
    return QScrollArea::eventFilter(watched, event);
}

void TCalcsListFrame::FrameMouseWheel(int WheelDelta, bool& Handled)
{
    Q_UNUSED(Handled);
    QScrollBar* bar = verticalScrollBar();
    // A positive delta gives a negative step and scrolls up: one notch of 120 gives -6. Deltas
    // from -19 to 19 truncate to 0 and move nothing.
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
