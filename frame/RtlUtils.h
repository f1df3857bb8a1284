#pragma once
// The run-time library's conversions that the shared helpers rely on, with
// exactly the behaviour those helpers expect of them.
#include "platform/SysUtils.h"

#include <QByteArrayList>
#include <QDateTime>
#include <QStringList>

// A text that is not a number of the kind asked for.
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// A well-formed number whose value lies beyond the range of a double; a
// conversion error with the same text as any other.
class EConvertRangeError : public EConvertError {
public:
    using EConvertError::EConvertError;
};

// A floating-point result too large to hold ("Floating point overflow.").
class EOverflow : public Exception {
public:
    EOverflow() : Exception(QStringLiteral("Floating point overflow.")) {}
};

// The text without blanks and control characters (code 32 and below) at its ends.
UnicodeString Trim(const UnicodeString& text);

// The text upper-cased (lower-cased) one character for one, with the
// letters of every language: a character whose upper case is several
// characters ("ß", "ﬁ") stays as it is, so the length never changes.
UnicodeString AnsiUpperCase(const UnicodeString& text);
UnicodeString AnsiLowerCase(const UnicodeString& text);

// Compares two texts as a Polish reader sorts them (below 0, 0, above 0):
// letter by letter in the Polish alphabet (a ą b c ć d e ę ... z ź ż),
// blanks and punctuation before digits and digits before letters, accents
// of other languages and then case (lower first) only where the letters
// alone are equal.
int PolishCompareText(const UnicodeString& a, const UnicodeString& b);

// A decimal integer: optional blanks, an optional sign, at least one digit,
// nothing after them. Raises EConvertError "'<text>' is not a valid integer
// value" otherwise, and when the value does not fit in 64 bits.
qint64 StrToInt64(const UnicodeString& text);

// A floating-point number: optional blanks, an optional sign, digits with at
// most one decimal separator (at least one digit in all), an optional
// exponent ("e" or "E", an optional sign, digits), optional blanks; no
// thousands separators. Raises EConvertError "'<text>' is not a valid
// floating point value" otherwise, and when the value is out of range (then
// as EConvertRangeError).
double StrToFloat(const UnicodeString& text, QChar decimalSeparator);

// The lines of a text as the class library's string list takes them: a
// line ends at CR LF, at LF or at CR; a break at the very end adds no empty
// line; an empty text gives no line. The list's content is replaced.
void StringListSetText(QStringList& list, const UnicodeString& text);

// The lines of a list of 8-bit strings as the class library's list saves
// them: every line followed by CR LF, the bytes unchanged, no byte-order mark.
AnsiString StringListGetText(const QByteArrayList& list);

// The regional short date format in the form of the Windows regional
// settings, the day and the month with two digits ("dd.MM.yyyy" in Polish).
UnicodeString ShortDateFormat();
// The regional long time format without the time zone ("HH:mm:ss" in Polish).
UnicodeString LongTimeFormat();
// A date and time as DateTimeToStr writes it: the short date, a blank and
// the long time; the date alone at exactly midnight.
UnicodeString DateTimeToStr(const QDateTime& value);

// Date-time values count days since 30 December 1899; the fraction is the
// time of day (for values before that day, the whole part still names the
// day: -1.25 is 29 December 1899, 06:00).
//
// Midnight of the date. Raises EConvertError "Invalid argument to date
// encode" unless the year is 1 to 9999, the month 1 to 12 and the day one of
// that month's.
TDateTime EncodeDate(quint16 year, quint16 month, quint16 day);
// False and 0 when the date is not valid.
bool TryEncodeDate(quint16 year, quint16 month, quint16 day, TDateTime* value);
// The calendar day of the value's whole part; 0/0/0 for a value before
// 1 January 0001, for a year past 65535 and for a value that is no number.
void DecodeDate(TDateTime value, quint16& year, quint16& month, quint16& day);
// The calendar day of the value's whole part, or an invalid QDate where
// DecodeDate gives 0/0/0.
QDate DateOfDateTime(TDateTime value);
// The current local date and time.
TDateTime Now();
// The date (without the time of day) in the regional short date format.
UnicodeString DateToStr(TDateTime value);
// A date in the regional short date format: day, month and year in the
// format's order, split at its separator, one or two digits for the day and
// the month; a year of one or two digits falls within the 50 years around
// the current one; without a year, the current one. Blanks around the text
// are ignored. Raises EConvertError "'<text>' is not a valid date" otherwise.
TDateTime StrToDate(const UnicodeString& text);
