#pragma once
// The suite's HTTP client over libcurl: one blocking GET at a time. libcurl
// (libcurl.so.4) is loaded on the first request; a request fails with
// Exception when it cannot be loaded.
//
// Every HTTP status is an answer: Get returns its body and leaves the status
// code and the status text of the status line in ResponseCode and
// ResponseText, whatever the status. Transport, name-resolution, time-out,
// TLS and certificate failures raise Exception with the client's message.
//
// No request waits without bound: connecting has its own time limit, the
// read time-out ends a server's silence, and the deadline ends the whole
// request however steadily a slow server keeps sending.
//
// HTTPS speaks TLS 1.2 or newer and verifies the server's certificate chain
// and host name against the system's CA store. Tests point the client at a
// CA file of their own through the environment variable PZ_CA_FILE, which is
// unset in normal use. Redirects are not followed (a 3xx is an answer like
// any other), and only the http and https schemes are accepted.
#include "platform/SysUtils.h"

#include <QByteArray>
#include <QString>

#include <atomic>

class THttpClient {
public:
    static constexpr int DefaultReadTimeout = 30000;                  // ms
    static constexpr int DefaultConnectTimeout = 10000;               // ms
    static constexpr int DeadlineMargin = 5000;                       // ms
    static constexpr qint64 DefaultMaxBodySize = 16 * 1024 * 1024;  // bytes
    static constexpr qint64 MaxHeaderSize = 64 * 1024;               // bytes

    THttpClient();
    ~THttpClient();
    THttpClient(const THttpClient&) = delete;
    THttpClient& operator=(const THttpClient&) = delete;

    // Sent as the User-Agent header; none is sent while it is empty.
    void SetUserAgent(const QString& userAgent) { FUserAgent = userAgent; }
    const QString& UserAgent() const { return FUserAgent; }

    // The request fails when, once connected, no byte arrives from the
    // server for this many milliseconds. 0 or less: no read time-out.
    void SetReadTimeout(int milliseconds) { FReadTimeout = milliseconds; }
    int ReadTimeout() const { return FReadTimeout; }

    // The time that setting up the connection may take: resolving the name,
    // the TCP connection and, for https, the TLS handshake. 0 or less:
    // libcurl's own limit.
    void SetConnectTimeout(int milliseconds) { FConnectTimeout = milliseconds; }
    int ConnectTimeout() const { return FConnectTimeout; }

    // The time the whole request may take, from the first step to the last
    // byte. 0 or less (the default): the read time-out plus DeadlineMargin,
    // or no deadline when there is no read time-out either.
    void SetDeadline(int milliseconds) { FDeadline = milliseconds; }
    int Deadline() const;

    // The largest body the client accepts; a larger one fails the request,
    // so that a server cannot make the program hold unbounded data. The
    // header lines of an answer may hold MaxHeaderSize bytes in all.
    void SetMaxBodySize(qint64 bytes) { FMaxBodySize = bytes; }
    qint64 MaxBodySize() const { return FMaxBodySize; }

    // A request under way ends soon after *flag becomes true (within about
    // a second, from any thread) and raises Exception; null: never.
    void SetCancelFlag(const std::atomic<bool>* flag) { FCancel = flag; }

    // GET of an http:// or https:// address. Returns the body of the answer
    // for every status; raises Exception when no answer arrives.
    QByteArray Get(const QString& url);

    // The last answer's status code ("404") and status text ("Not Found");
    // 0 and empty before an answer and after a failed request.
    int ResponseCode() const { return FResponseCode; }
    const QString& ResponseText() const { return FResponseText; }

private:
    QString FUserAgent;
    int FReadTimeout = DefaultReadTimeout;
    int FConnectTimeout = DefaultConnectTimeout;
    int FDeadline = 0;
    qint64 FMaxBodySize = DefaultMaxBodySize;
    const std::atomic<bool>* FCancel = nullptr;
    int FResponseCode = 0;
    QString FResponseText;
};
