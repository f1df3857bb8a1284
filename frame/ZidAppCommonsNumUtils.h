#pragma once
// Parsing the numbers a user types and formatting numbers for windows and
// reports, with the user's regional separators read afresh at each call
// from the default QLocale.
#include "frame/RtlUtils.h"

#include <optional>

// The digits "0" to "9" of the text in order, with a "-" in front when a
// "-" comes before the first digit.
AnsiString KeepDigits(const UnicodeString& text);
// The integer of KeepDigits (0 when it is empty); raises EConvertError for a
// lone minus sign and for a value outside the signed 64-bit range.
qint64 DigitsToInt64(const UnicodeString& text);
// The low 32 bits of DigitsToInt64 as a signed integer.
qint32 DigitsToInt(const UnicodeString& text);

// The text lower-cased, keeping only the regional decimal separator, "-",
// "e" and the digits, in order.
AnsiString NormalizeNumberText(const UnicodeString& text);
// The number of a typed text: integer part, fraction after the regional
// decimal separator and an exponent after "e", each read by its digits
// alone. Raises EConvertError as DigitsToInt64 does.
double StrToDecimal(const UnicodeString& text);

// StrToDecimal for a field that tells a value too large from a text that is
// no number: an infinity of the text's sign where the text is a number
// whose integer digits or power of ten StrToDecimal cannot hold (20 digits
// or more) or whose value lies beyond the range of a double; NaN where
// StrToDecimal raises for any other reason (a lone minus sign in a part, a
// fraction of 20 digits or more). Never raises.
double ReadDecimalValue(const UnicodeString& text);

// Only the regional decimal separator, "-" and the digits, in order.
AnsiString NormalizeAmountText(const UnicodeString& text);
// NormalizeAmountText read as a floating-point number with the regional
// decimal separator; 0 for an empty or rejected text. Never raises.
double ParseAmount(const UnicodeString& text);
// ParseAmount rounded to `digits` decimals, halves away from zero.
double StrToRoundedFloat(const UnicodeString& text, unsigned digits);

// A typed amount as ParseAmount reads it, telling a text that names a number
// beyond the range of a double (TooLarge, with the value 0) from one that is
// no number at all (the value 0).
struct TAmountReading {
    double Value = 0;
    bool TooLarge = false;
};
TAmountReading ReadAmount(const UnicodeString& text);

// Why a figure field does not write back what was typed.
enum class TFigureRefusal {
    None,
    NotANumber,    // the reading raises for a reason other than size
    TooLarge,      // beyond the range the reading or a double holds
    TooManyDigits, // a number the field's text cannot show whole
};

// A typed figure as its field writes it back: the text the field then
// shows and the number that text stands for, or the reason it is refused
// (the field then keeps what was typed). `Negative` tells a refused text's
// sign as well.
struct TTypedFigure {
    AnsiString Text;
    double Value = 0;
    TFigureRefusal Refusal = TFigureRefusal::None;
    bool Negative = false;
    explicit operator bool() const { return Refusal == TFigureRefusal::None; }
};

// The one rule by which every figure field writes its figure back.
// With `decimals` of 0 or more, an amount field: the text as ParseAmount
// reads it, rounded to `decimals` decimals from the digits as typed, halves
// away from zero (1,005 gives 1,01), or its magnitude when `magnitude` is
// set, in FormatDecimal's number format; a text that is no number gives 0;
// TooLarge beyond the range of a double or for a figure that the format
// cannot write in full (FormatDecimalWhole).
// With a negative `decimals`, a value field: the text as StrToDecimal reads
// it, in its value text (FormatDecimal's general format), never rounded: a
// number that the value text cannot show exactly as read is TooManyDigits
// (16 significant digits or more, a value that a double cannot hold so
// near zero) or TooLarge (beyond the range of a double, or integer digits
// or a power of ten that the reading cannot hold); a text that StrToDecimal
// refuses for another reason is NotANumber.
TTypedFigure TypedFigure(const UnicodeString& text, int decimals, bool magnitude = false);

// The value as text with the regional separators. A negative `decimals`
// gives the general format (up to 15 significant digits, no thousands
// separators, scientific notation for very large or small values);
// otherwise thousands separators and exactly `decimals` digits after the
// decimal separator. `plus` puts "+" before a value above zero. `further`
// has no effect on the result.
AnsiString FormatDecimal(double value, int decimals, int further = 1, bool plus = false);
// FormatDecimal's text with `decimals` (0 or more) decimals when it shows the
// value, rounded to those decimals from its exact binary value, in full;
// nothing for a figure that needs more than the format's 15 significant
// digits, that the format writes with an exponent (from 10^15 up), or a
// value that is not finite.
std::optional<AnsiString> FormatDecimalWhole(double value, int decimals);
// The number whose digits times 10^-decimals are `scaledDigits` (decimal
// digits, a "-" in front for a negative number) in FormatDecimal's number
// format, with every digit: no limit of significant digits.
AnsiString FormatScaledDigits(const QByteArray& scaledDigits, int decimals);
// FormatDecimal of a currency value given in ten-thousandths.
AnsiString CurrencyToText(qint64 tenThousandths, int decimals, int further = 1, bool plus = false);

namespace NumUtilsDetail {
// The common reading of StrToDecimal and StrToFloatInvariant on a text
// already prepared: an optional leading "-", then integer text, fraction
// after `decimalSeparator` and exponent after "e", each by its digits.
double ReadDecimalParts(const UnicodeString& text, QChar decimalSeparator);
} // namespace NumUtilsDetail
