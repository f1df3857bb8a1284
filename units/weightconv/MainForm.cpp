#include "units/weightconv/MainForm.h"

#include "weightconv/ui_MainForm.h"

namespace {
const TUnitsProgram Program{u"lb", u"kg", u"Konwersja jednostek masy", cvtMassUnits};
} // namespace

TKRX300VAL26_MU* KRX300VAL26_MU = nullptr;

TKRX300VAL26_MU::TKRX300VAL26_MU(QWidget* AOwner)
    : TUnitsMainForm(AOwner, Program), FUi(std::make_unique<Ui::TKRX300VAL26_MU>())
{
    Build(*FUi, FUnitsConverter);
}

TKRX300VAL26_MU::~TKRX300VAL26_MU() = default;
