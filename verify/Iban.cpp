#include "verify/Iban.h"

#include "frame/Charmap.h"
#include "frame/RtlUtils.h"
#include "frame/ZidAppCommonsNumUtils.h"
#include "frame/ZidAppCommonsStrUtils.h"
#include "verify/Hugeint.h"

#include <QStringList>

#include <memory>

namespace Iban {

namespace {
constexpr size_t FieldCount = 8;

// The resource's lines come in decoded from the system's 8-bit code page
// (UTF-8 here); a text field goes back to those bytes and is read as UTF-8
// through charmap, which gives the resource's text with its Polish letters.
UnicodeString DecodeField(const UnicodeString& Field) { return UTF8ToUnicode_2(Trim(Field).toUtf8()); }

// The length column: the integer of the field's digits, 0 when there is
// none or when they do not make a 64-bit number.
int32_t LengthField(const UnicodeString& Field)
{
    try {
        return DigitsToInt(Trim(Field));
    } catch (const EConvertError&) {
        return 0;
    }
}
} // namespace

// ------------------------------------------------------------ TIbanCountry

TIbanCountry::TIbanCountry(int32_t AId) : Id(AId) {}

TIbanCountry::~TIbanCountry() = default;

void TIbanCountry::ParseRow(const std::vector<UnicodeString>& Fields)
{
    if (Fields.size() < FieldCount)
        return;
    Code = DecodeField(Fields[0]);
    PolishName = DecodeField(Fields[1]);
    EnglishName = DecodeField(Fields[2]);
    DutchName = DecodeField(Fields[3]);
    Length = LengthField(Fields[4]);
    Pattern = DecodeField(Fields[5]);
    Sepa = Trim(Fields[6]) == u"1";
    NoPattern = Trim(Fields[7]) == u"1";
}

// ------------------------------------------------------------ TIbanTable

TIbanTable::TIbanTable() : FCountries(new CommonContainer<TIbanCountry>())
{
    FCountries->SetOwnsItems(true);
}

TIbanTable::~TIbanTable() { delete FCountries; }

int32_t TIbanTable::Count() { return FCountries->Count(); }

TIbanCountry* TIbanTable::Get(int32_t Index)
{
    if (Index < 0 || Index >= Count())
        return nullptr;
    return CommonIterator<TIbanCountry>(FCountries, Index).Current();
}

UnicodeString TIbanTable::CharToNumber(char16_t C)
{
    if (C >= u'A' && C <= u'Z')
        return QString::number(10 + (C - u'A'));
    if (C >= u'a' && C <= u'z')
        return QString::number(10 + (C - u'a'));
    return QStringLiteral("0");
}

void TIbanTable::LoadFromResource(const AnsiString& Name)
{
    FCountries->Clear();
    QStringList lines;
    LoadResourceStrings(lines, Name);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        std::vector<UnicodeString> fields;
        if (SplitString(u',', lines.at(i), fields) < FieldCount)
            continue;
        auto country = std::make_unique<TIbanCountry>(int32_t(i + 1));
        country->ParseRow(fields);
        FCountries->Add(country.get());
        country.release();
    }
}

TIbanCountry* TIbanTable::FindById(int32_t Id)
{
    for (int32_t i = 0; i < Count(); ++i) {
        TIbanCountry* country = Get(i);
        if (country && country->Id == Id)
            return country;
    }
    return nullptr;
}

TIbanCountry* TIbanTable::FindByCode(const UnicodeString& Code)
{
    const UnicodeString wanted = AnsiUpperCase(Code);
    for (int32_t i = 0; i < Count(); ++i) {
        TIbanCountry* country = Get(i);
        if (country && AnsiUpperCase(country->Code) == wanted)
            return country;
    }
    return nullptr;
}

UnicodeString TIbanTable::Clean(const UnicodeString& Text)
{
    // Each character is tested on its own. The test is case-insensitive,
    // and Unicode case folding lets a few letters outside ASCII (the Kelvin
    // sign, the long s) match [A-Za-z]; those are dropped as well.
    UnicodeString result;
    for (QChar c : Text)
        if (c.unicode() < 0x80 && RegexMatch(QStringLiteral("[A-Za-z0-9]"), UnicodeString(c)))
            result += c;
    return result;
}

UnicodeString TIbanTable::Format(const UnicodeString& Text)
{
    QStringList chunks;
    SplitIntoChunks(Clean(Text), chunks, 4);
    return JoinStrings(chunks, u' ');
}

bool TIbanTable::IsValid(const UnicodeString& Text)
{
    TIbanInfo info;
    info.Iban = Text;
    Validate(info);
    return info.Valid;
}

void TIbanTable::Validate(TIbanInfo& Info)
{
    Info.Valid = false;
    Info.Iban = Clean(Info.Iban);
    Info.Country = FindByCode(Info.Iban.left(2));
    if (!Info.Country || Info.Iban.size() != Info.Country->Length)
        return;
    const UnicodeString rearranged = Info.Iban.mid(4) + Info.Iban.left(4);
    UnicodeString digits;
    for (QChar c : rearranged) {
        if (RegexMatch(QStringLiteral("[0-9]"), UnicodeString(c)))
            digits += c;
        else
            digits += CharToNumber(c.unicode());
    }
    Info.Valid = THugeInt(digits).Modulo(THugeInt(int64_t(97))).Equals(THugeInt(int64_t(1)));
}

// ------------------------------------------------------------ the process's table

namespace {
// Created on first use and kept until the process ends.
TIbanTable* IbanTable = nullptr;
} // namespace

TIbanTable* GetIbanTable()
{
    if (!IbanTable) {
        IbanTable = new TIbanTable();
        IbanTable->LoadFromResource("IBANTABLE");
    }
    return IbanTable;
}

} // namespace Iban
