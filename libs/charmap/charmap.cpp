// charmap: the suite's character-set library.
//
// Converts between UTF-8, 16-bit Unicode (UTF-16, char16_t) and 8-bit code
// pages, replaces mark-up characters by entities and back, and encodes CSV
// records, form data and Base64.
//
// Output conventions of the text entries (lpOutput passed by reference):
// - caller's buffer: lpOutput points to a buffer of nOutputSize characters;
//   the entry writes at most nOutputSize - 1 characters and a closing NUL,
//   and never cuts a character (a UTF-8 sequence, a surrogate pair, an
//   entity, a percent escape) in two: a result that does not fit ends at the
//   last whole piece. With nOutputSize 0 nothing is written.
// - library's buffer: lpOutput is null; the entry sets it to a NUL-terminated
//   text of its own. The text stays the library's: it lives until the same
//   entry is called again on the same thread (or the thread ends), so the
//   caller copies it at once and does not release it. Only the items of
//   Charmap_CSVDecodeValues belong to the caller, who releases each one with
//   Charmap_FreeMemory.
//
// Charset codes (a byte) are this library's own; code 0 stands for the
// system's 8-bit code page, which is UTF-8 on this platform.
#include "platform/WinTypes.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#define CHARMAP_API extern "C" __attribute__((visibility("default")))

namespace {

// ------------------------------------------------------------ library's buffers

enum Slot {
    slotUTF8ToUnicode,
    slotUnicodeToUTF8,
    slotAsciiToUnicode,
    slotUnicodeToAscii,
    slotConvertToUnicode,
    slotConvertFromUnicode,
    slotCSVEncodeValues,
    slotCSVDecodeValues,
    slotFilterEntitiesOut,
    slotFilterEntitiesIn,
    slotEncodeHttpPost,
    slotCount
};

// The last buffer each entry handed out on this thread.
struct SlotBuffers {
    void* block[slotCount] = {};
    ~SlotBuffers()
    {
        for (void* b : block)
            std::free(b);
    }
};

thread_local SlotBuffers tlsSlots;

void* KeepInSlot(Slot slot, void* block)
{
    std::free(tlsSlots.block[slot]);
    tlsSlots.block[slot] = block;
    return block;
}

// ------------------------------------------------------------ bounded output

// Collects a result for one of the two output conventions. `limit` is the
// number of characters that fit before the closing NUL; pieces are taken
// whole or not at all.
template <class C>
class Output {
public:
    Output(C* buffer, DWORD size)
        : FBuffer(buffer), FLimit(buffer ? (size ? size - 1 : 0) : std::string::npos), FWritable(!buffer || size)
    {
    }
    bool Full() const { return FFull; }
    bool Put(const C* piece, std::size_t n)
    {
        if (FFull)
            return false;
        if (n > FLimit - FText.size()) {
            FFull = true;
            return false;
        }
        FText.append(piece, n);
        return true;
    }
    bool Put(C c) { return Put(&c, 1); }
    // Writes the result into the caller's buffer or hands out a buffer of the library's.
    void Deliver(C*& lpOutput, Slot slot)
    {
        if (FBuffer) {
            if (!FWritable)
                return;
            std::memcpy(FBuffer, FText.data(), FText.size() * sizeof(C));
            FBuffer[FText.size()] = 0;
            return;
        }
        C* block = static_cast<C*>(std::malloc((FText.size() + 1) * sizeof(C)));
        if (!block) {
            lpOutput = nullptr;
            return;
        }
        std::memcpy(block, FText.data(), FText.size() * sizeof(C));
        block[FText.size()] = 0;
        lpOutput = static_cast<C*>(KeepInSlot(slot, block));
    }

private:
    C* FBuffer;
    std::size_t FLimit;
    bool FWritable;
    bool FFull = false;
    std::basic_string<C> FText;
};

using Output8 = Output<char>;
using Output16 = Output<char16_t>;

constexpr char32_t Replacement = 0xFFFD;

// "&#N;" with the code point in decimal. (Written by hand: std::to_string
// would bring a unique symbol along that keeps the library from unloading.)
std::string CharacterReference(char32_t cp)
{
    char digits[12];
    int n = 0;
    do {
        digits[n++] = char('0' + cp % 10);
        cp /= 10;
    } while (cp);
    std::string ref = "&#";
    while (n)
        ref += digits[--n];
    ref += ';';
    return ref;
}

// ------------------------------------------------------------ UTF-8 and UTF-16

// The next code point of a NUL-terminated UTF-8 text. An ill-formed sequence
// gives U+FFFD for each of its maximal parts; the terminating NUL is never
// passed, since it is no continuation byte.
char32_t NextUTF8(const unsigned char*& s)
{
    const unsigned char lead = *s++;
    if (lead < 0x80)
        return lead;
    int need = 0;
    char32_t cp = 0;
    unsigned char lo = 0x80, hi = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        need = 1;
        cp = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        need = 2;
        cp = lead & 0x0F;
        if (lead == 0xE0)
            lo = 0xA0;
        else if (lead == 0xED)
            hi = 0x9F; // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        need = 3;
        cp = lead & 0x07;
        if (lead == 0xF0)
            lo = 0x90;
        else if (lead == 0xF4)
            hi = 0x8F; // nothing above U+10FFFF
    } else {
        return Replacement;
    }
    for (int i = 0; i < need; ++i) {
        const unsigned char c = *s;
        if (c < lo || c > hi)
            return Replacement;
        cp = (cp << 6) | (c & 0x3F);
        ++s;
        lo = 0x80;
        hi = 0xBF;
    }
    return cp;
}

bool IsHighSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char32_t c) { return c >= 0xDC00 && c <= 0xDFFF; }
bool IsSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }

// The next code point of a NUL-terminated UTF-16 text; a lone surrogate gives
// U+FFFD and sets `lone`.
char32_t NextUTF16(const char16_t*& s, bool* lone = nullptr)
{
    const char32_t c = *s++;
    if (IsHighSurrogate(c) && IsLowSurrogate(*s)) {
        const char32_t low = *s++;
        return 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
    }
    if (IsSurrogate(c)) {
        if (lone)
            *lone = true;
        return Replacement;
    }
    return c;
}

bool PutUTF16(Output16& out, char32_t cp)
{
    if (cp >= 0x10000) {
        const char16_t pair[2] = {char16_t(0xD800 + ((cp - 0x10000) >> 10)),
                                  char16_t(0xDC00 + ((cp - 0x10000) & 0x3FF))};
        return out.Put(pair, 2);
    }
    return out.Put(char16_t(cp));
}

int EncodeUTF8(char32_t cp, char* b)
{
    if (cp < 0x80) {
        b[0] = char(cp);
        return 1;
    }
    if (cp < 0x800) {
        b[0] = char(0xC0 | (cp >> 6));
        b[1] = char(0x80 | (cp & 0x3F));
        return 2;
    }
    if (cp < 0x10000) {
        b[0] = char(0xE0 | (cp >> 12));
        b[1] = char(0x80 | ((cp >> 6) & 0x3F));
        b[2] = char(0x80 | (cp & 0x3F));
        return 3;
    }
    b[0] = char(0xF0 | (cp >> 18));
    b[1] = char(0x80 | ((cp >> 12) & 0x3F));
    b[2] = char(0x80 | ((cp >> 6) & 0x3F));
    b[3] = char(0x80 | (cp & 0x3F));
    return 4;
}

bool PutUTF8(Output8& out, char32_t cp)
{
    char b[4];
    return out.Put(b, std::size_t(EncodeUTF8(cp, b)));
}

void DecodeUTF8(const char* input, Output16& out)
{
    const auto* s = reinterpret_cast<const unsigned char*>(input ? input : "");
    while (*s && PutUTF16(out, NextUTF8(s))) {
    }
}

// Returns false when a lone surrogate had to be replaced.
bool EncodeUTF8Text(const char16_t* input, Output8& out)
{
    static const char16_t empty[1] = {0};
    const char16_t* s = input ? input : empty;
    bool lone = false;
    while (*s && PutUTF8(out, NextUTF16(s, &lone))) {
    }
    return !lone;
}

// ------------------------------------------------------------ charsets

struct Charset {
    BYTE code;
    const char* name;      // the name CodeToCharset gives
    const char* iconvName; // glibc's name
    const char* aliases[6];
};

constexpr BYTE codeUTF8 = 1;

const Charset Charsets[] = {
    {1, "UTF-8", "UTF-8", {"utf8", nullptr}},
    {2, "US-ASCII", "ASCII", {"ascii", "ansi_x3.4-1968", "us", nullptr}},
    {3, "ISO-8859-1", "ISO-8859-1", {"iso8859-1", "iso_8859-1", "latin1", "l1", nullptr}},
    {4, "ISO-8859-2", "ISO-8859-2", {"iso8859-2", "iso_8859-2", "latin2", "l2", nullptr}},
    {5, "windows-1250", "CP1250", {"cp1250", "win-1250", "x-cp1250", nullptr}},
    {6, "windows-1251", "CP1251", {"cp1251", "win-1251", "x-cp1251", nullptr}},
    {7, "windows-1252", "CP1252", {"cp1252", "win-1252", "x-cp1252", nullptr}},
    {8, "windows-1257", "CP1257", {"cp1257", "win-1257", nullptr}},
    {9, "IBM852", "IBM852", {"cp852", "852", "csPCp852", nullptr}},
    {10, "ISO-8859-15", "ISO-8859-15", {"iso8859-15", "iso_8859-15", "latin9", "latin-9", nullptr}},
    {11, "KOI8-R", "KOI8-R", {"koi8r", nullptr}},
    {12, "IBM866", "IBM866", {"cp866", "866", nullptr}},
};

bool SameName(const char* a, std::size_t n, const char* b)
{
    if (std::strlen(b) != n)
        return false;
    for (std::size_t i = 0; i < n; ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = char(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = char(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

const Charset* CharsetByName(const char* name, std::size_t n)
{
    for (const Charset& c : Charsets) {
        if (SameName(name, n, c.name))
            return &c;
        for (const char* const* a = c.aliases; *a; ++a)
            if (SameName(name, n, *a))
                return &c;
    }
    return nullptr;
}

const Charset* CharsetByCode(BYTE code)
{
    for (const Charset& c : Charsets)
        if (c.code == code)
            return &c;
    return nullptr;
}

// True when s starts with the lower-case word, in any case.
bool StartsWithNoCase(const char* s, const char* word)
{
    for (; *word; ++s, ++word) {
        char x = *s;
        if (x >= 'A' && x <= 'Z')
            x = char(x - 'A' + 'a');
        if (x != *word)
            return false;
    }
    return true;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool IsNameChar(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_'
        || c == '.' || c == ':';
}

const Charset* CharsetByTrimmedName(const char* s)
{
    if (!s)
        return nullptr;
    std::size_t n = std::strlen(s);
    while (n && IsBlank(*s)) {
        ++s;
        --n;
    }
    while (n && IsBlank(s[n - 1]))
        --n;
    return n ? CharsetByName(s, n) : nullptr;
}

// A charset named in a text: after "charset" or "encoding" and "=" (as in a
// content type or an XML declaration), or the whole text as a name.
const Charset* FindCharsetIn(const char* text)
{
    if (!text)
        return nullptr;
    for (const char* key : {"charset", "encoding"}) {
        const std::size_t keyLength = std::strlen(key);
        for (const char* p = text; *p; ++p) {
            if (!StartsWithNoCase(p, key))
                continue;
            const char* q = p + keyLength;
            while (IsBlank(*q))
                ++q;
            if (*q != '=')
                continue;
            ++q;
            while (IsBlank(*q))
                ++q;
            if (*q == '"' || *q == '\'')
                ++q;
            const char* start = q;
            while (IsNameChar(*q))
                ++q;
            if (const Charset* c = CharsetByName(start, std::size_t(q - start)))
                return c;
        }
    }
    return CharsetByTrimmedName(text);
}

// ------------------------------------------------------------ code pages

// glibc's name of native UTF-32, in which code points pass through iconv.
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
constexpr const char* NativeUTF32 = "UTF-32LE";
#else
constexpr const char* NativeUTF32 = "UTF-32BE";
#endif

// The charset of a code; code 0 is the system's code page (UTF-8 here).
const Charset* CharsetForEncoding(BYTE code) { return CharsetByCode(code ? code : codeUTF8); }

// 8-bit text in a code page to UTF-16; bytes the code page does not define
// give U+FFFD. An unknown code gives an empty text.
void CodePageToUnicode(const char* input, BYTE code, Output16& out)
{
    const Charset* charset = CharsetForEncoding(code);
    if (!charset)
        return;
    if (charset->code == codeUTF8) {
        DecodeUTF8(input, out);
        return;
    }
    iconv_t cd = iconv_open(NativeUTF32, charset->iconvName);
    if (cd == iconv_t(-1))
        return;
    char* in = const_cast<char*>(input ? input : "");
    std::size_t inLeft = std::strlen(in);
    char32_t chunk[256];
    while (inLeft && !out.Full()) {
        char* outPtr = reinterpret_cast<char*>(chunk);
        std::size_t outLeft = sizeof chunk;
        const std::size_t r = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        const int error = r == std::size_t(-1) ? errno : 0;
        const std::size_t produced = (sizeof chunk - outLeft) / sizeof(char32_t);
        for (std::size_t i = 0; i < produced && PutUTF16(out, chunk[i]); ++i) {
        }
        if (error == EILSEQ || error == EINVAL) {
            PutUTF16(out, Replacement);
            ++in;
            --inLeft;
        } else if (error && error != E2BIG) {
            break;
        }
    }
    iconv_close(cd);
}

enum class Unmappable { QuestionMark, CharacterReference };

// UTF-16 to 8-bit text in a code page. A character the code page lacks
// becomes "?" or a numeric character reference; the result is true when
// every character was converted as it is. An unknown code gives an empty
// text and false.
bool UnicodeToCodePage(const char16_t* input, BYTE code, Unmappable how, Output8& out)
{
    const Charset* charset = CharsetForEncoding(code);
    if (!charset)
        return false;
    if (charset->code == codeUTF8)
        return EncodeUTF8Text(input, out);
    iconv_t cd = iconv_open(charset->iconvName, NativeUTF32);
    if (cd == iconv_t(-1))
        return false;
    static const char16_t empty[1] = {0};
    const char16_t* s = input ? input : empty;
    bool exact = true;
    while (*s && !out.Full()) {
        bool lone = false;
        char32_t cp = NextUTF16(s, &lone);
        char bytes[16];
        char* in = reinterpret_cast<char*>(&cp);
        std::size_t inLeft = sizeof cp;
        char* outPtr = bytes;
        std::size_t outLeft = sizeof bytes;
        const bool converted = !lone && iconv(cd, &in, &inLeft, &outPtr, &outLeft) != std::size_t(-1);
        if (converted) {
            out.Put(bytes, sizeof bytes - outLeft);
            continue;
        }
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        exact = false;
        if (how == Unmappable::QuestionMark) {
            out.Put('?');
        } else {
            const std::string ref = CharacterReference(cp);
            out.Put(ref.data(), ref.size());
        }
    }
    iconv_close(cd);
    return exact;
}

// ------------------------------------------------------------ entities

// Characters XML 1.0 cannot carry in any form.
bool IsXmlChar(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD)
        || (c >= 0x10000 && c <= 0x10FFFF);
}

constexpr BYTE entNonAscii = 0x01; // every character outside ASCII as a numeric reference
constexpr BYTE entControls = 0x02; // tab, line feed and carriage return as numeric references

bool PutAscii(Output16& out, const char* s)
{
    char16_t piece[16];
    std::size_t n = 0;
    while (s[n] && n < 16) {
        piece[n] = char16_t(static_cast<unsigned char>(s[n]));
        ++n;
    }
    return out.Put(piece, n);
}

bool PutReference(Output16& out, char32_t cp)
{
    return PutAscii(out, CharacterReference(cp).c_str());
}

void FilterIn(const char16_t* input, BYTE types, Output16& out)
{
    static const char16_t empty[1] = {0};
    const char16_t* s = input ? input : empty;
    while (*s && !out.Full()) {
        char32_t cp = NextUTF16(s);
        if (!IsXmlChar(cp))
            cp = Replacement;
        switch (cp) {
        case '&': PutAscii(out, "&amp;"); continue;
        case '<': PutAscii(out, "&lt;"); continue;
        case '>': PutAscii(out, "&gt;"); continue;
        case '"': PutAscii(out, "&quot;"); continue;
        case '\'': PutAscii(out, "&apos;"); continue;
        default: break;
        }
        if (((types & entNonAscii) && cp >= 0x80) || ((types & entControls) && cp < 0x20))
            PutReference(out, cp);
        else
            PutUTF16(out, cp);
    }
}

// The character of an entity at s (after its "&"), with the entity's length
// (including "&" and ";"); 0 when s holds no entity this filter knows.
char32_t ParseEntity(const char16_t* s, std::size_t& length)
{
    static const struct {
        const char* name;
        char32_t c;
    } named[] = {{"amp;", '&'}, {"lt;", '<'}, {"gt;", '>'}, {"quot;", '"'}, {"apos;", '\''}};
    for (const auto& e : named) {
        std::size_t i = 0;
        while (e.name[i] && s[i] == char16_t(e.name[i]))
            ++i;
        if (!e.name[i]) {
            length = i + 1;
            return e.c;
        }
    }
    if (s[0] != '#')
        return 0;
    std::size_t i = 1;
    const bool hex = s[1] == 'x' || s[1] == 'X';
    if (hex)
        ++i;
    const std::size_t first = i;
    char32_t value = 0;
    for (;; ++i) {
        const char16_t c = s[i];
        unsigned digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (hex && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (hex && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            break;
        value = value * (hex ? 16 : 10) + digit;
        if (value > 0x10FFFF)
            return 0;
    }
    if (i == first || s[i] != ';' || !IsXmlChar(value))
        return 0;
    length = i + 2;
    return value;
}

void FilterOut(const char16_t* input, Output16& out)
{
    static const char16_t empty[1] = {0};
    const char16_t* s = input ? input : empty;
    while (*s && !out.Full()) {
        if (*s == '&') {
            std::size_t length = 0;
            if (const char32_t c = ParseEntity(s + 1, length)) {
                if (PutUTF16(out, c))
                    s += length;
                continue;
            }
        }
        // Copy the character as it stands (a surrogate pair whole).
        if (IsHighSurrogate(s[0]) && IsLowSurrogate(s[1])) {
            if (out.Put(s, 2))
                s += 2;
        } else if (out.Put(*s)) {
            ++s;
        }
    }
}

// ------------------------------------------------------------ CSV (RFC 4180)

void EncodeCSV(const char* const* fields, DWORD count, char16_t separator, Output8& out)
{
    if (separator == 0 || separator == '"' || separator == '\r' || separator == '\n' || IsSurrogate(separator))
        separator = ',';
    char sep[4];
    const std::size_t sepLength = std::size_t(EncodeUTF8(separator, sep));
    for (DWORD i = 0; i < count && !out.Full(); ++i) {
        const char* field = fields[i] ? fields[i] : "";
        std::string piece;
        if (i)
            piece.assign(sep, sepLength);
        const bool quote = std::strpbrk(field, "\"\r\n") || std::strstr(field, std::string(sep, sepLength).c_str());
        if (quote) {
            piece += '"';
            for (const char* p = field; *p; ++p) {
                if (*p == '"')
                    piece += '"';
                piece += *p;
            }
            piece += '"';
        } else {
            piece += field;
        }
        out.Put(piece.data(), piece.size());
    }
}

// One record from the lines starting at `pos`; a quoted field may go on over
// further lines, which it joins with CR LF. `pos` moves past the record.
std::vector<std::u16string> DecodeCSV(const char16_t* const* lines, DWORD count, int& pos, char16_t separator)
{
    std::vector<std::u16string> fields;
    if (pos < 0 || DWORD(pos) >= count)
        return fields;
    if (separator == 0 || separator == '"' || separator == '\r' || separator == '\n')
        separator = ',';
    static const char16_t empty[1] = {0};
    DWORD line = DWORD(pos);
    const char16_t* s = lines[line] ? lines[line] : empty;
    std::u16string field;
    bool quoted = false;
    for (;;) {
        const char16_t c = *s;
        if (c == 0) {
            if (quoted && line + 1 < count) {
                field += u"\r\n";
                ++line;
                s = lines[line] ? lines[line] : empty;
                continue;
            }
            fields.push_back(field); // an unclosed quote ends with the input
            break;
        }
        ++s;
        if (quoted) {
            if (c == '"') {
                if (*s == '"') {
                    field += u'"';
                    ++s;
                } else {
                    quoted = false;
                }
            } else {
                field += c;
            }
        } else if (c == separator) {
            fields.push_back(field);
            field.clear();
        } else if (c == '"' && field.empty()) {
            quoted = true;
        } else {
            field += c; // a stray quote inside an unquoted field stays as it is
        }
    }
    pos = int(line + 1);
    return fields;
}

// ------------------------------------------------------------ form data and Base64

void EncodeForm(const char* input, Output8& out)
{
    static const char hex[] = "0123456789ABCDEF";
    for (const auto* p = reinterpret_cast<const unsigned char*>(input ? input : ""); *p && !out.Full(); ++p) {
        const unsigned char c = *p;
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '*' || c == '-'
            || c == '.' || c == '_') {
            out.Put(char(c));
        } else if (c == ' ') {
            out.Put('+');
        } else {
            const char escape[3] = {'%', hex[c >> 4], hex[c & 15]};
            out.Put(escape, 3);
        }
    }
}

const char Base64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The buffer Base64 text of n bytes needs, its NUL included; -1 beyond an int.
long long Base64Size(DWORD n) { return (static_cast<long long>(n) + 2) / 3 * 4 + 1; }

int Base64Value(unsigned char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

} // namespace

// ------------------------------------------------------------ entries

CHARMAP_API void Charmap_UTF8ToUnicode(const char* lpInput, char16_t*& lpOutput, DWORD nOutputSize)
{
    Output16 out(lpOutput, nOutputSize);
    DecodeUTF8(lpInput, out);
    out.Deliver(lpOutput, slotUTF8ToUnicode);
}

CHARMAP_API void Charmap_UnicodeToUTF8(const char16_t* lpInput, char*& lpOutput, DWORD nOutputSize)
{
    Output8 out(lpOutput, nOutputSize);
    EncodeUTF8Text(lpInput, out);
    out.Deliver(lpOutput, slotUnicodeToUTF8);
}

// An unknown name leaves the code as it is.
CHARMAP_API void Charmap_CharsetToCode(const char* lpCharset, BYTE& lpCode)
{
    if (const Charset* c = CharsetByTrimmedName(lpCharset))
        lpCode = c->code;
}

// nCharsetBufSize 0 stands for a buffer of the customary 256 bytes; every
// name is far shorter. An unknown code gives the empty text.
CHARMAP_API void Charmap_CodeToCharset(BYTE bCode, char* lpCharset, DWORD nCharsetBufSize)
{
    if (!lpCharset)
        return;
    const DWORD size = nCharsetBufSize ? nCharsetBufSize : 256;
    const Charset* c = CharsetByCode(bCode);
    const char* name = c ? c->name : "";
    const std::size_t n = std::min<std::size_t>(std::strlen(name), size - 1);
    std::memcpy(lpCharset, name, n);
    lpCharset[n] = 0;
}

// Finds a charset named in a text ("text/html; charset=ISO-8859-2", an XML
// declaration, or a bare name); leaves the code as it is when there is none.
CHARMAP_API void Charmap_FindCharset(const char* lpString, BYTE& lpCode)
{
    if (const Charset* c = FindCharsetIn(lpString))
        lpCode = c->code;
}

CHARMAP_API void Charmap_AsciiToUnicode(const char* lpInput, char16_t*& lpOutput, DWORD nOutputSize, BYTE bEncoding)
{
    Output16 out(lpOutput, nOutputSize);
    CodePageToUnicode(lpInput, bEncoding, out);
    out.Deliver(lpOutput, slotAsciiToUnicode);
}

// Characters the code page lacks become "?"; true when there were none.
CHARMAP_API bool Charmap_UnicodeToAscii(const char16_t* lpInput, char*& lpOutput, DWORD nOutputSize, BYTE bEncoding)
{
    Output8 out(lpOutput, nOutputSize);
    const bool exact = UnicodeToCodePage(lpInput, bEncoding, Unmappable::QuestionMark, out);
    out.Deliver(lpOutput, slotUnicodeToAscii);
    return exact;
}

CHARMAP_API void Charmap_ConvertToUnicode(const char* lpInput, char16_t*& lpOutput, DWORD nOutputSize,
                                          BYTE bEncoding)
{
    Output16 out(lpOutput, nOutputSize);
    CodePageToUnicode(lpInput, bEncoding, out);
    out.Deliver(lpOutput, slotConvertToUnicode);
}

// Characters the code page lacks become numeric character references
// ("&#8364;"), so that mark-up keeps them; true when there were none.
CHARMAP_API bool Charmap_ConvertFromUnicode(const char16_t* lpInput, char*& lpOutput, DWORD nOutputSize,
                                            BYTE bEncoding)
{
    Output8 out(lpOutput, nOutputSize);
    const bool exact = UnicodeToCodePage(lpInput, bEncoding, Unmappable::CharacterReference, out);
    out.Deliver(lpOutput, slotConvertFromUnicode);
    return exact;
}

// One CSV record of the texts, separated by cSeparator (UTF-8 encoded); a
// field holding the separator, a quote or a line break is quoted.
CHARMAP_API void Charmap_CSVEncodeValues(const char*& lpInput, DWORD nInputCount, char*& lpOutput, DWORD nOutputSize,
                                         char16_t cSeparator)
{
    Output8 out(lpOutput, nOutputSize);
    EncodeCSV(&lpInput, nInputCount, cSeparator, out);
    out.Deliver(lpOutput, slotCSVEncodeValues);
}

// Reads one CSV record from the lines, starting at line lpInputPos, and moves
// lpInputPos past it. With lpOutput null the entry hands out an array of its
// own; otherwise lpOutput holds lpOutputSize slots and gets at most that many
// items. lpOutputSize becomes the number of items; each item is released
// with Charmap_FreeMemory.
CHARMAP_API void Charmap_CSVDecodeValues(const char16_t*& lpInput, DWORD nInputCount, int& lpInputPos,
                                         char16_t**& lpOutput, DWORD& lpOutputSize, char16_t cSeparator)
{
    const std::vector<std::u16string> fields = DecodeCSV(&lpInput, nInputCount, lpInputPos, cSeparator);
    std::size_t n = fields.size();
    char16_t** items = lpOutput;
    const bool ownArray = !items;
    if (!ownArray) {
        n = std::min<std::size_t>(n, lpOutputSize);
    } else {
        items = static_cast<char16_t**>(std::malloc((n + 1) * sizeof(char16_t*)));
        if (!items) {
            lpOutputSize = 0;
            return;
        }
        KeepInSlot(slotCSVDecodeValues, items);
        lpOutput = items;
    }
    std::size_t made = 0;
    for (; made < n; ++made) {
        const std::u16string& f = fields[made];
        auto* item = static_cast<char16_t*>(std::malloc((f.size() + 1) * sizeof(char16_t)));
        if (!item)
            break;
        std::memcpy(item, f.data(), f.size() * sizeof(char16_t));
        item[f.size()] = 0;
        items[made] = item;
    }
    if (ownArray)
        items[made] = nullptr; // the library's array also ends with a null item
    lpOutputSize = DWORD(made);
}

CHARMAP_API void Charmap_FilterEntitiesOut(const char16_t* lpInput, char16_t*& lpOutput, DWORD nOutputSize)
{
    Output16 out(lpOutput, nOutputSize);
    FilterOut(lpInput, out);
    out.Deliver(lpOutput, slotFilterEntitiesOut);
}

// Entity types 0: "&", "<", ">", '"' and "'" become the XML entities, and
// characters XML cannot carry become U+FFFD. Flag 1 adds every character
// outside ASCII as a numeric reference, flag 2 tab and line breaks.
CHARMAP_API void Charmap_FilterEntitiesIn(const char16_t* lpInput, char16_t*& lpOutput, DWORD nOutputSize,
                                          BYTE EntTypes)
{
    Output16 out(lpOutput, nOutputSize);
    FilterIn(lpInput, EntTypes, out);
    out.Deliver(lpOutput, slotFilterEntitiesIn);
}

// application/x-www-form-urlencoded: letters, digits and "*-._" stay, the
// blank becomes "+", every other byte "%XX".
CHARMAP_API void Charmap_EncodeHttpPost(const char* lpInput, char*& lpOutput, DWORD nOutputSize)
{
    Output8 out(lpOutput, nOutputSize);
    EncodeForm(lpInput, out);
    out.Deliver(lpOutput, slotEncodeHttpPost);
}

// Base64 (RFC 4648, with padding, no line breaks) of nSourceLen bytes into a
// buffer of nOutputLen bytes, NUL-terminated. The number of characters
// written; -1 (and an empty text) when the buffer is too small.
CHARMAP_API int Charmap_Base64Encode(const char* lpSource, DWORD nSourceLen, char* lpOutput, DWORD nOutputLen)
{
    if (!lpOutput || !nOutputLen)
        return -1;
    const long long need = Base64Size(nSourceLen);
    if ((nSourceLen && !lpSource) || need > static_cast<long long>(nOutputLen) || need > 0x7FFFFFFF) {
        lpOutput[0] = 0;
        return -1;
    }
    const auto* in = reinterpret_cast<const unsigned char*>(lpSource);
    char* o = lpOutput;
    DWORD i = 0;
    for (; i + 3 <= nSourceLen; i += 3) {
        const unsigned v = unsigned(in[i]) << 16 | unsigned(in[i + 1]) << 8 | in[i + 2];
        *o++ = Base64Alphabet[v >> 18];
        *o++ = Base64Alphabet[(v >> 12) & 63];
        *o++ = Base64Alphabet[(v >> 6) & 63];
        *o++ = Base64Alphabet[v & 63];
    }
    if (nSourceLen - i == 1) {
        const unsigned v = unsigned(in[i]) << 16;
        *o++ = Base64Alphabet[v >> 18];
        *o++ = Base64Alphabet[(v >> 12) & 63];
        *o++ = '=';
        *o++ = '=';
    } else if (nSourceLen - i == 2) {
        const unsigned v = unsigned(in[i]) << 16 | unsigned(in[i + 1]) << 8;
        *o++ = Base64Alphabet[v >> 18];
        *o++ = Base64Alphabet[(v >> 12) & 63];
        *o++ = Base64Alphabet[(v >> 6) & 63];
        *o++ = '=';
    }
    *o = 0;
    return int(o - lpOutput);
}

// Decodes the NUL-terminated Base64 text (blanks and line breaks are
// skipped, the padding may be left out) into at most nOutputLen bytes. The
// number of bytes; -1 for a character outside the alphabet, a misplaced
// "=", a dangling sixth of a byte, or a buffer too small (nothing written).
CHARMAP_API int Charmap_Base64Decode(const char* lpSource, char* lpOutput, DWORD nOutputLen)
{
    if (!lpSource)
        return -1;
    std::vector<unsigned char> bytes;
    unsigned acc = 0;
    int bits = 0, sextets = 0, padding = 0;
    for (const auto* p = reinterpret_cast<const unsigned char*>(lpSource); *p; ++p) {
        const unsigned char c = *p;
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n')
            continue;
        if (c == '=') {
            ++padding;
            continue;
        }
        const int v = Base64Value(c);
        if (v < 0 || padding)
            return -1;
        acc = (acc << 6) | unsigned(v);
        bits += 6;
        ++sextets;
        if (bits >= 8) {
            bits -= 8;
            bytes.push_back(static_cast<unsigned char>(acc >> bits));
            acc &= (1u << bits) - 1;
        }
    }
    const int rest = sextets % 4;
    if (rest == 1 || (padding && (rest == 0 || rest + padding != 4)))
        return -1;
    if (bytes.size() > nOutputLen || bytes.size() > 0x7FFFFFFF || (!bytes.empty() && !lpOutput))
        return -1;
    if (!bytes.empty())
        std::memcpy(lpOutput, bytes.data(), bytes.size());
    return int(bytes.size());
}

CHARMAP_API int Charmap_GetBase64EncodeOutputSize(DWORD nSourceLen)
{
    const long long need = Base64Size(nSourceLen);
    return need > 0x7FFFFFFF ? -1 : int(need);
}

#ifndef CHARMAP_OMIT_FREEMEMORY
// Releases a block the library handed out (the items of
// Charmap_CSVDecodeValues). A text an entry still keeps is let go as well.
CHARMAP_API void Charmap_FreeMemory(void* lpBuffer)
{
    if (!lpBuffer)
        return;
    for (void*& b : tlsSlots.block)
        if (b == lpBuffer)
            b = nullptr;
    std::free(lpBuffer);
}
#endif
