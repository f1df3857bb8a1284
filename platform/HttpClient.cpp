#include "platform/HttpClient.h"

#include <QUrl>

#include <curl/curl.h>
// The codes of certificate verification that libcurl passes on from OpenSSL
// (constants only: nothing of OpenSSL is linked).
#include <openssl/x509_vfy.h>

#include <dlfcn.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <mutex>
#include <type_traits>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// libcurl is loaded on the first request rather than with the program: most
// starts make none, and libcurl brings a score of libraries with it (TLS,
// Kerberos, LDAP, SSH, ...). The client is compiled against libcurl's headers
// and calls the functions it resolves once, by name.
constexpr char CurlLibrary[] = "libcurl.so.4";

struct TCurl {
    decltype(&::curl_global_init) GlobalInit = nullptr;
    decltype(&::curl_easy_init) EasyInit = nullptr;
    decltype(&::curl_easy_setopt) EasySetopt = nullptr;
    decltype(&::curl_easy_getinfo) EasyGetinfo = nullptr;
    decltype(&::curl_easy_perform) EasyPerform = nullptr;
    decltype(&::curl_easy_cleanup) EasyCleanup = nullptr;
    decltype(&::curl_easy_strerror) EasyStrerror = nullptr;
};

// Set once libcurl is loaded and initialised; every function below but
// LoadCurl runs after that.
const TCurl* GCurl = nullptr;

template <class F>
bool Resolve(void* library, F& function, const char* name)
{
    function = reinterpret_cast<F>(::dlsym(library, name));
    return function != nullptr;
}

// Loads libcurl on first use (requests run on worker threads); raises
// Exception, on this and every later request, when it cannot.
void LoadCurl()
{
    static std::once_flag once;
    static TCurl curl;
    static QString failure;
    std::call_once(once, [] {
        void* library = ::dlopen(CurlLibrary, RTLD_NOW | RTLD_LOCAL);
        const bool complete = library && Resolve(library, curl.GlobalInit, "curl_global_init") &&
                              Resolve(library, curl.EasyInit, "curl_easy_init") &&
                              Resolve(library, curl.EasySetopt, "curl_easy_setopt") &&
                              Resolve(library, curl.EasyGetinfo, "curl_easy_getinfo") &&
                              Resolve(library, curl.EasyPerform, "curl_easy_perform") &&
                              Resolve(library, curl.EasyCleanup, "curl_easy_cleanup") &&
                              Resolve(library, curl.EasyStrerror, "curl_easy_strerror");
        if (!complete) {
            failure =
                QStringLiteral("Nie można wczytać biblioteki %1, bez której program nie łączy się z serwerami.")
                    .arg(QLatin1String(CurlLibrary));
            if (library)
                ::dlclose(library);
            return;
        }
        // The library stays loaded until the process ends.
        const CURLcode result = curl.GlobalInit(CURL_GLOBAL_DEFAULT);
        if (result != CURLE_OK) {
            failure = QString::fromUtf8(curl.EasyStrerror(result));
            return;
        }
        GCurl = &curl;
    });
    if (!GCurl)
        throw Exception(failure);
}

// An option with a value of the type libcurl reads for it: the option's
// number tells its type, and a value of another width passed through
// curl_easy_setopt's "..." would be read wrongly.
template <CURLoption Option, class T>
CURLcode SetOption(CURL* handle, T value)
{
    constexpr int kind = Option / 10000 * 10000;
    if constexpr (std::is_pointer_v<T> && std::is_function_v<std::remove_pointer_t<T>>)
        static_assert(kind == CURLOPTTYPE_FUNCTIONPOINT, "the option takes no function");
    else if constexpr (std::is_pointer_v<T>)
        static_assert(kind == CURLOPTTYPE_OBJECTPOINT, "the option takes no pointer");
    else
        static_assert((kind == CURLOPTTYPE_LONG && std::is_same_v<T, long>) ||
                          (kind == CURLOPTTYPE_OFF_T && std::is_same_v<T, curl_off_t>),
                      "the option takes a long or a curl_off_t");
    return GCurl->EasySetopt(handle, Option, value);
}

// An item of information into a variable of the type libcurl writes for it.
template <CURLINFO Info, class T>
CURLcode GetInfo(CURL* handle, T* value)
{
    constexpr int kind = Info & CURLINFO_TYPEMASK;
    static_assert((kind == CURLINFO_STRING && std::is_same_v<T, char*>) ||
                      (kind == CURLINFO_LONG && std::is_same_v<T, long>) ||
                      (kind == CURLINFO_OFF_T && std::is_same_v<T, curl_off_t>),
                  "the information is of another type");
    return GCurl->EasyGetinfo(handle, Info, value);
}

struct EasyDeleter {
    void operator()(CURL* handle) const { GCurl->EasyCleanup(handle); }
};
using EasyHandle = std::unique_ptr<CURL, EasyDeleter>;

// What one transfer collects while it runs.
struct TTransfer {
    CURL* Handle = nullptr;
    QByteArray Body;
    qint64 MaxBodySize = 0;
    bool BodyTooLarge = false;
    qint64 HeaderBytes = 0;
    bool HeadersTooLarge = false;
    QByteArray StatusText;

    // The read time-out: the time since the last sign of the server (the
    // connection coming up, the TLS handshake finishing, bytes arriving).
    // libcurl tells the connection's state only once TLS is up, so the
    // client watches its own sockets for the moment the TCP connection stands.
    std::chrono::milliseconds ReadTimeout{0};
    std::vector<curl_socket_t> Sockets;
    bool Connected = false;
    bool HandshakeDone = false;
    curl_off_t Received = -1;
    Clock::time_point LastActivity;
    bool TimedOut = false;

    const std::atomic<bool>* Cancel = nullptr;
    bool Cancelled = false;

    void Touch() { LastActivity = Clock::now(); }
};

size_t OnBody(char* data, size_t size, size_t count, void* user)
{
    auto* t = static_cast<TTransfer*>(user);
    const size_t n = size * count;
    t->Touch();
    if (qint64(t->Body.size()) + qint64(n) > t->MaxBodySize) {
        t->BodyTooLarge = true;
        return 0;  // anything but n fails the transfer
    }
    t->Body.append(data, qsizetype(n));
    return n;
}

// Every header line of every response, the status line first. An interim
// (1xx) answer is followed by the final one, whose status line wins.
size_t OnHeader(char* data, size_t size, size_t count, void* user)
{
    auto* t = static_cast<TTransfer*>(user);
    const size_t n = size * count;
    t->Touch();
    t->HeaderBytes += qint64(n);
    if (t->HeaderBytes > THttpClient::MaxHeaderSize) {
        t->HeadersTooLarge = true;
        return 0;  // fails the transfer
    }
    const QByteArray line = QByteArray(data, qsizetype(n)).trimmed();
    if (line.startsWith("HTTP/")) {
        // "HTTP/1.1 404 Not Found": the text after the code; it may be empty.
        const qsizetype codeStart = line.indexOf(' ');
        const qsizetype textStart = codeStart < 0 ? -1 : line.indexOf(' ', codeStart + 1);
        t->StatusText = textStart < 0 ? QByteArray() : line.mid(textStart + 1).trimmed();
        t->Body.clear();
    }
    return n;
}

curl_socket_t OnOpenSocket(void* user, curlsocktype purpose, curl_sockaddr* address)
{
    Q_UNUSED(purpose);
    auto* t = static_cast<TTransfer*>(user);
    const curl_socket_t fd = ::socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
    if (fd != CURL_SOCKET_BAD)
        t->Sockets.push_back(fd);
    return fd;
}

int OnCloseSocket(void* user, curl_socket_t fd)
{
    auto* t = static_cast<TTransfer*>(user);
    t->Sockets.erase(std::remove(t->Sockets.begin(), t->Sockets.end(), fd), t->Sockets.end());
    return ::close(fd);
}

// A socket whose connection attempt is still under way has no peer yet.
bool AnySocketConnected(const TTransfer& t)
{
    for (const curl_socket_t fd : t.Sockets) {
        sockaddr_storage peer{};
        socklen_t length = sizeof peer;
        if (::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &length) == 0)
            return true;
    }
    return false;
}

int OnProgress(void* user, curl_off_t dltotal, curl_off_t dlnow, curl_off_t ultotal, curl_off_t ulnow)
{
    Q_UNUSED(dltotal);
    Q_UNUSED(ultotal);
    Q_UNUSED(ulnow);
    auto* t = static_cast<TTransfer*>(user);
    if (t->Cancel && t->Cancel->load()) {
        t->Cancelled = true;
        return 1;  // aborts the transfer
    }
    if (!t->Connected) {
        // Connecting has a time limit of its own; the read time-out counts
        // from the moment the connection stands.
        if (!AnySocketConnected(*t))
            return 0;
        t->Connected = true;
        t->Touch();
    }
    if (t->ReadTimeout.count() <= 0)
        return 0;
    if (!t->HandshakeDone) {
        curl_off_t handshakeTime = 0;
        if (GetInfo<CURLINFO_APPCONNECT_TIME_T>(t->Handle, &handshakeTime) == CURLE_OK &&
            handshakeTime > 0) {
            t->HandshakeDone = true;
            t->Touch();
        }
    }
    if (dlnow != t->Received) {
        t->Received = dlnow;
        t->Touch();
    }
    if (Clock::now() - t->LastActivity >= t->ReadTimeout) {
        t->TimedOut = true;
        return 1;  // aborts the transfer
    }
    return 0;
}

void Check(CURLcode result)
{
    if (result != CURLE_OK)
        throw Exception(QString::fromUtf8(GCurl->EasyStrerror(result)));
}

#define PZ_SETOPT(handle, option, value) Check(SetOption<option>(handle, value))

} // namespace

THttpClient::THttpClient() = default;

THttpClient::~THttpClient() = default;

int THttpClient::Deadline() const
{
    if (FDeadline > 0)
        return FDeadline;
    return FReadTimeout > 0 ? FReadTimeout + DeadlineMargin : 0;
}

namespace {
// Whether the transfer's TCP connection to the server came up.
bool ReachedServer(const TTransfer& t, CURL* h)
{
    curl_off_t connectTime = 0;
    return t.Connected || AnySocketConnected(t) ||
           (GetInfo<CURLINFO_CONNECT_TIME_T>(h, &connectTime) == CURLE_OK && connectTime > 0);
}

// The host that the transfer addressed, for messages.
QString HostOf(CURL* h)
{
    char* urlText = nullptr;
    if (GetInfo<CURLINFO_EFFECTIVE_URL>(h, &urlText) == CURLE_OK && urlText)
        return QUrl(QString::fromUtf8(urlText)).host();
    return QString();
}

// What a user can meet on the way to a server, in Polish; empty for the
// rare rest, which keeps libcurl's own text.
QString TransportErrorText(const TTransfer& t, CURL* h, CURLcode result, const char* curlMessage)
{
    const QString host = HostOf(h);
    switch (result) {
    case CURLE_COULDNT_RESOLVE_HOST:
        return QStringLiteral("Nie znaleziono serwera %1.").arg(host);
    case CURLE_COULDNT_CONNECT:
        return QStringLiteral("Nie można połączyć się z serwerem %1: serwer nie przyjmuje połączeń.").arg(host);
    case CURLE_OPERATION_TIMEDOUT:
        return QStringLiteral("Przekroczono czas oczekiwania na serwer %1.").arg(host);
    case CURLE_PEER_FAILED_VERIFICATION: {
        long verify = 0;
        GetInfo<CURLINFO_SSL_VERIFYRESULT>(h, &verify);
        // The name is checked by OpenSSL or, for a certificate it accepted,
        // by libcurl itself, whose message then speaks of the name matching.
        if (verify == X509_V_ERR_HOSTNAME_MISMATCH || verify == X509_V_ERR_IP_ADDRESS_MISMATCH ||
            QByteArray(curlMessage).contains("match"))
            return QStringLiteral("Certyfikat serwera %1 został wystawiony dla innego adresu.").arg(host);
        if (verify == X509_V_ERR_CERT_HAS_EXPIRED)
            return QStringLiteral("Certyfikat serwera %1 wygasł.").arg(host);
        if (verify == X509_V_ERR_CERT_NOT_YET_VALID)
            return QStringLiteral("Certyfikat serwera %1 nie jest jeszcze ważny.").arg(host);
        return QStringLiteral("Certyfikat serwera %1 nie jest zaufany.").arg(host);
    }
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_ENGINE_INITFAILED:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_SHUTDOWN_FAILED:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_USE_SSL_FAILED:
        return QStringLiteral("Nie można nawiązać bezpiecznego połączenia (TLS) z serwerem %1.").arg(host);
    case CURLE_GOT_NOTHING:
        return QStringLiteral("Serwer %1 zamknął połączenie bez odpowiedzi.").arg(host);
    case CURLE_WEIRD_SERVER_REPLY:
        return QStringLiteral("Serwer %1 przesłał nieprawidłową odpowiedź.").arg(host);
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_PARTIAL_FILE:
        return QStringLiteral("Połączenie z serwerem %1 zostało przerwane.").arg(host);
    case CURLE_UNSUPPORTED_PROTOCOL:
        // Also what libcurl says of an answer without a status line
        // ("HTTP/0.9"), once the server has been reached.
        if (ReachedServer(t, h))
            return TransportErrorText(t, h, CURLE_WEIRD_SERVER_REPLY, curlMessage);
        return QStringLiteral("Nieprawidłowy adres serwera.");
    case CURLE_URL_MALFORMAT:
        return QStringLiteral("Nieprawidłowy adres serwera.");
    default:
        return QString();
    }
}
} // namespace

QByteArray THttpClient::Get(const QString& url)
{
    FResponseCode = 0;
    FResponseText.clear();
    LoadCurl();

    // The transfer's state and the error buffer outlive the handle: closing
    // the handle closes its sockets through OnCloseSocket.
    char errorBuffer[CURL_ERROR_SIZE] = {};
    TTransfer transfer;
    EasyHandle handle(GCurl->EasyInit());
    if (!handle)
        throw Exception(QStringLiteral("Nie można utworzyć połączenia HTTP."));
    CURL* h = handle.get();
    transfer.Handle = h;
    transfer.MaxBodySize = FMaxBodySize;
    transfer.ReadTimeout = std::chrono::milliseconds(FReadTimeout > 0 ? FReadTimeout : 0);
    transfer.Cancel = FCancel;
    transfer.Touch();

    const QByteArray address = url.toUtf8();
    const QByteArray userAgent = FUserAgent.toUtf8();
    const QByteArray caFile = qgetenv("PZ_CA_FILE");

    PZ_SETOPT(h, CURLOPT_ERRORBUFFER, errorBuffer);
    PZ_SETOPT(h, CURLOPT_URL, address.constData());
    PZ_SETOPT(h, CURLOPT_PROTOCOLS_STR, "http,https");
    PZ_SETOPT(h, CURLOPT_HTTPGET, 1L);
    PZ_SETOPT(h, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_1));  // its status line carries the text
    PZ_SETOPT(h, CURLOPT_FOLLOWLOCATION, 0L);
    PZ_SETOPT(h, CURLOPT_NOSIGNAL, 1L);  // safe off the GUI thread
    const int deadline = Deadline();
    if (FConnectTimeout > 0)
        PZ_SETOPT(h, CURLOPT_CONNECTTIMEOUT_MS, long(FConnectTimeout));
    if (deadline > 0)
        PZ_SETOPT(h, CURLOPT_TIMEOUT_MS, long(deadline));
    if (!userAgent.isEmpty())
        PZ_SETOPT(h, CURLOPT_USERAGENT, userAgent.constData());

    PZ_SETOPT(h, CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1_2));  // at least TLS 1.2
    PZ_SETOPT(h, CURLOPT_SSL_VERIFYPEER, 1L);
    PZ_SETOPT(h, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!caFile.isEmpty()) {
        PZ_SETOPT(h, CURLOPT_CAINFO, caFile.constData());
        PZ_SETOPT(h, CURLOPT_CAPATH, static_cast<const char*>(nullptr));
    }

    PZ_SETOPT(h, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(FMaxBodySize));
    PZ_SETOPT(h, CURLOPT_WRITEFUNCTION, &OnBody);
    PZ_SETOPT(h, CURLOPT_WRITEDATA, static_cast<void*>(&transfer));
    PZ_SETOPT(h, CURLOPT_HEADERFUNCTION, &OnHeader);
    PZ_SETOPT(h, CURLOPT_HEADERDATA, static_cast<void*>(&transfer));
    PZ_SETOPT(h, CURLOPT_OPENSOCKETFUNCTION, &OnOpenSocket);
    PZ_SETOPT(h, CURLOPT_OPENSOCKETDATA, static_cast<void*>(&transfer));
    PZ_SETOPT(h, CURLOPT_CLOSESOCKETFUNCTION, &OnCloseSocket);
    PZ_SETOPT(h, CURLOPT_CLOSESOCKETDATA, static_cast<void*>(&transfer));
    PZ_SETOPT(h, CURLOPT_XFERINFOFUNCTION, &OnProgress);
    PZ_SETOPT(h, CURLOPT_XFERINFODATA, static_cast<void*>(&transfer));
    PZ_SETOPT(h, CURLOPT_NOPROGRESS, 0L);

    const CURLcode result = GCurl->EasyPerform(h);
    if (result != CURLE_OK) {
        if (transfer.Cancelled)
            throw Exception(QStringLiteral("Przerwano połączenie z serwerem."));
        if (transfer.TimedOut)
            throw Exception(QStringLiteral("Serwer nie odpowiedział w ciągu %1 ms.").arg(FReadTimeout));
        if (result == CURLE_OPERATION_TIMEDOUT) {
            // libcurl's two limits: setting up the connection (the smaller
            // of the connect time-out and the deadline), which for https
            // ends with the TLS handshake, and the whole request.
            curl_off_t handshakeTime = 0;
            const bool connected = ReachedServer(transfer, h);
            const bool secured =
                !url.startsWith(QLatin1String("https:"), Qt::CaseInsensitive) ||
                (GetInfo<CURLINFO_APPCONNECT_TIME_T>(h, &handshakeTime) == CURLE_OK && handshakeTime > 0);
            if ((!connected || !secured) && FConnectTimeout > 0 && (deadline <= 0 || FConnectTimeout < deadline)) {
                if (!connected)
                    throw Exception(
                        QStringLiteral("Nie udało się połączyć z serwerem w ciągu %1 ms.").arg(FConnectTimeout));
                throw Exception(
                    QStringLiteral("Nie udało się nawiązać bezpiecznego połączenia (TLS) z serwerem %1 w ciągu %2 ms.")
                        .arg(HostOf(h))
                        .arg(FConnectTimeout));
            }
            if (deadline > 0)
                throw Exception(QStringLiteral("Serwer nie przesłał odpowiedzi w ciągu %1 ms.").arg(deadline));
        }
        if (transfer.BodyTooLarge || result == CURLE_FILESIZE_EXCEEDED)
            throw Exception(QStringLiteral("Odpowiedź serwera przekracza %1 bajtów.").arg(FMaxBodySize));
        if (transfer.HeadersTooLarge)
            throw Exception(QStringLiteral("Nagłówki odpowiedzi serwera przekraczają %1 bajtów.").arg(MaxHeaderSize));
        const QString polish = TransportErrorText(transfer, h, result, errorBuffer);
        if (!polish.isEmpty())
            throw Exception(polish);
        const QString message = QString::fromUtf8(errorBuffer).trimmed();
        throw Exception(message.isEmpty() ? QString::fromUtf8(GCurl->EasyStrerror(result)) : message);
    }

    long code = 0;
    GetInfo<CURLINFO_RESPONSE_CODE>(h, &code);
    // libcurl takes any number after "HTTP/2 " as the status; HTTP's have
    // three digits.
    if (code < 100 || code > 999)
        throw Exception(TransportErrorText(transfer, h, CURLE_WEIRD_SERVER_REPLY, errorBuffer));
    FResponseCode = int(code);
    FResponseText = QString::fromLatin1(transfer.StatusText);  // RFC 9110: a reason phrase is ISO-8859-1
    return std::move(transfer.Body);
}
