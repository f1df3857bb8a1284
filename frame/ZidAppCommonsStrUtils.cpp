#include "frame/ZidAppCommonsStrUtils.h"

#include "frame/RtlUtils.h"
#include "platform/WinResources.h"

#include <QCryptographicHash>

#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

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

bool RegexMatch(const UnicodeString& pattern, const UnicodeString& subject, QStringList* groups)
{
    // The compiled pattern and the match data are released on every path.
    int errorCode = 0;
    PCRE2_SIZE errorOffset = 0;
    std::unique_ptr<pcre2_code, decltype(&pcre2_code_free)> code(
        pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.utf16()), PCRE2_SIZE(pattern.size()),
                      PCRE2_UTF | PCRE2_CASELESS | PCRE2_DOTALL, &errorCode, &errorOffset, nullptr),
        &pcre2_code_free);
    if (!code)
        return false;
    std::unique_ptr<pcre2_match_data, decltype(&pcre2_match_data_free)> match(
        pcre2_match_data_create_from_pattern(code.get(), nullptr), &pcre2_match_data_free);
    if (!match)
        return false;
    // A pattern that backtracks without end stops at the library's match
    // limit with an error, which counts as no match.
    const int rc = pcre2_match(code.get(), reinterpret_cast<PCRE2_SPTR>(subject.utf16()),
                               PCRE2_SIZE(subject.size()), 0, 0, match.get(), nullptr);
    if (rc < 0)
        return false;
    if (groups) {
        uint32_t captureCount = 0;
        pcre2_pattern_info(code.get(), PCRE2_INFO_CAPTURECOUNT, &captureCount);
        const uint32_t pairs = pcre2_get_ovector_count(match.get());
        const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(match.get());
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
