// foreigndiem's rule: the per diem abroad.
#include "travel/Calccommons.h"

#include "fee/Calccommons.h"

namespace Pentarataxcalc {

void CalcForeignAllowance(CForeignAllowanceData& Data)
{
    Data.Allowance = 0;
    Data.CustomRate = AbsValue(Data.CustomRate);
    double rate = Data.CustomRate;
    if (!Data.CustomRateUsed)
        rate = Data.Country ? Data.Country->AllowanceRate : 0;

    switch (Data.Duration) {
    case 0:
        Data.Allowance = RoundToDigits(rate / 3, 2);
        break;
    case 1:
        Data.Allowance = RoundToDigits(rate / 2, 2);
        break;
    case 2:
        Data.Allowance = RoundToDigits(rate, 2);
        break;
    case 3:
        Data.Allowance = RoundToDigits(Data.WholeDays * rate, 2);
        switch (Data.Trailing) {
        case 1:
            Data.Allowance += RoundToDigits(rate / 3, 2);
            break;
        case 2:
            Data.Allowance += RoundToDigits(rate / 2, 2);
            break;
        case 3:
            Data.Allowance += RoundToDigits(rate, 2);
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
    Data.Allowance = DeductMeals(Data.Allowance, Data.Allowance, percent);
}

} // namespace Pentarataxcalc
