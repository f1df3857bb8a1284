#include "frame/Languages.h"

#include "frame/RtlUtils.h"

namespace {

const char* const LanguageTexts[] = {"PL", "EN", "DE", "IT", "SE", "NL", "ES", "FI", "FR"};

} // namespace

AnsiString LanguageCodeToString(int code)
{
    if (code < LANG_PL || code > LANG_FR)
        return AnsiString();
    return AnsiString(LanguageTexts[code]);
}

int StringToLanguageCode(const AnsiString& text)
{
    // Only a-z are upper-cased: the comparison is with ASCII letters.
    UnicodeString wide = UnicodeString::fromUtf8(text);
    for (QChar& c : wide) {
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - u'a' + u'A');
    }
    wide = Trim(wide);
    // The order of the comparisons: PL, EN, DE, IT, SE, ES, NL, FI, FR.
    static const int order[] = {LANG_PL, LANG_EN, LANG_DE, LANG_IT, LANG_SE, LANG_ES, LANG_NL, LANG_FI, LANG_FR};
    for (int code : order) {
        if (wide == QLatin1String(LanguageTexts[code]))
            return code;
    }
    return LANG_NONE;
}
