#include "fee/Calccommons.h"

#include "frame/RtlUtils.h"
#include "frame/ZidAppCommonsNumUtils.h"
#include "platform/RegularFile.h"
#include "platform/SaveFile.h"

#include <QFile>
#include <QIODevice>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace Pentarataxcalc {

// ------------------------------------------------------------ CalendarDate

void CalendarDate::Assign(uint16_t AYear, uint16_t AMonth, uint16_t ADay)
{
    Year = AYear;
    Month = AMonth;
    Day = ADay;
}

void CalendarDate::FromDateTime(TDateTime AValue) { DecodeDate(AValue, Year, Month, Day); }

TDateTime CalendarDate::ToDateTime() const { return EncodeDate(Year, Month, Day); }

bool CalendarDate::operator>(const CalendarDate& other) const { return ToDateTime() > other.ToDateTime(); }
bool CalendarDate::operator<(const CalendarDate& other) const { return ToDateTime() < other.ToDateTime(); }
bool CalendarDate::operator>=(const CalendarDate& other) const { return ToDateTime() >= other.ToDateTime(); }
bool CalendarDate::operator<=(const CalendarDate& other) const { return ToDateTime() <= other.ToDateTime(); }

CalendarDate CalendarDate::NextDay()
{
    FromDateTime(ToDateTime() + 1);
    return *this;
}

CalendarDate CalendarDate::PreviousDay() const
{
    CalendarDate result;
    result.FromDateTime(ToDateTime() - 1);
    return result;
}

int32_t CalendarDate::DayNumber() const { return int32_t(std::trunc(ToDateTime())); }

CalendarDate operator-(const CalendarDate& a, const CalendarDate& b)
{
    CalendarDate result;
    result.FromDateTime(a.ToDateTime() - b.ToDateTime());
    return result;
}

int32_t DaysInclusive(const CalendarDate& from, const CalendarDate& to)
{
    CalendarDate span = to - from;
    return span.NextDay().DayNumber();
}

// ------------------------------------------------------------ rate tables

namespace {

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int YearOf(TDateTime value)
{
    uint16_t year = 0;
    uint16_t month = 0;
    uint16_t day = 0;
    DecodeDate(value, year, month, day);
    return year;
}

bool IsCWhiteSpace(char16_t c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); }

// The C library's reading of a wide string as an integer: white space, an
// optional sign, then digits up to the first other character.
int32_t WideToInt(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && IsCWhiteSpace(text.at(i).unicode()))
        ++i;
    bool negative = false;
    if (i < text.size() && (text.at(i) == u'-' || text.at(i) == u'+')) {
        negative = text.at(i) == u'-';
        ++i;
    }
    int64_t value = 0;
    for (; i < text.size() && text.at(i) >= u'0' && text.at(i) <= u'9'; ++i)
        value = std::min<int64_t>(value * 10 + (text.at(i).unicode() - u'0'), INT32_MAX);
    return int32_t(negative ? -value : value);
}

// The record length of the table text, in code units, without CR LF.
constexpr qsizetype RecordChars = 18;
constexpr qint64 RecordBytes = 40;

} // namespace

bool CInterestRatesArray::LoadFromStream(QIODevice* AStream)
{
    if (!AStream || !AStream->isReadable())
        return false;
    char bom[2] = {0, 0};
    if (AStream->read(bom, 2) != 2 || uchar(bom[0]) != 0xFF || uchar(bom[1]) != 0xFE)
        return false;
    Clear();
    while (AStream->pos() < AStream->size()) {
        std::array<uchar, RecordBytes> bytes{};
        const qint64 got = AStream->read(reinterpret_cast<char*>(bytes.data()), RecordBytes);
        // A device that stops giving bytes before its end is a failed read.
        if (got <= 0)
            return false;
        // The bytes fill a zeroed buffer of code units; the text ends at the
        // first zero unit (a lone last byte is the low half of a unit).
        QString text;
        for (qint64 i = 0; i < RecordBytes; i += 2) {
            const char16_t unit = char16_t(bytes[std::size_t(i)] | (bytes[std::size_t(i) + 1] << 8));
            if (unit == 0)
                break;
            text += QChar(unit);
        }
        text = Trim(text);
        if (text.size() != RecordChars)
            return false;
        auto* rate = new CInterestRate;
        rate->DateFrom.Day = uint16_t(WideToInt(text.mid(0, 2)));
        rate->DateFrom.Month = uint16_t(WideToInt(text.mid(2, 2)));
        rate->DateFrom.Year = uint16_t(WideToInt(text.mid(4, 4)));
        rate->Rate = double(WideToInt(text.mid(9, 6))) / 1000000.0;
        const QString kind = text.mid(16, 2).toLower();
        rate->Kind = kind == u"/d" ? RatePerDay : kind == u"/y" ? RatePerYear : RateOfUnknownKind;
        Add(rate);
    }
    return true;
}

bool CInterestRatesArray::LoadFromFile(const AnsiString& AFileName)
{
    try {
        QFile file;
        if (!OpenRegularFile(file, QString::fromUtf8(AFileName)))
            return false;
        return LoadFromStream(&file);
    } catch (...) {
        return false;
    }
}

bool CInterestRatesArray::SaveToFile(const AnsiString& AFileName)
{
    try {
        // The whole text first, so that a record that cannot be written
        // leaves an existing file as it was.
        QString text;
        for (int i = 0; i < Count(); ++i) {
            const CInterestRate& rate = *FItems[std::size_t(i)];
            const QDate day = DateOfDateTime(rate.DateFrom.ToDateTime());
            const double millionths = std::floor(rate.Rate * 1000000.0);
            if (!(std::fabs(millionths) < 1e18))
                return false;
            const auto whole = int64_t(millionths);
            QString digits = QString::number(whole < 0 ? -whole : whole).rightJustified(7, u'0');
            if (whole < 0)
                digits.prepend(u'-');
            text += day.toString(QStringLiteral("ddMMyyyy ")) + digits;
            if (rate.Kind == RatePerDay)
                text += QStringLiteral(" /d");
            else if (rate.Kind == RatePerYear)
                text += QStringLiteral(" /y");
            if (i < Count() - 1)
                text += QStringLiteral("\r\n");
        }
        QByteArray bytes("\xFF\xFE", 2);
        for (QChar c : std::as_const(text)) {
            bytes += char(c.unicode() & 0xFF);
            bytes += char(c.unicode() >> 8);
        }
        return SaveFileWhole(QString::fromUtf8(AFileName), bytes);
    } catch (...) {
        return false;
    }
}

void CInterestRatesArray::SortByDate(bool AAscending)
{
    const int count = Count();
    for (int i = 0; i < count; ++i)
        for (int j = i + 1; j < count; ++j) {
            CInterestRate& a = *FItems[std::size_t(i)];
            CInterestRate& b = *FItems[std::size_t(j)];
            if (AAscending ? a.DateFrom > b.DateFrom : a.DateFrom < b.DateFrom)
                std::swap(a, b);
        }
}

void CInterestRatesArray::SetPeriodEnds()
{
    SortByDate(true);
    const int count = Count();
    for (int i = 0; i + 1 < count; ++i)
        FItems[std::size_t(i)]->DateTo = FItems[std::size_t(i) + 1]->DateFrom.PreviousDay();
    if (count > 0)
        FItems[std::size_t(count) - 1]->DateTo.Assign(9999, 12, 31);
}

void CInterestRatesArray::CalculateInterest(CInterestData& AData)
{
    SetPeriodEnds();
    AData.Interest = 0;
    if (AData.Amounts)
        AData.Amounts->Clear();
    for (int i = 0; i < Count(); ++i) {
        const CInterestRate& period = *FItems[std::size_t(i)];
        const bool startsWithin = period.DateFrom >= AData.DateFrom && period.DateFrom <= AData.DateTo;
        const bool endsWithin = period.DateTo >= AData.DateFrom && period.DateTo <= AData.DateTo;
        const bool spans = AData.DateFrom > period.DateFrom && AData.DateTo < period.DateTo;
        if (!startsWithin && !endsWithin && !spans)
            continue;
        const TDateTime start = startsWithin ? period.DateFrom.ToDateTime() : AData.DateFrom.ToDateTime();
        const TDateTime end = endsWithin ? period.DateTo.ToDateTime() : AData.DateTo.ToDateTime();

        CInterestAmount* row = nullptr;
        if (AData.Amounts) {
            row = new CInterestAmount;
            row->DateFrom.FromDateTime(start);
            row->DateTo.FromDateTime(end);
            row->Rate = period.Rate;
            row->Kind = period.Kind;
            AData.Amounts->Add(row);
        }

        if (period.Kind == RatePerDay) {
            const double days = end - start + 1;
            const double perDay = AData.BaseAmount * period.Rate;
            const double interest = perDay * days;
            if (row)
                row->Amount = interest;
            AData.Interest += interest;
        } else if (period.Kind == RatePerYear) {
            const int firstYear = YearOf(start);
            const int lastYear = YearOf(end);
            for (int year = firstYear; year <= lastYear; ++year) {
                const TDateTime yearStart = year == firstYear ? start : EncodeDate(uint16_t(year), 1, 1);
                const TDateTime yearEnd = year == lastYear ? end : EncodeDate(uint16_t(year), 12, 31);
                const double days = yearEnd - yearStart + 1;
                const double divisor = IsLeapYear(year) && AData.LeapYearDays ? 366 : 365;
                const double share = period.Rate * days / divisor;
                const double interest = AData.BaseAmount * share;
                if (row)
                    row->Amount += interest;
                AData.Interest += interest;
            }
        }
    }
    // An amount so large that the sum leaves the range of a double.
    if (!std::isfinite(AData.Interest))
        throw EOverflow();
}

namespace {
// Wider than any sum of the exact figures below; a GCC and Clang extension.
__extension__ typedef __int128 TWideInt;

// With the base in grosze b, a row's halved rate as m / (2 × 10^6) (m the
// table's millionths), a day's rate charged for every day and a year's rate
// for days / 365 (the fee never divides by 366), a row's interest is
// b × m × days × (365 for a day's rate, else 1) / Divisor.
constexpr TWideInt Divisor = TWideInt(200000000) * 365;

// The base in whole grosze, or nothing when it is not whole grosze.
std::optional<TWideInt> BaseGrosze(double ABaseAmount)
{
    constexpr double Limit = 4e18;
    if (!(std::fabs(ABaseAmount * 100) < Limit))
        return std::nullopt;
    const long long base = std::llround(ABaseAmount * 100);
    if (std::fabs(ABaseAmount * 100 - double(base)) > 1e-6)
        return std::nullopt;
    return TWideInt(base);
}

// The row's part of the sum without the base: m × days × (365 or 1); 0 for
// a kind that charges nothing; nothing when the rate is not whole millionths.
std::optional<TWideInt> RowWeight(const CInterestAmount& ARow)
{
    if (ARow.Kind != RatePerDay && ARow.Kind != RatePerYear)
        return TWideInt(0);
    const double millionths = ARow.Rate * 2000000;
    if (!(std::fabs(millionths) < 1e9) || std::fabs(millionths - std::nearbyint(millionths)) > 1e-6)
        return std::nullopt;
    const TWideInt days = DaysInclusive(ARow.DateFrom, ARow.DateTo);
    return TWideInt(std::llround(millionths)) * days * (ARow.Kind == RatePerDay ? 365 : 1);
}

// n / d rounded half up: floor((2 n + d) / 2 d), the floor toward minus
// infinity; d above 0.
TWideInt RoundedQuotient(TWideInt n, TWideInt d)
{
    const TWideInt scaled = 2 * n + d;
    TWideInt q = scaled / (2 * d);
    if (scaled % (2 * d) < 0)
        --q;
    return q;
}

// The fee over the rows worked out exactly, or nothing when the base is not
// whole grosze or a rate not whole millionths: the sum of the rows' interest
// rounded half up. The same sum in floating point can end just below a half
// that is exact in decimal and lose a whole unit.
std::optional<double> ExactFee(double ABaseAmount, CInterestAmountsArray& ARows)
{
    const std::optional<TWideInt> base = BaseGrosze(ABaseAmount);
    if (!base)
        return std::nullopt;
    TWideInt sum = 0;
    for (int i = 0; i < ARows.Count(); ++i) {
        const std::optional<TWideInt> weight = RowWeight(*CommonIterator<CInterestAmount>(&ARows, i).Current());
        if (!weight)
            return std::nullopt;
        sum += *weight;
    }
    TWideInt product = 0;
    if (__builtin_mul_overflow(*base, sum, &product) || product > TWideInt(1) << 120)
        return std::nullopt;
    return double(RoundedQuotient(product, Divisor));
}

QByteArray Digits(TWideInt value)
{
    const bool negative = value < 0;
    QByteArray digits;
    do {
        const int digit = int(value % 10);
        digits.prepend(char('0' + (negative ? -digit : digit)));
        value /= 10;
    } while (value != 0);
    if (negative)
        digits.prepend('-');
    return digits;
}
} // namespace

AnsiString RowAmountText(double ABaseAmount, const CInterestAmount& ARow)
{
    const std::optional<TWideInt> base = BaseGrosze(ABaseAmount);
    const std::optional<TWideInt> weight = RowWeight(ARow);
    TWideInt product = 0;
    if (base && weight && !__builtin_mul_overflow(*base, *weight, &product) && product < TWideInt(1) << 100
        && product > -(TWideInt(1) << 100))
        return FormatScaledDigits(Digits(RoundedQuotient(product * 10000, Divisor)), 4);
    return FormatDecimal(ARow.Amount, 4);
}

void CalculateProlongationFee(CProlongationFeeData& AData)
{
    CInterestRatesArray kept;
    if (AData.RatesTable) {
        AData.RatesTable->SetPeriodEnds();
        for (int i = 0; i < AData.RatesTable->Count(); ++i) {
            const CInterestRate& period = *CommonIterator<CInterestRate>(AData.RatesTable, i).Current();
            if (period.DateFrom > AData.DecisionDate)
                continue;
            auto* copy = new CInterestRate(period);
            copy->Rate = period.Rate * 0.5;
            kept.Add(copy);
        }
    }
    CInterestData data;
    data.DateFrom = AData.FirstDay;
    data.DateTo = AData.LastDay;
    data.BaseAmount = AData.BaseAmount;
    data.RatesTable = &kept;
    data.LeapYearDays = 0;
    data.Interest = 0;
    // The rows are needed for the exact fee whether or not the caller asks.
    CInterestAmountsArray rows;
    data.Amounts = AData.Amounts ? AData.Amounts : &rows;
    kept.CalculateInterest(data);
    AData.Fee = ExactFee(AData.BaseAmount, *data.Amounts).value_or(RoundToDigits(data.Interest, 0));
}

CInterestRatesArray* RatesArrayOfType(uint32_t AType)
{
    static std::array<CInterestRatesArray*, 5> tables{};
    if (AType < 1 || AType > tables.size())
        return nullptr;
    CInterestRatesArray*& table = tables[AType - 1];
    if (!table)
        table = new CInterestRatesArray;
    return table;
}

// ------------------------------------------------------------ numbers

double RoundToDigits(double x, int32_t n)
{
    const double p = std::pow(10.0, static_cast<double>(n));
    // The product and the half are added in long double (80 bits on x86)
    // and only the sum is rounded to a double.
    const long double wide = static_cast<long double>(x) * static_cast<long double>(p) + 0.5L;
    const double s = static_cast<double>(wide);
    // A finite value too large to scale is an overflow, not infinity.
    if (std::isfinite(x) && !std::isfinite(s))
        throw EOverflow();
    return std::floor(s) / p;
}

double AbsValue(double x) { return x >= 0 ? x : -x; }

} // namespace Pentarataxcalc
