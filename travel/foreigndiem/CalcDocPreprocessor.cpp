/*
 * Writes the foreigndiem report by mapping the calculation record onto the shared per-diem report,
 * using this program's words for the durations, the last incomplete day and the meals, and then
 * appends the program's information.
 */
#include "travel/foreigndiem/CalcDocPreprocessor.h"

#include "travel/AllowanceCommons.h"

using namespace Pentarataxcalc;

TAbroadAllowanceScript::TAbroadAllowanceScript() = default;

TAbroadAllowanceScript::~TAbroadAllowanceScript() = default;

void TAbroadAllowanceScript::GenerateBody()
{
    // Durations covers Duration 0 to 2, and MoreThanDay is 3, the code for a trip over 24 hours.
    // Trailing is indexed by the record's Trailing, and its first entry is empty because 0 adds
    // nothing.
    static const TAllowanceReportWords Words{
        {QStringLiteral("do 8 godzin"), QStringLiteral("ponad 8 do 12 godzin"), QStringLiteral("powyżej 12 do 24 godzin")},
        3,
        {QString(), QStringLiteral(" + 1 niepełna doba do 8 godz."), QStringLiteral(" + 1 niepełna doba ponad 8 do 12 godz."),
         QStringLiteral(" + 1 niepełna doba ponad 12 godz.")},
        {QStringLiteral("śniadanie (15%)"), QStringLiteral("obiad (30%)"), QStringLiteral("kolacja (30%)")}};
    const CForeignAllowanceData& data = *FAllowanceData;
    // Without a country, the name and the currency are empty texts, but they are still passed as
    // given.
    const QString name = data.Country ? QString::fromUtf8(data.Country->Name) : QString();
    const QString currency = data.Country ? QString::fromUtf8(data.Country->Currency) : QString();
    // The printed rate is the custom rate when one is used, otherwise the country's statutory
    // rate, and 0 when there is no country.
    const double rate = data.CustomRateUsed ? data.CustomRate : data.Country ? data.Country->AllowanceRate : 0;
    WriteAllowanceReport(*FOutput, FTitle, Words,
                         {data.Duration, data.WholeDays, data.Trailing, bool(data.CustomRateUsed), rate,
                          {bool(data.Breakfast), bool(data.Dinner), bool(data.Supper)}, data.Allowance},
                         name, currency);
    GenerateProgramInfo();
}
