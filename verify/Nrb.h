#pragma once
// The Polish domestic account number (NRB): its normal form, its grouped
// form, the IBAN check, the check digit of its bank sort code, and the
// look-up of the sort code's owner in the national bank's registry of sort
// codes (EWIB) over HTTPS.
#include "platform/HttpClient.h"
#include "platform/SysUtils.h"

#include <atomic>
#include <cstdint>

namespace Nrb {

// One registry look-up: SortCode goes in, the rest comes out.
struct TSortCodeInfo {
    UnicodeString SortCode;
    // "nazwa" of the owning institution and of the matching sort-code entry;
    // empty when the sort code was not found.
    UnicodeString Owner;
    UnicodeString Unit;
    bool Found = false;
    // A definite answer: the sort code was found, or the registry said 404.
    bool Answered = false;
    int32_t StatusCode = 0;
    UnicodeString StatusText;
    // The request failed (connection, time-out, TLS); ErrorText says why.
    bool Error = false;
    UnicodeString ErrorText;
};

// One verification: Number goes in as typed; Lookup is filled only for a
// valid number.
struct TNrbInfo {
    UnicodeString Number;
    bool Valid = false;
    TSortCodeInfo Lookup;
};

class TNrbClient {
public:
    // The read time-out of the registry request, in milliseconds. The
    // whole request ends at the latest THttpClient::DeadlineMargin after it,
    // and connecting may take ConnectTimeout.
    static constexpr int DefaultReadTimeout = 30000;
    static constexpr int ConnectTimeout = 10000;
    // The registry's answers are a few kilobytes; a longer one is refused.
    static constexpr qint64 MaxAnswerSize = 1024 * 1024;

    explicit TNrbClient(int AReadTimeout = DefaultReadTimeout);
    TNrbClient(const TNrbClient&) = delete;
    TNrbClient& operator=(const TNrbClient&) = delete;

    virtual ~TNrbClient();
    // The IBAN check of the number's normal form.
    virtual bool CheckIban(const UnicodeString& Number);
    // The weighted checksum of an 8-character sort code.
    virtual bool CheckSortCode(const UnicodeString& Code);
    // Asks the registry for the owner of L.SortCode. False when no answer
    // arrived (L.Error) or a 200 answer was not JSON; true otherwise. The
    // request runs on a worker thread; a GUI thread that calls this keeps
    // painting meanwhile (RunOnWorkerThread).
    virtual bool QueryBankRegistry(TSortCodeInfo& L);
    // True when the number passes both checks; then, when Lookup is given,
    // its sort code is looked up (one request).
    virtual bool VerifyNrb(const UnicodeString& Number, TSortCodeInfo* Lookup);
    virtual void VerifyNrbInfo(TNrbInfo& Info);

    // Ends the registry request under way, or the next one, soon and with
    // an error (the window closes meanwhile); from any thread.
    void Cancel() { FCancelled = true; }
    bool Cancelled() const { return FCancelled; }

private:
    int FReadTimeout;
    std::atomic<bool> FCancelled{false};
};

// The body of a 200 answer of the registry walked for L.SortCode: false when
// it is not JSON; otherwise true, and on a match Owner, Unit, Found and
// Answered are set. QueryBankRegistry reads every 200 answer through it.
bool ReadRegistryAnswer(const QByteArray& Body, TSortCodeInfo& L);

// Only the ASCII letters and digits of the text, in order.
UnicodeString KeepAlphanumerics(const UnicodeString& Text);
// Upper-cased, only letters and digits, and "PL" in front unless it starts so.
UnicodeString NormalizeNrb(const UnicodeString& Text);
// The normal form without "PL": 26 characters as "75 1234 5676 0000 1234
// 5678 9012", any other length as it is.
UnicodeString FormatNrb(const UnicodeString& Text);

} // namespace Nrb
