#include "verify/intlverify/CalcDocPreprocessor.h"

#include "verify/Iban.h"

namespace {
// The note under the window's result (its Label6), word for word.
const char16_t* const IbanVerificationNote
    = u"*) Weryfikowana jest matematyczna poprawność numeru rachunku bankowego w formacie IBAN. Nie są sprawdzane "
      u"ewentualne liczby kontrolne stosowane równolegle na poziomie krajowym. Matematyczna poprawność numeru nie "
      u"przesądza w żaden sposób czy i na jakich zasadach jest on aktualnie przydzielony jakiemukolwiek podmiotowi "
      u"(osobie).";
} // namespace

TIbanScript::TIbanScript() = default;

TIbanScript::~TIbanScript() = default;

void TIbanScript::GenerateBody()
{
    const Iban::TIbanInfo& info = *FIbanInfo;
    const Iban::TIbanCountry* country = info.Country;
    // A valid number is printed in groups of four; an invalid one as it was
    // cleaned, so that what was checked is what the reader sees.
    const UnicodeString number = info.Valid ? Iban::GetIbanTable()->Format(info.Iban) : info.Iban;
    const UnicodeString yes = QStringLiteral("TAK");
    const UnicodeString no = QStringLiteral("NIE");

    FOutput->append("<p class=\"h1\">" + StrForRenderW(FTitle) + "</p>");
    FOutput->append("<p fontbold=\"on\">" + StrForRenderW(QStringLiteral("IBAN: ") + number) + "</p>");
    FOutput->append("<p fontbold=\"on\">" + StrForRenderW(QStringLiteral("Prawidłowy*: ") + (info.Valid ? yes : no))
                    + "</p>");
    FOutput->append("<p>" + StrForRenderW(QStringLiteral("Kraj: ") + (country ? country->PolishName : UnicodeString()))
                    + "</p>");
    FOutput->append("<p>"
                    + StrForRenderW(QStringLiteral("Wymagana długość: ")
                                    + (country ? QString::number(country->Length) : UnicodeString()))
                    + "</p>");
    FOutput->append("<p>"
                    + StrForRenderW(QStringLiteral("SEPA: ") + (country ? (country->Sepa ? yes : no) : UnicodeString()))
                    + "</p>");
    FOutput->append("<p class=\"subtext\">" + StrForRenderW(QString::fromUtf16(IbanVerificationNote)) + "</p>");
    GenerateProgramInfo();
}
