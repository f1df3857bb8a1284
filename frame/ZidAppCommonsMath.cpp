#include "frame/ZidAppCommonsMath.h"

#include <cmath>

double RoundHalfAwayFromZero(double value, unsigned digits)
{
    if (!std::isfinite(value))
        return value;
    const bool negative = value < 0;
    const long double scale = std::pow(10.0L, static_cast<long double>(digits));
    const double y = double(scale * static_cast<long double>(std::fabs(value)));
    // From 2^52 on a double holds no fraction: the value has no digits to
    // round at this scale (and adding one half would round to even there).
    if (!(y < 4503599627370496.0))
        return value;
    const double z = y + 0.5;
    const double r = double(static_cast<long double>(std::floor(z)) / scale);
    return negative ? -r : r;
}
