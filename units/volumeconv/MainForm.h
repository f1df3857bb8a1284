#pragma once
// The main window of volumeconv: the converter frame over the program's unit table.
#include "frame/BaseForm.h"
#include "units/Unitsconverter.h"

#include <memory>

namespace Ui {
class TKRX300VAL26_VU;
}
class QFrame;
class QPushButton;
class TGoOnlineFrame;
class TUnitsConverterFrame;

class TKRX300VAL26_VU : public TBaseForm {
    Q_OBJECT
public:
    explicit TKRX300VAL26_VU(QWidget* AOwner = nullptr);
    ~TKRX300VAL26_VU() override;

    TUnitsConverterFrame* UnitsConverterFrame;
    QPushButton* BHelp;
    QPushButton* BClose;
    TGoOnlineFrame* GoOnlineFrame;
    QFrame* Bevel1;

    void FormShow();
    void BHelpClick();
    void BCloseClick();

private:
    std::unique_ptr<Ui::TKRX300VAL26_VU> FUi;
    // Loads the program's table; a broken table ends the window's construction.
    Unitsconverter::TVolumeUnitsConverter FUnitsConverter;
};

extern TKRX300VAL26_VU* KRX300VAL26_VU;
