#include "frame/ZidAppCommonsStrUtils.h"

#include "frame/RtlUtils.h"
#include "platform/WinResources.h"

#include <QCryptographicHash>

#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

#include <map>
#include <memory>

size_t SplitString(char16_t separator, const UnicodeString& text, std::vector<UnicodeString>& fields)
{
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (text.at(i) == separator) {
            fields.push_back(text.mid(start, i - start));
            start = i + 1;
        } else if (i == n - 1) {
            fields.push_back(text.mid(start));
        }
    }
    return fields.size();
}

UnicodeString JoinStrings(const QStringList& lines, char16_t separator) { return lines.join(QChar(separator)); }

UnicodeString JoinStrings(const QStringList& lines, const UnicodeString& separator) { return lines.join(separator); }

UnicodeString JoinStrings(const std::vector<UnicodeString>& lines, const UnicodeString& separator)
{
    UnicodeString result;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i > 0)
            result += separator;
        result += lines[i];
    }
    return result;
}

void SplitIntoChunks(const UnicodeString& text, QStringList& list, int chunkLength)
{
    if (chunkLength < 1) {
        if (!text.isEmpty())
            list.append(text);
        return;
    }
    for (qsizetype k = 0; k < text.size(); k += chunkLength)
        list.append(text.mid(k, chunkLength));
}

namespace {

// A compiled pattern with match data of its size.
struct TCompiledPattern {
    std::unique_ptr<pcre2_code, decltype(&pcre2_code_free)> Code{nullptr, &pcre2_code_free};
    std::unique_ptr<pcre2_match_data, decltype(&pcre2_match_data_free)> Match{nullptr, &pcre2_match_data_free};
};

// The patterns compiled lately on this thread: the callers test text
// character by character against a few fixed patterns, which need not be
// compiled again for every character. Null for an invalid pattern.
TCompiledPattern* CompiledPattern(const UnicodeString& pattern)
{
    constexpr std::size_t MaxCached = 32;
    thread_local std::map<UnicodeString, std::unique_ptr<TCompiledPattern>> cache;
    if (auto it = cache.find(pattern); it != cache.end())
        return it->second.get();
    int errorCode = 0;
    PCRE2_SIZE errorOffset = 0;
    auto compiled = std::make_unique<TCompiledPattern>();
    compiled->Code.reset(pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.utf16()), PCRE2_SIZE(pattern.size()),
                                       PCRE2_UTF | PCRE2_CASELESS | PCRE2_DOTALL, &errorCode, &errorOffset,
                                       nullptr));
    if (!compiled->Code)
        return nullptr;
    compiled->Match.reset(pcre2_match_data_create_from_pattern(compiled->Code.get(), nullptr));
    if (!compiled->Match)
        return nullptr;
    if (cache.size() >= MaxCached)
        cache.clear();
    return cache.emplace(pattern, std::move(compiled)).first->second.get();
}

} // namespace

bool RegexMatch(const UnicodeString& pattern, const UnicodeString& subject, QStringList* groups)
{
    TCompiledPattern* compiled = CompiledPattern(pattern);
    if (!compiled)
        return false;
    pcre2_code* code = compiled->Code.get();
    pcre2_match_data* match = compiled->Match.get();
    // A pattern that backtracks without end stops at the library's match
    // limit with an error, which counts as no match.
    const int rc = pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(subject.utf16()),
                               PCRE2_SIZE(subject.size()), 0, 0, match, nullptr);
    if (rc < 0)
        return false;
    if (groups) {
        uint32_t captureCount = 0;
        pcre2_pattern_info(code, PCRE2_INFO_CAPTURECOUNT, &captureCount);
        const uint32_t pairs = pcre2_get_ovector_count(match);
        const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(match);
        for (uint32_t g = 0; g <= captureCount; ++g) {
            if (g < pairs && ovector[2 * g] != PCRE2_UNSET && ovector[2 * g + 1] >= ovector[2 * g]
                && ovector[2 * g + 1] <= PCRE2_SIZE(subject.size()))
                groups->append(subject.mid(qsizetype(ovector[2 * g]), qsizetype(ovector[2 * g + 1] - ovector[2 * g])));
            else
                groups->append(UnicodeString());
        }
    }
    return true;
}

namespace {
void LoadStringsFromBytes(QStringList& list, const QByteArray& bytes)
{
    const bool bom = bytes.size() > 2 && bytes.startsWith("\xEF\xBB\xBF");
    StringListSetText(list, QString::fromUtf8(bom ? bytes.mid(3) : bytes));
}
} // namespace

void LoadResourceStrings(QStringList& list, const AnsiString& name)
{
    QByteArray bytes;
    if (!FindRCData(QString::fromUtf8(name), &bytes))
        bytes.clear();
    LoadStringsFromBytes(list, bytes);
}

void LoadResourceStrings(QStringList& list, quint16 id)
{
    QByteArray bytes;
    if (!FindRCData(int(id), &bytes))
        bytes.clear();
    LoadStringsFromBytes(list, bytes);
}

UnicodeString MD5HexDigest(const AnsiString& text) { return MD5HexDigest(text.constData(), text.size()); }

UnicodeString MD5HexDigest(const void* buffer, qsizetype length)
{
    QCryptographicHash hash(QCryptographicHash::Md5);
    if (buffer && length > 0)
        hash.addData(QByteArrayView(static_cast<const char*>(buffer), length));
    return QString::fromLatin1(hash.result().toHex());
}
