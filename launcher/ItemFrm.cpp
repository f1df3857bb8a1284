#include "launcher/ItemFrm.h"

#include "launcher/LayoutFonts.h"
#include "platform/Application.h"
#include "platform/Controls.h"
#include "platform/WinResources.h"
#include "ui_ItemFrm.h"

#include "platform/WorkerThread.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

#include <algorithm>
#include <QPointer>

#include <optional>

TItemFrame::TItemFrame(QWidget* AOwner) : QFrame(AOwner), FUi(new Ui::TItemFrame)
{
    FUi->setupUi(this);
    Image1 = FUi->Image1;
    CaptionLabel = FUi->CaptionLabel;
    Image1->setPixmap(LoadPicture(QStringLiteral(":/pictures/bullet.png")));

    CaptionLabel->setFont(PixelFont(QStringLiteral("Arial"), 12, true));
    SetFontColor(CaptionLabel, LinkBlue);

    // The entry takes the keyboard focus (Tab and the list's arrow keys).
    setFocusPolicy(Qt::StrongFocus);

    CaptionLabel->installEventFilter(this);
    ConnectHandler(CaptionLabel, &TLabel::Click, this, &TItemFrame::CaptionLabelClick);
}

TItemFrame::~TItemFrame() { delete FUi; }

void TItemFrame::SetCaption(const UnicodeString& AText) { CaptionLabel->setText(AText); }

UnicodeString TItemFrame::GetCaption() const { return CaptionLabel->text(); }

namespace {

// While it lives, closing the window (its close box, Alt+F4, its "Zamknij"
// button, which alone of its controls still takes clicks) ends the wait for
// the calculator at once and is carried out when it goes: a close asked
// for while the launcher waits for a calculator is neither lost, nor run in
// the middle of the wait, nor kept waiting.
class TCloseAfterWait : public QObject {
public:
    explicit TCloseAfterWait(QWidget* window) : FWindow(window)
    {
        FLive.emplace(QList<QWidget*>{window->findChild<QWidget*>(QStringLiteral("BClose"))});
        FWindow->installEventFilter(this);
    }
    ~TCloseAfterWait() override
    {
        FLive.reset();
        if (!FWindow)
            return;
        FWindow->removeEventFilter(this);
        if (FClose)
            FWindow->close();
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != FWindow || event->type() != QEvent::Close)
            return false;
        FClose = true;
        CutRunCalcShort();
        event->ignore();
        return true;
    }

private:
    QPointer<QWidget> FWindow;
    std::optional<TInputDuringWork> FLive;
    bool FClose = false;
};

} // namespace

void TItemFrame::CaptionLabelClick()
{
    const TCloseAfterWait closeAfterWait(window());
    RunCalc(CalcType);
}

void TItemFrame::CaptionLabelMouseEnter() { CaptionLabel->setCursor(Qt::PointingHandCursor); }

void TItemFrame::CaptionLabelMouseLeave() { CaptionLabel->setCursor(Qt::ArrowCursor); }

void TItemFrame::keyPressEvent(QKeyEvent* event)
{
    const bool plain = !(event->modifiers() & ~Qt::KeypadModifier);
    if (plain && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space)) {
        // The key does what a click on the name does, through the same
        // signal; a held key does it once.
        event->accept();
        if (!IsKeyRepeat(event))
            Q_EMIT CaptionLabel->Click();
        return;
    }
    QFrame::keyPressEvent(event);
}

void TItemFrame::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    if (!hasFocus())
        return;
    // The focus is shown as the style draws it, around the name.
    QPainter painter(this);
    QStyleOptionFocusRect option;
    option.initFrom(this);
    const QRect text = CaptionLabel->geometry();
    const int width = std::min(text.width(), CaptionLabel->fontMetrics().horizontalAdvance(CaptionLabel->text()));
    option.rect = QRect(text.left() - 2, text.top(), width + 4, text.height()) & rect();
    option.backgroundColor = palette().color(QPalette::Window);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
}

void TItemFrame::focusInEvent(QFocusEvent* event)
{
    QFrame::focusInEvent(event);
    update();
}

void TItemFrame::focusOutEvent(QFocusEvent* event)
{
    QFrame::focusOutEvent(event);
    update();
}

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
