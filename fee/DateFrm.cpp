/*
 * Holds one date-time in FDate and shows it in EDate, with the calendar and clear buttons at the
 * frame's right edge. BChange opens the shared calendar dialog through PickDateToEditField, BClear
 * sets EmptyDate through SetDate, and typing, when the frame is editable, parses the field into
 * FDate. FUpdating is raised while the frame itself writes the field, so that EDateChange ignores
 * those writes and FOnChange fires once per user change. UpdateLayout runs after every resize and
 * every change of date, editability or clear button.
 */
#include "fee/DateFrm.h"

#include "fee/CalendarForm.h"
#include "frame/Datacoreconst.h"
#include "frame/FormLayout.h"
#include "frame/RtlUtils.h"
#include "platform/Application.h"
#include "platform/Controls.h"
#include "platform/WinResources.h"
#include "ui_DateFrm.h"

#include <QIcon>
#include <QKeyEvent>

namespace {
// A picture in its normal and its disabled state.
QIcon TwoStateIcon(const QString& name)
{
    QIcon icon;
    icon.addPixmap(LoadPicture(QStringLiteral(":/pictures/%1.png").arg(name)), QIcon::Normal);
    icon.addPixmap(LoadPicture(QStringLiteral(":/pictures/%1_disabled.png").arg(name)), QIcon::Disabled);
    return icon;
}

// The buttons' pictures, read once and shared by every frame. They live as
// long as the process.
const QIcon& CalendarIcon()
{
    // The pointer is never deleted, so the icon stays valid until the process ends; it is built on
    // the first call only.
    static const QIcon* icon = new QIcon(TwoStateIcon(QStringLiteral("calendar")));
    return *icon;
}

const QIcon& ClearIcon()
{
    static const QIcon* icon = new QIcon(TwoStateIcon(QStringLiteral("clear")));
    return *icon;
}

// The class library's clBtnFace and clWhite as the field's background.
void SetFieldColour(QLineEdit* edit, bool white)
{
    QPalette palette = edit->palette();
    // Editable fields are white; read-only ones take the button colour.
    palette.setColor(QPalette::Base, white ? QColor(Qt::white) : edit->palette().color(QPalette::Button));
    edit->setPalette(palette);
}
} // namespace

TTDateFrame::TTDateFrame(QWidget* AOwner) : QFrame(AOwner), FDate(Now()), FUi(new Ui::TTDateFrame)
{
    // The font comes before the children, which then take it as they are
    // made instead of each being changed afterwards.
    setFont(LayoutFont(QStringLiteral("Arial"), 8));

    FUi->setupUi(this);
    EDate = FUi->EDate;
    BChange = FUi->BChange;
    BClear = FUi->BClear;

    QPalette palette = EDate->palette();
    palette.setColor(QPalette::Text, QColor(0, 0, 128));
    EDate->setPalette(palette);
    BChange->setIcon(CalendarIcon());
    BClear->setIcon(ClearIcon());
    BChange->setIconSize(QSize(16, 16));
    BClear->setIconSize(QSize(16, 16));

    ConnectHandler(BChange, &QToolButton::clicked, this, &TTDateFrame::BChangeClick);
    ConnectHandler(BClear, &QToolButton::clicked, this, &TTDateFrame::BClearClick);
    ConnectHandler(EDate, &QLineEdit::textChanged, this, &TTDateFrame::EDateChange);
    EDate->installEventFilter(this);
    UpdateLayout();
}

TTDateFrame::~TTDateFrame() { delete FUi; }

void TTDateFrame::SetEnabled(bool AValue)
{
    setEnabled(AValue);
    EDate->setEnabled(AValue);
    BChange->setEnabled(AValue);
    BClear->setEnabled(AValue);
}

void TTDateFrame::SetDate(TDateTime AValue)
{
    // Keeps EDateChange from treating this setText as typing; the flag is lowered again even when
    // an exception passes through.
    FUpdating = true;
    try {
        FDate = AValue;
        EDate->setText(AValue == EmptyDate ? QString() : DateToStr(AValue));
    } catch (...) {
        FUpdating = false;
        throw;
    }
    FUpdating = false;
    UpdateLayout();
}

void TTDateFrame::SetEditable(bool AValue)
{
    // An unchanged value skips the relayout.
    if (AValue == FEditable)
        return;
    FEditable = AValue;
    UpdateLayout();
}

void TTDateFrame::UpdateLayout()
{
    BClear->setVisible(FClearButtonVisible);
    if (FClearButtonVisible) {
        // The clear button sits flush right with the calendar button to its left; the field then
        // ends one pixel before the calendar button.
        BClear->move(width() - BClear->width(), BClear->y());
        BChange->move(BClear->x() - BChange->width(), BChange->y());
    } else {
        BChange->move(width() - BChange->width(), BChange->y());
    }
    EDate->resize(BChange->x() - 1, EDate->height());
    EDate->setReadOnly(!FEditable);
    SetFieldColour(EDate, FEditable);
}

void TTDateFrame::SetClearButtonVisible(bool AValue)
{
    FClearButtonVisible = AValue;
    UpdateLayout();
}

void TTDateFrame::BChangeClick()
{
    // PickDateToEditField writes the field itself, which fires textChanged; with the flag raised
    // EDateChange returns, so FOnChange is called only here, once, and only after OK.
    FUpdating = true;
    try {
        // With no date set the calendar opens at the current day.
        TDateTime date = FDate == EmptyDate ? Now() : FDate;
        if (CalendarWnd->PickDateToEditField(date, EDate)) {
            FDate = date;
            if (FOnChange)
                FOnChange(this);
        }
    } catch (...) {
        FUpdating = false;
        throw;
    }
    FUpdating = false;
}

void TTDateFrame::BClearClick() { SetDate(EmptyDate); }

void TTDateFrame::FrameResize() { UpdateLayout(); }

void TTDateFrame::EDateChange()
{
    if (!FEditable || FUpdating)
        return;
    try {
        // Text that is no date leaves FDate as it was, but FOnChange is still called.
        FDate = StrToDate(Trim(EDate->text()));
    } catch (const EConvertError&) {
        // A text that is no date keeps the date held.
    }
    if (FOnChange)
        FOnChange(this);
}

bool TTDateFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == EDate && event->type() == QEvent::KeyPress && BChange->isEnabled()) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // The keypad flag is masked off so that Alt with the keypad's Down arrow counts as
        // Alt+Down.
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        if ((key->key() == Qt::Key_F4 && modifiers == Qt::NoModifier) ||
            (key->key() == Qt::Key_Down && modifiers == Qt::AltModifier)) {
            // A held key opens the calendar once.
            if (!IsKeyRepeat(key))
                Guarded([this] { BChangeClick(); });
            // Repeats are swallowed too, so the field never sees F4 or Alt+Down.
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

void TTDateFrame::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    // EDate stays null until the constructor takes it from the generated form, and UpdateLayout
    // needs the field and both buttons.
    if (EDate)
        FrameResize();
}
