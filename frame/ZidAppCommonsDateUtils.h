#pragma once
// Dates as the windows and reports show them.
#include "platform/SysUtils.h"

// Empty for the empty date (0.0). With `monthYear` the month's full name,
// as a calendar heading writes it ("marzec 2026"), a blank and the
// four-digit year; otherwise the regional short date ("15.03.2026").
// Empty too for a value outside the years 1 to 9999.
UnicodeString DateToText(TDateTime date, bool monthYear = false);
