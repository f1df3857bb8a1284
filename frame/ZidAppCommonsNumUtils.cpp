#include "frame/ZidAppCommonsNumUtils.h"

#include "frame/ZidAppCommonsMath.h"

#include <QLocale>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace {
bool IsDigit(QChar c) { return c >= u'0' && c <= u'9'; }

QChar AsciiLower(QChar c) { return c >= u'A' && c <= u'Z' ? QChar(c.unicode() + (u'a' - u'A')) : c; }

// The regional separators, read afresh at each call.
QString DecimalSeparator() { return QLocale().decimalPoint(); }
QString ThousandSeparator() { return QLocale().groupSeparator(); }
QChar DecimalChar()
{
    const QString d = DecimalSeparator();
    return d.isEmpty() ? QChar(u'.') : d.at(0);
}
} // namespace

AnsiString KeepDigits(const UnicodeString& text)
{
    AnsiString result;
    for (QChar c : text) {
        if (IsDigit(c))
            result += char(c.unicode());
        else if (c == u'-' && result.isEmpty())
            result += '-';
    }
    return result;
}

qint64 DigitsToInt64(const UnicodeString& text)
{
    const AnsiString digits = KeepDigits(text);
    return digits.isEmpty() ? 0 : StrToInt64(QString::fromLatin1(digits));
}

qint32 DigitsToInt(const UnicodeString& text) { return qint32(quint32(quint64(DigitsToInt64(text)))); }

AnsiString NormalizeNumberText(const UnicodeString& text)
{
    const QChar d = DecimalChar();
    QString kept;
    for (QChar c : text) {
        c = AsciiLower(c);
        if (c == d || c == u'-' || c == u'e' || IsDigit(c))
            kept += c;
    }
    return kept.toUtf8();
}

double NumUtilsDetail::ReadDecimalParts(const UnicodeString& text, QChar decimalSeparator)
{
    QString rest = text;
    if (rest.isEmpty())
        return 0;
    bool negative = false;
    if (rest.at(0) == u'-') {
        negative = true;
        rest.remove(0, 1);
        if (rest.isEmpty())
            return 0;
    }
    for (QChar& c : rest)
        c = AsciiLower(c);
    QString exponentText;
    if (const qsizetype e = rest.indexOf(u'e'); e >= 0) {
        exponentText = rest.mid(e + 1);
        rest.truncate(e);
    }
    QString integerText = rest;
    QString fractionText;
    if (const qsizetype d = rest.indexOf(decimalSeparator); d >= 0) {
        integerText = Trim(rest.left(d));
        fractionText = Trim(rest.mid(d + 1));
    }
    // Each step is worked out in extended precision and stored as a double.
    double value = integerText.isEmpty() ? 0.0 : double(DigitsToInt64(integerText));
    if (!fractionText.isEmpty())
        value = double(static_cast<long double>(value)
                       + static_cast<long double>(DigitsToInt64(fractionText))
                             / std::pow(10.0L, static_cast<long double>(fractionText.size())));
    if (!exponentText.isEmpty()) {
        const qint64 exponent = DigitsToInt64(exponentText);
        // Zero stays zero however large the power of ten (which may overflow).
        if (value != 0)
            value = double(static_cast<long double>(value) * std::pow(10.0L, static_cast<long double>(exponent)));
    }
    return negative ? -value : value;
}

double StrToDecimal(const UnicodeString& text)
{
    const AnsiString normalized = NormalizeNumberText(text);
    if (normalized.isEmpty())
        return 0;
    return NumUtilsDetail::ReadDecimalParts(QString::fromUtf8(normalized), DecimalChar());
}

namespace {
// A typed number's parts as StrToDecimal splits them: a leading "-", the
// integer text, the fraction text after the decimal separator and the
// exponent text after "e".
struct TDecimalText {
    bool Negative = false;
    QString Integer;
    QString Fraction;
    QString Exponent;
};

TDecimalText SplitDecimalText(const UnicodeString& text)
{
    TDecimalText parts;
    QString rest = QString::fromUtf8(NormalizeNumberText(text));
    parts.Negative = rest.startsWith(u'-');
    if (parts.Negative)
        rest.remove(0, 1);
    if (const qsizetype e = rest.indexOf(u'e'); e >= 0) {
        parts.Exponent = rest.mid(e + 1);
        rest.truncate(e);
    }
    const qsizetype d = rest.indexOf(DecimalChar());
    parts.Integer = d < 0 ? rest : Trim(rest.left(d));
    parts.Fraction = d < 0 ? QString() : Trim(rest.mid(d + 1));
    return parts;
}

bool HasNonZeroDigit(const QString& digits)
{
    return std::any_of(digits.begin(), digits.end(), [](QChar c) { return c >= u'1' && c <= u'9'; });
}

// What StrToDecimal makes of a text, telling apart why it raises.
struct TDecimalReading {
    TFigureRefusal Refusal = TFigureRefusal::None;
    double Value = 0;
    bool Negative = false;
};

TDecimalReading ReadDecimal(const UnicodeString& text)
{
    TDecimalReading reading;
    const TDecimalText parts = SplitDecimalText(text);
    reading.Negative = parts.Negative;
    try {
        reading.Value = StrToDecimal(text);
        return reading;
    } catch (const EConvertError&) {
    }
    enum TPart { Read, Overflow, Bad };
    const auto part = [](const QString& digits) {
        const AnsiString kept = KeepDigits(digits);
        if (kept.isEmpty())
            return Read;
        if (kept == "-")
            return Bad;
        try {
            (void)DigitsToInt64(digits);
            return Read;
        } catch (const EConvertError&) {
            return Overflow;
        }
    };
    const TPart integer = part(parts.Integer);
    const TPart fraction = part(parts.Fraction);
    const TPart exponent = part(parts.Exponent);
    const bool smallerPower = KeepDigits(parts.Exponent).startsWith('-');
    if (integer == Bad || fraction == Bad || exponent == Bad) {
        reading.Refusal = TFigureRefusal::NotANumber;
    } else if (fraction == Overflow) {
        // More fraction digits than the reading holds.
        reading.Refusal = TFigureRefusal::TooManyDigits;
    } else if (exponent == Overflow && !HasNonZeroDigit(parts.Integer + parts.Fraction)) {
        // Zero stays zero however large the power of ten.
        reading.Value = 0;
    } else {
        // A smaller power of ten might bring the digits back into range,
        // which the reading cannot hold; a larger one cannot.
        reading.Refusal = smallerPower ? TFigureRefusal::TooManyDigits : TFigureRefusal::TooLarge;
    }
    return reading;
}
} // namespace

double ReadDecimalValue(const UnicodeString& text)
{
    const TDecimalReading reading = ReadDecimal(text);
    switch (reading.Refusal) {
    case TFigureRefusal::None: return reading.Value;
    case TFigureRefusal::TooLarge:
        return reading.Negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    default: return std::numeric_limits<double>::quiet_NaN();
    }
}

AnsiString NormalizeAmountText(const UnicodeString& text)
{
    const QChar d = DecimalChar();
    QString kept;
    for (QChar c : text) {
        if (c == d || c == u'-' || IsDigit(c))
            kept += c;
    }
    return kept.toUtf8();
}

TAmountReading ReadAmount(const UnicodeString& text)
{
    TAmountReading reading;
    const AnsiString normalized = NormalizeAmountText(text);
    if (normalized.isEmpty())
        return reading;
    try {
        reading.Value = StrToFloat(QString::fromUtf8(normalized), DecimalChar());
    } catch (const EConvertRangeError&) {
        reading.TooLarge = true;
    } catch (const EConvertError&) {
    }
    return reading;
}

double ParseAmount(const UnicodeString& text) { return ReadAmount(text).Value; }

double StrToRoundedFloat(const UnicodeString& text, unsigned digits)
{
    return RoundHalfAwayFromZero(ParseAmount(text), digits);
}

// ---------------------------------------------------------------- formatting

namespace {
// A finite value as significant decimal digits: |value| = 0.D1D2... × 10^Exponent.
// No digits for zero.
struct TFloatDigits {
    QByteArray Digits;
    int Exponent = 0;
    bool Negative = false;
};

// The value rounded from its exact decimal expansion, ties away from zero,
// to at most `precision` significant digits and at most `decimals` digits
// after the decimal point; trailing zeros dropped.
TFloatDigits ToFloatDigits(double value, int precision, int decimals)
{
    TFloatDigits result;
    if (value == 0)
        return result;
    // Every double has an exact decimal expansion of at most 767 significant
    // digits; to_chars writes it exactly, whatever the C locale.
    char buffer[800];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                                       std::chars_format::scientific, 770);
    if (written.ec != std::errc())
        return result;
    const std::string_view text(buffer, size_t(written.ptr - buffer));
    const size_t e = text.find('e');
    QByteArray all;
    for (size_t i = 0; i < e; ++i)
        if (text[i] != '.')
            all += text[i];
    int exponent = 0;
    std::from_chars(text.data() + e + 1 + (text[e + 1] == '+' ? 1 : 0), text.data() + text.size(), exponent);
    exponent += 1;

    const long long keep = std::min<long long>(precision, static_cast<long long>(exponent) + decimals);
    if (keep < 0)
        return result;
    QByteArray digits = all.left(qsizetype(keep));
    const bool up = keep < all.size() && all.at(qsizetype(keep)) >= '5';
    if (up) {
        qsizetype i = digits.size() - 1;
        while (i >= 0 && digits.at(i) == '9')
            digits[i--] = '0';
        if (i >= 0) {
            digits[i] = char(digits.at(i) + 1);
        } else {
            digits.prepend('1');
            ++exponent;
        }
    }
    while (!digits.isEmpty() && digits.endsWith('0'))
        digits.chop(1);
    if (digits.isEmpty())
        return result;
    result.Digits = digits;
    result.Exponent = exponent;
    result.Negative = value < 0;
    return result;
}

constexpr int GeneralPrecision = 15;

QString NonFinite(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
}

// The class library's general format with 15 significant digits.
QString FormatGeneral(double value, const QString& decimalSeparator)
{
    if (!std::isfinite(value))
        return NonFinite(value);
    const TFloatDigits f = ToFloatDigits(value, GeneralPrecision, 9999);
    if (f.Digits.isEmpty())
        return QStringLiteral("0");
    QString s = f.Negative ? QStringLiteral("-") : QString();
    const QString digits = QString::fromLatin1(f.Digits);
    // Fixed notation from 0.00001 up to 15 integer digits.
    if (f.Exponent > GeneralPrecision || f.Exponent < -4) {
        s += digits.at(0);
        if (digits.size() > 1)
            s += decimalSeparator + digits.mid(1);
        s += u'E';
        const int exponent = f.Exponent - 1;
        if (exponent < 0)
            s += u'-';
        s += QString::number(std::abs(exponent));
        return s;
    }
    if (f.Exponent <= 0) {
        s += u'0' + decimalSeparator + QString(-f.Exponent, u'0') + digits;
    } else if (digits.size() <= f.Exponent) {
        s += digits + QString(f.Exponent - digits.size(), u'0');
    } else {
        s += digits.left(f.Exponent) + decimalSeparator + digits.mid(f.Exponent);
    }
    return s;
}

// The digits of a number in the number format: thousands separators
// between groups of three integer digits and exactly `decimals` digits after
// the decimal separator; places beyond the significant digits are zeros.
QString NumberText(const TFloatDigits& f, int decimals, const QString& decimalSeparator,
                   const QString& thousandSeparator)
{
    const QString digits = QString::fromLatin1(f.Digits);
    // Digit k stands for the place 10^(Exponent - 1 - k).
    const auto digitAt = [&digits](int k) { return k >= 0 && k < digits.size() ? digits.at(k) : QChar(u'0'); };
    QString integerPart;
    for (int i = 0; i < f.Exponent; ++i)
        integerPart += digitAt(i);
    if (integerPart.isEmpty())
        integerPart = QStringLiteral("0");
    QString grouped;
    for (qsizetype i = 0; i < integerPart.size(); ++i) {
        if (i > 0 && (integerPart.size() - i) % 3 == 0)
            grouped += thousandSeparator;
        grouped += integerPart.at(i);
    }
    QString s = f.Negative && !f.Digits.isEmpty() ? QStringLiteral("-") : QString();
    s += grouped;
    if (decimals > 0) {
        s += decimalSeparator;
        for (int i = 0; i < decimals; ++i)
            s += digitAt(f.Exponent + i);
    }
    return s;
}

// The class library's number format: precision 15, thousands separators and
// exactly `decimals` digits after the decimal separator.
QString FormatNumber(double value, int decimals, const QString& decimalSeparator, const QString& thousandSeparator)
{
    if (!std::isfinite(value))
        return NonFinite(value);
    decimals = std::min(decimals, 18);
    const TFloatDigits f = ToFloatDigits(value, GeneralPrecision, decimals);
    // More integer digits than the precision holds: the general format.
    if (f.Exponent > GeneralPrecision)
        return FormatGeneral(value, decimalSeparator);
    return NumberText(f, decimals, decimalSeparator, thousandSeparator);
}
} // namespace

AnsiString FormatDecimal(double value, int decimals, int further, bool plus)
{
    Q_UNUSED(further);
    const QString text = decimals < 0 ? FormatGeneral(value, DecimalSeparator())
                                      : FormatNumber(value, decimals, DecimalSeparator(), ThousandSeparator());
    AnsiString result = text.toUtf8();
    if (value > 0 && plus)
        result.prepend('+');
    return result;
}

std::optional<AnsiString> FormatDecimalWhole(double value, int decimals)
{
    if (!std::isfinite(value) || decimals < 0)
        return std::nullopt;
    decimals = std::min(decimals, 18);
    // Every digit of the double's value rounded to the decimals: at most
    // 309 integer digits.
    const TFloatDigits whole = ToFloatDigits(value, 400, decimals);
    const AnsiString text = FormatDecimal(value, decimals);
    if (QString::fromUtf8(text) != NumberText(whole, decimals, DecimalSeparator(), ThousandSeparator()))
        return std::nullopt;
    return text;
}

AnsiString FormatScaledDigits(const QByteArray& scaledDigits, int decimals)
{
    TFloatDigits f;
    f.Negative = scaledDigits.startsWith('-');
    QByteArray digits = f.Negative ? scaledDigits.mid(1) : scaledDigits;
    while (!digits.isEmpty() && digits.at(0) == '0')
        digits.remove(0, 1);
    f.Exponent = int(digits.size()) - decimals;
    while (!digits.isEmpty() && digits.endsWith('0'))
        digits.chop(1);
    f.Digits = digits;
    return NumberText(f, decimals, DecimalSeparator(), ThousandSeparator()).toUtf8();
}

AnsiString CurrencyToText(qint64 tenThousandths, int decimals, int further, bool plus)
{
    return FormatDecimal(double(static_cast<long double>(tenThousandths) / 10000.0L), decimals, further, plus);
}

// ---------------------------------------------------------------- typed figures

namespace {
TTypedFigure TypedAmount(const UnicodeString& text, int decimals, bool magnitude)
{
    decimals = std::clamp(decimals, 0, 18);
    const TAmountReading reading = ReadAmount(text);
    TTypedFigure shown;
    shown.Negative = reading.Value < 0 && !magnitude;
    if (reading.TooLarge) {
        shown.Refusal = TFigureRefusal::TooLarge;
        shown.Negative = NormalizeAmountText(text).startsWith('-') && !magnitude;
        return shown;
    }
    if (reading.Value != 0) {
        // A number as ReadAmount took it: an optional "-", digits and
        // perhaps the decimal separator with more digits. It is rounded as
        // written, not as the nearest binary fraction.
        const QString typed = QString::fromUtf8(NormalizeAmountText(text));
        const bool negative = typed.startsWith(u'-') && !magnitude;
        const QString unsigned_ = typed.startsWith(u'-') ? typed.mid(1) : typed;
        const qsizetype d = unsigned_.indexOf(DecimalChar());
        const QString integerDigits = d < 0 ? unsigned_ : unsigned_.left(d);
        const QString fractionDigits = d < 0 ? QString() : unsigned_.mid(d + 1);
        QByteArray scaled = (integerDigits + fractionDigits.left(decimals)).toLatin1();
        scaled.append(QByteArray(std::max<qsizetype>(0, decimals - fractionDigits.size()), '0'));
        if (fractionDigits.size() > decimals && fractionDigits.at(decimals) >= u'5') {
            qsizetype i = scaled.size() - 1;
            while (i >= 0 && scaled.at(i) == '9')
                scaled[i--] = '0';
            if (i >= 0)
                scaled[i] = char(scaled.at(i) + 1);
            else
                scaled.prepend('1');
        }
        // A digit before the point, none after the last digit.
        QByteArray plain = '0' + scaled;
        if (decimals > 0)
            plain.insert(plain.size() - decimals, '.');
        double value = 0;
        std::from_chars(plain.constData(), plain.constData() + plain.size(), value);
        shown.Value = negative ? -value : value;
    }
    const std::optional<AnsiString> whole = FormatDecimalWhole(shown.Value, decimals);
    if (!whole) {
        shown.Refusal = TFigureRefusal::TooLarge;
        return shown;
    }
    shown.Text = *whole;
    return shown;
}


// The digits of a 64-bit integer's magnitude.
QByteArray MagnitudeDigits(qint64 value)
{
    return QByteArray::number(value < 0 ? 0 - quint64(value) : quint64(value));
}

// a - b for texts of decimal digits with a >= b.
QByteArray SubtractDigits(QByteArray a, const QByteArray& b)
{
    int borrow = 0;
    for (qsizetype i = a.size() - 1, j = b.size() - 1; i >= 0; --i, --j) {
        int digit = a.at(i) - '0' - borrow - (j >= 0 ? b.at(j) - '0' : 0);
        borrow = digit < 0;
        if (digit < 0)
            digit += 10;
        a[i] = char('0' + digit);
    }
    return a;
}

// The exact decimal that StrToDecimal's steps stand for before any
// rounding, (integer + fraction / 10^L) * 10^exponent, as significant
// digits and the power of ten of the first (0.D1D2... * 10^Exponent), for
// parts that it reads; nothing for zero. The exponent as an extended real,
// which holds every integer below 2^64 exactly, as the power of ten may lie
// anywhere in the 64-bit range.
struct TExactDecimal {
    QByteArray Digits;
    long double Exponent = 0;
    bool Negative = false;
};

TExactDecimal ExactDecimal(const TDecimalText& parts)
{
    TExactDecimal exact;
    const qint64 integer = parts.Integer.isEmpty() ? 0 : DigitsToInt64(parts.Integer);
    const qint64 fraction = parts.Fraction.isEmpty() ? 0 : DigitsToInt64(parts.Fraction);
    const qint64 exponent = parts.Exponent.isEmpty() ? 0 : DigitsToInt64(parts.Exponent);
    const qsizetype length = parts.Fraction.size();
    const QByteArray integerDigits = integer == 0 ? QByteArray() : MagnitudeDigits(integer);
    QByteArray fractionDigits = fraction == 0 ? QByteArray() : MagnitudeDigits(fraction);
    fractionDigits.prepend(QByteArray(std::max<qsizetype>(0, length - fractionDigits.size()), '0'));
    // Both parts may carry a sign of their own ("--5", "1,-5"); the
    // fraction's magnitude is below 10^L, the integer's at least 1.
    QByteArray digits;
    bool negative = false;
    if (integer == 0 || fraction == 0 || (integer < 0) == (fraction < 0)) {
        digits = integerDigits + fractionDigits;
        negative = integer != 0 ? integer < 0 : fraction < 0;
    } else {
        digits = SubtractDigits(integerDigits + QByteArray(length, '0'), fractionDigits);
        negative = integer < 0;
    }
    if (parts.Negative)
        negative = !negative;
    qsizetype first = 0;
    while (first < digits.size() && digits.at(first) == '0')
        ++first;
    digits.remove(0, first);
    if (digits.isEmpty())
        return exact;
    exact.Exponent = static_cast<long double>(digits.size()) + static_cast<long double>(exponent)
                     - static_cast<long double>(length);
    while (digits.endsWith('0'))
        digits.chop(1);
    exact.Digits = digits;
    exact.Negative = negative;
    return exact;
}

TTypedFigure TypedValue(const UnicodeString& text)
{
    TTypedFigure shown;
    const TDecimalReading reading = ReadDecimal(text);
    shown.Negative = reading.Negative;
    shown.Refusal = reading.Refusal;
    if (reading.Refusal != TFigureRefusal::None)
        return shown;
    if (std::isinf(reading.Value)) {
        shown.Refusal = TFigureRefusal::TooLarge;
        shown.Negative = reading.Value < 0;
        return shown;
    }
    const TDecimalText parts = SplitDecimalText(text);
    if (reading.Value != 0 || HasNonZeroDigit(parts.Integer + parts.Fraction)) {
        // The value text shows the double's 15 significant digits: the
        // figure read must be those digits exactly.
        const TExactDecimal exact = ExactDecimal(parts);
        const TFloatDigits written = ToFloatDigits(reading.Value, GeneralPrecision, 9999);
        if (written.Digits != exact.Digits || static_cast<long double>(written.Exponent) != exact.Exponent
            || written.Negative != exact.Negative) {
            shown.Refusal = TFigureRefusal::TooManyDigits;
            shown.Negative = exact.Negative;
            return shown;
        }
    }
    // The figure is the one that reading the field again gives, the same
    // decimal, so that a second conversion is the first one (StrToDecimal's
    // steps may end a unit of the last place apart for two ways of writing
    // one number).
    const AnsiString written = FormatDecimal(reading.Value, -1);
    const TDecimalReading again = ReadDecimal(QString::fromUtf8(written));
    if (again.Refusal != TFigureRefusal::None || !std::isfinite(again.Value)
        || FormatDecimal(again.Value, -1) != written) {
        shown.Refusal = TFigureRefusal::TooManyDigits;
        return shown;
    }
    shown.Value = again.Value;
    shown.Negative = again.Value < 0;
    shown.Text = written;
    return shown;
}
} // namespace

TTypedFigure TypedFigure(const UnicodeString& text, int decimals, bool magnitude)
{
    return decimals < 0 ? TypedValue(text) : TypedAmount(text, decimals, magnitude);
}
