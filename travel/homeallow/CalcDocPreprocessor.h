#pragma once
// The report of homeallow: the trip's length, the kind of rate and the
// daily rate, the free meals and the per diem due.
#include "print/CalcDocPreprocessor.h"
#include "travel/Calccommons.h"

class TDomesticAllowanceScript : public TCalcDocScript {
public:
    TDomesticAllowanceScript();
    ~TDomesticAllowanceScript() override;

    // The window's calculation record; neither copied nor freed.
    Pentarataxcalc::CDomesticAllowanceData* FAllowanceData = nullptr;

    void GenerateBody() override;
};
