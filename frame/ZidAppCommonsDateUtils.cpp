#include "frame/ZidAppCommonsDateUtils.h"

#include "frame/Datacoreconst.h"

#include <QDate>
#include <QLocale>

#include <cmath>

namespace {
// Day numbers of 0001-01-01 and 9999-12-31 counted from 1899-12-30.
constexpr double FirstDay = -693593;
constexpr double LastDay = 2958465;

// The regional short date pattern with the day and the month written with
// two digits, as the Windows regional settings write them ("dd.MM.yyyy").
QString ShortDatePattern(const QLocale& locale)
{
    const QString pattern = locale.dateFormat(QLocale::ShortFormat);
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
        if (!quoted && run == 1 && (c == u'd' || c == u'M'))
            result += QString(2, c);
        else
            result += pattern.mid(i, run);
        i += run;
    }
    return result;
}
} // namespace

UnicodeString DateToText(TDateTime date, bool monthYear)
{
    if (date == EmptyDate)
        return UnicodeString();
    if (!(date >= FirstDay && date < LastDay + 1))
        return UnicodeString();
    // The whole part counts the days; the fraction is the time of day.
    const QDate day = QDate(1899, 12, 30).addDays(qint64(std::trunc(date)));
    const QLocale locale;
    if (monthYear)
        return locale.standaloneMonthName(day.month(), QLocale::LongFormat) + u' '
               + QString::number(day.year()).rightJustified(4, u'0');
    return locale.toString(day, ShortDatePattern(locale));
}
