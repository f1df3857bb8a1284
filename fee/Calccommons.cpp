#include "fee/Calccommons.h"

#include <cmath>

namespace Pentarataxcalc {

double RoundToDigits(double x, int32_t n)
{
    const double p = std::pow(10.0, static_cast<double>(n));
    // The product and the half are added in long double (80 bits on x86)
    // and only the sum is rounded to a double.
    const long double wide = static_cast<long double>(x) * static_cast<long double>(p) + 0.5L;
    const double s = static_cast<double>(wide);
    return std::floor(s) / p;
}

double AbsValue(double x)
{
    return x >= 0 ? x : -x;
}

} // namespace Pentarataxcalc
