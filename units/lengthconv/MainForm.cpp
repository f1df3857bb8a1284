#include "units/lengthconv/MainForm.h"

#include "lengthconv/ui_MainForm.h"

namespace {
const TUnitsProgram Program{u"mi", u"km", u"Konwersja jednostek odległości", cvtDistanceUnits};
} // namespace

TKRX300VAL26_DU* KRX300VAL26_DU = nullptr;

TKRX300VAL26_DU::TKRX300VAL26_DU(QWidget* AOwner)
    : TUnitsMainForm(AOwner, Program), FUi(std::make_unique<Ui::TKRX300VAL26_DU>())
{
    Build(*FUi, FUnitsConverter);
}

TKRX300VAL26_DU::~TKRX300VAL26_DU() = default;
