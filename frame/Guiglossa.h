#pragma once
// Binding to libglossa.so, the suite's library of interface and document
// texts in several languages. One procedural type per entry, "T" followed by
// the entry's name (TULX_LoadShell, ...), the header record TLangHeader and
// the stream decoder type FnStreamDecoder come from the library's own
// interface header; this unit holds one global pointer per entry, named as
// the entry (ULX_LoadShell, ...), and the wrappers below, which turn the
// entries that fill a caller's buffer into functions returning texts.
// The pointers are null before InitGUIGlossa and after FreeGUIGlossa; the
// wrappers and entries may be called only in between.
#include "libs/glossa/glossa.h"
#include "platform/SysUtils.h"
#include "platform/WinLibrary.h"

#include <array>

#define GUIGLOSSA_DECLARE_POINTER(name) extern T##name name;
GLOSSA_ENTRIES(GUIGLOSSA_DECLARE_POINTER)
#undef GUIGLOSSA_DECLARE_POINTER

// The loaded library (null before InitGUIGlossa and after FreeGUIGlossa).
extern HMODULE GUIGlossaLibrary;

// Loads the library from APath (8-bit, UTF-8 on this platform) and resolves
// all its entries; only after the last one it checks that none is missing.
// Raises Exception "Cannot initialize libglossa.so." when the file cannot be
// loaded, and the same text, after releasing the library, when an entry is
// missing.
void InitGUIGlossa(const AnsiString& APath);
// Unloads the library and clears the handle and every entry pointer.
void FreeGUIGlossa();

// ------------------------------------------------------------ the wrappers

// The size, in characters, of every buffer the wrappers hand to the library.
constexpr DWORD ULX_BUFFER_SIZE = 8192;

// The process-wide argument lists: nine texts each, empty at the start. An
// empty argument reaches the library as a null pointer.
using TULXStrArgsA = std::array<AnsiString, 9>;
using TULXStrArgsW = std::array<UnicodeString, 9>;

// Stores the nine texts as the argument list and gives the list.
const TULXStrArgsA& ULX_StrArgsA(const AnsiString& A1 = {}, const AnsiString& A2 = {}, const AnsiString& A3 = {},
                                 const AnsiString& A4 = {}, const AnsiString& A5 = {}, const AnsiString& A6 = {},
                                 const AnsiString& A7 = {}, const AnsiString& A8 = {}, const AnsiString& A9 = {});
const TULXStrArgsW& ULX_StrArgsW(const UnicodeString& A1 = {}, const UnicodeString& A2 = {},
                                 const UnicodeString& A3 = {}, const UnicodeString& A4 = {},
                                 const UnicodeString& A5 = {}, const UnicodeString& A6 = {},
                                 const UnicodeString& A7 = {}, const UnicodeString& A8 = {},
                                 const UnicodeString& A9 = {});

// The text of a section's field (or of a numeric identifier) in the active
// shell's language (the _2 forms: in the given shell's), with the arguments
// put in. The one-argument forms store that argument alone as the argument
// list (the other eight become empty) and pass a count of 1; the forms with a
// list store the given list as the argument list and pass it with the given
// count. Every result is cut at its first zero character.
AnsiString ULX_LngStr(const AnsiString& ASection, const AnsiString& AField);
AnsiString ULX_LngStr(const AnsiString& ASection, const AnsiString& AField, const AnsiString& AArg);
AnsiString ULX_LngStr(const AnsiString& ASection, const AnsiString& AField, const TULXStrArgsA& AArgs, int ACount);
AnsiString ULX_LngStr(int AResID);
AnsiString ULX_LngStr(int AResID, const AnsiString& AArg);
AnsiString ULX_LngStr(int AResID, const TULXStrArgsA& AArgs, int ACount);
UnicodeString ULX_LngStrW(const AnsiString& ASection, const AnsiString& AField);
UnicodeString ULX_LngStrW(const AnsiString& ASection, const AnsiString& AField, const UnicodeString& AArg);
UnicodeString ULX_LngStrW(const AnsiString& ASection, const AnsiString& AField, const TULXStrArgsW& AArgs,
                          int ACount);
UnicodeString ULX_LngStrW(int AResID);
UnicodeString ULX_LngStrW(int AResID, const UnicodeString& AArg);
UnicodeString ULX_LngStrW(int AResID, const TULXStrArgsW& AArgs, int ACount);

AnsiString ULX_LngStr_2(int AShell, const AnsiString& ASection, const AnsiString& AField);
AnsiString ULX_LngStr_2(int AShell, const AnsiString& ASection, const AnsiString& AField, const AnsiString& AArg);
AnsiString ULX_LngStr_2(int AShell, const AnsiString& ASection, const AnsiString& AField, const TULXStrArgsA& AArgs,
                        int ACount);
AnsiString ULX_LngStr_2(int AShell, int AResID);
AnsiString ULX_LngStr_2(int AShell, int AResID, const AnsiString& AArg);
AnsiString ULX_LngStr_2(int AShell, int AResID, const TULXStrArgsA& AArgs, int ACount);
UnicodeString ULX_LngStrW_2(int AShell, const AnsiString& ASection, const AnsiString& AField);
UnicodeString ULX_LngStrW_2(int AShell, const AnsiString& ASection, const AnsiString& AField,
                            const UnicodeString& AArg);
UnicodeString ULX_LngStrW_2(int AShell, const AnsiString& ASection, const AnsiString& AField,
                            const TULXStrArgsW& AArgs, int ACount);
UnicodeString ULX_LngStrW_2(int AShell, int AResID);
UnicodeString ULX_LngStrW_2(int AShell, int AResID, const UnicodeString& AArg);
UnicodeString ULX_LngStrW_2(int AShell, int AResID, const TULXStrArgsW& AArgs, int ACount);

// Names in the active shell, cut at the first zero character and trimmed of
// blanks and control characters at both ends.
AnsiString ULX_GetSectionName2(int ASection);
AnsiString ULX_GetValueName2(int ASection, int AValue);
// A value's text in the active shell.
AnsiString ULX_GetValue2(int ASection, int AValue);
UnicodeString ULX_GetValueW2(int ASection, int AValue);
// Item AIndex of the list stored in a field, of the active or the given shell.
AnsiString ULX_GetListItem2(const AnsiString& ASection, const AnsiString& AField, int AIndex);
AnsiString ULX_GetListItem2(int AShell, const AnsiString& ASection, const AnsiString& AField, int AIndex);
UnicodeString ULX_GetListItemW2(const AnsiString& ASection, const AnsiString& AField, int AIndex);
UnicodeString ULX_GetListItemW2(int AShell, const AnsiString& ASection, const AnsiString& AField, int AIndex);
