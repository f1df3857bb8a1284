#include "frame/BaseForm.h"

#include "platform/Application.h"
#include "platform/Controls.h"
#include "platform/Screen.h"
#include "platform/WindowFrame.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QButtonGroup>
#include <QChildEvent>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <utility>

namespace {
const char kCancelProperty[] = "cancel";

// The frame that the window manager puts around a window (title bar and
// borders), as the last framed window showed it; before any, a usual one.
QMargins GFrameEstimate(4, 30, 4, 4);

QMargins FrameOf(const QWidget* window)
{
    const QWindow* handle = window->windowHandle();
    const QMargins margins = handle ? handle->frameMargins() : QMargins();
    if (!margins.isNull())
        return margins;
    // Platforms that draw no window frames at all.
    const QString platform = QGuiApplication::platformName();
    if (platform == u"offscreen" || platform == u"minimal")
        return QMargins();
    return GFrameEstimate;
}

// The area that windows may take on the screen: the whole screen but the
// panels and task bars.
QRect AvailableArea()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

// The window's size shrunk so that it fits the area with its frame, but
// not below its minimum size.
QSize FittedSize(const QWidget* window, const QRect& area, const QMargins& frame)
{
    const int width = std::min(window->width(), area.width() - frame.left() - frame.right());
    const int height = std::min(window->height(), area.height() - frame.top() - frame.bottom());
    return QSize(std::max(width, window->minimumWidth()), std::max(height, window->minimumHeight()));
}

// The class library's buttons are never default merely by having focus.
void NoAutoDefault(QObject* object)
{
    if (auto* button = qobject_cast<QPushButton*>(object))
        button->setAutoDefault(false);
    for (QObject* child : object->children())
        NoAutoDefault(child);
}

// The buttons of the exclusive group that a radio button belongs to: those
// of its button group, or else the auto-exclusive buttons beside it.
QList<QAbstractButton*> RadioGroup(QRadioButton* button)
{
    if (QButtonGroup* group = button->group())
        return group->buttons();
    QList<QAbstractButton*> buttons;
    if (QWidget* parent = button->parentWidget()) {
        for (QAbstractButton* sibling : parent->findChildren<QAbstractButton*>(Qt::FindDirectChildrenOnly)) {
            if (sibling->autoExclusive() && sibling->isCheckable() && !sibling->group())
                buttons << sibling;
        }
    }
    return buttons;
}

// Tab into a radio group lands on its checked button, as the class
// library's windows have it; the arrow keys reach the others. (Qt arranges
// this only once a button of the group has had the focus.)
void TabToCheckedRadio(QRadioButton* checked)
{
    for (QAbstractButton* button : RadioGroup(checked)) {
        const Qt::FocusPolicy policy = button->focusPolicy();
        button->setFocusPolicy(button == checked ? Qt::FocusPolicy(policy | Qt::TabFocus)
                                                 : Qt::FocusPolicy(policy & ~Qt::TabFocus));
    }
}

// A list takes the focus by Tab only while it has rows: an empty one has
// nothing on which to show the focus.
void TabToListsWithRows(QWidget* window)
{
    for (QAbstractItemView* view : window->findChildren<QAbstractItemView*>()) {
        QAbstractItemModel* model = view->model();
        if (!model || !(view->focusPolicy() & Qt::TabFocus))
            continue;
        const auto follow = [view, model] {
            const Qt::FocusPolicy policy = view->focusPolicy();
            view->setFocusPolicy(model->rowCount(view->rootIndex()) > 0 ? Qt::FocusPolicy(policy | Qt::TabFocus)
                                                                         : Qt::FocusPolicy(policy & ~Qt::TabFocus));
        };
        for (const auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
            QObject::connect(model, signal, view, follow);
        QObject::connect(model, &QAbstractItemModel::modelReset, view, follow);
        QObject::connect(model, &QAbstractItemModel::layoutChanged, view, follow);
        follow();
    }
}

// The text of the field that has the focus selected, as a Tab into the
// field selects it: what the user types replaces it.
void SelectFocusedText(QWidget* window)
{
    QWidget* focused = window->focusWidget();
    if (!focused || !focused->hasFocus())
        return;
    if (auto* edit = qobject_cast<QLineEdit*>(focused)) {
        if (!edit->isReadOnly())
            edit->selectAll();
    } else if (auto* spin = qobject_cast<QAbstractSpinBox*>(focused)) {
        if (!spin->isReadOnly())
            spin->selectAll();
    }
}

// A window shown modally, without minimise and maximise buttons, whose
// size is fixed: a dialog or a tool window with its close button alone.
bool ClosesOnly(const QWidget* window)
{
    const Qt::WindowFlags flags = window->windowFlags();
    const Qt::WindowType type = window->windowType();
    return (type == Qt::Dialog || type == Qt::Tool) && window->isModal() &&
           !(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)) &&
           window->minimumSize() == window->maximumSize();
}

void KeepTabOnCheckedRadios(QWidget* window)
{
    for (QRadioButton* button : window->findChildren<QRadioButton*>()) {
        if (!button->autoExclusive() && !button->group())
            continue;
        QObject::connect(button, &QRadioButton::toggled, button, [button](bool checked) {
            if (checked)
                TabToCheckedRadio(button);
        });
        if (button->isChecked())
            TabToCheckedRadio(button);
    }
}
} // namespace

TBaseForm::TBaseForm(QWidget* AOwner) : QDialog(AOwner)
{
    FDynamicPopup = false;
    WatchKeyRepeats();
    // A plain window frame: no context help button.
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
}

TBaseForm::~TBaseForm() = default;

int TBaseForm::ShowModal()
{
    setResult(mrNone);
    return exec();
}

void TBaseForm::SetModalResult(int result)
{
    if (result == mrNone)
        setResult(mrNone);
    else
        done(result);
}

void TBaseForm::accept() { done(mrOk); }

void TBaseForm::reject() { done(mrCancel); }

void TBaseForm::SetCancel(QPushButton* button, bool cancel) { button->setProperty(kCancelProperty, cancel); }

bool TBaseForm::IsCancel(const QPushButton* button) { return button->property(kCancelProperty).toBool(); }

void TBaseForm::OnBeforeShellLoad() {}
void TBaseForm::OnShellLoaded() {}
void TBaseForm::OnBeforeXDIChange() {}
void TBaseForm::OnXDIChanged() {}

void TBaseForm::MakeActive()
{
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
}

void TBaseForm::CenterOnDesktop()
{
    int left, top;
    const QRect desktop = Screen.Desktop();
    if (FFormStyle == fsMDIChild && Application && Application->MainForm()) {
        const QRect client = Application->MainForm()->contentsRect();
        left = (client.width() - width()) / 2;
        top = (client.height() - height()) / 2;
    } else {
        left = desktop.width() / 2 + desktop.left() - width() / 2;
        top = desktop.height() / 2 + desktop.top() - height() / 2;
    }
    if (left < desktop.left())
        left = desktop.left();
    if (top < desktop.top())
        top = desktop.top();
    setGeometry(left, top, width(), height());
}

void TBaseForm::InitializeDynamicPopup(QWidget* AParent)
{
    FPopupMode = pmExplicit;
    FPopupParent = AParent;
}

void TBaseForm::UninitializeDynamicPopup() { FPopupParent = nullptr; }

QWidget* TBaseForm::FindParentForm(QWidget* AChild)
{
    for (QWidget* w = AChild ? AChild->parentWidget() : nullptr; w; w = w->parentWidget())
        if (w->isWindow())
            return w;
    return nullptr;
}

TBaseForm* TBaseForm::FindParentBaseForm(QWidget* AChild)
{
    for (QWidget* w = AChild ? AChild->parentWidget() : nullptr; w; w = w->parentWidget())
        if (auto* form = qobject_cast<TBaseForm*>(w))
            return form;
    return nullptr;
}

void TBaseForm::CreateParams(TCreateParams& Params)
{
    if (FDynamicPopup && Params.WndParent) {
        const bool ownParent = FPopupParent && FPopupParent->window()->windowHandle() == Params.WndParent;
        if (!ownParent)
            Params.WndParent = nullptr;
    }
}

void TBaseForm::ApplyCreateParams()
{
    QWindow* handle = windowHandle();
    if (!handle)
        return;
    TCreateParams params;
    params.WndParent = handle->transientParent();
    CreateParams(params);
    if (params.WndParent != handle->transientParent())
        handle->setTransientParent(params.WndParent);
}

void TBaseForm::PlaceOnScreenCentre()
{
    const QRect area = AvailableArea();
    if (area.isEmpty())
        return;
    // At most as large as the available area, frame included, and centred
    // in it; the title bar never lies above its top edge.
    const QMargins frame = FrameOf(this);
    const QSize size = FittedSize(this, area, frame);
    if (size != this->size())
        resize(size);
    const int outerWidth = size.width() + frame.left() + frame.right();
    const int outerHeight = size.height() + frame.top() + frame.bottom();
    const int left = std::max(area.left(), area.left() + (area.width() - outerWidth) / 2);
    const int top = std::max(area.top(), area.top() + (area.height() - outerHeight) / 2);
    // Before the window exists, its position is that of its frame.
    if (testAttribute(Qt::WA_WState_Created))
        move(left + frame.left(), top + frame.top());
    else
        move(left, top);
    FFramePending = true;
}

void TBaseForm::KeepFrameOnScreen()
{
    const QWindow* handle = windowHandle();
    if (!FFramePending || !handle || handle->frameMargins().isNull() || !isVisible())
        return;
    FFramePending = false;
    const QMargins frame = handle->frameMargins();
    GFrameEstimate = frame;
    const QRect area = AvailableArea();
    if (area.isEmpty() || area.contains(frameGeometry()))
        return;
    // The frame is larger than was thought: the window is fitted anew.
    const QSize size = FittedSize(this, area, frame);
    const QRect outer = frameGeometry();
    const int outerWidth = size.width() + frame.left() + frame.right();
    const int outerHeight = size.height() + frame.top() + frame.bottom();
    const int left = std::clamp(outer.left(), area.left(), std::max(area.left(), area.right() + 1 - outerWidth));
    const int top = std::clamp(outer.top(), area.top(), std::max(area.top(), area.bottom() + 1 - outerHeight));
    setGeometry(QRect(QPoint(left + frame.left(), top + frame.top()), size));
}

void TBaseForm::setVisible(bool visible)
{
    if (visible && !FPlaced) {
        // Every window opens centred on the screen, whatever its layout says.
        FPlaced = true;
        NoAutoDefault(this);
        KeepTabOnCheckedRadios(this);
        TabToListsWithRows(this);
        PlaceOnScreenCentre();
    }
    const bool opening = visible && !isVisible();
    if (opening) {
        if (ClosesOnly(this))
            AskCloseButtonOnly(this);
        // The focus is marked from the start, not only once a key has moved
        // it; and the field that has it when the window opens has its text
        // selected once the window is active.
        setAttribute(Qt::WA_KeyboardFocusChange);
        FSelectOnActivate = true;
    }
    QDialog::setVisible(visible);
    if (opening) {
        // (Showing may have cleared the mark's setting.)
        setAttribute(Qt::WA_KeyboardFocusChange);
        if (isActiveWindow())
            SelectOnActivation();
    }
    if (visible)
        ApplyCreateParams();
}

void TBaseForm::SelectOnActivation()
{
    // The window gives the focus back to its control after its activation.
    QTimer::singleShot(0, this, [this] {
        // Not if the window has already lost the activation again: then at
        // its next one.
        if (!FSelectOnActivate || !isActiveWindow())
            return;
        FSelectOnActivate = false;
        SelectFocusedText(this);
    });
}

void TBaseForm::keyPressEvent(QKeyEvent* event)
{
    if (event->modifiers() & ~Qt::KeypadModifier) {
        QDialog::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // A held key presses a button once: its repeats press none.
        if (IsKeyRepeat(event)) {
            event->accept();
            return;
        }
        break;
    default:
        break;
    }
    switch (event->key()) {
    case Qt::Key_Escape:
        // Esc presses the Cancel button and otherwise does nothing.
        for (QPushButton* button : findChildren<QPushButton*>())
            if (IsCancel(button) && button->isVisible() && button->isEnabled()) {
                button->click();
                return;
            }
        event->accept();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        // Enter presses the focused button, else the default button.
        auto* focused = qobject_cast<QPushButton*>(focusWidget());
        if (focused && focused->isEnabled()) {
            focused->click();
            return;
        }
        for (QPushButton* button : findChildren<QPushButton*>())
            if (button->isDefault() && button->isVisible() && button->isEnabled()) {
                button->click();
                return;
            }
        event->accept();
        return;
    }
    default:
        QDialog::keyPressEvent(event);
    }
}

void TBaseForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        Guarded([this] { Q_EMIT OnShow(); });
}

namespace {
int GCloseDeferrals = 0;
// The windows asked to close meanwhile, in the order asked.
QList<QPointer<TBaseForm>>& DeferredCloses()
{
    static QList<QPointer<TBaseForm>> windows;
    return windows;
}
} // namespace

TCloseDeferral::TCloseDeferral() { ++GCloseDeferrals; }

TCloseDeferral::~TCloseDeferral()
{
    if (--GCloseDeferrals > 0)
        return;
    // Closed once the caller's handler has returned, as if asked just now.
    const QList<QPointer<TBaseForm>> windows = std::exchange(DeferredCloses(), {});
    for (const QPointer<TBaseForm>& window : windows)
        if (window)
            QTimer::singleShot(0, window.data(), [window] {
                if (window)
                    window->close();
            });
}

bool TCloseDeferral::CloseWaiting() { return !DeferredCloses().isEmpty(); }

void TBaseForm::closeEvent(QCloseEvent* event)
{
    if (GCloseDeferrals > 0) {
        event->ignore();
        if (!DeferredCloses().contains(this))
            DeferredCloses().append(this);
        return;
    }
    Guarded([this] { Q_EMIT OnClose(); });
    QDialog::closeEvent(event);
}

bool TBaseForm::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate) {
        Guarded([this] { Q_EMIT OnActivate(); });
        if (FSelectOnActivate)
            SelectOnActivation();
    }
    // The window manager tells the frame's size with the first moves of a
    // framed window.
    if (FFramePending && (event->type() == QEvent::Move || event->type() == QEvent::Resize ||
                          event->type() == QEvent::Expose || event->type() == QEvent::WindowActivate))
        KeepFrameOnScreen();
    return QDialog::event(event);
}

void TBaseForm::childEvent(QChildEvent* event)
{
    QDialog::childEvent(event);
    if (event->added())
        NoAutoDefault(event->child());
}
