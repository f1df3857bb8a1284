#include "units/areaconv/MainForm.h"

#include "areaconv/ui_MainForm.h"

namespace {
const TUnitsProgram Program{u"mi2", u"km2", u"Konwersja jednostek powierzchni", cvtAreaUnits};
} // namespace

TKRX300VAL26_AU* KRX300VAL26_AU = nullptr;

TKRX300VAL26_AU::TKRX300VAL26_AU(QWidget* AOwner)
    : TUnitsMainForm(AOwner, Program), FUi(std::make_unique<Ui::TKRX300VAL26_AU>())
{
    Build(*FUi, FUnitsConverter);
}

TKRX300VAL26_AU::~TKRX300VAL26_AU() = default;
