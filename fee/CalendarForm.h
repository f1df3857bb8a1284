#pragma once
// The dialog in which a date frame's date is picked from a month calendar.
#include "frame/BaseForm.h"
#include "platform/Application.h"
#include "platform/SysUtils.h"

namespace Ui {
class TCalendarWnd;
}
class QCalendarWidget;
class QFrame;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableView;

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

private:
    // The picked day moved to the year of the calendar's year field.
    void CommitYear();
    // The selected day drawn as focused while the day grid has the focus.
    void ShowGridFocus(bool AFocused);

    Ui::TCalendarWnd* FUi;
    // The calendar's own parts: its day grid and the field in which the
    // year is typed after a click on the year in the header.
    QTableView* FGrid = nullptr;
    QSpinBox* FYearEdit = nullptr;
    // Esc was pressed in the year field: it closes without a new year.
    bool FYearCancelled = false;
};

extern TLazyForm<TCalendarWnd> CalendarWnd;
