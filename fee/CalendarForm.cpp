#include "fee/CalendarForm.h"

#include "frame/FormLayout.h"
#include "frame/RtlUtils.h"
#include "platform/Application.h"
#include "ui_CalendarForm.h"

#include <QCalendarWidget>
#include <QLineEdit>
#include <QTextCharFormat>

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

void TCalendarWnd::BCancelClick() { SetModalResult(mrCancel); }
