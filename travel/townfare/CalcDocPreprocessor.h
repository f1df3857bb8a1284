#pragma once
// The report of townfare.
#include "travel/LumpSumScript.h"

class TLocalTravelsAllowanceScript : public TLumpSumScript {
public:
    TLocalTravelsAllowanceScript();
    ~TLocalTravelsAllowanceScript() override;

protected:
    UnicodeString CountLabel() override;
    UnicodeString RateLabel() override;
};
