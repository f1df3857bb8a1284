#include "travel/LumpSumScript.h"

#include "travel/LumpSumForm.h"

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

    FOutput->append("<p class=\"h1\">" + StrForRenderW(FTitle) + "</p>");
    FOutput->append("<p>" +
                    StrForRenderW(QStringLiteral("Rodzaj podróży: ") +
                                  (abroad ? QStringLiteral("zagraniczna") : QStringLiteral("krajowa"))) +
                    "</p>");
    if (abroad)
        FOutput->append("<p>" +
                        StrForRenderW(QStringLiteral("Kraj docelowy: ") +
                                      (data.Country ? QString::fromUtf8(data.Country->Name) : QString())) +
                        "</p>");
    // The count is a whole number from the window; it is written without
    // its (empty) fraction.
    const double count = std::trunc(data.Count);
    FOutput->append("<p>" + StrForRenderW(CountLabel() + QString::number(qint64(count))) + "</p>");
    const UnicodeString rate = RateLabel() + LumpSumAmountText(data.Rate);
    if (abroad)
        FOutput->append("<p>" + StrForRenderW(rate) + " " + currency + "</p>");
    else
        FOutput->append("<p>" + StrForRenderW(rate) + " PLN</p>");
    FOutput->append("<p fontbold=\"on\">" +
                    StrForRenderW(QStringLiteral("Należny ryczałt: ") + LumpSumAmountText(data.Total) +
                                  (abroad ? u' ' + QString::fromUtf8(currency) : QStringLiteral(" PLN"))) +
                    "</p>");
    GenerateProgramInfo();
}
