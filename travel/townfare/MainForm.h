#pragma once
// The main window of townfare: the lump sum for local travel on a business
// trip.
#include "travel/LumpSumForm.h"

namespace Ui {
class TKRX300VAL26_LT;
}

class TKRX300VAL26_LT : public TLumpSumForm {
    Q_OBJECT
public:
    explicit TKRX300VAL26_LT(QWidget* AOwner = nullptr);
    ~TKRX300VAL26_LT() override;

    // The number of days: the edit and its up-down.
    QLineEdit* EDays;
    QSpinBox* UDDays;

    void EDaysChange();

protected:
    std::unique_ptr<TLumpSumScript> CreateScript() override;
    UnicodeString ReportTitle() override;

private:
    Ui::TKRX300VAL26_LT* FUi;
};

extern TKRX300VAL26_LT* KRX300VAL26_LT;
