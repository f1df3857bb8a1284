#include "frame/RtlUtils.h"

#include <QLocale>

#include <algorithm>
#include <cmath>
#include <charconv>
#include <limits>
#include <string>
#include <string_view>

UnicodeString Trim(const UnicodeString& text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text.at(first).unicode() <= u' ')
        ++first;
    while (last > first && text.at(last - 1).unicode() <= u' ')
        --last;
    return text.mid(first, last - first);
}

namespace {
// QChar's own mapping is the simple one, character for character; a
// surrogate pair is mapped as the one character it stands for.
template <typename Map>
UnicodeString MapEachCharacter(const UnicodeString& text, Map map)
{
    UnicodeString result = text;
    for (qsizetype i = 0; i < result.size(); ++i) {
        const QChar c = result.at(i);
        if (c.isHighSurrogate() && i + 1 < result.size() && result.at(i + 1).isLowSurrogate()) {
            const char32_t mapped = map(QChar::surrogateToUcs4(c, result.at(i + 1)));
            if (QChar::requiresSurrogates(mapped)) {
                result[i] = QChar(QChar::highSurrogate(mapped));
                result[i + 1] = QChar(QChar::lowSurrogate(mapped));
            }
            ++i;
        } else {
            const char32_t mapped = map(char32_t(c.unicode()));
            if (!QChar::requiresSurrogates(mapped))
                result[i] = QChar(char16_t(mapped));
        }
    }
    return result;
}
} // namespace

UnicodeString AnsiUpperCase(const UnicodeString& text)
{
    return MapEachCharacter(text, [](char32_t c) { return QChar::toUpper(c); });
}

UnicodeString AnsiLowerCase(const UnicodeString& text)
{
    return MapEachCharacter(text, [](char32_t c) { return QChar::toLower(c); });
}

namespace {
// The weight of a character at the first level: blanks and punctuation,
// then digits, then the Polish alphabet (a letter of another language with
// an accent counts as its base letter), then anything else by its code.
uint PrimaryWeight(char16_t c)
{
    static constexpr std::u16string_view Alphabet = u"a\u0105bc\u0107de\u0119fghijkl\u0142mn\u0144o\u00F3pqrs\u015Btuvwxyz\u017A\u017C";
    const char16_t lower = QChar::toLower(c);
    if (const size_t at = Alphabet.find(lower); at != std::u16string_view::npos)
        return 0x200 + uint(at);
    if (lower >= u'0' && lower <= u'9')
        return 0x100 + uint(lower - u'0');
    const QString decomposed = QChar(lower).decomposition();
    if (!decomposed.isEmpty() && decomposed[0] != QChar(lower))
        if (const size_t at = Alphabet.find(decomposed[0].unicode()); at != std::u16string_view::npos)
            return 0x200 + uint(at);
    if (QChar::isSpace(lower) || QChar::isPunct(lower) || QChar::isSymbol(lower))
        return lower == u' ' ? 0x10 : 0x11 + std::min<uint>(lower, 0xEE);
    return 0x10000 + uint(lower);
}

template <class Key>
int CompareBy(const UnicodeString& a, const UnicodeString& b, Key key)
{
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const uint x = key(a[i].unicode()), y = key(b[i].unicode());
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}
} // namespace

int PolishCompareText(const UnicodeString& a, const UnicodeString& b)
{
    if (const int letters = CompareBy(a, b, PrimaryWeight))
        return letters;
    if (const int accents = CompareBy(a, b, [](char16_t c) { return uint(QChar::toLower(c)); }))
        return accents;
    return CompareBy(a, b, [](char16_t c) { return uint(QChar::isUpper(c)); });
}

namespace {
bool IsBlank(QChar c) { return c == u' '; }
bool IsDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// True when the plain number ("ddd.ddde-dd") is below 1 in magnitude: the
// decimal place of its first significant digit plus its exponent is negative.
bool BelowOne(const std::string& plain)
{
    const size_t e = plain.find('e');
    const std::string mantissa = plain.substr(0, e);
    long long place = 0;
    const size_t point = mantissa.find('.');
    const std::string whole = mantissa.substr(0, point);
    const size_t firstWhole = whole.find_first_not_of('0');
    if (firstWhole != std::string::npos) {
        place = static_cast<long long>(whole.size() - firstWhole);
    } else if (point != std::string::npos) {
        const std::string fraction = mantissa.substr(point + 1);
        const size_t firstFraction = fraction.find_first_not_of('0');
        if (firstFraction == std::string::npos)
            return true;
        place = -static_cast<long long>(firstFraction);
    }
    long long exponent = 0;
    if (e != std::string::npos) {
        size_t i = e + 1;
        const bool negative = i < plain.size() && plain[i] == '-';
        if (i < plain.size() && (plain[i] == '-' || plain[i] == '+'))
            ++i;
        for (; i < plain.size(); ++i)
            exponent = std::min(exponent * 10 + (plain[i] - '0'), 1000000000LL);
        if (negative)
            exponent = -exponent;
    }
    return place + exponent <= 0;
}
} // namespace

qint64 StrToInt64(const UnicodeString& text)
{
    const auto fail = [&text]() {
        return EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    };
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && IsBlank(text.at(i)))
        ++i;
    bool negative = false;
    if (i < n && (text.at(i) == u'-' || text.at(i) == u'+'))
        negative = text.at(i++) == u'-';
    if (i >= n)
        throw fail();
    // Accumulated as a negative number, whose range includes the lowest value.
    constexpr qint64 lowest = std::numeric_limits<qint64>::min();
    qint64 value = 0;
    for (; i < n; ++i) {
        const QChar c = text.at(i);
        if (!IsDigit(c))
            throw fail();
        const int digit = c.unicode() - u'0';
        if (value < (lowest + digit) / 10)
            throw fail();
        value = value * 10 - digit;
    }
    if (!negative) {
        if (value == lowest)
            throw fail();
        value = -value;
    }
    return value;
}

double StrToFloat(const UnicodeString& text, QChar decimalSeparator)
{
    const QString message = QStringLiteral("'%1' is not a valid floating point value").arg(text);
    const auto fail = [&message]() { return EConvertError(message); };
    // Rewritten into the plain form that std::from_chars reads, which
    // depends on no locale.
    std::string plain;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && IsBlank(text.at(i)))
        ++i;
    bool negative = false;
    if (i < n && (text.at(i) == u'-' || text.at(i) == u'+'))
        negative = text.at(i++) == u'-';
    int digits = 0;
    for (; i < n && IsDigit(text.at(i)); ++i, ++digits)
        plain += char(text.at(i).unicode());
    if (i < n && text.at(i) == decimalSeparator) {
        plain += '.';
        for (++i; i < n && IsDigit(text.at(i)); ++i, ++digits)
            plain += char(text.at(i).unicode());
    }
    if (digits == 0)
        throw fail();
    if (i < n && (text.at(i) == u'e' || text.at(i) == u'E')) {
        plain += 'e';
        ++i;
        if (i < n && (text.at(i) == u'-' || text.at(i) == u'+'))
            plain += char(text.at(i++).unicode());
        int exponentDigits = 0;
        for (; i < n && IsDigit(text.at(i)); ++i, ++exponentDigits)
            plain += char(text.at(i).unicode());
        if (exponentDigits == 0)
            throw fail();
    }
    while (i < n && IsBlank(text.at(i)))
        ++i;
    if (i != n)
        throw fail();

    double value = 0;
    const auto [end, error] = std::from_chars(plain.data(), plain.data() + plain.size(), value);
    if (error == std::errc::result_out_of_range) {
        // Too small to tell from zero reads as zero; too large is no number.
        if (!BelowOne(plain))
            throw EConvertRangeError(message);
        value = 0;
    } else if (error != std::errc() || end != plain.data() + plain.size()) {
        throw fail();
    }
    return negative ? -value : value;
}

void StringListSetText(QStringList& list, const UnicodeString& text)
{
    list.clear();
    qsizetype start = 0;
    const qsizetype n = text.size();
    while (start < n) {
        qsizetype end = start;
        while (end < n && text.at(end) != u'\r' && text.at(end) != u'\n')
            ++end;
        list.append(text.mid(start, end - start));
        if (end < n && text.at(end) == u'\r')
            ++end;
        if (end < n && text.at(end) == u'\n')
            ++end;
        start = end;
    }
}

AnsiString StringListGetText(const QByteArrayList& list)
{
    qsizetype size = 0;
    for (const AnsiString& line : list)
        size += line.size() + 2;
    AnsiString text;
    text.reserve(size);
    for (const AnsiString& line : list) {
        text += line;
        text += "\r\n";
    }
    return text;
}

namespace {
// The pattern with every unquoted run of one of `letters` that is one
// character long made two characters long ("d.M.yyyy" -> "dd.MM.yyyy").
QString WidenSingleLetters(const QString& pattern, QStringView letters)
{
    QString result;
    bool quoted = false;
    for (qsizetype i = 0; i < pattern.size();) {
        const QChar c = pattern.at(i);
        if (c == u'\'') {
            quoted = !quoted;
            result += c;
            ++i;
            continue;
        }
        qsizetype run = 1;
        while (i + run < pattern.size() && pattern.at(i + run) == c)
            ++run;
        if (!quoted && run == 1 && letters.contains(c))
            result += QString(2, c);
        else
            result += pattern.mid(i, run);
        i += run;
    }
    return result;
}
} // namespace

UnicodeString ShortDateFormat() { return WidenSingleLetters(QLocale().dateFormat(QLocale::ShortFormat), u"dM"); }

UnicodeString LongTimeFormat()
{
    // Qt's long format ends with the time zone ("HH:mm:ss t"), which the
    // Windows long time format does not carry: drop every unquoted "t" run
    // and the blanks before it.
    const QString pattern = QLocale().timeFormat(QLocale::LongFormat);
    QString result;
    bool quoted = false;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        if (c == u'\'')
            quoted = !quoted;
        if (!quoted && c == u't') {
            while (!result.isEmpty() && result.back() == u' ')
                result.chop(1);
            continue;
        }
        result += c;
    }
    return Trim(result);
}

UnicodeString DateTimeToStr(const QDateTime& value)
{
    const QLocale locale;
    UnicodeString text = locale.toString(value.date(), ShortDateFormat());
    if (value.time() != QTime(0, 0))
        text += u' ' + locale.toString(value.time(), LongTimeFormat());
    return text;
}

namespace {
const QDate DayZero(1899, 12, 30);
} // namespace

bool TryEncodeDate(quint16 year, quint16 month, quint16 day, TDateTime* value)
{
    const QDate date(year, month, day);
    if (year < 1 || year > 9999 || !date.isValid()) {
        if (value)
            *value = 0;
        return false;
    }
    if (value)
        *value = TDateTime(DayZero.daysTo(date));
    return true;
}

TDateTime EncodeDate(quint16 year, quint16 month, quint16 day)
{
    TDateTime value = 0;
    if (!TryEncodeDate(year, month, day, &value))
        throw EConvertError(QStringLiteral("Invalid argument to date encode"));
    return value;
}

QDate DateOfDateTime(TDateTime value)
{
    // 1 January 0001 and 1 January 65536 counted from 30 December 1899.
    constexpr double FirstDay = -693593;
    constexpr double PastLastDay = 23242295;
    if (!(value > FirstDay - 1 && value < PastLastDay))
        return QDate();
    return DayZero.addDays(qint64(std::trunc(value)));
}

void DecodeDate(TDateTime value, quint16& year, quint16& month, quint16& day)
{
    const QDate date = DateOfDateTime(value);
    if (!date.isValid()) {
        year = month = day = 0;
        return;
    }
    year = quint16(date.year());
    month = quint16(date.month());
    day = quint16(date.day());
}

TDateTime Now()
{
    const QDateTime now = QDateTime::currentDateTime();
    const QTime time = now.time();
    return TDateTime(DayZero.daysTo(now.date())) + time.msecsSinceStartOfDay() / 86400000.0;
}

UnicodeString DateToStr(TDateTime value)
{
    const QDate date = DateOfDateTime(value);
    return date.isValid() ? QLocale().toString(date, ShortDateFormat()) : UnicodeString();
}

TDateTime StrToDate(const UnicodeString& text)
{
    const auto invalid = [&text] { return EConvertError(QStringLiteral("'%1' is not a valid date").arg(text)); };
    // The order of day, month and year and the separator, from the format.
    const QString format = ShortDateFormat();
    QString order;
    QChar separator;
    for (QChar c : format) {
        const QChar lower = c.toLower();
        if (lower == u'd' || lower == u'm' || lower == u'y') {
            if (!order.contains(lower))
                order += lower;
        } else if (separator.isNull() && c != u'\'') {
            separator = c;
        }
    }
    if (order.size() != 3 || separator.isNull())
        throw invalid();
    const QStringList parts = Trim(text).split(separator);
    if (parts.size() < 2 || parts.size() > 3)
        throw invalid();
    const QString fields = parts.size() == 3 ? order : QString(order).remove(u'y');
    int day = 0;
    int month = 0;
    int year = QDate::currentDate().year();
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString part = parts.at(i);
        const QChar field = fields.at(i);
        const qsizetype maxDigits = field == u'y' ? 4 : 2;
        if (part.isEmpty() || part.size() > maxDigits || !std::all_of(part.begin(), part.end(), IsDigit))
            throw invalid();
        const int number = part.toInt();
        if (field == u'd') {
            day = number;
        } else if (field == u'm') {
            month = number;
        } else {
            year = number;
            if (part.size() <= 2) {
                const int current = QDate::currentDate().year();
                year += current / 100 * 100;
                if (year < current - 50)
                    year += 100;
                else if (year > current + 50)
                    year -= 100;
            }
        }
    }
    TDateTime value = 0;
    if (!TryEncodeDate(quint16(year), quint16(month), quint16(day), &value))
        throw invalid();
    return value;
}
