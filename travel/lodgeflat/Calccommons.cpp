// lodgeflat's lump sum: a night at home is one and a half statutory per
// diems, a night abroad a quarter of the country's hotel limit.
#include "travel/Calccommons.h"

namespace Pentarataxcalc {

double DomesticLumpSumRate() { return StatutoryDomesticRate() * 1.5; }

double ForeignLumpSumRate(const CForeignTripCountry* Country)
{
    return Country ? Country->HotelLimit * 0.25 : 0.0;
}

} // namespace Pentarataxcalc
