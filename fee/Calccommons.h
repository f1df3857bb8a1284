#pragma once
// The fee calculator's calculation unit: numeric helpers shared with the
// travel allowance rules.
#include <cstdint>

namespace Pentarataxcalc {

// x rounded to n decimals: floor(x * 10^n + 0.5) / 10^n, the scaled sum
// formed in extended precision. Halves go toward plus infinity for either
// sign (2.5 -> 3, -2.5 -> -2), and decimal fractions keep the error of their
// binary form (1.005 -> 1.00, 2.675 -> 2.68 with two decimals).
double RoundToDigits(double x, int32_t n);

// x when x >= 0 (a negative zero comes back as it is), else -x.
double AbsValue(double x);

} // namespace Pentarataxcalc
