#include "travel/Calccommons.h"

#include "fee/Calccommons.h"
#include "frame/Charmap.h"
#include "frame/FloatInvariant.h"
#include "frame/ZidAppCommonsStrUtils.h"

#include <algorithm>
#include <cmath>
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

double MealDeduction(double Base, int Percent)
{
    // Bases whose grosze times a percentage fit in 64 bits are worked out
    // exactly; beyond that a double has no fraction of a grosz left to round.
    constexpr double ExactLimit = 1e15;
    if (!(std::fabs(Base) < ExactLimit / 100) || Percent < 0 || Percent > 100)
        return RoundToDigits(Base * Percent / 100, 2);
    const long long grosze = std::llround(Base * 100);
    const long long scaled = grosze * Percent + 50;
    // Floor division, so that halves go up for either sign.
    long long result = scaled / 100;
    if (scaled % 100 < 0)
        --result;
    return double(result) / 100;
}

double DeductMeals(double Allowance, double Base, int Percent)
{
    if (Percent <= 0)
        return Allowance;
    return Allowance - std::min(MealDeduction(Base, Percent), Allowance);
}

} // namespace Pentarataxcalc
