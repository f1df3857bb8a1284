#include "fee/CalendarForm.h"

#include "frame/FormLayout.h"
#include "frame/RtlUtils.h"
#include "platform/Application.h"
#include "platform/Controls.h"
#include "ui_CalendarForm.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QSpinBox>
#include <QTableView>
#include <QTextCharFormat>
#include <QToolButton>

#include <algorithm>
#include <functional>
#include <utility>

TLazyForm<TCalendarWnd> CalendarWnd;

namespace {
// Shows every event of the application to a function before anyone else
// sees it, while it is installed; the function never takes one.
class TEventWatcher : public QObject {
public:
    TEventWatcher(std::function<void(QObject*, QEvent*)> AWatch, QObject* AParent)
        : QObject(AParent), FWatch(std::move(AWatch))
    {
    }

protected:
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override
    {
        FWatch(AWatched, AEvent);
        return false;
    }

private:
    const std::function<void(QObject*, QEvent*)> FWatch;
};
} // namespace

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

    // The month and the year in the calendar's header are stops in the tab
    // order, before the days and the buttons; Space opens them, as a click
    // does, and Enter on them accepts, as on the days.
    FMonthButton = Calendar->findChild<QToolButton*>(QStringLiteral("qt_calendar_monthbutton"));
    FYearButton = Calendar->findChild<QToolButton*>(QStringLiteral("qt_calendar_yearbutton"));
    for (QToolButton* button : {FMonthButton, FYearButton})
        if (button) {
            button->setFocusPolicy(Qt::StrongFocus);
            button->installEventFilter(this);
            FTabStops << button;
        }
    // The month list opens on the month shown, so that the arrow keys move
    // on from it.
    if (QMenu* months = FMonthButton ? FMonthButton->menu() : nullptr)
        connect(months, &QMenu::aboutToShow, this, [this, months] {
            for (QAction* month : months->actions())
                if (month->data().toInt() == Calendar->monthShown() && month->isEnabled()) {
                    months->setActiveAction(month);
                    break;
                }
        });
    if (FGrid)
        FTabStops << FGrid;
    FTabStops << BOK << BCancel;
    // While the year field is open the calendar takes every press to close
    // it. The calendar starts to watch for them when its year is clicked;
    // the dialog starts after it, and so is asked first.
    if (FYearButton && FYearEdit && FGrid) {
        FClickWatcher = new TEventWatcher([this](QObject* AWatched, QEvent* AEvent) { KeepClickedDay(AWatched, AEvent); },
                                          this);
        connect(FYearButton, &QToolButton::clicked, this, [this] {
            FClickedDay = 0;
            qApp->installEventFilter(FClickWatcher);
        });
    }

    // Another month shown, from its list or by the arrows, takes the picked
    // day with it, so that the day marked in the grid is the one OK takes.
    connect(Calendar, &QCalendarWidget::currentPageChanged, this, [this](int AYear, int AMonth) {
        const QDate selected = Calendar->selectedDate();
        if (selected.year() == AYear && selected.month() == AMonth)
            return;
        const QDate month(AYear, AMonth, 1);
        Calendar->setSelectedDate(QDate(AYear, AMonth, std::min(selected.day(), month.daysInMonth())));
    });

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
    const int year = FYearEdit->value();
    // The clicked day, or the picked one, in that year: its month is that
    // many months after the month shown, or the picked day's month; a day
    // that month lacks (29 February) becomes its last.
    QDate month(year, Calendar->selectedDate().month(), 1);
    int dayOfMonth = Calendar->selectedDate().day();
    if (FClickedDay > 0) {
        month = QDate(year, Calendar->monthShown(), 1).addMonths(FClickedMonths);
        dayOfMonth = FClickedDay;
        FClickedDay = 0;
    }
    const QDate day(month.year(), month.month(), std::min(dayOfMonth, month.daysInMonth()));
    if (day.isValid())
        Calendar->setSelectedDate(day);
}

void TCalendarWnd::KeepClickedDay(QObject* AWatched, QEvent* AEvent)
{
    if (AEvent->type() != QEvent::MouseButtonPress || AWatched != FGrid->viewport() || !FYearEdit->isVisible())
        return;
    const auto* press = static_cast<QMouseEvent*>(AEvent);
    if (press->button() != Qt::LeftButton)
        return;
    const QModelIndex cell = FGrid->indexAt(press->position().toPoint());
    bool number = false;
    const int day = cell.data(Qt::DisplayRole).toString().toInt(&number);
    if (!cell.isValid() || !number || day < 1 || !(cell.flags() & Qt::ItemIsEnabled))
        return;
    // The grid shows six weeks: in its first week a day after the 7th is
    // one of the month before, in its last two a day before the 15th one
    // of the month after.
    const int firstWeekRow = Calendar->horizontalHeaderFormat() == QCalendarWidget::NoHorizontalHeader ? 0 : 1;
    const int week = cell.row() - firstWeekRow;
    FClickedMonths = week == 0 && day > 7 ? -1 : week >= 4 && day < 15 ? 1 : 0;
    FClickedDay = day;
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
    // A held Enter confirms once; its repeats do nothing.
    const auto repeat = [AEvent] {
        return AEvent->type() == QEvent::KeyPress && IsKeyRepeat(static_cast<QKeyEvent*>(AEvent));
    };
    if (AWatched == FMonthButton || AWatched == FYearButton) {
        if (enter()) {
            if (!repeat())
                BOKClick();
            return true;
        }
        // On the header's colour the style's focus mark hardly shows: the
        // focused one is drawn as a button, in a button's colours.
        auto* button = static_cast<QToolButton*>(AWatched);
        if (AEvent->type() == QEvent::FocusIn) {
            FHeaderPalette = button->palette();
            QPalette palette = FHeaderPalette;
            // The header's buttons take their text colour from the
            // highlighted text's whenever they are drawn.
            palette.setColor(QPalette::HighlightedText, QApplication::palette().color(QPalette::ButtonText));
            button->setPalette(palette);
            button->setAutoRaise(false);
        } else if (AEvent->type() == QEvent::FocusOut) {
            button->setPalette(FHeaderPalette);
            button->setAutoRaise(true);
        }
    }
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
        else if (AEvent->type() == QEvent::Hide) {
            if (FClickWatcher)
                qApp->removeEventFilter(FClickWatcher);
            if (!FYearCancelled)
                CommitYear();
            FClickedDay = 0;
        }
    }
    if (AWatched == FGrid) {
        if (enter()) {
            // Enter on the grid accepts the day, as the default button does.
            if (!repeat())
                BOKClick();
            return true;
        }
        if (AEvent->type() == QEvent::FocusIn || AEvent->type() == QEvent::FocusOut)
            ShowGridFocus(AEvent->type() == QEvent::FocusIn);
    }
    return TBaseForm::eventFilter(AWatched, AEvent);
}

bool TCalendarWnd::focusNextPrevChild(bool next)
{
    // The calendar's parts lie in Qt's focus chain with the days before
    // the header; Tab goes round them in the order they are seen.
    const qsizetype at = FTabStops.indexOf(focusWidget());
    if (at < 0)
        return TBaseForm::focusNextPrevChild(next);
    for (qsizetype step = 1; step < FTabStops.size(); ++step) {
        QWidget* stop = FTabStops[(at + (next ? step : FTabStops.size() - step)) % FTabStops.size()];
        if (stop->isVisible() && stop->isEnabled()) {
            stop->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    return true;
}

void TCalendarWnd::BCancelClick() { SetModalResult(mrCancel); }
