// homeallow's rule: the per diem at home.
#include "travel/Calccommons.h"

#include "fee/Calccommons.h"

namespace Pentarataxcalc {

void CalcDomesticAllowance(CDomesticAllowanceData& Data)
{
    Data.CustomRate = AbsValue(Data.CustomRate);
    const TGrosze rate = ToGrosze(Data.CustomRateUsed ? Data.CustomRate : StatutoryDomesticRate());
    Data.Allowance = 0;
    // The days begun, each of which a free meal is deducted from at the full rate.
    int64_t startedDays = 0;

    // Each part of the rate rounded on its own.
    TGrosze allowance = 0;
    switch (Data.Duration) {
    case 0:
        allowance = ScaleGrosze(rate, 1, 2);
        startedDays = 1;
        break;
    case 1:
        allowance = rate;
        startedDays = 1;
        break;
    case 2:
        allowance = ScaleGrosze(rate, Data.WholeDays, 1);
        startedDays = Data.WholeDays;
        switch (Data.Trailing) {
        case 1:
            allowance = AddGrosze(allowance, ScaleGrosze(rate, 1, 2));
            startedDays = int64_t(Data.WholeDays) + 1;
            break;
        case 2:
            allowance = AddGrosze(allowance, rate);
            startedDays = int64_t(Data.WholeDays) + 1;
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
    Data.Allowance = FromGrosze(DeductMeals(allowance, ScaleGrosze(rate, startedDays, 1), percent));
}

} // namespace Pentarataxcalc
