// The parsers of typed and built-in numbers, and the amount a field shows
// read back. The first byte picks the regional settings (Polish or
// English), the text's encoding and the number of decimals.
#include "FuzzCharmap.h"
#include "FuzzInput.h"
#include "frame/FloatInvariant.h"
#include "frame/ZidAppCommonsMath.h"
#include "frame/ZidAppCommonsNumUtils.h"
#include "platform/SysUtils.h"

#include <QLocale>

#include <cmath>
#include <optional>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const uint8_t mode = data[0];
    QLocale::setDefault((mode & 2) ? QLocale(QLocale::English, QLocale::UnitedStates)
                                   : QLocale(QLocale::Polish, QLocale::Poland));
    const QString text = FuzzInput::Text(data + 1, size - 1, mode & 1);

    try {
        (void)StrToDecimal(text);
    } catch (const EConvertError&) {
    }
    // Never raises; where StrToDecimal reads a number, the same number.
    const double decimal = ReadDecimalValue(text);
    try {
        const double read = StrToDecimal(text);
        if (!(read == decimal || (std::isnan(read) && std::isnan(decimal))))
            __builtin_trap();
    } catch (const EConvertError&) {
        if (std::isfinite(decimal) && decimal != 0)
            __builtin_trap();
    }
    try {
        (void)StrToFloatInvariant(text);
    } catch (const EConvertError&) {
    }
    try {
        (void)DigitsToInt64(text);
    } catch (const EConvertError&) {
    }
    // Never raises; a number beyond the range reads as 0 and is told apart.
    const TAmountReading reading = ReadAmount(text);
    const double amount = ParseAmount(text);
    if (!(amount == reading.Value || (std::isnan(amount) && std::isnan(reading.Value))))
        __builtin_trap();
    if (reading.TooLarge && reading.Value != 0)
        __builtin_trap();
    // What an amount field receives reads back as the figure it shows, and
    // shows it whole; a typed amount is refused only where it is too large.
    const int decimals = (mode >> 2) % 5;
    const TTypedFigure typed = TypedFigure(text, decimals);
    if (typed) {
        if (ParseAmount(QString::fromUtf8(typed.Text)) != typed.Value
            || FormatDecimal(typed.Value, decimals) != typed.Text
            || FormatDecimalWhole(typed.Value, decimals) != typed.Text)
            __builtin_trap();
    } else if (typed.Refusal != TFigureRefusal::TooLarge
               || (!reading.TooLarge && std::fabs(reading.Value) < std::pow(10.0, 14 - decimals))) {
        __builtin_trap();
    }
    // What a value field writes back is its value text, which reads back as
    // the figure read from the typed text; a refused figure has a reason,
    // and one that is read but refused has more digits than the text shows.
    const TTypedFigure value = TypedFigure(text, -1);
    if (value) {
        if (FormatDecimal(value.Value, -1) != value.Text || ReadDecimalValue(QString::fromUtf8(value.Text)) != value.Value
            || FormatDecimal(decimal, -1) != value.Text || value.Negative != (value.Value < 0))
            __builtin_trap();
    } else if (value.Refusal == TFigureRefusal::None || !value.Text.isEmpty()) {
        __builtin_trap();
    } else if (std::isfinite(decimal) && decimal != 0 && value.Refusal != TFigureRefusal::TooManyDigits) {
        __builtin_trap();
    } else if (std::isfinite(decimal) && decimal != 0
               && ReadDecimalValue(QString::fromUtf8(FormatDecimal(decimal, -1))) == decimal
               && FormatDecimal(decimal, -1).size() < 8 && QString::fromUtf8(FormatDecimal(decimal, -1)) == text) {
        // A value text typed as it is written is never refused.
        __builtin_trap();
    }
    for (const double value : {reading.Value, RoundHalfAwayFromZero(reading.Value, unsigned(decimals))}) {
        const std::optional<AnsiString> whole = FormatDecimalWhole(value, decimals);
        if (whole && *whole != FormatDecimal(value, decimals))
            __builtin_trap();
        // Every figure from 10^15 up needs an exponent or more digits.
        if (whole && std::fabs(value) >= 1e15)
            __builtin_trap();
    }
    return 0;
}
