#pragma once
// The fee calculator's calculation unit: calendar dates, the historical rate
// tables, the interest and prolongation-fee rules, and the numeric helpers
// that the travel allowance rules share.
#include "frame/CommonContainer.h"
#include "platform/SysUtils.h"

#include <cstdint>

class QIODevice;

namespace Pentarataxcalc {

// A calendar day without time of day. Nothing checks the fields when they
// are set: an invalid date (0/0/0 after construction) raises EConvertError
// "Invalid argument to date encode" when it is turned into a date-time value,
// and so in every comparison and every step of day arithmetic.
struct CalendarDate {
    uint16_t Year = 0;
    uint16_t Month = 0;
    uint16_t Day = 0;

    CalendarDate() = default;

    void Assign(uint16_t AYear, uint16_t AMonth, uint16_t ADay);
    // The day of the value's whole part; the time of day is ignored, and a
    // value before 1 January 0001 gives 0/0/0.
    void FromDateTime(TDateTime AValue);
    // Midnight of the date.
    TDateTime ToDateTime() const;

    // Comparisons of the two date-time values; there is no equality.
    bool operator>(const CalendarDate& other) const;
    bool operator<(const CalendarDate& other) const;
    bool operator>=(const CalendarDate& other) const;
    bool operator<=(const CalendarDate& other) const;

    // The receiver becomes the following day; the new value is returned.
    CalendarDate NextDay();
    CalendarDate operator++() { return NextDay(); }
    // The day before the receiver, which stays as it is.
    CalendarDate PreviousDay() const;
    // Days since 30 December 1899.
    int32_t DayNumber() const;
};

// The day that lies (a - b) days after 30 December 1899.
CalendarDate operator-(const CalendarDate& a, const CalendarDate& b);
// The number of days from `from` to `to`, both included (1 for a single
// day): the day number of the day after to - from.
int32_t DaysInclusive(const CalendarDate& from, const CalendarDate& to);

// How a period's rate is charged.
enum : uint32_t {
    RatePerDay = 0,
    RatePerYear = 1,
    // A record whose kind code is neither "/d" nor "/y": charged nothing.
    RateOfUnknownKind = 2,
};

// One period of a rate table.
struct CInterestRate {
    CalendarDate DateFrom;
    // Derived by SetPeriodEnds; 0/0/0 after loading.
    CalendarDate DateTo;
    // A fraction: 0.0032 is 0.32 %.
    double Rate = 0;
    uint32_t Kind = RatePerDay;
};

// One result row of an interest computation.
struct CInterestAmount {
    CalendarDate DateFrom;
    CalendarDate DateTo;
    // Not rounded.
    double Amount = 0;
    double Rate = 0;
    uint32_t Kind = RatePerDay;
};

// The rows of one computation, owned by the array.
class CInterestAmountsArray : public CommonContainer<CInterestAmount> {};

class CInterestRatesArray;

// Input and result of CalculateInterest.
struct CInterestData {
    // The range, both days included; DateFrom not later than DateTo.
    CalendarDate DateFrom;
    CalendarDate DateTo;
    double BaseAmount = 0;
    // Not owned. The computation runs on the table it is called on.
    CInterestRatesArray* RatesTable = nullptr;
    // Per-year rates are divided by 366 in leap years when set, else by 365.
    uint8_t LeapYearDays = 0;
    // Result: the sum of the rows.
    double Interest = 0;
    // Not owned, may be null: receives one row per period touched.
    CInterestAmountsArray* Amounts = nullptr;
};

// Input and result of CalculateProlongationFee.
struct CProlongationFeeData {
    CalendarDate FirstDay;
    CalendarDate LastDay;
    // Rates that took effect after this day are not applied.
    CalendarDate DecisionDate;
    double BaseAmount = 0;
    // Not owned.
    CInterestRatesArray* RatesTable = nullptr;
    // Result: the fee in whole units.
    double Fee = 0;
    // Not owned, may be null.
    CInterestAmountsArray* Amounts = nullptr;
};

// A rate table, owning its records.
//
// Its text is UTF-16 little-endian behind the byte-order mark FF FE, in
// records of 20 code units: 18 characters ("01101989 003200 /d": day, month,
// four-digit year, a blank, the rate in millionths with six digits, a blank,
// "/d" per day or "/y" per year in any case) and CR LF, which the last record
// may lack.
class CInterestRatesArray : public CommonContainer<CInterestRate> {
public:
    CInterestRatesArray() = default;

    // One row per period that touches the data's range, and their sum, over
    // this table, which is sorted and given its period ends first. A sum
    // beyond the range of a double raises EOverflow.
    virtual void CalculateInterest(CInterestData& AData);
    // LoadFromStream of the file (the path in the system's 8-bit code
    // page); false when the file cannot be opened or read.
    virtual bool LoadFromFile(const AnsiString& AFileName);
    // Writes the table in the longer 19-character layout (the rate with at
    // least seven digits) with CR LF between the records; false on failure.
    virtual bool SaveToFile(const AnsiString& AFileName);
    // Replaces the records by those of the stream. False, with the table
    // unchanged, when the stream does not start with FF FE; false too at the
    // first record that is not 18 characters long once blanks and control
    // characters are trimmed from its ends, keeping the records before it.
    // Numbers are read as the C library's wide-string conversion reads them
    // (leading white space and a sign, then digits; none gives 0), unchecked.
    virtual bool LoadFromStream(QIODevice* AStream);
    // An exchange sort by DateFrom that moves the records' contents, not the
    // pointers; records of the same day keep their order.
    virtual void SortByDate(bool AAscending);
    // Sorts ascending and lets each period end the day before the next one
    // begins, the last on 31 December 9999.
    virtual void SetPeriodEnds();
};

// The fee over the data's days: half the rate in force on each day, where a
// rate that took effect after the decision date is replaced by the one in
// force on that date, rounded half up to whole units. Sorts the data's table
// and sets its period ends.
void CalculateProlongationFee(CProlongationFeeData& AData);

// A row's amount with 4 decimals for the report and the list, as the fee is
// worked out: in exact decimals from the base in grosze and the table's
// rates, rounded half up, every digit written (where the base is not whole
// grosze or a rate not whole millionths, the row's floating-point amount by
// FormatDecimal).
AnsiString RowAmountText(double ABaseAmount, const CInterestAmount& ARow);

// The process's rate table of the type 1 to 5, created empty on the first
// request and kept until the process ends; null for any other type.
CInterestRatesArray* RatesArrayOfType(uint32_t AType);

// x rounded to n decimals: floor(x * 10^n + 0.5) / 10^n, the scaled sum
// formed in extended precision. Halves go toward plus infinity for either
// sign (2.5 -> 3, -2.5 -> -2), and decimal fractions keep the error of their
// binary form (1.005 -> 1.00, 2.675 -> 2.68 with two decimals). A finite x
// whose scaled value leaves the range of a double raises EOverflow.
double RoundToDigits(double x, int32_t n);

// x when x >= 0 (a negative zero comes back as it is), else -x.
double AbsValue(double x);

} // namespace Pentarataxcalc
