#pragma once
// A frame that holds one date: a read-only field that shows it and a button
// that opens the calendar; a second button that clears the date and typing
// into the field can be switched on.
#include "platform/SysUtils.h"

#include <QFrame>

#include <functional>

namespace Ui {
class TTDateFrame;
}
class QLineEdit;
class QToolButton;

class TTDateFrame : public QFrame {
    Q_OBJECT
public:
    // Holds the current date and time, read-only, without the clear button.
    explicit TTDateFrame(QWidget* AOwner = nullptr);
    ~TTDateFrame() override;

    QLineEdit* EDate = nullptr;
    QToolButton* BChange = nullptr;
    QToolButton* BClear = nullptr;

    // The held date-time; EmptyDate (0.0) when no date is set.
    TDateTime FDate;
    // Called with the frame after the user changed the date.
    std::function<void(QObject*)> FOnChange;
    bool FEditable = false;
    bool FUpdating = false;
    bool FClearButtonVisible = false;

    TDateTime Date() const { return FDate; }

    // The frame, the field and both buttons.
    virtual void SetEnabled(bool AValue);
    // Shows the date (the field is empty for EmptyDate) without a change event.
    virtual void SetDate(TDateTime AValue);
    virtual void SetEditable(bool AValue);
    // Places the buttons at the right edge and gives the field the rest.
    virtual void UpdateLayout();
    virtual void SetClearButtonVisible(bool AValue);

    void BChangeClick();
    void BClearClick();
    void FrameResize();
    void EDateChange();

protected:
    void resizeEvent(QResizeEvent* event) override;
    // F4 or Alt+Down in the field opens the calendar, as the button does.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Ui::TTDateFrame* FUi;
};
