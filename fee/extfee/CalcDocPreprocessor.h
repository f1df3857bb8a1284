#pragma once
// The report of extfee: the input, the fee and, when the fee has rows, the
// table of rate periods.
#include "fee/Calccommons.h"
#include "print/CalcDocPreprocessor.h"

class TProlongationFeeScript : public TCalcDocScript {
public:
    TProlongationFeeScript();
    ~TProlongationFeeScript() override;

    // The window's fee record; neither copied nor freed.
    Pentarataxcalc::CProlongationFeeData* FeeData = nullptr;

    void GenerateBody() override;
};
