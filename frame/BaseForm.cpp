#include "frame/BaseForm.h"

#include "platform/Application.h"
#include "platform/Screen.h"

#include <QButtonGroup>
#include <QChildEvent>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QWindow>

namespace {
const char kCancelProperty[] = "cancel";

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
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->geometry();
    move(area.left() + (area.width() - width()) / 2, area.top() + (area.height() - height()) / 2);
}

void TBaseForm::setVisible(bool visible)
{
    if (visible && !FPlaced) {
        // Every window opens centred on the screen, whatever its layout says.
        FPlaced = true;
        NoAutoDefault(this);
        KeepTabOnCheckedRadios(this);
        PlaceOnScreenCentre();
    }
    QDialog::setVisible(visible);
    if (visible)
        ApplyCreateParams();
}

void TBaseForm::keyPressEvent(QKeyEvent* event)
{
    if (event->modifiers() & ~Qt::KeypadModifier) {
        QDialog::keyPressEvent(event);
        return;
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

void TBaseForm::closeEvent(QCloseEvent* event)
{
    Guarded([this] { Q_EMIT OnClose(); });
    QDialog::closeEvent(event);
}

bool TBaseForm::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate)
        Guarded([this] { Q_EMIT OnActivate(); });
    return QDialog::event(event);
}

void TBaseForm::childEvent(QChildEvent* event)
{
    QDialog::childEvent(event);
    if (event->added())
        NoAutoDefault(event->child());
}
