#include "travel/homeallow/CalcDocPreprocessor.h"

#include "travel/AllowanceCommons.h"

using namespace Pentarataxcalc;

TDomesticAllowanceScript::TDomesticAllowanceScript() = default;

TDomesticAllowanceScript::~TDomesticAllowanceScript() = default;

void TDomesticAllowanceScript::GenerateBody()
{
    static const TAllowanceReportWords Words{
        {QStringLiteral("8 do 12 godzin"), QStringLiteral("powyżej 12 do 24 godzin")},
        2,
        {QString(), QStringLiteral(" + 1 niepełna doba do 8 godz."), QStringLiteral(" + 1 niepełna doba powyżej 8 godz.")},
        {QStringLiteral("śniadanie (25%)"), QStringLiteral("obiad (50%)"), QStringLiteral("kolacja (25%)")}};
    const CDomesticAllowanceData& data = *FAllowanceData;
    const double rate = data.CustomRateUsed ? data.CustomRate : StatutoryDomesticRate();
    WriteAllowanceReport(*FOutput, FTitle, Words,
                         {data.Duration, data.WholeDays, data.Trailing, bool(data.CustomRateUsed), rate,
                          {bool(data.Breakfast), bool(data.Dinner), bool(data.Supper)}, data.Allowance},
                         std::nullopt, std::nullopt);
    GenerateProgramInfo();
}
