#pragma once
// The dialog in which a date frame's date is picked from a month calendar.
#include "frame/BaseForm.h"
#include "platform/Application.h"
#include "platform/SysUtils.h"

#include <QPalette>

namespace Ui {
class TCalendarWnd;
}
class QCalendarWidget;
class QFrame;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableView;
class QToolButton;

class TCalendarWnd : public TBaseForm {
    Q_OBJECT
public:
    explicit TCalendarWnd(QWidget* AOwner = nullptr);
    ~TCalendarWnd() override;

    QCalendarWidget* Calendar;
    QFrame* Panel;
    QPushButton* BOK;
    QPushButton* BCancel;

    // The calendar's day at midnight.
    virtual TDateTime GetDate();
    virtual void SetDate(TDateTime AValue);
    TDateTime Date() { return GetDate(); }

    // Shows the dialog at the date; with "OK" the picked day (at midnight)
    // goes into the date and, as short date text, into the field, and the
    // result is true. Otherwise both stay as they were.
    bool PickDateToEditField(TDateTime& ADate, QLineEdit* AEdit);

    void FormCreate();
    void FormShow();
    void BOKClick();
    void BCancelClick();

protected:
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;
    bool focusNextPrevChild(bool next) override;

private:
    // The picked day moved to the year of the calendar's year field; when
    // the field closed for a click on a day, that day in that year.
    void CommitYear();
    // A press on the day grid while the year field is open: the calendar
    // takes it to close the field, so the day it falls on is kept, as
    // months after the month shown and the day, to be picked with the year.
    void KeepClickedDay(QObject* AWatched, QEvent* AEvent);
    // The selected day drawn as focused while the day grid has the focus.
    void ShowGridFocus(bool AFocused);

    Ui::TCalendarWnd* FUi;
    // The calendar's own parts: its day grid and the field in which the
    // year is typed after a click on the year in the header.
    QTableView* FGrid = nullptr;
    QSpinBox* FYearEdit = nullptr;
    // The stops of the tab order: the month, the year, the days, OK, Cancel.
    QList<QWidget*> FTabStops;
    // The header's colours of the month or the year while it has the focus.
    QPalette FHeaderPalette;
    QToolButton* FMonthButton = nullptr;
    QToolButton* FYearButton = nullptr;
    // Esc was pressed in the year field: it closes without a new year.
    bool FYearCancelled = false;
    // The day clicked while the year field was open, see KeepClickedDay;
    // no day when FClickedDay is 0.
    int FClickedMonths = 0;
    int FClickedDay = 0;
    // Shows the application's presses to KeepClickedDay while the year
    // field is open.
    QObject* FClickWatcher = nullptr;
};

extern TLazyForm<TCalendarWnd> CalendarWnd;
