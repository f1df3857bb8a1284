// foreigndiem's rule: the per diem abroad.
#include "travel/Calccommons.h"

#include "fee/Calccommons.h"

namespace Pentarataxcalc {

void CalcForeignAllowance(CForeignAllowanceData& Data)
{
    Data.Allowance = 0;
    Data.CustomRate = AbsValue(Data.CustomRate);
    double rateValue = Data.CustomRate;
    if (!Data.CustomRateUsed)
        rateValue = Data.Country ? Data.Country->AllowanceRate : 0;
    const TGrosze rate = ToGrosze(rateValue);

    // Each part of the rate rounded on its own.
    TGrosze allowance = 0;
    switch (Data.Duration) {
    case 0:
        allowance = ScaleGrosze(rate, 1, 3);
        break;
    case 1:
        allowance = ScaleGrosze(rate, 1, 2);
        break;
    case 2:
        allowance = rate;
        break;
    case 3:
        allowance = ScaleGrosze(rate, Data.WholeDays, 1);
        switch (Data.Trailing) {
        case 1:
            allowance = AddGrosze(allowance, ScaleGrosze(rate, 1, 3));
            break;
        case 2:
            allowance = AddGrosze(allowance, ScaleGrosze(rate, 1, 2));
            break;
        case 3:
            allowance = AddGrosze(allowance, rate);
            break;
        default:
            break;
        }
        break;
    default:
        break;
    }

    // Free meals take their share of the whole amount, partial days included.
    const int percent = (Data.Breakfast ? 15 : 0) + (Data.Dinner ? 30 : 0) + (Data.Supper ? 30 : 0);
    Data.Allowance = FromGrosze(DeductMeals(allowance, allowance, percent));
}

} // namespace Pentarataxcalc
