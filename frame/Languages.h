#pragma once
// The languages the suite knows, by number and by their two-letter codes.
#include "platform/SysUtils.h"

// Language codes; -1 stands for none.
enum : int {
    LANG_PL = 0,
    LANG_EN = 1,
    LANG_DE = 2,
    LANG_IT = 3,
    LANG_SE = 4,
    LANG_NL = 5,
    LANG_ES = 6,
    LANG_FI = 7,
    LANG_FR = 8,
    LANG_NONE = -1,
};

// The code's two letters; any other code gives an empty text.
AnsiString LanguageCodeToString(int code);
// The code of two letters, in any letter case and with blanks or control
// characters around them; -1 for any other text.
int StringToLanguageCode(const AnsiString& text);
