#pragma once
// Binding of charmap, the suite's character-set library: InitCharmap loads
// it and resolves its entries into the global pointers below; the wrappers
// offer each entry on the suite's string types, so that no other code calls
// the entries.
#include "platform/SysUtils.h"
#include "platform/WinLibrary.h"
#include "platform/WinTypes.h"

#include <QStringList>

// ------------------------------------------------------------ the entries
// Output parameters passed by reference: either a buffer of nOutputSize
// characters, or null with size 0 for a text of the library's own.
using TCharmap_UTF8ToUnicode = void (*)(const char* lpInput, char16_t*& lpOutput, DWORD nOutputSize);
using TCharmap_UnicodeToUTF8 = void (*)(const char16_t* lpInput, char*& lpOutput, DWORD nOutputSize);
using TCharmap_CharsetToCode = void (*)(const char* lpCharset, BYTE& lpCode);
using TCharmap_CodeToCharset = void (*)(BYTE bCode, char* lpCharset, DWORD nCharsetBufSize);
using TCharmap_FindCharset = void (*)(const char* lpString, BYTE& lpCode);
using TCharmap_AsciiToUnicode = void (*)(const char* lpInput, char16_t*& lpOutput, DWORD nOutputSize,
                                         BYTE bEncoding);
using TCharmap_UnicodeToAscii = bool (*)(const char16_t* lpInput, char*& lpOutput, DWORD nOutputSize,
                                         BYTE bEncoding);
using TCharmap_ConvertToUnicode = void (*)(const char* lpInput, char16_t*& lpOutput, DWORD nOutputSize,
                                           BYTE bEncoding);
using TCharmap_ConvertFromUnicode = bool (*)(const char16_t* lpInput, char*& lpOutput, DWORD nOutputSize,
                                             BYTE bEncoding);
using TCharmap_CSVEncodeValues = void (*)(const char*& lpInput, DWORD nInputCount, char*& lpOutput,
                                          DWORD nOutputSize, char16_t cSeparator);
using TCharmap_CSVDecodeValues = void (*)(const char16_t*& lpInput, DWORD nInputCount, int& lpInputPos,
                                          char16_t**& lpOutput, DWORD& lpOutputSize, char16_t cSeparator);
using TCharmap_FilterEntitiesOut = void (*)(const char16_t* lpInput, char16_t*& lpOutput, DWORD nOutputSize);
using TCharmap_FilterEntitiesIn = void (*)(const char16_t* lpInput, char16_t*& lpOutput, DWORD nOutputSize,
                                           BYTE EntTypes);
using TCharmap_EncodeHttpPost = void (*)(const char* lpInput, char*& lpOutput, DWORD nOutputSize);
using TCharmap_Base64Encode = int (*)(const char* lpSource, DWORD nSourceLen, char* lpOutput, DWORD nOutputLen);
using TCharmap_Base64Decode = int (*)(const char* lpSource, char* lpOutput, DWORD nOutputLen);
using TCharmap_GetBase64EncodeOutputSize = int (*)(DWORD nSourceLen);
using TCharmap_FreeMemory = void (*)(void* lpBuffer);

extern TCharmap_UTF8ToUnicode Charmap_UTF8ToUnicode;
extern TCharmap_UnicodeToUTF8 Charmap_UnicodeToUTF8;
extern TCharmap_CharsetToCode Charmap_CharsetToCode;
extern TCharmap_CodeToCharset Charmap_CodeToCharset;
extern TCharmap_FindCharset Charmap_FindCharset;
extern TCharmap_AsciiToUnicode Charmap_AsciiToUnicode;
extern TCharmap_UnicodeToAscii Charmap_UnicodeToAscii;
extern TCharmap_ConvertToUnicode Charmap_ConvertToUnicode;
extern TCharmap_ConvertFromUnicode Charmap_ConvertFromUnicode;
extern TCharmap_CSVEncodeValues Charmap_CSVEncodeValues;
extern TCharmap_CSVDecodeValues Charmap_CSVDecodeValues;
extern TCharmap_FilterEntitiesOut Charmap_FilterEntitiesOut;
extern TCharmap_FilterEntitiesIn Charmap_FilterEntitiesIn;
extern TCharmap_EncodeHttpPost Charmap_EncodeHttpPost;
extern TCharmap_Base64Encode Charmap_Base64Encode;
extern TCharmap_Base64Decode Charmap_Base64Decode;
extern TCharmap_GetBase64EncodeOutputSize Charmap_GetBase64EncodeOutputSize;
extern TCharmap_FreeMemory Charmap_FreeMemory;

// The loaded library (null before InitCharmap and after FreeCharmap).
extern HMODULE CharmapLibrary;

// Loads the library at Path and resolves every entry; raises Exception
// "Cannot initialize libcharmap.so" when the file cannot be loaded or an
// entry is missing (the library is then released and no entry is bound).
void InitCharmap(const AnsiString& Path);
// Releases the library and clears every entry.
void FreeCharmap();

// ------------------------------------------------------------ wrappers
// Empty input gives empty output without a library call, unless said.

void UTF8ToUnicode(const AnsiString& Input, UnicodeString& Output);
UnicodeString UTF8ToUnicode_2(const AnsiString& Input);
void UnicodeToUTF8(const UnicodeString& Input, AnsiString& Output);
AnsiString UnicodeToUTF8_2(const UnicodeString& Input);

// Charset names and the library's codes (0 when a name is unknown).
BYTE CharsetToCode(const AnsiString& Charset);
AnsiString CodeToCharset(BYTE Code);
// The charset a text names ("text/html; charset=ISO-8859-2"); 0 when none.
BYTE FindCharset(const AnsiString& Text);

// 8-bit text in the code page of Encoding (0: the system's) and back.
void AsciiToUnicode(const AnsiString& Input, UnicodeString& Output, BYTE Encoding);
UnicodeString AsciiToUnicode_2(const AnsiString& Input, BYTE Encoding);
// True when every character had a place in the code page (false for empty input).
bool UnicodeToAscii(const UnicodeString& Input, AnsiString& Output, BYTE Encoding);
AnsiString UnicodeToAscii_2(const UnicodeString& Input, BYTE Encoding);
void ConvertToUnicode(const AnsiString& Input, UnicodeString& Output, BYTE Encoding);
UnicodeString ConvertToUnicode_2(const AnsiString& Input, BYTE Encoding);
bool ConvertFromUnicode(const UnicodeString& Input, AnsiString& Output, BYTE Encoding);
AnsiString ConvertFromUnicode_2(const UnicodeString& Input, BYTE Encoding);

// Entities back to characters, and mark-up characters to entities
// (EntTypes 0: & < > " ' as the XML entities).
void FilterEntitiesOut(const UnicodeString& Input, UnicodeString& Output);
UnicodeString FilterEntitiesOut_2(const UnicodeString& Input);
void FilterEntitiesIn(const UnicodeString& Input, UnicodeString& Output, BYTE EntTypes);
UnicodeString FilterEntitiesIn_2(const UnicodeString& Input, BYTE EntTypes);

// One CSV record of the list's lines; an empty list leaves Result as it is.
void CSVEncodeValues(const QStringList& List, AnsiString& Result, char16_t Separator);
// One CSV record read from the lines from Position on (Position moves past
// it) into Result; an empty list changes nothing.
void CSVDecodeValues(const QStringList& List, int& Position, QStringList& Result, char16_t Separator);

// Form encoding for an HTTP POST body.
void EncodeHttpPost(const AnsiString& Input, AnsiString& Output);
AnsiString EncodeHttpPost_2(const AnsiString& Input);

AnsiString Charmap_Base64Encode_2(const AnsiString& Input);
AnsiString Charmap_Base64Decode_2(const AnsiString& Input);
