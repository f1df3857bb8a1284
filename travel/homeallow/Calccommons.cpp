// homeallow's rule: the per diem at home.
#include "travel/Calccommons.h"

#include "fee/Calccommons.h"

namespace Pentarataxcalc {

void CalcDomesticAllowance(CDomesticAllowanceData& Data)
{
    Data.CustomRate = AbsValue(Data.CustomRate);
    const double rate = Data.CustomRateUsed ? Data.CustomRate : StatutoryDomesticRate();
    Data.Allowance = 0;
    // The days begun, each of which a free meal is deducted from at the full rate.
    double startedDays = 0;

    switch (Data.Duration) {
    case 0:
        Data.Allowance = RoundToDigits(rate / 2, 2);
        startedDays = 1;
        break;
    case 1:
        Data.Allowance = RoundToDigits(rate, 2);
        startedDays = 1;
        break;
    case 2:
        Data.Allowance = RoundToDigits(Data.WholeDays * rate, 2);
        startedDays = Data.WholeDays;
        switch (Data.Trailing) {
        case 1:
            Data.Allowance += RoundToDigits(rate / 2, 2);
            startedDays = double(Data.WholeDays) + 1;
            break;
        case 2:
            Data.Allowance += RoundToDigits(rate, 2);
            startedDays = double(Data.WholeDays) + 1;
            break;
        default:
            break;
        }
        break;
    default:
        break;
    }

    // Free meals take their share of the full rate of every day begun.
    const int percent = (Data.Breakfast ? 25 : 0) + (Data.Dinner ? 50 : 0) + (Data.Supper ? 25 : 0);
    Data.Allowance = DeductMeals(Data.Allowance, startedDays * rate, percent);
}

} // namespace Pentarataxcalc
