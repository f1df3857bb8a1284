#pragma once
// The main window of volumeconv: the converter frame over the program's unit table.
#include "units/Unitsconverter.h"
#include "units/Unitsmainform.h"

#include <memory>

namespace Ui {
class TKRX300VAL26_VU;
}

class TKRX300VAL26_VU : public TUnitsMainForm {
    Q_OBJECT
public:
    explicit TKRX300VAL26_VU(QWidget* AOwner = nullptr);
    ~TKRX300VAL26_VU() override;

private:
    std::unique_ptr<Ui::TKRX300VAL26_VU> FUi;
    // Loads the program's table; a broken table ends the window's construction.
    Unitsconverter::TVolumeUnitsConverter FUnitsConverter;
};

extern TKRX300VAL26_VU* KRX300VAL26_VU;
