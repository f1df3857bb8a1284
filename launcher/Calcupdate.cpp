#include "launcher/Calcupdate.h"

#include "frame/AppCommons.h"
#include "frame/RtlUtils.h"
#include "frame/ZidAppCommonsStrUtils.h"
#include "platform/HttpClient.h"
#include "platform/Settings.h"

#include <QLocale>
#include <QStringDecoder>
#include <QUrl>

namespace {

[[noreturn]] void InvalidResponse() { throw Exception(QStringLiteral("Invalid response.")); }

// The body as text, as the class library's string list loads a stream.
QString BodyText(const QByteArray& body)
{
    if (body.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(body.constData() + 3, body.size() - 3);
    if (body.startsWith("\xFF\xFE"))
        return QStringDecoder(QStringDecoder::Utf16LE)(body.mid(2));
    if (body.startsWith("\xFE\xFF"))
        return QStringDecoder(QStringDecoder::Utf16BE)(body.mid(2));
    return QString::fromUtf8(body);
}

// The link reaches the shell: only an absolute web address is taken.
bool IsWebAddress(const AnsiString& link)
{
    const QUrl url(QString::fromUtf8(link), QUrl::StrictMode);
    return url.isValid() && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https")) &&
           !url.host().isEmpty();
}

} // namespace

bool ReadUpdateAnswer(const QByteArray& body, TCalcUpdate::TAppUpdateInfo& info)
{
    QStringList lines;
    StringListSetText(lines, BodyText(body));
    switch (lines.size()) {
    case 0:
    case 2:
        InvalidResponse();
    case 1:
        // The single line is not trimmed.
        if (QLocale().toLower(lines.first()) == QLatin1String("fail"))
            return false;
        InvalidResponse();
    default:
        break;
    }
    info.Version = Trim(lines.at(0)).toUtf8();
    info.Link = Trim(lines.at(1)).toUtf8();
    info.Digest = Trim(lines.at(2)).toUtf8();
    if (MD5HexDigest(info.Link).toLower() != QString::fromUtf8(info.Digest).toLower())
        InvalidResponse();
    if (!IsWebAddress(info.Link))
        InvalidResponse();
    return true;
}

UnicodeString TCalcUpdate::UpdateAddress()
{
    return QStringLiteral("https://") + VendorHost() + QStringLiteral("/updatecalc.php?versign=") +
           QString::fromLatin1(QUrl::toPercentEncoding(MyApp()->VersionSign()));
}

bool TCalcUpdate::CheckForUpdate(TAppUpdateInfo& info)
{
    // Over HTTPS with the certificate and the host verified, no redirect
    // followed, a small answer and a bounded wait.
    THttpClient http;
    http.SetReadTimeout(ReadTimeout);
    http.SetMaxBodySize(MaxAnswerSize);
    const QByteArray body = http.Get(UpdateAddress());
    if (http.ResponseCode() < 200 || http.ResponseCode() > 299)
        throw Exception(QStringLiteral("HTTP %1 %2").arg(http.ResponseCode()).arg(http.ResponseText()));
    return ReadUpdateAnswer(body, info);
}
