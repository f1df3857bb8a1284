#include "verify/acctverify/CalcDocPreprocessor.h"

const UnicodeString& NrbNote()
{
    static const UnicodeString note = QStringLiteral(
        "*) Weryfikowana jest matematyczna poprawność polskiego numeru rachunku bankowego (NRB) oraz pobierana z "
        "bazy EWIB informacja o przypisaniu rachunku do instytucji finansowej. Matematyczna poprawność numeru "
        "rachunku oraz rozpoznawalny numer rozliczeniowy instytucji finansowej nie przesądzają czy i na jakich "
        "zasadach wskazany rachunek bankowy jest aktualnie przydzielony jakiemukolwiek podmiotowi (osobie).");
    return note;
}

TNrbScript::TNrbScript() = default;

TNrbScript::~TNrbScript() = default;

void TNrbScript::GenerateBody()
{
    const Nrb::TNrbInfo& info = *FNrbInfo;
    FOutput->append("<p class=\"h1\">" + StrForRenderW(FTitle) + "</p>");
    // The number as it was typed, grouped when it is a Polish number of the
    // right length: an invalid number is printed as the user gave it.
    FOutput->append("<p fontbold=\"on\">" + StrForRenderW(QStringLiteral("Numer rachunku: ") + Nrb::FormatNrb(info.Number)) +
                    "</p>");
    FOutput->append("<p fontbold=\"on\">" +
                    StrForRenderW(QStringLiteral("Prawidłowy*: ") +
                                  (info.Valid ? QStringLiteral("TAK") : QStringLiteral("NIE"))) +
                    "</p>");
    if (info.Lookup.Answered && info.Valid) {
        FOutput->append("<p>" + StrForRenderW(QStringLiteral("Instytucja: ") + info.Lookup.Owner) + "</p>");
        FOutput->append("<p>" + StrForRenderW(QStringLiteral("Jednostka: ") + info.Lookup.Unit) + "</p>");
    } else if (info.Valid) {
        FOutput->append("<p>" + StrForRenderW(QStringLiteral("Instytucja: ???")) + "</p>");
        FOutput->append("<p>" + StrForRenderW(QStringLiteral("Jednostka: ???")) + "</p>");
    }
    FOutput->append("<p class=\"subtext\">" + StrForRenderW(NrbNote()) + "</p>");
    GenerateProgramInfo();
}
