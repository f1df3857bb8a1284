// The update check's answer: any body is read to "fail", a valid newer
// version or "Invalid response.", and a valid one carries a web address
// whose digest came with it.
#include "FuzzCharmap.h"
#include "frame/ZidAppCommonsStrUtils.h"
#include "launcher/Calcupdate.h"

#include <QUrl>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray body(reinterpret_cast<const char*>(data), qsizetype(size));
    TCalcUpdate::TAppUpdateInfo info;
    try {
        if (!ReadUpdateAnswer(body, info))
            return 0;
    } catch (const Exception& e) {
        if (e.Message() != QLatin1String("Invalid response."))
            std::abort();
        return 0;
    }
    const QUrl url(QString::fromUtf8(info.Link), QUrl::StrictMode);
    if (!url.isValid() || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")))
        std::abort();
    if (MD5HexDigest(info.Link) != QString::fromUtf8(info.Digest).toLower())
        std::abort();
    return 0;
}
