#include "units/volumeconv/MainForm.h"

#include "print/PrintResultsFrm.h"
#include "units/Unitsconverterfrm.h"
#include "units/Unitsdictionaryfrm.h"
#include "volumeconv/ui_MainForm.h"

#include <QLabel>

namespace {
const TUnitsProgram Program{u"imp_gal", u"l", u"Konwersja jednostek objętości", cvtVolumeUnits};
} // namespace

TKRX300VAL26_VU* KRX300VAL26_VU = nullptr;

TKRX300VAL26_VU::TKRX300VAL26_VU(QWidget* AOwner)
    : TUnitsMainForm(AOwner, Program), FUi(std::make_unique<Ui::TKRX300VAL26_VU>())
{
    Build(*FUi, FUnitsConverter);
    // The window is 100 pixels wider than the other converters': so are the
    // unit lists, the buttons (the print buttons too) move with their right
    // edge, and the relation spans the frame, right-aligned.
    UnitsConverterFrame->SrcUnitFrame->setGeometry(124, 26, 286, 22);
    UnitsConverterFrame->DstUnitFrame->setGeometry(124, 82, 286, 22);
    UnitsConverterFrame->BRevert->move(219, UnitsConverterFrame->BRevert->y());
    UnitsConverterFrame->BCalculate->move(315, UnitsConverterFrame->BCalculate->y());
    UnitsConverterFrame->PrintResultsFrame->move(128, UnitsConverterFrame->PrintResultsFrame->y());
    UnitsConverterFrame->LUnitsRelation->setGeometry(0, UnitsConverterFrame->LUnitsRelation->y(), 405,
                                                     UnitsConverterFrame->LUnitsRelation->height());
    UnitsConverterFrame->LUnitsRelation->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

TKRX300VAL26_VU::~TKRX300VAL26_VU() = default;
