#include "travel/homeallow/CalcDocPreprocessor.h"

#include "travel/AllowanceCommons.h"

using namespace Pentarataxcalc;

TDomesticAllowanceScript::TDomesticAllowanceScript() = default;

TDomesticAllowanceScript::~TDomesticAllowanceScript() = default;

void TDomesticAllowanceScript::GenerateBody()
{
    const CDomesticAllowanceData& data = *FAllowanceData;

    QString length;
    switch (data.Duration) {
    case 0:
        length = QStringLiteral("8 do 12 godzin");
        break;
    case 1:
        length = QStringLiteral("powyżej 12 do 24 godzin");
        break;
    default:
        length = WholeDaysText(data.WholeDays);
        switch (data.Trailing) {
        case 1:
            length += QStringLiteral(" + 1 niepełna doba do 8 godz.");
            break;
        case 2:
            length += QStringLiteral(" + 1 niepełna doba powyżej 8 godz.");
            break;
        default:
            break;
        }
        break;
    }

    QStringList meals;
    if (data.Breakfast)
        meals << QStringLiteral("śniadanie (25%)");
    if (data.Dinner)
        meals << QStringLiteral("obiad (50%)");
    if (data.Supper)
        meals << QStringLiteral("kolacja (25%)");

    const double rate = data.CustomRateUsed ? data.CustomRate : StatutoryDomesticRate();
    FOutput->append(ReportLine(FTitle, "<p class=\"h1\">"));
    FOutput->append(ReportLine(QStringLiteral("Czas trwania podróży: ") + length));
    FOutput->append(ReportLine(QStringLiteral("Rodzaj diety: ")
                               + (data.CustomRateUsed ? QStringLiteral("własna") : QStringLiteral("urzędowa"))));
    FOutput->append(ReportLine(QStringLiteral("Stawka dzienna: ") + AmountText(rate)));
    FOutput->append(ReportLine(QStringLiteral("Otrzymane bezpłatne wyżywienie: ") + MealsText(meals)));
    FOutput->append(ReportLine(QStringLiteral("Należna dieta: ") + CurrencyText(data.Allowance), "<p fontbold=\"on\">"));
    GenerateProgramInfo();
}
