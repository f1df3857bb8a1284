#include "travel/LumpSumScript.h"

#include "travel/AllowanceCommons.h"

#include <cmath>

using namespace Pentarataxcalc;

TLumpSumScript::TLumpSumScript() = default;

TLumpSumScript::~TLumpSumScript() = default;

void TLumpSumScript::GenerateBody()
{
    const CLumpSumData& data = *FLumpSumData;
    const bool abroad = data.Abroad == 1;
    // The currency of a trip abroad; Polska has none, so the amount is
    // followed by a blank alone.
    const AnsiString currency = abroad && data.Country ? data.Country->Currency : AnsiString();

    FOutput->append(ReportLine(FTitle, "<p class=\"h1\">"));
    FOutput->append(ReportLine(QStringLiteral("Rodzaj podróży: ") +
                               (abroad ? QStringLiteral("zagraniczna") : QStringLiteral("krajowa"))));
    if (abroad)
        FOutput->append(ReportLine(QStringLiteral("Kraj docelowy: ") +
                                   (data.Country ? QString::fromUtf8(data.Country->Name) : QString())));
    // The count is a whole number from the window, written without a
    // fraction.
    FOutput->append(ReportLine(CountLabel() + QString::number(qint64(std::trunc(data.Count)))));
    // The rate's unit follows the filtered text as it stands.
    const AnsiString rate = "<p>" + StrForRenderW(RateLabel() + CurrencyText(data.Rate));
    if (abroad)
        FOutput->append(rate + " " + currency + "</p>");
    else
        FOutput->append(rate + " PLN</p>");
    FOutput->append(ReportLine(QStringLiteral("Należny ryczałt: ") + CurrencyText(data.Total) +
                                   (abroad ? u' ' + QString::fromUtf8(currency) : QStringLiteral(" PLN")),
                               "<p fontbold=\"on\">"));
    GenerateProgramInfo();
}
