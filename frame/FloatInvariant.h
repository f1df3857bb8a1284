#pragma once
// Numbers of the built-in tables, written with a point whatever the
// regional settings.
#include "frame/RtlUtils.h"

// The text read as StrToDecimal reads a typed number, with "." as the
// decimal separator and without first dropping other characters: they stay
// until the digits are taken and count in the length of the fraction.
// An empty text gives 0. Raises EConvertError as DigitsToInt64 does.
double StrToFloatInvariant(const UnicodeString& text);
