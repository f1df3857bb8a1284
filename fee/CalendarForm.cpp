#include "fee/CalendarForm.h"

#include "frame/FormLayout.h"
#include "frame/RtlUtils.h"
#include "platform/Application.h"
#include "ui_CalendarForm.h"

#include <QCalendarWidget>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSpinBox>
#include <QTableView>
#include <QTextCharFormat>

#include <algorithm>

TLazyForm<TCalendarWnd> CalendarWnd;

TCalendarWnd::TCalendarWnd(QWidget* AOwner) : TBaseForm(AOwner), FUi(new Ui::TCalendarWnd)
{
    FUi->setupUi(this);
    // A tool window with its system menu only.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(174, 211);
    Calendar = FUi->Calendar;
    Panel = FUi->Panel;
    BOK = FUi->BOK;
    BCancel = FUi->BCancel;

    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, palette.color(QPalette::Base));
    setPalette(palette);

    Calendar->setFont(LayoutFont(QStringLiteral("Arial"), 9));
    // The regional month and day names, the week from Monday, and the days
    // the month control covers.
    Calendar->setLocale(QLocale());
    Calendar->setFirstDayOfWeek(Qt::Monday);
    // At this width only one letter of each day's name fits its column.
    Calendar->setHorizontalHeaderFormat(QCalendarWidget::SingleLetterDayNames);
    Calendar->setDateRange(QDate(1601, 1, 1), QDate(9999, 12, 31));
    // Saturdays and Sundays in the weekdays' colour: nothing stands out but
    // the picked day.
    QTextCharFormat plain;
    plain.setForeground(Calendar->palette().color(QPalette::Text));
    Calendar->setWeekdayTextFormat(Qt::Saturday, plain);
    Calendar->setWeekdayTextFormat(Qt::Sunday, plain);

    // Typing on the day grid would open the calendar's small date editor,
    // which starts from another date than the one shown: typing does nothing.
    Calendar->setDateEditEnabled(false);
    FGrid = Calendar->findChild<QTableView*>(QStringLiteral("qt_calendar_calendarview"));
    FYearEdit = Calendar->findChild<QSpinBox*>(QStringLiteral("qt_calendar_yearedit"));
    if (FGrid) {
        FGrid->installEventFilter(this);
        ShowGridFocus(false);
    }
    if (FYearEdit)
        FYearEdit->installEventFilter(this);

    ConnectHandler(BOK, &QPushButton::clicked, this, &TCalendarWnd::BOKClick);
    ConnectHandler(BCancel, &QPushButton::clicked, this, &TCalendarWnd::BCancelClick);
    ConnectHandler(this, &TBaseForm::OnShow, this, &TCalendarWnd::FormShow);
    FormCreate();
}

TCalendarWnd::~TCalendarWnd() { delete FUi; }

TDateTime TCalendarWnd::GetDate()
{
    const QDate date = Calendar->selectedDate();
    return EncodeDate(quint16(date.year()), quint16(date.month()), quint16(date.day()));
}

void TCalendarWnd::SetDate(TDateTime AValue)
{
    const QDate date = DateOfDateTime(AValue);
    if (date.isValid())
        Calendar->setSelectedDate(date);
}

bool TCalendarWnd::PickDateToEditField(TDateTime& ADate, QLineEdit* AEdit)
{
    SetDate(ADate);
    if (ShowModal() != mrOk)
        return false;
    ADate = GetDate();
    AEdit->setText(DateToStr(ADate));
    return true;
}

void TCalendarWnd::FormCreate() {}

void TCalendarWnd::FormShow() { BOK->setFocus(); }

void TCalendarWnd::BOKClick() { SetModalResult(mrOk); }

void TCalendarWnd::CommitYear()
{
    FYearEdit->interpretText();
    const QDate selected = Calendar->selectedDate();
    const int year = FYearEdit->value();
    // The same day and month in that year; 29 February becomes the 28th.
    const QDate day(year, selected.month(), std::min(selected.day(), QDate(year, selected.month(), 1).daysInMonth()));
    if (day.isValid())
        Calendar->setSelectedDate(day);
}

void TCalendarWnd::ShowGridFocus(bool AFocused)
{
    // The selected day in the highlight colour while the grid has the
    // focus, and in the colour of an unfocused selection otherwise, so that
    // the user sees where the arrow keys act.
    QPalette palette = Calendar->palette();
    if (!AFocused) {
        palette.setColor(QPalette::Highlight, palette.color(QPalette::Button));
        palette.setColor(QPalette::HighlightedText, palette.color(QPalette::ButtonText));
    }
    FGrid->setPalette(palette);
}

bool TCalendarWnd::eventFilter(QObject* AWatched, QEvent* AEvent)
{
    const auto enter = [AEvent] {
        if (AEvent->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent*>(AEvent)->key();
        return key == Qt::Key_Return || key == Qt::Key_Enter;
    };
    if (AWatched == FYearEdit) {
        if (enter()) {
            // Enter in the year field closes it, leaving the dialog open:
            // the field closes when it loses the focus to the day grid.
            if (FGrid)
                FGrid->setFocus(Qt::OtherFocusReason);
            return true;
        }
        // However the field closes, by Enter or by a click elsewhere, the
        // picked day moves to the year it shows; Esc keeps the day.
        if (AEvent->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(AEvent)->key() == Qt::Key_Escape)
            FYearCancelled = true;
        else if (AEvent->type() == QEvent::Show)
            FYearCancelled = false;
        else if (AEvent->type() == QEvent::Hide && !FYearCancelled)
            CommitYear();
    }
    if (AWatched == FGrid) {
        if (enter()) {
            // Enter on the grid accepts the day, as the default button does.
            BOKClick();
            return true;
        }
        if (AEvent->type() == QEvent::FocusIn || AEvent->type() == QEvent::FocusOut)
            ShowGridFocus(AEvent->type() == QEvent::FocusIn);
    }
    return TBaseForm::eventFilter(AWatched, AEvent);
}

void TCalendarWnd::BCancelClick() { SetModalResult(mrCancel); }
