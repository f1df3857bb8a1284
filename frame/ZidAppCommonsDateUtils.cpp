#include "frame/ZidAppCommonsDateUtils.h"

#include "frame/Datacoreconst.h"
#include "frame/RtlUtils.h"

#include <QDate>
#include <QLocale>

#include <cmath>

namespace {
// Day numbers of 0001-01-01 and 9999-12-31 counted from 1899-12-30.
constexpr double FirstDay = -693593;
constexpr double LastDay = 2958465;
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
    return locale.toString(day, ShortDateFormat());
}
