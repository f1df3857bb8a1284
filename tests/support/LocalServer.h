#pragma once
// Real local HTTP and HTTPS servers for the tests: throw-away certificates
// made with openssl at test time, and tests/support/https_server.py run on a
// free port of 127.0.0.1 with canned answers.
#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace TestSupport {

// A certificate authority that exists only for one test run, and server
// certificates it signs. Everything lives in a temporary folder.
class TTestCa {
public:
    // Makes the CA; IsValid tells whether that worked, Error why not.
    explicit TTestCa(const QString& commonName = QStringLiteral("Pentara Test CA"));
    bool IsValid() const { return FError.isEmpty(); }
    const QString& Error() const { return FError; }

    // The CA's certificate (PEM), for PZ_CA_FILE.
    QString CertFile() const;

    struct TServerCert {
        QString CertFile;
        QString KeyFile;
    };
    // A server certificate for the given subject alternative names
    // ("IP:127.0.0.1", "DNS:localhost"); empty files when openssl failed.
    // An expired certificate ended before the moment it was made.
    enum class TValidity { Current, Expired };
    TServerCert IssueServerCert(const QString& name,
                                const QStringList& altNames = {QStringLiteral("IP:127.0.0.1"),
                                                               QStringLiteral("DNS:localhost")},
                                TValidity validity = TValidity::Current);

private:
    bool RunOpenssl(const QStringList& arguments);
    QString Path(const QString& name) const;

    QTemporaryDir FDir;
    QString FError;
};

// One request as the server saw it.
struct TRecordedRequest {
    QString Method;
    QString Path;  // path and query, as sent
    QMap<QString, QString> Headers;  // names lower-cased
};

// tests/support/https_server.py, running for the life of this object.
class TLocalServer {
public:
    // Answers: the canned answers. Silent: accepts and never sends a byte.
    // Garbage: reads the request and answers with bytes that are not HTTP.
    // Unaccepting: listens, but every connection attempt goes unanswered.
    enum class TMode { Answers, Silent, Garbage, Unaccepting };

    TLocalServer();
    ~TLocalServer();
    TLocalServer(const TLocalServer&) = delete;
    TLocalServer& operator=(const TLocalServer&) = delete;

    // Before Start: HTTPS with this certificate (plain HTTP without).
    void SetTls(const TTestCa::TServerCert& cert) { FCert = cert; }
    void SetMode(TMode mode) { FMode = mode; }
    // Before Start: the answer to "path?query"; an empty reason sends an
    // empty status text, a null one the status's standard text. A header
    // replaces the server's own of that name; a null value leaves it out.
    void SetAnswer(const QString& pathAndQuery, int status, const QByteArray& body,
                   const QByteArray& reason = QByteArray(), const QMap<QString, QString>& headers = {});
    // Before Start: the body of that answer goes out one byte at a time,
    // each after a pause of this many milliseconds.
    void SetTrickle(const QString& pathAndQuery, int pauseMs);

    // Starts the server and waits (bounded) until it listens.
    bool Start();
    void Stop();
    const QString& Error() const { return FError; }

    quint16 Port() const { return FPort; }
    QString HostPort() const;  // "127.0.0.1:<port>"
    // scheme://127.0.0.1:<port> followed by pathAndQuery.
    QString Url(const QString& pathAndQuery, const QString& host = QStringLiteral("127.0.0.1")) const;

    // The requests served so far, in order.
    QList<TRecordedRequest> Requests() const;

private:
    QTemporaryDir FDir;
    TTestCa::TServerCert FCert;
    TMode FMode = TMode::Answers;
    QJsonObject FAnswers;
    std::unique_ptr<QProcess> FProcess;
    quint16 FPort = 0;
    QString FError;
};

// A port of 127.0.0.1 on which nothing listens: one the system just handed
// out and took back.
quint16 UnusedPort();

} // namespace TestSupport
