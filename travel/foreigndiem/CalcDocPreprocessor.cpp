#include "travel/foreigndiem/CalcDocPreprocessor.h"

#include "travel/AllowanceCommons.h"

using namespace Pentarataxcalc;

TAbroadAllowanceScript::TAbroadAllowanceScript() = default;

TAbroadAllowanceScript::~TAbroadAllowanceScript() = default;

void TAbroadAllowanceScript::GenerateBody()
{
    const CForeignAllowanceData& data = *FAllowanceData;
    const QString name = data.Country ? QString::fromUtf8(data.Country->Name) : QString();
    const QString currency = data.Country ? QString::fromUtf8(data.Country->Currency) : QString();

    QString length;
    switch (data.Duration) {
    case 0:
        length = QStringLiteral("do 8 godzin");
        break;
    case 1:
        length = QStringLiteral("ponad 8 do 12 godzin");
        break;
    case 2:
        length = QStringLiteral("powyżej 12 do 24 godzin");
        break;
    default:
        length = WholeDaysText(data.WholeDays);
        switch (data.Trailing) {
        case 1:
            length += QStringLiteral(" + 1 niepełna doba do 8 godz.");
            break;
        case 2:
            length += QStringLiteral(" + 1 niepełna doba ponad 8 do 12 godz.");
            break;
        case 3:
            length += QStringLiteral(" + 1 niepełna doba ponad 12 godz.");
            break;
        default:
            break;
        }
        break;
    }

    QStringList meals;
    if (data.Breakfast)
        meals << QStringLiteral("śniadanie (15%)");
    if (data.Dinner)
        meals << QStringLiteral("obiad (30%)");
    if (data.Supper)
        meals << QStringLiteral("kolacja (30%)");

    const double rate = data.CustomRateUsed ? data.CustomRate : data.Country ? data.Country->AllowanceRate : 0;
    FOutput->append(ReportLine(FTitle, "<p class=\"h1\">"));
    FOutput->append(ReportLine(QStringLiteral("Czas trwania podróży: ") + length));
    FOutput->append(ReportLine(QStringLiteral("Kraj docelowy: ") + name));
    FOutput->append(ReportLine(QStringLiteral("Rodzaj diety: ")
                               + (data.CustomRateUsed ? QStringLiteral("własna") : QStringLiteral("urzędowa"))));
    FOutput->append(ReportLine(QStringLiteral("Stawka dzienna: ") + AmountText(rate) + u' ' + currency));
    FOutput->append(ReportLine(QStringLiteral("Otrzymane bezpłatne wyżywienie: ") + MealsText(meals)));
    FOutput->append(ReportLine(QStringLiteral("Należna dieta: ") + CurrencyText(data.Allowance) + u' ' + currency,
                               "<p fontbold=\"on\">"));
    GenerateProgramInfo();
}
