#pragma once
// Rounding of amounts.

// The value rounded to `digits` decimals, halves away from zero: the scaled
// magnitude plus one half, cut to a whole number, scaled back, each step
// stored as a double. 2.675 gives 2.68, as 100 times the double nearest
// 2.675 is exactly 267.5 once stored.
double RoundHalfAwayFromZero(double value, unsigned digits);
