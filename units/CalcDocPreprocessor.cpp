#include "units/CalcDocPreprocessor.h"

#include "frame/Languages.h"
#include "frame/ZidAppCommonsNumUtils.h"

using Unitsconverter::TUnit;

namespace {

// A unit's first symbol; its Polish name when it has no symbol.
UnicodeString Label(const TUnit& AUnit)
{
    if (AUnit.FSymbols->GetCount() > 0)
        return AUnit.FSymbols->GetItem(0)->FSymbol;
    return AUnit.FNames->NameForLanguage(LANG_PL);
}

} // namespace

UnicodeString UnitsValueText(long double AValue) { return QString::fromUtf8(FormatDecimal(double(AValue), -1)); }

TUnitsConversionScript::TUnitsConversionScript() = default;

TUnitsConversionScript::~TUnitsConversionScript() = default;

void TUnitsConversionScript::GenerateBody()
{
    const Unitsconverter::TUnitsConversionData& conversion = *FConversion;
    const TUnit& source = *conversion.SrcUnit;
    const TUnit& target = *conversion.DstUnit;
    FOutput->append("<p class=\"h1\">" + StrForRenderW(FTitle) + "</p>");
    FOutput->append("<p>" +
                    StrForRenderW(QStringLiteral("Wartość i jednostka źródłowa: ") + UnitsValueText(conversion.SrcValue) +
                                  QStringLiteral(" \u00d7 ") + source.GetDisplayName()) +
                    "</p>");
    FOutput->append("<p>" +
                    StrForRenderW(QStringLiteral("Wartość i jednostka docelowa: ") + UnitsValueText(conversion.DstValue) +
                                  QStringLiteral(" \u00d7 ") + target.GetDisplayName()) +
                    "</p>");
    FOutput->append("<p>" +
                    StrForRenderW(QStringLiteral("Przelicznik: 1 ") + Label(source) + QStringLiteral(" = ") +
                                  UnitsValueText(source.FBaseUnits / target.FBaseUnits) + u' ' + Label(target)) +
                    "</p>");
    GenerateProgramInfo();
}
