#pragma once
// The units of one physical quantity, loaded from a JSON table that the
// program carries as a resource, and the conversion of a value between two
// of them through their sizes in the table's base unit.
//
// Table format (UTF-8; members not named here are ignored):
//   { "units": [ { "sysId": "kg",                     required, not empty,
//                                                     unique in any letter case
//                  "names": [ { "lang": "pl", "value": "kilogram" }, ... ],
//                                                     required, at least one
//                  "symbols": [ "kg", ... ],          optional
//                  "baseUnits": 1000.0,               a JSON real; an integer
//                                                     or another type reads 0
//                  "isBase": true },                  only true counts
//                ... ] }
// A string member of another JSON type reads as an empty text.
#include "frame/CommonContainer.h"
#include "platform/SysUtils.h"

#include <jansson.h>

// Every error of a unit table; the message is English.
class EUnitsConverterRes : public Exception {
public:
    using Exception::Exception;
};

namespace Unitsconverter {

// One name of a unit in one language.
class TUnitName {
public:
    TUnitName() = default;
    virtual ~TUnitName() = default;

    // "lang" through StringToLanguageCode (-1 when absent), "value".
    virtual void LoadFromJson(json_t* AObject);

    int FLang = 1;
    UnicodeString FValue;
};

class TUnitSymbol {
public:
    explicit TUnitSymbol(const UnicodeString& ASymbol) : FSymbol(ASymbol) {}
    virtual ~TUnitSymbol() = default;

    UnicodeString FSymbol;
};

class TUnitNamesList : public CopyableCommonContainer<TUnitName> {
public:
    virtual int GetCount() const { return Count(); }
    virtual TUnitName* GetItem(int AIndex) const { return FItems.at(std::size_t(AIndex)); }
    // Replaces the contents with the name objects of the array.
    virtual void LoadFromJson(json_t* AArray);
    // The value of the first name in that language; empty when there is none.
    virtual UnicodeString NameForLanguage(int ALang) const;
};

class TUnitSymbolsList : public CopyableCommonContainer<TUnitSymbol> {
public:
    virtual int GetCount() const { return Count(); }
    virtual TUnitSymbol* GetItem(int AIndex) const { return FItems.at(std::size_t(AIndex)); }
    // Replaces the contents with the array's texts; an item that is not a
    // string gives an empty symbol.
    virtual void LoadFromJson(json_t* AArray);
};

class TUnit {
public:
    TUnit();
    // A copy with copies of the names and symbols.
    TUnit(const TUnit& AOther);
    TUnit& operator=(const TUnit&) = delete;
    virtual ~TUnit();

    // Reads the unit object's members; checks nothing.
    virtual void LoadFromJson(json_t* AObject);
    // The Polish name, else the English one, else the first; followed by
    // " (" + the first symbol + ")" when that symbol is not empty.
    virtual UnicodeString GetDisplayName() const;

    TUnitNamesList* FNames;
    TUnitSymbolsList* FSymbols;
    UnicodeString FSysId;
    // The size of one unit in the table's base unit.
    long double FBaseUnits = 0;
    bool FIsBase = false;
};

class TUnitsList : public CopyableCommonContainer<TUnit> {
public:
    virtual int GetCount() const { return Count(); }
    virtual TUnit* GetItem(int AIndex) const { return FItems.at(std::size_t(AIndex)); }
    // Replaces the contents with the array's units, checking each; raises
    // EUnitsConverterRes at the first unit at fault, keeping those before it.
    virtual void LoadFromJson(json_t* AArray);
    // The first unit whose identifier equals the text, both lower-cased by
    // the locale's rules; the text is not trimmed. Null when none matches.
    virtual TUnit* FindBySysId(const UnicodeString& ASysId) const;
};

// One conversion: the two units and the value, and the result of Convert.
struct TUnitsConversionData {
    TUnit* SrcUnit = nullptr;
    TUnit* DstUnit = nullptr;
    long double SrcValue = 0;
    long double DstValue = 0;
};

class TUnitsConverter {
public:
    TUnitsConverter();
    TUnitsConverter(const TUnitsConverter&) = delete;
    TUnitsConverter& operator=(const TUnitsConverter&) = delete;
    virtual ~TUnitsConverter();

    // DstValue := SrcValue × the source's size ÷ the target's size, in
    // extended precision; always true.
    virtual bool Convert(TUnitsConversionData& AData);
    // The loads replace the units or raise EUnitsConverterRes.
    virtual void LoadFromJson(json_t* ARoot);
    // The file's text, read as UTF-8.
    virtual void LoadFromFile(const UnicodeString& AFileName);
    // The program's raw-data resource of that name.
    virtual void LoadFromResource(const AnsiString& AResourceName);
    // The table as UTF-8 JSON text.
    virtual void LoadFromText(const AnsiString& AText);

    TUnitsList* FUnits;
};

class TMassUnitsConverter : public TUnitsConverter {
public:
    TMassUnitsConverter();
    ~TMassUnitsConverter() override;
};

class TDistanceUnitsConverter : public TUnitsConverter {
public:
    TDistanceUnitsConverter();
    ~TDistanceUnitsConverter() override;
};

class TAreaUnitsConverter : public TUnitsConverter {
public:
    TAreaUnitsConverter();
    ~TAreaUnitsConverter() override;
};

class TVolumeUnitsConverter : public TUnitsConverter {
public:
    TVolumeUnitsConverter();
    ~TVolumeUnitsConverter() override;
};

} // namespace Unitsconverter
