#include "frame/ZidAppCommonsDateUtils.h"

#include "frame/Datacoreconst.h"
#include "frame/RtlUtils.h"

#include <QDate>
#include <QLocale>

UnicodeString DateToText(TDateTime date, bool monthYear)
{
    if (date == EmptyDate)
        return UnicodeString();
    // The whole part counts the days; the fraction is the time of day.
    const QDate day = DateOfDateTime(date);
    if (!day.isValid() || day.year() > 9999)
        return UnicodeString();
    const QLocale locale;
    if (monthYear)
        return locale.standaloneMonthName(day.month(), QLocale::LongFormat) + u' '
               + QString::number(day.year()).rightJustified(4, u'0');
    return locale.toString(day, ShortDateFormat());
}
