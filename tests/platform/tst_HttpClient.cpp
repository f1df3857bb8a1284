// The HTTP client against real local HTTP and HTTPS servers.
#include "platform/HttpClient.h"
#include "platform/SysUtils.h"
#include "tests/support/LocalServer.h"
#include "tests/support/TestSupport.h"

#include <dlfcn.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

using namespace TestSupport;

namespace {

const QByteArray RegistryQuery = "/api/v1/zapytanie1/?nrRozliczeniowy=12345676&format=json";

bool CurlLoaded()
{
    void* library = ::dlopen("libcurl.so.4", RTLD_NOW | RTLD_NOLOAD);
    if (library)
        ::dlclose(library);
    return library != nullptr;
}

// Runs a GET that must fail; returns the exception's message.
QString FailedGet(THttpClient& client, const QString& url, bool* raised)
{
    *raised = false;
    try {
        client.Get(url);
    } catch (const Exception& e) {
        *raised = true;
        return e.Message();
    }
    return QString();
}

// Answers the first connection to 127.0.0.1:Port() with `answer` as it
// stands, once the request's head has come, and closes it.
class TRawAnswer {
public:
    explicit TRawAnswer(const QByteArray& answer) : FListener(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0))
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(FListener, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
            ::listen(FListener, 1) == 0 &&
            ::getsockname(FListener, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            FPort = ntohs(address.sin_port);
        FServer = std::thread([this, answer] {
            const int c = ::accept4(FListener, nullptr, nullptr, SOCK_CLOEXEC);
            if (c < 0)
                return;
            QByteArray request;
            char buffer[1024];
            ssize_t n = 0;
            while (!request.contains("\r\n\r\n") && (n = ::recv(c, buffer, sizeof buffer, 0)) > 0)
                request.append(buffer, n);
            (void)::send(c, answer.constData(), size_t(answer.size()), MSG_NOSIGNAL);
            ::close(c);
        });
    }
    ~TRawAnswer()
    {
        ::shutdown(FListener, SHUT_RDWR); // ends an accept still waiting
        FServer.join();
        ::close(FListener);
    }
    quint16 Port() const { return FPort; }

private:
    int FListener;
    quint16 FPort = 0;
    std::thread FServer;
};

} // namespace

class TestHttpClient : public QObject {
    Q_OBJECT

    std::unique_ptr<TTestCa> FCa;
    std::unique_ptr<TTestCa> FStrangerCa;
    TLocalServer FHttps;      // trusted certificate for 127.0.0.1 and localhost
    TLocalServer FHttp;       // plain HTTP, same answers
    TLocalServer FUntrusted;  // certificate of a CA that the client does not know
    TLocalServer FWrongName;  // trusted CA, but issued for another host
    TLocalServer FExpired;    // trusted CA, but the certificate has expired
    TLocalServer FGarbage;    // trusted certificate, answers that are not HTTP
    TLocalServer FPlainGarbage;  // the same over plain HTTP

    void AddAnswers(TLocalServer& server)
    {
        server.SetAnswer(QStringLiteral("/ok"), 200, "{\"nazwa\":\"Bank Zachodni żółć\"}", "OK");
        server.SetAnswer(QString::fromLatin1(RegistryQuery), 200, "[1,2]", "OK");
        server.SetAnswer(QStringLiteral("/gone"), 404, "{\"blad\":\"brak\"}", "Not Found");
        server.SetAnswer(QStringLiteral("/fault"), 500, "awaria", "Internal Server Error");
        server.SetAnswer(QStringLiteral("/noreason"), 503, "", "");
        server.SetAnswer(QStringLiteral("/moved"), 302, "gdzie indziej", "Found",
                         {{QStringLiteral("Location"), QStringLiteral("/ok")}});
        server.SetAnswer(QStringLiteral("/empty"), 200, "", "OK");
        server.SetAnswer(QStringLiteral("/big"), 200, QByteArray(5000, 'x'), "OK");
        server.SetAnswer(QStringLiteral("/big-unsized"), 200, QByteArray(5000, 'y'), "OK",
                         {{QStringLiteral("Content-Length"), QString()}});
        server.SetAnswer(QStringLiteral("/exact"), 200, QByteArray(1000, 'z'), "OK");
        server.SetAnswer(QStringLiteral("/big-headers"), 200, "{}", "OK",
                         {{QStringLiteral("X-Padding"), QString(70000, u'h')}});
        server.SetAnswer(QStringLiteral("/short"), 200, "tylko tyle", "OK",
                         {{QStringLiteral("Content-Length"), QStringLiteral("100")}});
    }

    // A server that accepts the connection and never sends a byte.
    bool StartSilent(TLocalServer& silent, bool tls)
    {
        silent.SetMode(TLocalServer::TMode::Silent);
        if (tls)
            silent.SetTls(FCa->IssueServerCert(QStringLiteral("silent")));
        return silent.Start();
    }

private Q_SLOTS:
    void initTestCase()
    {
        qputenv("no_proxy", "127.0.0.1,localhost");
        FCa = std::make_unique<TTestCa>();
        QVERIFY2(FCa->IsValid(), qPrintable(FCa->Error()));
        const TTestCa::TServerCert good = FCa->IssueServerCert(QStringLiteral("server"));
        const TTestCa::TServerCert wrongName =
            FCa->IssueServerCert(QStringLiteral("elsewhere"), {QStringLiteral("DNS:registry.example")});
        const TTestCa::TServerCert expired = FCa->IssueServerCert(
            QStringLiteral("expired"), {QStringLiteral("IP:127.0.0.1")}, TTestCa::TValidity::Expired);
        QVERIFY2(FCa->IsValid(), qPrintable(FCa->Error()));
        FStrangerCa = std::make_unique<TTestCa>(QStringLiteral("Stranger CA"));
        const TTestCa::TServerCert stranger = FStrangerCa->IssueServerCert(QStringLiteral("server"));
        QVERIFY2(FStrangerCa->IsValid(), qPrintable(FStrangerCa->Error()));

        FHttps.SetTls(good);
        FUntrusted.SetTls(stranger);
        FWrongName.SetTls(wrongName);
        FExpired.SetTls(expired);
        FGarbage.SetTls(good);
        FGarbage.SetMode(TLocalServer::TMode::Garbage);
        FPlainGarbage.SetMode(TLocalServer::TMode::Garbage);
        for (TLocalServer* server : {&FHttps, &FHttp, &FUntrusted, &FWrongName, &FExpired, &FGarbage, &FPlainGarbage}) {
            AddAnswers(*server);
            QVERIFY2(server->Start(), qPrintable(server->Error()));
        }
    }

    void init() { qputenv("PZ_CA_FILE", FCa->CertFile().toLocal8Bit()); }

    // A program that makes no request does not load libcurl and what it
    // brings; the first request does. (Runs before the other requests.)
    void libcurlLoadedByFirstRequest()
    {
        QVERIFY(!CurlLoaded());
        THttpClient client;
        QCOMPARE(client.Get(FHttp.Url(QStringLiteral("/ok"))), QByteArray("{\"nazwa\":\"Bank Zachodni żółć\"}"));
        QVERIFY(CurlLoaded());
    }

    // Every status is an answer: code, text and body, no exception.
    void answers_data()
    {
        QTest::addColumn<bool>("tls");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("body");
        const QByteArray ok = "{\"nazwa\":\"Bank Zachodni żółć\"}";
        for (const bool tls : {true, false}) {
            const char* s = tls ? "https " : "http ";
            QTest::addRow("%s200", s) << tls << "/ok" << 200 << "OK" << ok;
            QTest::addRow("%s404", s) << tls << "/gone" << 404 << "Not Found" << QByteArray("{\"blad\":\"brak\"}");
            QTest::addRow("%s500", s) << tls << "/fault" << 500 << "Internal Server Error" << QByteArray("awaria");
        }
        QTest::newRow("query sent as it stands") << true << QString::fromLatin1(RegistryQuery) << 200 << "OK"
                                                 << QByteArray("[1,2]");
        QTest::newRow("no status text") << true << "/noreason" << 503 << "" << QByteArray();
        QTest::newRow("redirect not followed") << true << "/moved" << 302 << "Found" << QByteArray("gdzie indziej");
        QTest::newRow("empty body") << true << "/empty" << 200 << "OK" << QByteArray();
        QTest::newRow("unknown address") << true << "/nowhere" << 404 << "Not Found" << QByteArray();
        QTest::newRow("body at the limit") << true << "/exact" << 200 << "OK" << QByteArray(1000, 'z');
    }
    void answers()
    {
        QFETCH(bool, tls);
        QFETCH(QString, path);
        QFETCH(int, code);
        QFETCH(QString, text);
        QFETCH(QByteArray, body);
        TLocalServer& server = tls ? FHttps : FHttp;
        const qsizetype before = server.Requests().size();
        THttpClient client;
        // Reading the system's certificate store can take a starved machine
        // longer than the usual limit of the handshake.
        client.SetConnectTimeout(TestSupport::LongWaitMs);
        client.SetMaxBodySize(1000 + 100);
        QCOMPARE(client.Get(server.Url(path)), body);
        QCOMPARE(client.ResponseCode(), code);
        QCOMPARE(client.ResponseText(), text);
        const QList<TRecordedRequest> requests = server.Requests();
        QCOMPARE(requests.size(), before + 1);
        QCOMPARE(requests.last().Method, QStringLiteral("GET"));
        QCOMPARE(requests.last().Path, path);
    }

    // The certificate names localhost too; one client serves several requests.
    void byHostName()
    {
        THttpClient client;
        QCOMPARE(client.Get(FHttps.Url(QStringLiteral("/gone"), QStringLiteral("localhost"))),
                 QByteArray("{\"blad\":\"brak\"}"));
        QCOMPARE(client.ResponseCode(), 404);
        client.Get(FHttps.Url(QStringLiteral("/ok"), QStringLiteral("localhost")));
        QCOMPARE(client.ResponseCode(), 200);
        QCOMPARE(client.ResponseText(), QStringLiteral("OK"));
    }

    void userAgent()
    {
        THttpClient client;
        client.SetUserAgent(QStringLiteral("Weryfikator numeru rachunku bankowego (NRB) 3.0.0.26012"));
        client.Get(FHttps.Url(QStringLiteral("/ok")));
        QCOMPARE(FHttps.Requests().last().Headers.value(QStringLiteral("user-agent")),
                 QStringLiteral("Weryfikator numeru rachunku bankowego (NRB) 3.0.0.26012"));

        THttpClient anonymous;
        anonymous.Get(FHttps.Url(QStringLiteral("/ok")));
        QVERIFY(!FHttps.Requests().last().Headers.contains(QStringLiteral("user-agent")));
    }

    // No answer: an exception with the client's message, and nothing of the
    // answer state left over from an earlier request.
    void failures_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("caFromEnvironment");
        QTest::addColumn<QString>("messagePart");
        const quint16 port = UnusedPort();
        QVERIFY(port != 0);
        QTest::newRow("untrusted certificate") << FUntrusted.Url(QStringLiteral("/ok")) << true
                                                 << "Certyfikat serwera 127.0.0.1 nie jest zaufany.";
        QTest::newRow("test CA unknown to the system store") << FHttps.Url(QStringLiteral("/ok")) << false
                                                             << "Certyfikat serwera 127.0.0.1 nie jest zaufany.";
        QTest::newRow("host name mismatch") << FWrongName.Url(QStringLiteral("/ok")) << true
                                            << "Certyfikat serwera 127.0.0.1 został wystawiony dla innego adresu.";
        QTest::newRow("expired certificate") << FExpired.Url(QStringLiteral("/ok")) << true
                                             << "Certyfikat serwera 127.0.0.1 wygasł.";
        // The address is right; what came back is not an answer.
        QTest::newRow("not HTTP after the handshake") << FGarbage.Url(QStringLiteral("/ok")) << true
                                                      << "Serwer 127.0.0.1 przesłał nieprawidłową odpowiedź.";
        QTest::newRow("not HTTP over plain HTTP") << FPlainGarbage.Url(QStringLiteral("/ok")) << true
                                                  << "Serwer 127.0.0.1 przesłał nieprawidłową odpowiedź.";
        QTest::newRow("nothing listening")
            << QStringLiteral("https://127.0.0.1:%1/ok").arg(port) << true
            << "Nie można połączyć się z serwerem 127.0.0.1: serwer nie przyjmuje połączeń.";
        QTest::newRow("unknown host") << "https://registry.invalid/ok" << true << "Nie znaleziono serwera registry.invalid.";
        QTest::newRow("body over the limit") << FHttps.Url(QStringLiteral("/big")) << true << "1100";
        QTest::newRow("unsized body over the limit") << FHttps.Url(QStringLiteral("/big-unsized")) << true << "1100";
        QTest::newRow("headers over the limit") << FHttps.Url(QStringLiteral("/big-headers")) << true << "65536";
        QTest::newRow("body cut short") << FHttps.Url(QStringLiteral("/short")) << true
                                      << "Połączenie z serwerem 127.0.0.1 zostało przerwane.";
        QTest::newRow("file scheme") << "file:///etc/hostname" << true << "Nieprawidłowy adres serwera.";
        QTest::newRow("not a URL") << "https://" << true << "Nieprawidłowy adres serwera.";
    }
    void failures()
    {
        QFETCH(QString, url);
        QFETCH(bool, caFromEnvironment);
        QFETCH(QString, messagePart);
        THttpClient client;
        // Reading the system's certificate store can take a starved machine
        // longer than the usual limit of the handshake.
        client.SetConnectTimeout(TestSupport::LongWaitMs);
        client.SetMaxBodySize(1000 + 100);
        client.Get(FHttps.Url(QStringLiteral("/gone")));  // leaves a 404 behind
        QCOMPARE(client.ResponseCode(), 404);
        if (!caFromEnvironment)
            qunsetenv("PZ_CA_FILE");
        bool raised = false;
        const QString message = FailedGet(client, url, &raised);
        QVERIFY(raised);
        QVERIFY(!message.trimmed().isEmpty());
        QVERIFY2(message.contains(messagePart, Qt::CaseInsensitive), qPrintable(message));
        QCOMPARE(client.ResponseCode(), 0);
        QCOMPARE(client.ResponseText(), QString());
    }

    // A status line with a status that is not HTTP's is no answer.
    void statusOutsideHttp_data()
    {
        QTest::addColumn<QByteArray>("statusLine");
        QTest::newRow("four digits") << QByteArray("HTTP/2 2011 OK");
        QTest::newRow("negative") << QByteArray("HTTP/2 -200 OK");
    }
    void statusOutsideHttp()
    {
        QFETCH(QByteArray, statusLine);
        TRawAnswer server(statusLine + "\r\nContent-Length: 2\r\n\r\nok");
        QVERIFY(server.Port());
        THttpClient client;
        bool raised = false;
        const QString message = FailedGet(client, QStringLiteral("http://127.0.0.1:%1/ok").arg(server.Port()), &raised);
        QVERIFY(raised);
        QCOMPARE(message, QStringLiteral("Serwer 127.0.0.1 przesłał nieprawidłową odpowiedź."));
        QCOMPARE(client.ResponseCode(), 0);
    }

    // A refused certificate means the request itself never reached the server.
    void refusedCertificateSendsNoRequest()
    {
        THttpClient client;
        bool raised = false;
        FailedGet(client, FUntrusted.Url(QStringLiteral("/ok")), &raised);
        FailedGet(client, FWrongName.Url(QStringLiteral("/ok")), &raised);
        QVERIFY(raised);
        QVERIFY(FUntrusted.Requests().isEmpty());
        QVERIFY(FWrongName.Requests().isEmpty());
    }

    // A server that accepts and stays silent: during the TLS handshake, and
    // when waiting for the answer over plain HTTP.
    void readTimeout_data()
    {
        QTest::addColumn<bool>("tls");
        QTest::newRow("https") << true;
        QTest::newRow("http") << false;
    }
    void readTimeout()
    {
        QFETCH(bool, tls);
        TLocalServer silent;
        QVERIFY2(StartSilent(silent, tls), qPrintable(silent.Error()));
        THttpClient client;
        QCOMPARE(client.ReadTimeout(), 30000);
        client.SetReadTimeout(1000);
        bool raised = false;
        const QString message = FailedGet(client, silent.Url(QStringLiteral("/ok")), &raised);
        QVERIFY(raised);
        QVERIFY2(message.contains(QStringLiteral("1000 ms")), qPrintable(message));
    }

    // The limits that end a request however the server stalls: an address
    // that swallows the connection attempt, and a server that keeps
    // dripping bytes, each well in time for the read time-out (a byte every
    // 200 ms against 3000 ms, so that a busy machine does not make it late).
    void limits_data()
    {
        QTest::addColumn<int>("mode");  // 0 drip, 1 connection never accepted, 2 TLS never answered
        QTest::addColumn<int>("deadline");
        QTest::addColumn<QString>("messagePart");
        QTest::newRow("connection never accepted") << 1 << 0 << "Nie udało się połączyć z serwerem w ciągu 1500 ms.";
        QTest::newRow("TLS handshake never answered")
            << 2 << 0 << "Nie udało się nawiązać bezpiecznego połączenia (TLS) z serwerem 127.0.0.1 w ciągu 1500 ms.";
        QTest::newRow("drip past the deadline") << 0 << 2500 << "odpowiedzi w ciągu 2500 ms";
        QTest::newRow("drip past the read time-out plus the margin") << 0 << 0 << "odpowiedzi w ciągu 8000 ms";
    }
    void limits()
    {
        QFETCH(int, mode);
        QFETCH(int, deadline);
        QFETCH(QString, messagePart);
        TLocalServer server;
        if (mode == 1) {
            server.SetMode(TLocalServer::TMode::Unaccepting);
        } else if (mode == 2) {
            server.SetMode(TLocalServer::TMode::Silent);
            server.SetTls(FCa->IssueServerCert(QStringLiteral("silent")));
        } else {
            server.SetTls(FCa->IssueServerCert(QStringLiteral("drip")));
            server.SetAnswer(QStringLiteral("/drip"), 200, QByteArray(60, 'k'), "OK");
            server.SetTrickle(QStringLiteral("/drip"), 200);
        }
        QVERIFY2(server.Start(), qPrintable(server.Error()));
        THttpClient client;
        // A silent handshake would otherwise meet the read time-out first.
        client.SetReadTimeout(mode == 2 ? 5000 : mode == 0 ? 3000 : 1000);
        client.SetConnectTimeout(1500);
        client.SetDeadline(deadline);
        bool raised = false;
        const QString message = FailedGet(client, server.Url(QStringLiteral("/drip")), &raised);
        QVERIFY(raised);
        QVERIFY2(message.contains(messagePart), qPrintable(message));
        QCOMPARE(client.ResponseCode(), 0);
    }

    // A request cancelled from another thread ends at once with a message of
    // its own, also during the TLS handshake and before any limit.
    void cancelled_data() { readTimeout_data(); }
    void cancelled()
    {
        QFETCH(bool, tls);
        TLocalServer silent;
        QVERIFY2(StartSilent(silent, tls), qPrintable(silent.Error()));
        THttpClient client;
        std::atomic<bool> cancel{false};
        client.SetCancelFlag(&cancel);
        std::thread canceller([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            cancel = true;
        });
        bool raised = false;
        const QString message = FailedGet(client, silent.Url(QStringLiteral("/ok")), &raised);
        canceller.join();
        QVERIFY(raised);
        QCOMPARE(message, QStringLiteral("Przerwano połączenie z serwerem."));
    }

    void defaultLimits()
    {
        THttpClient client;
        QCOMPARE(client.ConnectTimeout(), 10000);
        QCOMPARE(client.Deadline(), 35000);
        client.SetReadTimeout(0);
        QCOMPARE(client.Deadline(), 0);
        client.SetDeadline(4000);
        QCOMPARE(client.Deadline(), 4000);
    }

    // The read time-out is about silence, not about the length of the whole
    // transfer: a body whose bytes come slowly but steadily arrives whole.
    void slowButSteadyAnswer()
    {
        TLocalServer slow;
        slow.SetAnswer(QStringLiteral("/slow"), 200, "powoli", "OK");
        slow.SetTrickle(QStringLiteral("/slow"), 400);
        QVERIFY2(slow.Start(), qPrintable(slow.Error()));
        THttpClient client;
        client.SetReadTimeout(1000);
        QCOMPARE(client.Get(slow.Url(QStringLiteral("/slow"))), QByteArray("powoli"));
        QCOMPARE(client.ResponseCode(), 200);
    }
};

PZ_TEST_MAIN(TestHttpClient)
#include "tst_HttpClient.moc"
