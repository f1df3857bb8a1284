// A unit table's text: it loads or raises EUnitsConverterRes, and what loads
// holds only units that pass the table's checks.
#include "FuzzCharmap.h"
#include "units/Unitsconverter.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Unitsconverter::TUnitsConverter converter;
    bool loaded = true;
    try {
        converter.LoadFromText(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    } catch (const EUnitsConverterRes&) {
        loaded = false;
    }
    // Loaded or not, the units kept passed every check.
    Unitsconverter::TUnitsList& units = *converter.FUnits;
    for (int i = 0; i < units.GetCount(); ++i) {
        Unitsconverter::TUnit* unit = units.GetItem(i);
        if (unit->FSysId.isEmpty() || unit->FNames->GetCount() == 0)
            std::abort();
        if (units.FindBySysId(unit->FSysId) != unit)
            std::abort();
        (void)unit->GetDisplayName();
        Unitsconverter::TUnitsConversionData conversion{unit, units.GetItem(0), 1.5L, 0};
        converter.Convert(conversion);
    }
    (void)loaded;
    return 0;
}
