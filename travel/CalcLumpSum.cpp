// The lump sum of lodgeflat and townfare: each program gives its own rates
// (its Calccommons.cpp), the rule that applies them is the same.
#include "travel/Calccommons.h"

namespace Pentarataxcalc {

void CalcLumpSum(CLumpSumData& Data)
{
    Data.Rate = 0;
    Data.Total = 0;
    if (Data.Abroad == 0)
        Data.Rate = DomesticLumpSumRate();
    else if (Data.Abroad == 1)
        Data.Rate = ForeignLumpSumRate(Data.Country);
    // Not rounded: the windows and reports round when they show it.
    Data.Total = Data.Count * Data.Rate;
}

} // namespace Pentarataxcalc
