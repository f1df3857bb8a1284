// The link of the update check's answer as the update window shows it:
// any text gives a text without controls, blanks or marks that turn or hide
// text, and for an address of the web it names the address that is opened.
#include "FuzzCharmap.h"
#include "launcher/Calcupdate.h"

#include <QUrl>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString link = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString shown = ReadableAddress(link);
    for (const char32_t code : shown.toUcs4()) {
        switch (QChar::category(code)) {
        case QChar::Other_Control:
        case QChar::Other_Format:
        case QChar::Other_Surrogate:
        case QChar::Other_PrivateUse:
        case QChar::Other_NotAssigned:
        case QChar::Separator_Space:
        case QChar::Separator_Line:
        case QChar::Separator_Paragraph:
            std::abort();
        default:
            break;
        }
    }
    const QUrl url(link);
    if (url.isValid() && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https")) &&
        QUrl(shown).toEncoded() != url.toEncoded())
        std::abort();
    return 0;
}
