#include "frame/Charmap.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

TCharmap_UTF8ToUnicode Charmap_UTF8ToUnicode = nullptr;
TCharmap_UnicodeToUTF8 Charmap_UnicodeToUTF8 = nullptr;
TCharmap_CharsetToCode Charmap_CharsetToCode = nullptr;
TCharmap_CodeToCharset Charmap_CodeToCharset = nullptr;
TCharmap_FindCharset Charmap_FindCharset = nullptr;
TCharmap_AsciiToUnicode Charmap_AsciiToUnicode = nullptr;
TCharmap_UnicodeToAscii Charmap_UnicodeToAscii = nullptr;
TCharmap_ConvertToUnicode Charmap_ConvertToUnicode = nullptr;
TCharmap_ConvertFromUnicode Charmap_ConvertFromUnicode = nullptr;
TCharmap_CSVEncodeValues Charmap_CSVEncodeValues = nullptr;
TCharmap_CSVDecodeValues Charmap_CSVDecodeValues = nullptr;
TCharmap_FilterEntitiesOut Charmap_FilterEntitiesOut = nullptr;
TCharmap_FilterEntitiesIn Charmap_FilterEntitiesIn = nullptr;
TCharmap_EncodeHttpPost Charmap_EncodeHttpPost = nullptr;
TCharmap_Base64Encode Charmap_Base64Encode = nullptr;
TCharmap_Base64Decode Charmap_Base64Decode = nullptr;
TCharmap_GetBase64EncodeOutputSize Charmap_GetBase64EncodeOutputSize = nullptr;
TCharmap_FreeMemory Charmap_FreeMemory = nullptr;

HMODULE CharmapLibrary = nullptr;

namespace {

const QString InitError = QStringLiteral("Cannot initialize libcharmap.so");

void ClearEntries()
{
    Charmap_UTF8ToUnicode = nullptr;
    Charmap_UnicodeToUTF8 = nullptr;
    Charmap_CharsetToCode = nullptr;
    Charmap_CodeToCharset = nullptr;
    Charmap_FindCharset = nullptr;
    Charmap_AsciiToUnicode = nullptr;
    Charmap_UnicodeToAscii = nullptr;
    Charmap_ConvertToUnicode = nullptr;
    Charmap_ConvertFromUnicode = nullptr;
    Charmap_CSVEncodeValues = nullptr;
    Charmap_CSVDecodeValues = nullptr;
    Charmap_FilterEntitiesOut = nullptr;
    Charmap_FilterEntitiesIn = nullptr;
    Charmap_EncodeHttpPost = nullptr;
    Charmap_Base64Encode = nullptr;
    Charmap_Base64Decode = nullptr;
    Charmap_GetBase64EncodeOutputSize = nullptr;
    Charmap_FreeMemory = nullptr;
}

bool AllResolved()
{
    return Charmap_UTF8ToUnicode && Charmap_UnicodeToUTF8 && Charmap_CharsetToCode && Charmap_CodeToCharset
        && Charmap_FindCharset && Charmap_AsciiToUnicode && Charmap_UnicodeToAscii && Charmap_ConvertToUnicode
        && Charmap_ConvertFromUnicode && Charmap_CSVEncodeValues && Charmap_CSVDecodeValues
        && Charmap_FilterEntitiesOut && Charmap_FilterEntitiesIn && Charmap_EncodeHttpPost && Charmap_Base64Encode
        && Charmap_Base64Decode && Charmap_GetBase64EncodeOutputSize && Charmap_FreeMemory;
}

// A buffer's size as the entries take it; a larger buffer is only used in part.
DWORD Capacity(std::size_t size) { return DWORD(std::min<std::size_t>(size, 0xFFFFFFFFu)); }

const char16_t* Utf16(const UnicodeString& s) { return reinterpret_cast<const char16_t*>(s.utf16()); }

// A 16-bit text up to its first NUL (none when the library gave no text).
UnicodeString FromBuffer(const char16_t* p) { return p ? QString::fromUtf16(p) : UnicodeString(); }
AnsiString FromBuffer(const char* p) { return p ? AnsiString(p) : AnsiString(); }

} // namespace

void InitCharmap(const AnsiString& Path)
{
    if (CharmapLibrary)
        FreeCharmap();
    CharmapLibrary = LoadLibraryA(Path.constData());
    if (!CharmapLibrary)
        throw Exception(InitError);
    ResolveEntry(CharmapLibrary, Charmap_UTF8ToUnicode, "Charmap_UTF8ToUnicode");
    ResolveEntry(CharmapLibrary, Charmap_UnicodeToUTF8, "Charmap_UnicodeToUTF8");
    ResolveEntry(CharmapLibrary, Charmap_CharsetToCode, "Charmap_CharsetToCode");
    ResolveEntry(CharmapLibrary, Charmap_CodeToCharset, "Charmap_CodeToCharset");
    ResolveEntry(CharmapLibrary, Charmap_FindCharset, "Charmap_FindCharset");
    ResolveEntry(CharmapLibrary, Charmap_AsciiToUnicode, "Charmap_AsciiToUnicode");
    ResolveEntry(CharmapLibrary, Charmap_UnicodeToAscii, "Charmap_UnicodeToAscii");
    ResolveEntry(CharmapLibrary, Charmap_ConvertToUnicode, "Charmap_ConvertToUnicode");
    ResolveEntry(CharmapLibrary, Charmap_ConvertFromUnicode, "Charmap_ConvertFromUnicode");
    ResolveEntry(CharmapLibrary, Charmap_CSVEncodeValues, "Charmap_CSVEncodeValues");
    ResolveEntry(CharmapLibrary, Charmap_CSVDecodeValues, "Charmap_CSVDecodeValues");
    ResolveEntry(CharmapLibrary, Charmap_FilterEntitiesOut, "Charmap_FilterEntitiesOut");
    ResolveEntry(CharmapLibrary, Charmap_FilterEntitiesIn, "Charmap_FilterEntitiesIn");
    ResolveEntry(CharmapLibrary, Charmap_EncodeHttpPost, "Charmap_EncodeHttpPost");
    ResolveEntry(CharmapLibrary, Charmap_Base64Encode, "Charmap_Base64Encode");
    ResolveEntry(CharmapLibrary, Charmap_Base64Decode, "Charmap_Base64Decode");
    ResolveEntry(CharmapLibrary, Charmap_GetBase64EncodeOutputSize, "Charmap_GetBase64EncodeOutputSize");
    ResolveEntry(CharmapLibrary, Charmap_FreeMemory, "Charmap_FreeMemory");
    if (!AllResolved()) {
        FreeCharmap();
        throw Exception(InitError);
    }
}

void FreeCharmap()
{
    if (CharmapLibrary)
        FreeLibrary(CharmapLibrary);
    CharmapLibrary = nullptr;
    ClearEntries();
}

// ------------------------------------------------------------ UTF-8

void UTF8ToUnicode(const AnsiString& Input, UnicodeString& Output)
{
    Output.clear();
    if (Input.isEmpty())
        return;
    // Every byte gives at most one 16-bit character.
    std::vector<char16_t> buffer(std::size_t(Input.size()) + 1, 0);
    char16_t* p = buffer.data();
    Charmap_UTF8ToUnicode(Input.constData(), p, Capacity(buffer.size()));
    buffer.back() = 0;
    Output = QString::fromUtf16(buffer.data());
}

UnicodeString UTF8ToUnicode_2(const AnsiString& Input)
{
    UnicodeString result;
    UTF8ToUnicode(Input, result);
    return result;
}

void UnicodeToUTF8(const UnicodeString& Input, AnsiString& Output)
{
    Output.clear();
    if (Input.isEmpty())
        return;
    std::vector<char> buffer(std::size_t(Input.size()) * 6 + 1, 0);
    char* p = buffer.data();
    Charmap_UnicodeToUTF8(Utf16(Input), p, Capacity(buffer.size()));
    buffer.back() = 0;
    Output = AnsiString(buffer.data());
}

AnsiString UnicodeToUTF8_2(const UnicodeString& Input)
{
    AnsiString result;
    UnicodeToUTF8(Input, result);
    return result;
}

// ------------------------------------------------------------ charsets

BYTE CharsetToCode(const AnsiString& Charset)
{
    BYTE code = 0;
    Charmap_CharsetToCode(Charset.constData(), code);
    return code;
}

AnsiString CodeToCharset(BYTE Code)
{
    char buffer[256] = {};
    Charmap_CodeToCharset(Code, buffer, 0);
    buffer[sizeof buffer - 1] = 0;
    // Trimmed of blanks and control characters at both ends.
    const char* first = buffer;
    while (*first && static_cast<unsigned char>(*first) <= ' ')
        ++first;
    const char* last = first + std::strlen(first);
    while (last > first && static_cast<unsigned char>(last[-1]) <= ' ')
        --last;
    return AnsiString(first, last - first);
}

BYTE FindCharset(const AnsiString& Text)
{
    BYTE code = 0;
    Charmap_FindCharset(Text.constData(), code);
    return code;
}

// ------------------------------------------------------------ code pages

void AsciiToUnicode(const AnsiString& Input, UnicodeString& Output, BYTE Encoding)
{
    Output.clear();
    if (Input.isEmpty())
        return;
    char16_t* p = nullptr;
    Charmap_AsciiToUnicode(Input.constData(), p, 0, Encoding);
    Output = FromBuffer(p);
}

UnicodeString AsciiToUnicode_2(const AnsiString& Input, BYTE Encoding)
{
    UnicodeString result;
    AsciiToUnicode(Input, result, Encoding);
    return result;
}

bool UnicodeToAscii(const UnicodeString& Input, AnsiString& Output, BYTE Encoding)
{
    Output.clear();
    if (Input.isEmpty())
        return false;
    char* p = nullptr;
    const bool result = Charmap_UnicodeToAscii(Utf16(Input), p, 0, Encoding);
    Output = FromBuffer(p);
    return result;
}

AnsiString UnicodeToAscii_2(const UnicodeString& Input, BYTE Encoding)
{
    AnsiString result;
    UnicodeToAscii(Input, result, Encoding);
    return result;
}

void ConvertToUnicode(const AnsiString& Input, UnicodeString& Output, BYTE Encoding)
{
    Output.clear();
    if (Input.isEmpty())
        return;
    char16_t* p = nullptr;
    Charmap_ConvertToUnicode(Input.constData(), p, 0, Encoding);
    Output = FromBuffer(p);
}

UnicodeString ConvertToUnicode_2(const AnsiString& Input, BYTE Encoding)
{
    UnicodeString result;
    ConvertToUnicode(Input, result, Encoding);
    return result;
}

bool ConvertFromUnicode(const UnicodeString& Input, AnsiString& Output, BYTE Encoding)
{
    Output.clear();
    if (Input.isEmpty())
        return false;
    char* p = nullptr;
    const bool result = Charmap_ConvertFromUnicode(Utf16(Input), p, 0, Encoding);
    Output = FromBuffer(p);
    return result;
}

AnsiString ConvertFromUnicode_2(const UnicodeString& Input, BYTE Encoding)
{
    AnsiString result;
    ConvertFromUnicode(Input, result, Encoding);
    return result;
}

// ------------------------------------------------------------ entities

void FilterEntitiesOut(const UnicodeString& Input, UnicodeString& Output)
{
    Output.clear();
    if (Input.isEmpty())
        return;
    std::vector<char16_t> buffer(std::size_t(Input.size()) + 1, 0);
    char16_t* p = buffer.data();
    Charmap_FilterEntitiesOut(Utf16(Input), p, Capacity(buffer.size()));
    buffer.back() = 0;
    Output = QString::fromUtf16(buffer.data());
}

UnicodeString FilterEntitiesOut_2(const UnicodeString& Input)
{
    UnicodeString result;
    FilterEntitiesOut(Input, result);
    return result;
}

void FilterEntitiesIn(const UnicodeString& Input, UnicodeString& Output, BYTE EntTypes)
{
    Output.clear();
    if (Input.isEmpty())
        return;
    std::vector<char16_t> buffer(std::size_t(Input.size()) * 8 + 1, 0);
    char16_t* p = buffer.data();
    Charmap_FilterEntitiesIn(Utf16(Input), p, Capacity(buffer.size()), EntTypes);
    buffer.back() = 0;
    Output = QString::fromUtf16(buffer.data());
}

UnicodeString FilterEntitiesIn_2(const UnicodeString& Input, BYTE EntTypes)
{
    UnicodeString result;
    FilterEntitiesIn(Input, result, EntTypes);
    return result;
}

// ------------------------------------------------------------ CSV

void CSVEncodeValues(const QStringList& List, AnsiString& Result, char16_t Separator)
{
    if (List.isEmpty())
        return;
    // 8-bit texts in the system's code page, UTF-8 on this platform.
    std::vector<AnsiString> lines;
    lines.reserve(std::size_t(List.size()));
    for (const QString& line : List)
        lines.push_back(line.toUtf8());
    std::vector<const char*> values;
    values.reserve(lines.size());
    for (const AnsiString& line : lines)
        values.push_back(line.constData());
    char* p = nullptr;
    Charmap_CSVEncodeValues(values.front(), DWORD(values.size()), p, 0, Separator);
    Result = FromBuffer(p);
}

void CSVDecodeValues(const QStringList& List, int& Position, QStringList& Result, char16_t Separator)
{
    if (List.isEmpty())
        return;
    std::vector<const char16_t*> lines;
    lines.reserve(std::size_t(List.size()));
    for (const QString& line : List)
        lines.push_back(Utf16(line));
    char16_t** items = nullptr;
    DWORD count = 0;
    Charmap_CSVDecodeValues(lines.front(), DWORD(lines.size()), Position, items, count, Separator);
    Result.clear();
    for (DWORD i = 0; items && i < count; ++i) {
        Result.append(FromBuffer(items[i]));
        Charmap_FreeMemory(items[i]);
    }
}

// ------------------------------------------------------------ form data

void EncodeHttpPost(const AnsiString& Input, AnsiString& Output)
{
    char* p = nullptr;
    Charmap_EncodeHttpPost(Input.constData(), p, 0);
    Output = FromBuffer(p);
}

AnsiString EncodeHttpPost_2(const AnsiString& Input)
{
    AnsiString result;
    EncodeHttpPost(Input, result);
    return result;
}

// ------------------------------------------------------------ Base64

AnsiString Charmap_Base64Encode_2(const AnsiString& Input)
{
    AnsiString result;
    if (Input.isEmpty())
        return result;
    const int n = Charmap_GetBase64EncodeOutputSize(DWORD(Input.size()));
    if (n <= 0)
        return result;
    std::vector<char> buffer(std::size_t(n), 0);
    Charmap_Base64Encode(Input.constData(), DWORD(Input.size()), buffer.data(), DWORD(n));
    buffer.back() = 0;
    result = AnsiString(buffer.data());
    return result;
}

AnsiString Charmap_Base64Decode_2(const AnsiString& Input)
{
    AnsiString result;
    if (Input.isEmpty())
        return result;
    std::vector<char> buffer(std::size_t(Input.size()), 0);
    const int n = Charmap_Base64Decode(Input.constData(), buffer.data(), Capacity(buffer.size()));
    if (n > 0) {
        const AnsiString bytes(buffer.data(), qMin<qsizetype>(n, qsizetype(buffer.size())));
        const qsizetype nul = bytes.indexOf('\0');
        result = nul < 0 ? bytes : bytes.left(nul);
    }
    return result;
}
