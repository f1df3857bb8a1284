#include "launcher/Calcupdate.h"

#include "frame/AppCommons.h"
#include "frame/RtlUtils.h"
#include "frame/ZidAppCommonsStrUtils.h"
#include "platform/HttpClient.h"
#include "platform/Settings.h"

#include <QLocale>
#include <QStringDecoder>
#include <QUrl>

#include <algorithm>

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

// A character that reads as itself: neither a control, a blank, a mark
// that turns the text around or hides, nor one that no font has.
bool Visible(char32_t ACode) { return QChar::isPrint(ACode) && !QChar::isSpace(ACode); }

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The escapes of an encoded address that stand for visible letters of
// other alphabets than ASCII (the Polish among them), decoded; every other
// escape, those of ASCII characters included, stays as it is.
QString DecodeLetters(const QByteArray& AEncoded)
{
    QString shown;
    qsizetype at = 0;
    while (at < AEncoded.size()) {
        // A run of escapes of bytes above ASCII: UTF-8 text.
        QByteArray bytes;
        qsizetype end = at;
        while (end + 2 < AEncoded.size() && AEncoded[end] == '%') {
            const int high = HexDigit(AEncoded[end + 1]);
            const int low = HexDigit(AEncoded[end + 2]);
            if (high < 8 || low < 0)
                break;
            bytes.append(char(high * 16 + low));
            end += 3;
        }
        if (bytes.isEmpty()) {
            shown += QLatin1Char(AEncoded[at]);
            ++at;
            continue;
        }
        const QString text = QString::fromUtf8(bytes);
        if (text.toUtf8() != bytes) {
            // Not UTF-8: shown as it came.
            shown += QString::fromLatin1(AEncoded.mid(at, end - at));
        } else {
            for (const char32_t code : text.toUcs4()) {
                const QString letter = QString::fromUcs4(&code, 1);
                shown += Visible(code) ? letter : QString::fromLatin1(letter.toUtf8().toPercentEncoding());
            }
        }
        at = end;
    }
    return shown;
}

// The host as a reader reads it: a name of Latin letters (Polish ones
// among them) in those letters, and any other in its ACE form, which shows
// a letter of another alphabet that looks like a Latin one for what it is.
QString ReadableHost(const QString& AAceHost)
{
    QStringList labels = AAceHost.split(u'.');
    for (QString& label : labels) {
        if (!label.startsWith(QLatin1String("xn--"), Qt::CaseInsensitive))
            continue;
        const QString decoded = QUrl::fromAce(label.toLatin1(), QUrl::IgnoreIDNWhitelist);
        const bool latin = !decoded.isEmpty() && std::all_of(decoded.begin(), decoded.end(), [](QChar c) {
            return c.unicode() < 0x80 || (c.script() == QChar::Script_Latin && c.isLetter());
        });
        if (latin)
            label = decoded;
    }
    return labels.join(u'.');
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

UnicodeString ReadableAddress(const UnicodeString& ALink)
{
    const QUrl url(ALink);
    QString shown = DecodeLetters(url.toEncoded());
    const QString host = url.host(QUrl::FullyEncoded);
    const QString readable = ReadableHost(host);
    if (!host.isEmpty() && readable != host) {
        const qsizetype at = shown.indexOf(host, std::max<qsizetype>(0, shown.indexOf(QLatin1String("//"))));
        if (at >= 0)
            shown.replace(at, host.size(), readable);
    }
    return shown;
}
