#pragma once
// The report of lodgeflat.
#include "travel/LumpSumScript.h"

class TStaysAllowanceScript : public TLumpSumScript {
public:
    TStaysAllowanceScript();
    ~TStaysAllowanceScript() override;

protected:
    UnicodeString CountLabel() override;
    UnicodeString RateLabel() override;
};
