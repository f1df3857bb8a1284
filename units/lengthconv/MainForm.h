#pragma once
// The main window of lengthconv: the converter frame over the program's unit table.
#include "units/Unitsconverter.h"
#include "units/Unitsmainform.h"

#include <memory>

namespace Ui {
class TKRX300VAL26_DU;
}

class TKRX300VAL26_DU : public TUnitsMainForm {
    Q_OBJECT
public:
    explicit TKRX300VAL26_DU(QWidget* AOwner = nullptr);
    ~TKRX300VAL26_DU() override;

private:
    std::unique_ptr<Ui::TKRX300VAL26_DU> FUi;
    // Loads the program's table; a broken table ends the window's construction.
    Unitsconverter::TDistanceUnitsConverter FUnitsConverter;
};

extern TKRX300VAL26_DU* KRX300VAL26_DU;
