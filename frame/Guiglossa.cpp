#include "frame/Guiglossa.h"

#define GUIGLOSSA_DEFINE_POINTER(name) T##name name = nullptr;
GLOSSA_ENTRIES(GUIGLOSSA_DEFINE_POINTER)
#undef GUIGLOSSA_DEFINE_POINTER

HMODULE GUIGlossaLibrary = nullptr;

namespace {

// Both load failures raise the same text.
const char* const InitError = "Cannot initialize libglossa.so.";

TULXStrArgsA ArgsA;
TULXStrArgsW ArgsW;

void ClearEntries()
{
#define GUIGLOSSA_CLEAR_POINTER(name) name = nullptr;
    GLOSSA_ENTRIES(GUIGLOSSA_CLEAR_POINTER)
#undef GUIGLOSSA_CLEAR_POINTER
}

// The stored argument lists as the library takes them: nine zero-terminated
// texts, an empty one as a null pointer. Valid while the lists are unchanged.
struct TArgPointersA {
    TArgPointersA()
    {
        for (std::size_t i = 0; i < ArgsA.size(); ++i)
            P[i] = ArgsA[i].isEmpty() ? nullptr : ArgsA[i].constData();
    }
    const char* P[9];
};

struct TArgPointersW {
    TArgPointersW()
    {
        for (std::size_t i = 0; i < ArgsW.size(); ++i)
            P[i] = ArgsW[i].isEmpty() ? nullptr : reinterpret_cast<const char16_t*>(ArgsW[i].utf16());
    }
    const char16_t* P[9];
};

DWORD Count(int ACount) { return ACount < 0 ? 0 : DWORD(ACount); }

void StoreA(const TULXStrArgsA& AArgs)
{
    if (&AArgs != &ArgsA)
        ArgsA = AArgs;
}

void StoreW(const TULXStrArgsW& AArgs)
{
    if (&AArgs != &ArgsW)
        ArgsW = AArgs;
}

// Hands the entry a result of ULX_BUFFER_SIZE characters as its buffer and
// cuts what it wrote at the first zero character.
template <class Entry>
AnsiString TextA(Entry&& entry)
{
    AnsiString result(qsizetype(ULX_BUFFER_SIZE), '\0');
    entry(result.data(), ULX_BUFFER_SIZE);
    const qsizetype zero = result.indexOf('\0');
    if (zero >= 0)
        result.truncate(zero);
    return result;
}

template <class Entry>
UnicodeString TextW(Entry&& entry)
{
    UnicodeString result(qsizetype(ULX_BUFFER_SIZE), QChar(0));
    entry(reinterpret_cast<char16_t*>(result.data()), ULX_BUFFER_SIZE);
    const qsizetype zero = result.indexOf(QChar(0));
    if (zero >= 0)
        result.truncate(zero);
    return result;
}

// Blanks and control characters (code 32 and below) off both ends.
AnsiString TrimName(const AnsiString& name)
{
    qsizetype begin = 0;
    qsizetype end = name.size();
    while (begin < end && uchar(name[begin]) <= ' ')
        ++begin;
    while (end > begin && uchar(name[end - 1]) <= ' ')
        --end;
    return name.mid(begin, end - begin);
}

} // namespace

void InitGUIGlossa(const AnsiString& APath)
{
    if (GUIGlossaLibrary)
        FreeGUIGlossa();
    GUIGlossaLibrary = LoadLibraryA(APath.constData());
    if (!GUIGlossaLibrary)
        throw Exception(QString::fromLatin1(InitError));
    if (!PZ_BIND_ENTRIES(GUIGlossaLibrary, GLOSSA_ENTRIES)) {
        FreeGUIGlossa();
        throw Exception(QString::fromLatin1(InitError));
    }
}

void FreeGUIGlossa()
{
    if (GUIGlossaLibrary)
        FreeLibrary(GUIGlossaLibrary);
    GUIGlossaLibrary = nullptr;
    ClearEntries();
}

const TULXStrArgsA& ULX_StrArgsA(const AnsiString& A1, const AnsiString& A2, const AnsiString& A3,
                                 const AnsiString& A4, const AnsiString& A5, const AnsiString& A6,
                                 const AnsiString& A7, const AnsiString& A8, const AnsiString& A9)
{
    ArgsA = {A1, A2, A3, A4, A5, A6, A7, A8, A9};
    return ArgsA;
}

const TULXStrArgsW& ULX_StrArgsW(const UnicodeString& A1, const UnicodeString& A2, const UnicodeString& A3,
                                 const UnicodeString& A4, const UnicodeString& A5, const UnicodeString& A6,
                                 const UnicodeString& A7, const UnicodeString& A8, const UnicodeString& A9)
{
    ArgsW = {A1, A2, A3, A4, A5, A6, A7, A8, A9};
    return ArgsW;
}

// ------------------------------------------------------------ texts of the active shell

AnsiString ULX_LngStr(const AnsiString& ASection, const AnsiString& AField)
{
    return TextA([&](char* buffer, DWORD size) {
        ULX_GetString(ASection.constData(), AField.constData(), nullptr, 0, buffer, size);
    });
}

AnsiString ULX_LngStr(const AnsiString& ASection, const AnsiString& AField, const AnsiString& AArg)
{
    return ULX_LngStr(ASection, AField, ULX_StrArgsA(AArg), 1);
}

AnsiString ULX_LngStr(const AnsiString& ASection, const AnsiString& AField, const TULXStrArgsA& AArgs, int ACount)
{
    StoreA(AArgs);
    const TArgPointersA args;
    return TextA([&](char* buffer, DWORD size) {
        ULX_GetString(ASection.constData(), AField.constData(), args.P, Count(ACount), buffer, size);
    });
}

AnsiString ULX_LngStr(int AResID)
{
    return TextA([&](char* buffer, DWORD size) { ULX_GetStringRes(AResID, nullptr, 0, buffer, size); });
}

AnsiString ULX_LngStr(int AResID, const AnsiString& AArg) { return ULX_LngStr(AResID, ULX_StrArgsA(AArg), 1); }

AnsiString ULX_LngStr(int AResID, const TULXStrArgsA& AArgs, int ACount)
{
    StoreA(AArgs);
    const TArgPointersA args;
    return TextA([&](char* buffer, DWORD size) { ULX_GetStringRes(AResID, args.P, Count(ACount), buffer, size); });
}

UnicodeString ULX_LngStrW(const AnsiString& ASection, const AnsiString& AField)
{
    return TextW([&](char16_t* buffer, DWORD size) {
        ULX_GetStringW(ASection.constData(), AField.constData(), nullptr, 0, buffer, size);
    });
}

UnicodeString ULX_LngStrW(const AnsiString& ASection, const AnsiString& AField, const UnicodeString& AArg)
{
    return ULX_LngStrW(ASection, AField, ULX_StrArgsW(AArg), 1);
}

UnicodeString ULX_LngStrW(const AnsiString& ASection, const AnsiString& AField, const TULXStrArgsW& AArgs,
                          int ACount)
{
    StoreW(AArgs);
    const TArgPointersW args;
    return TextW([&](char16_t* buffer, DWORD size) {
        ULX_GetStringW(ASection.constData(), AField.constData(), args.P, Count(ACount), buffer, size);
    });
}

UnicodeString ULX_LngStrW(int AResID)
{
    return TextW([&](char16_t* buffer, DWORD size) { ULX_GetStringResW(AResID, nullptr, 0, buffer, size); });
}

UnicodeString ULX_LngStrW(int AResID, const UnicodeString& AArg)
{
    return ULX_LngStrW(AResID, ULX_StrArgsW(AArg), 1);
}

UnicodeString ULX_LngStrW(int AResID, const TULXStrArgsW& AArgs, int ACount)
{
    StoreW(AArgs);
    const TArgPointersW args;
    return TextW(
        [&](char16_t* buffer, DWORD size) { ULX_GetStringResW(AResID, args.P, Count(ACount), buffer, size); });
}

// ------------------------------------------------------------ texts of a given shell

AnsiString ULX_LngStr_2(int AShell, const AnsiString& ASection, const AnsiString& AField)
{
    return TextA([&](char* buffer, DWORD size) {
        ULX_GetString_2(DWORD(AShell), ASection.constData(), AField.constData(), nullptr, 0, buffer, size);
    });
}

AnsiString ULX_LngStr_2(int AShell, const AnsiString& ASection, const AnsiString& AField, const AnsiString& AArg)
{
    return ULX_LngStr_2(AShell, ASection, AField, ULX_StrArgsA(AArg), 1);
}

AnsiString ULX_LngStr_2(int AShell, const AnsiString& ASection, const AnsiString& AField, const TULXStrArgsA& AArgs,
                        int ACount)
{
    StoreA(AArgs);
    const TArgPointersA args;
    return TextA([&](char* buffer, DWORD size) {
        ULX_GetString_2(DWORD(AShell), ASection.constData(), AField.constData(), args.P, Count(ACount), buffer,
                        size);
    });
}

AnsiString ULX_LngStr_2(int AShell, int AResID)
{
    return TextA(
        [&](char* buffer, DWORD size) { ULX_GetStringRes_2(DWORD(AShell), AResID, nullptr, 0, buffer, size); });
}

AnsiString ULX_LngStr_2(int AShell, int AResID, const AnsiString& AArg)
{
    return ULX_LngStr_2(AShell, AResID, ULX_StrArgsA(AArg), 1);
}

AnsiString ULX_LngStr_2(int AShell, int AResID, const TULXStrArgsA& AArgs, int ACount)
{
    StoreA(AArgs);
    const TArgPointersA args;
    return TextA([&](char* buffer, DWORD size) {
        ULX_GetStringRes_2(DWORD(AShell), AResID, args.P, Count(ACount), buffer, size);
    });
}

UnicodeString ULX_LngStrW_2(int AShell, const AnsiString& ASection, const AnsiString& AField)
{
    return TextW([&](char16_t* buffer, DWORD size) {
        ULX_GetStringW_2(DWORD(AShell), ASection.constData(), AField.constData(), nullptr, 0, buffer, size);
    });
}

UnicodeString ULX_LngStrW_2(int AShell, const AnsiString& ASection, const AnsiString& AField,
                            const UnicodeString& AArg)
{
    return ULX_LngStrW_2(AShell, ASection, AField, ULX_StrArgsW(AArg), 1);
}

UnicodeString ULX_LngStrW_2(int AShell, const AnsiString& ASection, const AnsiString& AField,
                            const TULXStrArgsW& AArgs, int ACount)
{
    StoreW(AArgs);
    const TArgPointersW args;
    return TextW([&](char16_t* buffer, DWORD size) {
        ULX_GetStringW_2(DWORD(AShell), ASection.constData(), AField.constData(), args.P, Count(ACount), buffer,
                         size);
    });
}

UnicodeString ULX_LngStrW_2(int AShell, int AResID)
{
    return TextW([&](char16_t* buffer, DWORD size) {
        ULX_GetStringResW_2(DWORD(AShell), AResID, nullptr, 0, buffer, size);
    });
}

UnicodeString ULX_LngStrW_2(int AShell, int AResID, const UnicodeString& AArg)
{
    return ULX_LngStrW_2(AShell, AResID, ULX_StrArgsW(AArg), 1);
}

UnicodeString ULX_LngStrW_2(int AShell, int AResID, const TULXStrArgsW& AArgs, int ACount)
{
    StoreW(AArgs);
    const TArgPointersW args;
    return TextW([&](char16_t* buffer, DWORD size) {
        ULX_GetStringResW_2(DWORD(AShell), AResID, args.P, Count(ACount), buffer, size);
    });
}

// ------------------------------------------------------------ names, values and list items

AnsiString ULX_GetSectionName2(int ASection)
{
    return TrimName(TextA([&](char* buffer, DWORD size) { ULX_GetSectionName(DWORD(ASection), buffer, size); }));
}

AnsiString ULX_GetValueName2(int ASection, int AValue)
{
    return TrimName(TextA(
        [&](char* buffer, DWORD size) { ULX_GetValueName(DWORD(ASection), DWORD(AValue), buffer, size); }));
}

AnsiString ULX_GetValue2(int ASection, int AValue)
{
    return TextA([&](char* buffer, DWORD size) { ULX_GetValue(DWORD(ASection), DWORD(AValue), buffer, size); });
}

UnicodeString ULX_GetValueW2(int ASection, int AValue)
{
    return TextW(
        [&](char16_t* buffer, DWORD size) { ULX_GetValueW(DWORD(ASection), DWORD(AValue), buffer, size); });
}

AnsiString ULX_GetListItem2(const AnsiString& ASection, const AnsiString& AField, int AIndex)
{
    return TextA([&](char* buffer, DWORD size) {
        ULX_GetListItem(ASection.constData(), AField.constData(), DWORD(AIndex), buffer, size);
    });
}

AnsiString ULX_GetListItem2(int AShell, const AnsiString& ASection, const AnsiString& AField, int AIndex)
{
    return TextA([&](char* buffer, DWORD size) {
        ULX_GetListItem_2(DWORD(AShell), ASection.constData(), AField.constData(), DWORD(AIndex), buffer, size);
    });
}

UnicodeString ULX_GetListItemW2(const AnsiString& ASection, const AnsiString& AField, int AIndex)
{
    return TextW([&](char16_t* buffer, DWORD size) {
        ULX_GetListItemW(ASection.constData(), AField.constData(), DWORD(AIndex), buffer, size);
    });
}

UnicodeString ULX_GetListItemW2(int AShell, const AnsiString& ASection, const AnsiString& AField, int AIndex)
{
    return TextW([&](char16_t* buffer, DWORD size) {
        ULX_GetListItemW_2(DWORD(AShell), ASection.constData(), AField.constData(), DWORD(AIndex), buffer, size);
    });
}
