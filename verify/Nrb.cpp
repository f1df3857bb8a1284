#include "verify/Nrb.h"

#include "frame/AppCommons.h"
#include "frame/ZidAppCommonsJansson.h"
#include "frame/RtlUtils.h"
#include "frame/ZidAppCommonsStrUtils.h"
#include "platform/Settings.h"
#include "platform/WorkerThread.h"
#include "verify/Iban.h"

#include <QLocale>

#include <jansson.h>

#include <memory>

namespace Nrb {

namespace {

// The published weights of the Polish bank sort-code check digit, one for
// each digit position from the first to the eighth.
constexpr int32_t SortCodeWeights[8] = {3, 9, 7, 1, 3, 9, 7, 1};

struct JsonDeleter {
    void operator()(json_t* value) const { json_decref(value); }
};
using JsonDocument = std::unique_ptr<json_t, JsonDeleter>;

// The first entry of the array whose "numer" is the sort code; null when
// none is (also when the value is no array).
json_t* FindSortCode(json_t* codes, const UnicodeString& sortCode)
{
    const size_t count = json_array_size(codes);
    for (size_t i = 0; i < count; ++i) {
        json_t* entry = json_array_get(codes, i);
        if (JsonGetString(entry, "numer") == sortCode)
            return entry;
    }
    return nullptr;
}

// Walks the registry's answer for the sort code; fills Owner and Unit and
// returns true on a match.
//
// An owner's seat that lists sort codes of its own is the only place
// searched for that owner; the owner's units are searched only when the
// seat lists none. An owner without a seat is passed over.
bool FindInAnswer(json_t* root, TSortCodeInfo& L)
{
    json_t* owners = json_object_get(root, "listaWlascicieli");
    const size_t ownerCount = json_array_size(owners);
    for (size_t i = 0; i < ownerCount; ++i) {
        json_t* owner = json_array_get(owners, i);
        json_t* seat = json_object_get(owner, "siedziba");
        if (!seat)
            continue;
        json_t* match = nullptr;
        if (json_t* seatCodes = json_object_get(seat, "numeryRozliczeniowe")) {
            match = FindSortCode(seatCodes, L.SortCode);
        } else {
            json_t* units = json_object_get(owner, "jednostki");
            const size_t unitCount = json_array_size(units);
            for (size_t u = 0; u < unitCount && !match; ++u) {
                json_t* codes = json_object_get(json_array_get(units, u), "numeryRozliczeniowe");
                if (codes)
                    match = FindSortCode(codes, L.SortCode);
            }
        }
        if (match) {
            L.Unit = JsonGetString(match, "nazwa");
            L.Owner = JsonGetString(owner, "nazwa");
            return true;
        }
    }
    return false;
}

} // namespace

bool ReadRegistryAnswer(const QByteArray& Body, TSortCodeInfo& L)
{
    json_error_t error;
    const JsonDocument root(json_loads(Body.constData(), 0, &error));
    if (!root)
        return false;
    if (FindInAnswer(root.get(), L)) {
        L.Found = true;
        L.Answered = true;
    }
    return true;
}

// ------------------------------------------------------------ free functions

UnicodeString KeepAlphanumerics(const UnicodeString& Text)
{
    // Each character is tested on its own, as the IBAN table's Clean does:
    // the case-insensitive test would let a few letters outside ASCII (the
    // Kelvin sign, the long s) pass through Unicode case folding, so only
    // ASCII characters are tested.
    UnicodeString result;
    for (QChar c : Text)
        if (c.unicode() < 0x80 && RegexMatch(QStringLiteral("[A-Za-z0-9]"), UnicodeString(c)))
            result += c;
    return result;
}

UnicodeString NormalizeNrb(const UnicodeString& Text)
{
    UnicodeString result = KeepAlphanumerics(AnsiUpperCase(Text));
    if (!result.startsWith(QStringLiteral("PL")))
        result.prepend(QStringLiteral("PL"));
    return result;
}

UnicodeString FormatNrb(const UnicodeString& Text)
{
    const UnicodeString rest = NormalizeNrb(Text).mid(2);
    if (rest.size() != 26)
        return rest;
    UnicodeString result = rest.left(2);
    for (int group = 0; group < 6; ++group)
        result += u' ' + rest.mid(2 + group * 4, 4);
    return result;
}

// ------------------------------------------------------------ TNrbClient

TNrbClient::TNrbClient(int AReadTimeout) : FReadTimeout(AReadTimeout) {}

TNrbClient::~TNrbClient() = default;

bool TNrbClient::CheckIban(const UnicodeString& Number)
{
    return Iban::GetIbanTable()->IsValid(NormalizeNrb(Number));
}

bool TNrbClient::CheckSortCode(const UnicodeString& Code)
{
    if (Code.size() != 8)
        return false;
    int32_t sum = 0;
    for (int i = 0; i < 8; ++i) {
        const char16_t c = Code.at(i).unicode();
        if (c >= u'0' && c <= u'9')
            sum += (c - u'0') * SortCodeWeights[i];
    }
    return QString::number(sum).endsWith(u'0');
}

bool TNrbClient::QueryBankRegistry(TSortCodeInfo& L)
{
    L.Answered = false;
    L.Found = false;
    L.Unit.clear();
    L.Owner.clear();
    L.Error = false;

    // The sort code has passed KeepAlphanumerics and the length check on the
    // way here, so it goes into the query as it is.
    const QString url = QStringLiteral("https://") + RegistryHost() +
                        QStringLiteral("/api/v1/zapytanie1/?nrRozliczeniowy=") + L.SortCode +
                        QStringLiteral("&format=json");

    // The client verifies the server's certificate and host name; a server
    // that fails the check is a failed request like any other.
    THttpClient client;
    client.SetReadTimeout(FReadTimeout);
    client.SetConnectTimeout(ConnectTimeout);
    client.SetMaxBodySize(MaxAnswerSize);
    client.SetCancelFlag(&FCancelled);
    client.SetUserAgent(MyApp()->ProductName() + u' ' + MyApp()->FileVersion());
    QByteArray body;
    try {
        RunOnWorkerThread([&] { body = client.Get(url); });
    } catch (const Exception& e) {
        L.Error = true;
        L.ErrorText = e.Message();
        return false;
    }

    L.StatusCode = client.ResponseCode();
    L.StatusText = client.ResponseText();

    if (L.StatusCode == 200) {
        if (!ReadRegistryAnswer(body, L))
            return false;
    } else if (L.StatusCode == 404) {
        L.Answered = true;
    }
    return true;
}

bool TNrbClient::VerifyNrb(const UnicodeString& Number, TSortCodeInfo* Lookup)
{
    const UnicodeString n = NormalizeNrb(Number);
    if (!CheckIban(n))
        return false;
    // A Polish account number is 26 digits: letters can pass the check
    // digits, but they make no account number.
    for (qsizetype i = 2; i < n.size(); ++i) {
        if (n.at(i) < u'0' || n.at(i) > u'9')
            return false;
    }
    const UnicodeString s = n.mid(4, 8);
    if (!CheckSortCode(s))
        return false;
    if (Lookup) {
        Lookup->SortCode = s;
        QueryBankRegistry(*Lookup);
    }
    return true;
}

void TNrbClient::VerifyNrbInfo(TNrbInfo& Info) { Info.Valid = VerifyNrb(Info.Number, &Info.Lookup); }

} // namespace Nrb
