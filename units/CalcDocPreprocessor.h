#pragma once
// The report of the four converters: the source and the target value with
// their units and the relation of the two units.
#include "print/CalcDocPreprocessor.h"
#include "units/Unitsconverter.h"

class TUnitsConversionScript : public TCalcDocScript {
public:
    TUnitsConversionScript();
    ~TUnitsConversionScript() override;

    // The conversion to print; neither copied nor freed.
    Unitsconverter::TUnitsConversionData* FConversion = nullptr;

    void GenerateBody() override;
};

// A value as the converters show it: the general format with up to 15
// significant digits and the regional decimal separator, of the value
// narrowed to double precision.
UnicodeString UnitsValueText(long double AValue);
