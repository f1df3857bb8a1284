#pragma once
#include "platform/SysUtils.h"

// The date-time value that stands for no date set.
inline constexpr TDateTime EmptyDate = 0.0;
