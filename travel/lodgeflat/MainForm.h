#pragma once
// The main window of lodgeflat: the lump sum for nights of a business trip
// without a hotel bill.
#include "travel/LumpSumForm.h"

namespace Ui {
class TKRX300VAL26_ST;
}

class TKRX300VAL26_ST : public TLumpSumForm {
    Q_OBJECT
public:
    explicit TKRX300VAL26_ST(QWidget* AOwner = nullptr);
    ~TKRX300VAL26_ST() override;

    // The number of nights: the edit and its up-down.
    QLineEdit* EStays;
    QSpinBox* UDStays;

    void EStaysChange();

protected:
    std::unique_ptr<TLumpSumScript> CreateScript() override;
    UnicodeString ReportTitle() override;

private:
    Ui::TKRX300VAL26_ST* FUi;
};

extern TKRX300VAL26_ST* KRX300VAL26_ST;
