#pragma once
// The main window of areaconv: the converter frame over the program's unit table.
#include "units/Unitsconverter.h"
#include "units/Unitsmainform.h"

#include <memory>

namespace Ui {
class TKRX300VAL26_AU;
}

class TKRX300VAL26_AU : public TUnitsMainForm {
    Q_OBJECT
public:
    explicit TKRX300VAL26_AU(QWidget* AOwner = nullptr);
    ~TKRX300VAL26_AU() override;

private:
    std::unique_ptr<Ui::TKRX300VAL26_AU> FUi;
    // Loads the program's table; a broken table ends the window's construction.
    Unitsconverter::TAreaUnitsConverter FUnitsConverter;
};

extern TKRX300VAL26_AU* KRX300VAL26_AU;
