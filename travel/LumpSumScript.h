#pragma once
// The report of a lump sum, shared by lodgeflat and townfare: the kind of
// trip, the country, the number of nights or days, the rate and, in bold,
// the lump sum due. Each program's report gives its labels.
#include "print/CalcDocPreprocessor.h"
#include "travel/Calccommons.h"

class TLumpSumScript : public TCalcDocScript {
public:
    ~TLumpSumScript() override;

    // The window's calculation record; neither copied nor freed.
    Pentarataxcalc::CLumpSumData* FLumpSumData = nullptr;

    void GenerateBody() override;

protected:
    TLumpSumScript();

    // "Liczba noclegów: " or "doby: ", before the number.
    virtual UnicodeString CountLabel() = 0;
    // "Stawka za nocleg: " or "Stawka za dobę: ", before the rate.
    virtual UnicodeString RateLabel() = 0;
};
