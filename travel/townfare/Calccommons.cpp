// townfare's lump sum: a day at home is a fifth of the statutory per diem,
// a day abroad a tenth of the country's per-diem rate.
#include "travel/Calccommons.h"

namespace Pentarataxcalc {

double DomesticLumpSumRate() { return StatutoryDomesticRate() * 0.2; }

double ForeignLumpSumRate(const CForeignTripCountry* Country)
{
    return Country ? Country->AllowanceRate * 0.1 : 0.0;
}

} // namespace Pentarataxcalc
