#include "units/Unitsconverter.h"

#include "frame/Languages.h"
#include "frame/RtlUtils.h"
#include "frame/ZidAppCommonsJansson.h"
#include "frame/ZidAppCommonsStrUtils.h"
#include "platform/RegularFile.h"

#include <QFile>
#include <QLocale>
#include <QSet>
#include <QStringList>

#include <memory>

namespace Unitsconverter {

namespace {

UnicodeString LocaleLower(const UnicodeString& text) { return QLocale().toLower(text); }

// Owns a parsed JSON value for the length of a load.
struct TJsonRef {
    json_t* Value;
    ~TJsonRef() { json_decref(Value); }
};

} // namespace

// ---------------------------------------------------------------- names and symbols

void TUnitName::LoadFromJson(json_t* AObject)
{
    FLang = StringToLanguageCode(JsonGetString(AObject, "lang").toUtf8());
    FValue = JsonGetString(AObject, "value");
}

void TUnitNamesList::LoadFromJson(json_t* AArray)
{
    Clear();
    const std::size_t size = json_array_size(AArray);
    for (std::size_t i = 0; i < size; ++i) {
        auto name = std::make_unique<TUnitName>();
        name->LoadFromJson(json_array_get(AArray, i));
        Add(name.release());
    }
}

UnicodeString TUnitNamesList::NameForLanguage(int ALang) const
{
    for (const TUnitName* name : FItems)
        if (name && name->FLang == ALang)
            return name->FValue;
    return UnicodeString();
}

void TUnitSymbolsList::LoadFromJson(json_t* AArray)
{
    Clear();
    const std::size_t size = json_array_size(AArray);
    for (std::size_t i = 0; i < size; ++i) {
        auto symbol = std::make_unique<TUnitSymbol>(JsonGetArrayString(AArray, int(i)));
        Add(symbol.release());
    }
}

// ---------------------------------------------------------------- units

TUnit::TUnit() : FNames(new TUnitNamesList), FSymbols(new TUnitSymbolsList) {}

TUnit::TUnit(const TUnit& AOther)
    : FNames(new TUnitNamesList), FSymbols(new TUnitSymbolsList), FSysId(AOther.FSysId),
      FBaseUnits(AOther.FBaseUnits), FIsBase(AOther.FIsBase)
{
    *FNames = *AOther.FNames;
    *FSymbols = *AOther.FSymbols;
}

TUnit::~TUnit()
{
    delete FSymbols;
    delete FNames;
}

void TUnit::LoadFromJson(json_t* AObject)
{
    FNames->LoadFromJson(json_object_get(AObject, "names"));
    FSymbols->LoadFromJson(json_object_get(AObject, "symbols"));
    FSysId = JsonGetString(AObject, "sysId");
    FBaseUnits = JsonGetNumber(AObject, "baseUnits");
    FIsBase = JsonGetBool(AObject, "isBase");
}

UnicodeString TUnit::GetDisplayName() const
{
    UnicodeString name = FNames->NameForLanguage(LANG_PL);
    if (name.isEmpty())
        name = FNames->NameForLanguage(LANG_EN);
    if (name.isEmpty() && FNames->GetCount() > 0)
        name = FNames->GetItem(0)->FValue;
    if (FSymbols->GetCount() > 0 && !FSymbols->GetItem(0)->FSymbol.isEmpty())
        return name + QStringLiteral(" (") + FSymbols->GetItem(0)->FSymbol + u')';
    return name;
}

void TUnitsList::LoadFromJson(json_t* AArray)
{
    Clear();
    // The identifiers so far, lower-cased: a table of any length is checked
    // in one pass.
    QSet<UnicodeString> seen;
    const std::size_t size = json_array_size(AArray);
    for (std::size_t i = 0; i < size; ++i) {
        auto unit = std::make_unique<TUnit>();
        unit->LoadFromJson(json_array_get(AArray, i));
        const QString item = QStringLiteral("Units conversion table item no ") + QString::number(i);
        if (unit->FSysId.isEmpty())
            throw EUnitsConverterRes(item + QStringLiteral(" lacks sysId."));
        if (unit->FNames->GetCount() == 0)
            throw EUnitsConverterRes(item + QStringLiteral(" lacks name."));
        const UnicodeString lowered = LocaleLower(unit->FSysId);
        if (seen.contains(lowered))
            throw EUnitsConverterRes(item + QStringLiteral(" sysId not unique."));
        seen.insert(lowered);
        Add(unit.release());
    }
}

TUnit* TUnitsList::FindBySysId(const UnicodeString& ASysId) const
{
    const UnicodeString wanted = LocaleLower(ASysId);
    for (TUnit* unit : FItems)
        if (unit && LocaleLower(unit->FSysId) == wanted)
            return unit;
    return nullptr;
}

// ---------------------------------------------------------------- the converter

TUnitsConverter::TUnitsConverter() : FUnits(new TUnitsList) {}

TUnitsConverter::~TUnitsConverter() { delete FUnits; }

bool TUnitsConverter::Convert(TUnitsConversionData& AData)
{
    const long double product = AData.SrcValue * AData.SrcUnit->FBaseUnits;
    AData.DstValue = product / AData.DstUnit->FBaseUnits;
    return true;
}

void TUnitsConverter::LoadFromJson(json_t* ARoot)
{
    json_t* units = json_object_get(ARoot, "units");
    if (!units)
        throw EUnitsConverterRes(QStringLiteral("Units converter JSON resource does not contain expected data."));
    FUnits->LoadFromJson(units);
}

void TUnitsConverter::LoadFromFile(const UnicodeString& AFileName)
{
    QFile file;
    if (!OpenRegularFile(file, AFileName))
        throw EUnitsConverterRes(QStringLiteral("Cannot open file \"") + AFileName + QStringLiteral("\"."));
    QByteArray bytes = file.readAll();
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    QStringList lines;
    StringListSetText(lines, QString::fromUtf8(bytes));
    LoadFromText(lines.join(u'\n').toUtf8());
}

void TUnitsConverter::LoadFromResource(const AnsiString& AResourceName)
{
    QStringList lines;
    LoadResourceStrings(lines, AResourceName);
    LoadFromText(lines.join(u'\n').toUtf8());
}

void TUnitsConverter::LoadFromText(const AnsiString& AText)
{
    json_error_t error;
    const TJsonRef root{json_loads(AText.constData(), 0, &error)};
    if (!root.Value)
        throw EUnitsConverterRes(QStringLiteral("Units converter table is not a valid JSON resource."));
    LoadFromJson(root.Value);
}

// ---------------------------------------------------------------- the four tables

TMassUnitsConverter::TMassUnitsConverter() { LoadFromResource("IDR_MASS_UNITS"); }
TMassUnitsConverter::~TMassUnitsConverter() = default;

TDistanceUnitsConverter::TDistanceUnitsConverter() { LoadFromResource("IDR_DISTANCE_UNITS"); }
TDistanceUnitsConverter::~TDistanceUnitsConverter() = default;

TAreaUnitsConverter::TAreaUnitsConverter() { LoadFromResource("IDR_AREA_UNITS"); }
TAreaUnitsConverter::~TAreaUnitsConverter() = default;

TVolumeUnitsConverter::TVolumeUnitsConverter() { LoadFromResource("IDR_VOLUME_UNITS"); }
TVolumeUnitsConverter::~TVolumeUnitsConverter() = default;

} // namespace Unitsconverter
