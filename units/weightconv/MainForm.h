#pragma once
// The main window of weightconv: the converter frame over the program's unit table.
#include "units/Unitsconverter.h"
#include "units/Unitsmainform.h"

#include <memory>

namespace Ui {
class TKRX300VAL26_MU;
}

class TKRX300VAL26_MU : public TUnitsMainForm {
    Q_OBJECT
public:
    explicit TKRX300VAL26_MU(QWidget* AOwner = nullptr);
    ~TKRX300VAL26_MU() override;

private:
    std::unique_ptr<Ui::TKRX300VAL26_MU> FUi;
    // Loads the program's table; a broken table ends the window's construction.
    Unitsconverter::TMassUnitsConverter FUnitsConverter;
};

extern TKRX300VAL26_MU* KRX300VAL26_MU;
