#pragma once
// Text helpers shared by the calculators: splitting and joining, pattern
// tests, built-in text resources and MD5 digests.
#include "platform/SysUtils.h"

#include <QStringList>

#include <vector>

// Appends the fields of `text` separated by `separator` to `fields` (which
// is not cleared first) and returns the vector's size afterwards. Adjacent
// separators give empty fields; a separator at the very end gives no empty
// last field; an empty text gives none.
size_t SplitString(char16_t separator, const UnicodeString& text, std::vector<UnicodeString>& fields);

// The lines joined by the separator, none before the first or after the last.
UnicodeString JoinStrings(const QStringList& lines, char16_t separator);
UnicodeString JoinStrings(const QStringList& lines, const UnicodeString& separator);
UnicodeString JoinStrings(const std::vector<UnicodeString>& lines, const UnicodeString& separator);

// Appends to `list` the pieces of `chunkLength` characters of `text` from its
// start; the last piece may be shorter. A length below 1 appends the whole
// text as one piece.
void SplitIntoChunks(const UnicodeString& text, QStringList& list, int chunkLength);

// True when `pattern` matches somewhere in `subject`, case-insensitive and
// with the dot matching line breaks; on a match `groups` (when given) gets
// the whole match and then every capture group, a group that took no part
// as an empty line. An invalid pattern or any failure gives false.
bool RegexMatch(const UnicodeString& pattern, const UnicodeString& subject, QStringList* groups = nullptr);

// Replaces the content of `list` with the lines of the program's raw-data
// resource, its bytes read as 8-bit text in the system's code page (UTF-8 on
// this platform); a leading UTF-8 byte-order mark is skipped. A missing
// resource gives an empty list.
void LoadResourceStrings(QStringList& list, const AnsiString& name);
void LoadResourceStrings(QStringList& list, quint16 id);

// The MD5 digest of the bytes as 32 lower-case hexadecimal digits.
UnicodeString MD5HexDigest(const AnsiString& text);
UnicodeString MD5HexDigest(const void* buffer, qsizetype length);
