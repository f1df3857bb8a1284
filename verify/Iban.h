#pragma once
// The built-in table of the countries that use IBANs and the IBAN check:
// a known country code, the country's exact length and the remainder 1 of
// the rearranged number divided by 97.
#include "frame/CommonContainer.h"
#include "platform/SysUtils.h"

#include <cstdint>
#include <vector>

namespace Iban {

// One row of the table.
class TIbanCountry {
public:
    explicit TIbanCountry(int32_t AId);
    virtual ~TIbanCountry();
    // Stores the eight fields of a row (code, Polish, English and Dutch
    // names, length, pattern, SEPA flag, no-pattern flag), each trimmed;
    // fewer than eight fields change nothing, further ones are ignored.
    virtual void ParseRow(const std::vector<UnicodeString>& Fields);

    // The row's line number in the resource, counted from 1.
    int32_t Id;
    UnicodeString Code;
    UnicodeString PolishName;
    UnicodeString EnglishName;
    UnicodeString DutchName;
    // Characters of a complete IBAN, country code and check digits included.
    int32_t Length = 0;
    UnicodeString Pattern;
    bool Sepa = false;
    bool NoPattern = false;
};

// One check: `Iban` goes in as typed and comes out cleaned; `Country` is
// the row of the number's first two characters (not owned), null when none.
struct TIbanInfo {
    UnicodeString Iban;
    bool Valid = false;
    TIbanCountry* Country = nullptr;
};

class TIbanTable {
public:
    TIbanTable();
    TIbanTable(const TIbanTable&) = delete;
    TIbanTable& operator=(const TIbanTable&) = delete;

    virtual int32_t Count();
    // The row at the index, counted from 0; null for an index outside the table.
    virtual TIbanCountry* Get(int32_t Index);
    // "10" for A or a up to "35" for Z or z (ASCII letters only); "0" otherwise.
    virtual UnicodeString CharToNumber(char16_t C);
    virtual ~TIbanTable();
    // Replaces the rows with those of the program's text resource; a line
    // with fewer than eight comma-separated fields is skipped and keeps its
    // line number.
    virtual void LoadFromResource(const AnsiString& Name);
    virtual TIbanCountry* FindById(int32_t Id);
    // The first row whose code equals the text, letter case ignored.
    virtual TIbanCountry* FindByCode(const UnicodeString& Code);
    // Only the ASCII letters and digits of the text, in order, case kept.
    virtual UnicodeString Clean(const UnicodeString& Text);
    // The cleaned text in groups of four separated by blanks.
    virtual UnicodeString Format(const UnicodeString& Text);
    virtual bool IsValid(const UnicodeString& Text);
    // The check, filling the record; raises nothing for any text.
    virtual void Validate(TIbanInfo& Info);

private:
    CommonContainer<TIbanCountry>* FCountries;
};

// The process's one table, created and loaded from "IBANTABLE" on the first call.
TIbanTable* GetIbanTable();

} // namespace Iban
