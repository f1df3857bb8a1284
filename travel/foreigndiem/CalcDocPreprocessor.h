#pragma once
// The report of foreigndiem: the trip's length, the country, the kind of
// rate and the daily rate, the free meals and the per diem due.
#include "print/CalcDocPreprocessor.h"
#include "travel/Calccommons.h"

class TAbroadAllowanceScript : public TCalcDocScript {
public:
    TAbroadAllowanceScript();
    ~TAbroadAllowanceScript() override;

    // The window's calculation record; neither copied nor freed.
    Pentarataxcalc::CForeignAllowanceData* FAllowanceData = nullptr;

    void GenerateBody() override;
};
