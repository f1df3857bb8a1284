#pragma once
// What the travel calculators share: the built-in table of the countries a
// business trip can lead to, with each country's currency, statutory per
// diem and hotel limit, and the records and rules of the calculations.
//
// The rules are declared here once; each program defines those it uses in
// its own travel/<program>/Calccommons.cpp.
#include "frame/CommonContainer.h"
#include "platform/SysUtils.h"

#include <QStringList>

#include <cstdint>
#include <optional>

namespace Pentarataxcalc {

// ------------------------------------------------------------ country table

// One row of the table, owned by the table.
struct CForeignTripCountry {
    // The Polish name as 8-bit text in the system's code page (UTF-8 here).
    AnsiString Name;
    // The currency of the allowance, three capital letters; empty for Poland.
    AnsiString Currency;
    // The per diem for one full day and the hotel limit for one night, both
    // in Currency.
    double AllowanceRate = 0;
    double HotelLimit = 0;
};

class CForeignTripCountriesArray : public CommonContainer<CForeignTripCountry> {
public:
    // An empty table that owns its records.
    CForeignTripCountriesArray();
    ~CForeignTripCountriesArray() override;

    // Replaces the records with the rows of the lines: each line is split at
    // its commas (Polish name, English name, currency, rate, limit; a comma
    // at the end adds no field) and a line with fewer than five fields is
    // skipped, as is a line whose rate or limit is not a finite number.
    // Returns the number of lines looked at.
    virtual int ParseLines(const QStringList& Lines);
    // ParseLines on the lines of the program's text resource.
    virtual void LoadFromResource(const AnsiString& Name);
    virtual void LoadFromResourceId(int32_t Id);
};

// The process's one table, created on the first call and loaded from
// "COUNTRIES_LIST"; it lives until the process ends.
CForeignTripCountriesArray* GetForeignTripCountries();

// ------------------------------------------------------------ per diem rules

// The statutory domestic per diem in PLN: 45.00.
double StatutoryDomesticRate();

// A per diem abroad (foreigndiem).
struct CForeignAllowanceData {
    // 0 up to 8 hours, 1 more than 8 up to 12 hours, 2 more than 12 up to
    // 24 hours, 3 more than 24 hours.
    uint8_t Duration = 0;
    // Full days of 24 hours; read only when Duration is 3.
    uint32_t WholeDays = 0;
    // The last, incomplete day when Duration is 3: 0 none, 1 up to 8 hours,
    // 2 more than 8 up to 12 hours, 3 more than 12 hours.
    uint8_t Trailing = 0;
    uint8_t CustomRateUsed = 0;
    // The user's own daily rate in the country's currency.
    double CustomRate = 0;
    // Not owned; gives the statutory rate and the currency.
    CForeignTripCountry* Country = nullptr;
    uint8_t Breakfast = 0;
    uint8_t Dinner = 0;
    uint8_t Supper = 0;
    // The per diem due, in the country's currency.
    double Allowance = 0;
};

// A per diem at home (homeallow).
struct CDomesticAllowanceData {
    // 0 from 8 up to 12 hours, 1 more than 12 up to 24 hours, 2 more than 24 hours.
    uint8_t Duration = 0;
    // Full days; read only when Duration is 2.
    uint32_t WholeDays = 0;
    // The last, incomplete day when Duration is 2: 0 none, 1 up to 8 hours,
    // 2 more than 8 hours.
    uint8_t Trailing = 0;
    uint8_t CustomRateUsed = 0;
    // The user's own daily rate in PLN.
    double CustomRate = 0;
    uint8_t Breakfast = 0;
    uint8_t Dinner = 0;
    uint8_t Supper = 0;
    // The per diem due in PLN.
    double Allowance = 0;
};

// Fill Allowance and make CustomRate positive.
void CalcForeignAllowance(CForeignAllowanceData& Data);
void CalcDomesticAllowance(CDomesticAllowanceData& Data);

// The amounts of the per-diem rules in whole grosze (hundredths of the
// currency). Every part is worked out in integers and rounded half up, so
// that each figure is the decimal result: half of 40.05 is 20.03 and 0.45 ×
// 18.50 = 8.325 gives 8.33, which rounding the nearest binary fractions does
// not promise. An amount beyond what 64-bit grosze hold (about 9e16 in the
// currency) is no number: nullopt.
using TGrosze = std::optional<int64_t>;

// The amount in whole grosze, as the windows and the country table give rates.
TGrosze ToGrosze(double Amount);
// The amount in the currency; infinity for no number.
double FromGrosze(const TGrosze& Grosze);
// Grosze × Numerator / Denominator rounded half up, toward plus infinity for
// either sign (Numerator 0 to 2^32 - 1, Denominator 1 to 100).
TGrosze ScaleGrosze(const TGrosze& Grosze, int64_t Numerator, int64_t Denominator);
TGrosze AddGrosze(const TGrosze& a, const TGrosze& b);
// The allowance less Percent per cent of Base, the deduction taking at most
// the whole allowance; no percentage deducts nothing.
TGrosze DeductMeals(const TGrosze& Allowance, const TGrosze& Base, int Percent);

// ------------------------------------------------------------ lump sums

// A lump sum for nights (lodgeflat) or days (townfare), at home or abroad.
struct CLumpSumData {
    // 0 a trip at home, 1 a trip abroad.
    int32_t Abroad = 0;
    // The country of destination, not owned; null for a trip at home.
    CForeignTripCountry* Country = nullptr;
    // The number of nights or days, a whole number from the window.
    double Count = 0;
    // Results: the lump sum for one night or day, and Count times it.
    double Rate = 0;
    double Total = 0;
};

// The program's rate for one night or day at home, in PLN.
double DomesticLumpSumRate();
// The program's rate abroad, in the country's currency; 0 for no country.
double ForeignLumpSumRate(const CForeignTripCountry* Country);
// Rate by Abroad (0 at home, 1 abroad, any other value 0) and Total =
// Count × Rate; neither is rounded.
void CalcLumpSum(CLumpSumData& Data);

} // namespace Pentarataxcalc
