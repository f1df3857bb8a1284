// The link of the update check's answer as the update window shows it:
// any text gives a text without controls, blanks or marks that turn or hide
// text, and for an address of the web it names the address that is opened.
#include "FuzzCharmap.h"
#include "launcher/Calcupdate.h"

#include <QRegularExpression>
#include <QUrl>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString link = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString shown = ReadableAddress(link);
    // Neither a character of the categories "other" (controls, format
    // marks, unassigned) nor a separator.
    static const QRegularExpression hidden(QStringLiteral("[\\p{C}\\p{Z}]"));
    if (shown.contains(hidden))
        std::abort();
    const QUrl url(link);
    if (url.isValid() && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https")) &&
        QUrl(shown).toEncoded() != url.toEncoded())
        std::abort();
    return 0;
}
