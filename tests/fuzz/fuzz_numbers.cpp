// The parsers of typed and built-in numbers. The first byte picks the
// regional settings (Polish or English) and the text's encoding.
#include "FuzzCharmap.h"
#include "FuzzInput.h"
#include "frame/FloatInvariant.h"
#include "frame/ZidAppCommonsNumUtils.h"
#include "platform/SysUtils.h"

#include <QLocale>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const uint8_t mode = data[0];
    QLocale::setDefault((mode & 2) ? QLocale(QLocale::English, QLocale::UnitedStates)
                                   : QLocale(QLocale::Polish, QLocale::Poland));
    const QString text = FuzzInput::Text(data + 1, size - 1, mode & 1);

    try {
        (void)StrToDecimal(text);
    } catch (const EConvertError&) {
    }
    try {
        (void)StrToFloatInvariant(text);
    } catch (const EConvertError&) {
    }
    try {
        (void)DigitsToInt64(text);
    } catch (const EConvertError&) {
    }
    (void)ParseAmount(text); // never raises
    return 0;
}
