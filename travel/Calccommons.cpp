#include "travel/Calccommons.h"

#include "frame/Charmap.h"
#include "frame/FloatInvariant.h"
#include "frame/ZidAppCommonsStrUtils.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

namespace Pentarataxcalc {

namespace {
constexpr size_t FieldCount = 5;

// An amount column: '.' as the decimal point whatever the regional
// settings, an empty text 0; nothing when the text does not give a finite
// number (digits beyond the 64-bit range, an exponent that overflows).
std::optional<double> AmountField(const UnicodeString& Field)
{
    try {
        const double value = StrToFloatInvariant(Field);
        if (std::isfinite(value))
            return value;
    } catch (const EConvertError&) {
    }
    return std::nullopt;
}
} // namespace

// ------------------------------------------------------------ CForeignTripCountriesArray

CForeignTripCountriesArray::CForeignTripCountriesArray() { SetOwnsItems(true); }

CForeignTripCountriesArray::~CForeignTripCountriesArray() = default;

int CForeignTripCountriesArray::ParseLines(const QStringList& Lines)
{
    Clear();
    int looked = 0;
    for (const QString& line : Lines) {
        ++looked;
        std::vector<UnicodeString> fields;
        if (SplitString(u',', line, fields) < FieldCount)
            continue;
        const std::optional<double> rate = AmountField(fields[3]);
        const std::optional<double> limit = AmountField(fields[4]);
        if (!rate || !limit)
            continue;
        auto country = std::make_unique<CForeignTripCountry>();
        // The line arrives decoded from the system's code page; its name goes
        // back to those bytes and is read as UTF-8 through charmap.
        country->Name = UTF8ToUnicode_2(fields[0].toUtf8()).toUtf8();
        country->Currency = fields[2].toUtf8();
        country->AllowanceRate = *rate;
        country->HotelLimit = *limit;
        Add(country.get());
        country.release();
    }
    return looked;
}

void CForeignTripCountriesArray::LoadFromResource(const AnsiString& Name)
{
    QStringList lines;
    LoadResourceStrings(lines, Name);
    ParseLines(lines);
}

void CForeignTripCountriesArray::LoadFromResourceId(int32_t Id)
{
    // Resources are numbered in 16 bits; another number names none.
    QStringList lines;
    if (Id >= 0 && Id <= 0xFFFF)
        LoadResourceStrings(lines, quint16(Id));
    ParseLines(lines);
}

// ------------------------------------------------------------ the process's table

namespace {
CForeignTripCountriesArray* ForeignTripCountries = nullptr;
} // namespace

CForeignTripCountriesArray* GetForeignTripCountries()
{
    if (!ForeignTripCountries) {
        // Stored before it is read, so that no later call reads it again,
        // whatever the first reading gave.
        ForeignTripCountries = new CForeignTripCountriesArray();
        ForeignTripCountries->LoadFromResource("COUNTRIES_LIST");
    }
    return ForeignTripCountries;
}

// ------------------------------------------------------------ rules

double StatutoryDomesticRate() { return 45.0; }

namespace {
constexpr int64_t MaxGrosze = std::numeric_limits<int64_t>::max();

// a / b rounded toward minus infinity (b above 0).
int64_t FloorDiv(int64_t a, int64_t b)
{
    const int64_t q = a / b;
    return a % b < 0 ? q - 1 : q;
}
} // namespace

TGrosze ToGrosze(double Amount)
{
    // Below the limit the grosze and every sum of a few of them fit in 64 bits.
    constexpr double Limit = 9e16;
    if (!(std::fabs(Amount) < Limit))
        return std::nullopt;
    return std::llround(Amount * 100);
}

double FromGrosze(const TGrosze& Grosze)
{
    return Grosze ? double(*Grosze) / 100 : std::numeric_limits<double>::infinity();
}

TGrosze ScaleGrosze(const TGrosze& Grosze, int64_t Numerator, int64_t Denominator)
{
    if (!Grosze || Numerator < 0 || Numerator > 0xFFFFFFFF || Denominator < 1 || Denominator > 100)
        return std::nullopt;
    // g × n / d = q × n + r × n / d with g = q × d + r and 0 <= r < d: the
    // whole part cannot lose digits and the rest is rounded on its own,
    // floor((2 r n + d) / 2 d) being r n / d rounded half up.
    const int64_t q = FloorDiv(*Grosze, Denominator);
    const int64_t r = *Grosze - q * Denominator;
    if (Numerator != 0 && (q > MaxGrosze / Numerator || q < -MaxGrosze / Numerator))
        return std::nullopt;
    const int64_t rest = FloorDiv(2 * r * Numerator + Denominator, 2 * Denominator);
    return AddGrosze(q * Numerator, rest);
}

TGrosze AddGrosze(const TGrosze& a, const TGrosze& b)
{
    if (!a || !b || (*b > 0 && *a > MaxGrosze - *b) || (*b < 0 && *a < -MaxGrosze - *b))
        return std::nullopt;
    return *a + *b;
}

TGrosze DeductMeals(const TGrosze& Allowance, const TGrosze& Base, int Percent)
{
    if (Percent <= 0 || !Allowance)
        return Allowance;
    const TGrosze deduction = ScaleGrosze(Base, Percent, 100);
    if (!deduction)
        return std::nullopt;
    return *Allowance - std::min(*deduction, *Allowance);
}

} // namespace Pentarataxcalc
