// The NRB checks, and the registry look-up against real local HTTPS servers
// with canned answers by sort code.
#include "frame/Charmap.h"
#include "platform/SysUtils.h"
#include "tests/support/LocalServer.h"
#include "tests/support/TestSupport.h"
#include "tests/verify/NrbTestData.h"
#include "verify/Nrb.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>

using namespace Nrb;
using namespace TestSupport;

using namespace NrbTestData;

namespace {

// The exact user-agent header that answers() expects on every request the client sends to the
// registry.
const QString UserAgent = QStringLiteral("Weryfikator numeru rachunku bankowego (NRB) 3.0.0.26012");

// The canned answers, one sort code each.
struct TCase {
    // Used as the data row's name in answers_data.
    const char* Name;
    // A distinct sort code for each case, because the servers key their canned answers by
    // RegistryPath(Code).
    QString Code;
    // Status and Reason form the status line the server sends, and answers() expects them back as
    // StatusCode and StatusText.
    int Status;
    QByteArray Reason;
    // Served as it stands, after body() has filled in its placeholders.
    QByteArray Body;
    // expected
    bool Found;
    // Expected Answered flag. It is true for the found cases and for the 404 case, and false for
    // every other case.
    bool Answered;
    QString Owner;
    QString Unit;
    // Expected return value of QueryBankRegistry. In this list it is false only for the three 200
    // answers whose body is not JSON, is empty, or is a bare string.
    bool Result;
};

// Builds a fresh list on each call. initTestCase calls it once for each server and answers_data
// once more, and every call yields the same rows.
QList<TCase> Cases()
{
    // A literal code. The "sum 170" row of checkSortCode shows that it passes the check. answers()
    // and failures() also query it.
    const QString seat = QStringLiteral("12345676");
    // SortCode turns a 7-character prefix into an 8-character code that CheckSortCode accepts, as
    // checkSortCodeAgainstComputedDigits asserts for several of these prefixes.
    const QString walk = SortCode(QStringLiteral("1090101"));
    const QString units = SortCode(QStringLiteral("1020405"));
    const QString hidden = SortCode(QStringLiteral("1140202"));
    const QString noSeat = SortCode(QStringLiteral("1050001"));
    const QString notArray = SortCode(QStringLiteral("1600001"));
    const QString arrayRoot = SortCode(QStringLiteral("2490000"));
    const QString other = SortCode(QStringLiteral("1010001"));
    // Bytes of a second valid code, spliced in where an entry must not match the case's own code.
    const QByteArray o = other.toLatin1();

    // The text is taken by value, so the chained in-place replace calls change only this copy.
    // Every "$CODE" and "$OTHER" is replaced.
    auto body = [](QByteArray text, const QString& code, const QByteArray& otherCode) {
        return text.replace("$CODE", code.toLatin1()).replace("$OTHER", otherCode);
    };
    // Three cases put the code only under a unit while the seat has its own list, under an owner
    // with no seat, or where the seat's codes are no array. Each expects neither Found nor
    // Answered, yet a true result.
    return {
        {"found in the seat's list", seat, 200, "OK",
         body(R"({"listaWlascicieli":[{"nazwa":"Bank A","siedziba":{"numeryRozliczeniowe":[
              {"numer":"$CODE","nazwa":"Oddział 1"}]}}]})", seat, o),
         true, true, "Bank A", "Oddział 1", true},
        // Owners without a seat and owners whose seat lacks the code are
        // passed over; the first match ends the walk; other members are ignored.
        {"walk over several owners", walk, 200, "OK",
         body(R"({"status":"ok","listaWlascicieli":[
              {"nazwa":"Bez siedziby","jednostki":[{"numeryRozliczeniowe":[{"numer":"$CODE","nazwa":"X"}]}]},
              {"nazwa":"Bank Inny","siedziba":{"numeryRozliczeniowe":[{"numer":"$OTHER","nazwa":"Y"}]}},
              {"nazwa":"Bank Łódzki Spółdzielczy","siedziba":{"adres":"Łódź","numeryRozliczeniowe":[
                 {"numer":"$OTHER","nazwa":"Z"},{"numer":12345,"nazwa":"liczba"},
                 {"numer":"$CODE","nazwa":"Oddział Żółć w Łodzi"},{"numer":"$CODE","nazwa":"drugi"}]}},
              {"nazwa":"Bank Późniejszy","siedziba":{"numeryRozliczeniowe":[{"numer":"$CODE","nazwa":"W"}]}}]})",
              walk, o),
         true, true, "Bank Łódzki Spółdzielczy", "Oddział Żółć w Łodzi", true},
        {"found under a unit, the seat lists no codes", units, 200, "OK",
         body(R"({"listaWlascicieli":[{"nazwa":"Bank B","siedziba":{"adres":"Kraków"},"jednostki":[
              {"nazwa":"bez numerów"},
              {"numeryRozliczeniowe":[{"numer":"$OTHER","nazwa":"Oddział 1"}]},
              {"numeryRozliczeniowe":[{"numer":"$CODE","nazwa":"Oddział 2"}]},
              {"numeryRozliczeniowe":[{"numer":"$CODE","nazwa":"Oddział 3"}]}]}]})",
              units, o),
         true, true, "Bank B", "Oddział 2", true},
        {"only under a unit while the seat has its own list", hidden, 200, "OK",
         body(R"({"listaWlascicieli":[{"nazwa":"Bank C","siedziba":{"numeryRozliczeniowe":[
              {"numer":"$OTHER","nazwa":"Centrala"}]},"jednostki":[{"numeryRozliczeniowe":[
              {"numer":"$CODE","nazwa":"Oddział 9"}]}]}]})", hidden, o),
         false, false, "", "", true},
        {"under a unit of an owner without a seat", noSeat, 200, "OK",
         body(R"({"listaWlascicieli":[{"nazwa":"Bank D","jednostki":[{"numeryRozliczeniowe":[
              {"numer":"$CODE","nazwa":"Oddział 4"}]}]}]})", noSeat, o),
         false, false, "", "", true},
        {"the seat's codes are no array", notArray, 200, "OK",
         body(R"({"listaWlascicieli":[{"nazwa":"Bank E","siedziba":{"numeryRozliczeniowe":"$CODE"},
              "jednostki":[{"numeryRozliczeniowe":[{"numer":"$CODE","nazwa":"Oddział 5"}]}]}]})", notArray, o),
         false, false, "", "", true},
        {"a JSON array", arrayRoot, 200, "OK", "[{\"listaWlascicieli\":[]}]", false, false, "", "", true},
        {"404", SortCode(QStringLiteral("1930001")), 404, "Not Found", "{\"blad\":\"brak\"}", false, true, "", "",
         true},
        {"500", SortCode(QStringLiteral("1240001")), 500, "Internal Server Error", "awaria", false, false, "", "",
         true},
        {"200 that is no JSON", SortCode(QStringLiteral("1320001")), 200, "OK", "<html>Bank A</html>", false,
         false, "", "", false},
        {"200 with an empty body", SortCode(QStringLiteral("1540001")), 200, "OK", "", false, false, "", "", false},
        {"200 with a top-level string", SortCode(QStringLiteral("1750001")), 200, "OK", "\"Bank A\"", false, false,
         "", "", false},
    };
}

} // namespace

// A Qt Test class. initTestCase runs once, then init runs before each private slot, and each
// `_data` slot supplies the rows for the slot of the same name.
class TestNrb : public QObject {
    Q_OBJECT

    std::unique_ptr<TTestCa> FCa;
    // A second CA. The client is never told about it, because PZ_CA_FILE names only FCa's
    // certificate.
    std::unique_ptr<TTestCa> FStrangerCa;
    // Serves all the canned answers under a certificate from FCa. init points the client at it
    // before every test.
    TLocalServer FRegistry;
    TLocalServer FUntrusted;  // certificate of a CA that the client does not know

    // Tests redirect the client to a given server through the PZ_REGISTRY_HOST environment
    // variable. failures() changes it, and init sets it back.
    void UseRegistry(const QString& hostPort) { qputenv("PZ_REGISTRY_HOST", hostPort.toUtf8()); }

private Q_SLOTS:
    // The order matters here. Both certificates are issued before IsValid is checked, so a failure
    // to issue them is caught as well. PZ_CA_FILE is set before any client is made.
    void initTestCase()
    {
        InitCharmap(TestSupport::SharedLibraryPath("libcharmap.so"));
        // Keeps the loopback addresses out of any proxy set in the environment, so requests reach
        // the local servers directly.
        qputenv("no_proxy", "127.0.0.1,localhost");
        FCa = std::make_unique<TTestCa>();
        const TTestCa::TServerCert cert = FCa->IssueServerCert(QStringLiteral("registry"));
        QVERIFY2(FCa->IsValid(), qPrintable(FCa->Error()));
        FStrangerCa = std::make_unique<TTestCa>(QStringLiteral("Stranger CA"));
        const TTestCa::TServerCert stranger = FStrangerCa->IssueServerCert(QStringLiteral("registry"));
        QVERIFY2(FStrangerCa->IsValid(), qPrintable(FStrangerCa->Error()));
        qputenv("PZ_CA_FILE", FCa->CertFile().toLocal8Bit());

        FRegistry.SetTls(cert);
        // Both servers hold the same answers, so the untrusted row of failures() differs from a
        // normal look-up only in its certificate.
        for (const TCase& c : Cases())
            FRegistry.SetAnswer(RegistryPath(c.Code), c.Status, c.Body, c.Reason);
        QVERIFY2(FRegistry.Start(), qPrintable(FRegistry.Error()));
        FUntrusted.SetTls(stranger);
        for (const TCase& c : Cases())
            FUntrusted.SetAnswer(RegistryPath(c.Code), c.Status, c.Body, c.Reason);
        QVERIFY2(FUntrusted.Start(), qPrintable(FUntrusted.Error()));
    }

    void init() { UseRegistry(FRegistry.HostPort()); }

    // Going by these rows, NormalizeNrb keeps the ASCII letters and digits, upper-cases them and
    // puts "PL" in front unless the text already starts with it. FormatNrb drops the "PL" and
    // groups the number only when exactly 26 digits remain.
    void normalizeAndFormat_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("normal");
        QTest::addColumn<QString>("formatted");
        QTest::newRow("grouped") << "75 1234 5676 0000 1234 5678 9012" << "PL75123456760000123456789012"
                                 << "75 1234 5676 0000 1234 5678 9012";
        QTest::newRow("lower-case pl, dashes") << "pl75-1234-5676-0000-1234-5678-9012"
                                               << "PL75123456760000123456789012"
                                               << "75 1234 5676 0000 1234 5678 9012";
        QTest::newRow("normal form") << "PL75123456760000123456789012" << "PL75123456760000123456789012"
                                     << "75 1234 5676 0000 1234 5678 9012";
        QTest::newRow("another country") << "DE89370400440532013000" << "PLDE89370400440532013000"
                                         << "DE89370400440532013000";
        // Empty input still gets the prefix in normal form, but it formats as empty.
        QTest::newRow("empty") << "" << "PL" << "";
        QTest::newRow("one letter") << "p" << "PLP" << "P";
        QTest::newRow("short") << "12345" << "PL12345" << "12345";
        // One character more than 26 is not grouped.
        QTest::newRow("27 characters") << "751234567600001234567890123" << "PL751234567600001234567890123"
                                       << "751234567600001234567890123";
        // Letters outside ASCII are dropped, also those that Unicode case
        // folding would match with [A-Za-z] (Kelvin sign).
        QTest::newRow("non-ASCII dropped") << QString::fromUtf8("PL\u212A75 ą1234 5676 0000 1234 5678 9012ż")
                                           << "PL75123456760000123456789012"
                                           << "75 1234 5676 0000 1234 5678 9012";
        // Upper-casing is one character for one: a letter whose upper case
        // is two letters is dropped with the other non-ASCII ones.
        QTest::newRow("sharp s and ligature") << QString::fromUtf8("75 1234 5676 0000 1234 5678 9012ßﬁ")
                                              << "PL75123456760000123456789012"
                                              << "75 1234 5676 0000 1234 5678 9012";
        // Tabs, line breaks and trailing spaces are all dropped, like the other separators.
        QTest::newRow("tabs and line breaks") << "\t75\n1234\r\n56760000123456789012 "
                                              << "PL75123456760000123456789012"
                                              << "75 1234 5676 0000 1234 5678 9012";
    }
    void normalizeAndFormat()
    {
        QFETCH(QString, text);
        QFETCH(QString, normal);
        QFETCH(QString, formatted);
        QCOMPARE(NormalizeNrb(text), normal);
        QCOMPARE(FormatNrb(text), formatted);
    }

    // Only ASCII letters and digits survive, and their case is kept. The underscore, "ż", the
    // Kelvin sign and the long s (U+017F) are dropped. A null string stays empty.
    void keepAlphanumerics()
    {
        QCOMPARE(KeepAlphanumerics(QString::fromUtf8("a-B c_9.Zż\u212A\u017F0")), QStringLiteral("aBc9Z0"));
        QCOMPARE(KeepAlphanumerics(QString()), QString());
    }

    // A code must have exactly 8 characters. Going by the row names, it passes when its digit sum
    // comes to a multiple of 10: 170 passes and 172 fails. All zeros and all letters add up to 0,
    // so both pass.
    void checkSortCode_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("valid");
        QTest::newRow("sum 170") << "12345676" << true;
        QTest::newRow("sum 172") << "12345678" << false;
        QTest::newRow("7 characters") << "1234567" << false;
        QTest::newRow("9 characters") << "123456760" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("all zeros") << "00000000" << true;
        // A character that is no digit adds nothing.
        QTest::newRow("letter counts 0") << "1234567A" << false;
        QTest::newRow("letter in place of 0") << "1A345676" << false;
        QTest::newRow("letter where the digit adds 10") << "A0000001" << false;
        QTest::newRow("letters only") << "ABCDEFGH" << true;
    }
    void checkSortCode()
    {
        QFETCH(QString, code);
        QFETCH(bool, valid);
        TNrbClient client;
        QCOMPARE(client.CheckSortCode(code), valid);
    }

    // Each of the nine other last digits must fail, so the check catches any change to the final
    // digit alone. For example, a code ending in 6 is tried with 7, 8, 9, 0, 1, 2, 3, 4 and 5.
    void checkSortCodeAgainstComputedDigits()
    {
        TNrbClient client;
        for (const char* prefix : {"1090101", "1020405", "1140202", "1050001", "2490000", "9999999"}) {
            const QString code = SortCode(QString::fromLatin1(prefix));
            QVERIFY2(client.CheckSortCode(code), qPrintable(code));
            for (int d = 1; d < 10; ++d) {
                QString wrong = code;
                // Adding d from 1 to 9 modulo 10 visits each other digit exactly once.
                wrong[7] = QChar(u'0' + (code.at(7).unicode() - u'0' + d) % 10);
                QVERIFY2(!client.CheckSortCode(wrong), qPrintable(wrong));
            }
        }
    }

    // CheckIban tests only the check digits. It takes the grouped form without "PL" and an invalid
    // sort code (12345678), and it accepts letters in the account part. It rejects changed check
    // digits, another country and an empty string.
    void checkIban()
    {
        TNrbClient client;
        QVERIFY(client.CheckIban(QStringLiteral("PL75123456760000123456789012")));
        QVERIFY(client.CheckIban(QStringLiteral("75 1234 5676 0000 1234 5678 9012")));
        QVERIFY(client.CheckIban(QStringLiteral("PL25123456780000123456789012")));
        QVERIFY(!client.CheckIban(QStringLiteral("PL76123456760000123456789012")));
        QVERIFY(!client.CheckIban(QStringLiteral("DE89370400440532013000")));
        QVERIFY(!client.CheckIban(QString()));
        QVERIFY(client.CheckIban(NrbOf(SortCode(QStringLiteral("1090101")))));
        QVERIFY(client.CheckIban(QStringLiteral("PL76ABCDEFGH0000000000000000")));
    }

    // A number that fails a check is no error, and no request is made.
    void invalidNumbers_data()
    {
        QTest::addColumn<QString>("number");
        QTest::newRow("sort code check fails") << "PL25123456780000123456789012";
        QTest::newRow("IBAN check fails") << "PL76123456760000123456789012";
        QTest::newRow("25 digits") << "75 1234 5676 0000 1234 5678 901";
        QTest::newRow("27 digits") << "75 1234 5676 0000 1234 5678 90123";
        QTest::newRow("another country") << "DE89370400440532013000";
        QTest::newRow("empty") << "";
        QTest::newRow("letters") << "Bank A";
        // Its check digits are right, but an account number has no letters.
        QTest::newRow("letters with right check digits") << "PL76ABCDEFGH0000000000000000";
    }
    // The record is pre-filled with Valid true and StatusCode 7. This shows that VerifyNrbInfo
    // clears Valid but leaves the look-up record as it was, with no sort code and no error set.
    // The unchanged request count shows that no request was made.
    void invalidNumbers()
    {
        QFETCH(QString, number);
        const qsizetype before = FRegistry.Requests().size();
        TNrbClient client;
        TNrbInfo info;
        info.Number = number;
        info.Valid = true;
        info.Lookup.StatusCode = 7;
        client.VerifyNrbInfo(info);
        QVERIFY(!info.Valid);
        QCOMPARE(info.Lookup.SortCode, QString());
        QCOMPARE(info.Lookup.StatusCode, 7);
        QVERIFY(!info.Lookup.Error && !info.Lookup.Answered);
        QCOMPARE(FRegistry.Requests().size(), before);
    }

    // Without a record to fill, a valid number is verified without a request.
    void validWithoutLookup()
    {
        // With a null record, VerifyNrb returns true and never contacts the registry.
        const qsizetype before = FRegistry.Requests().size();
        TNrbClient client;
        QVERIFY(client.VerifyNrb(QStringLiteral("PL75123456760000123456789012"), nullptr));
        QCOMPARE(FRegistry.Requests().size(), before);
    }

    // Each canned answer: one request of the registry's form, and the flags
    // of the outcome.
    void answers_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<bool>("found");
        QTest::addColumn<bool>("answered");
        QTest::addColumn<QString>("owner");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<bool>("result");
        for (const TCase& c : Cases())
            QTest::newRow(c.Name) << c.Code << c.Status << QString::fromLatin1(c.Reason) << c.Found << c.Answered
                                  << c.Owner << c.Unit << c.Result;
    }
    // The number is given grouped and without "PL", and the look-up must still take the right
    // 8-character sort code from it. Each verification must add exactly one GET to the registry
    // path for that code.
    void answers()
    {
        QFETCH(QString, code);
        QFETCH(int, status);
        QFETCH(QString, reason);
        QFETCH(bool, found);
        QFETCH(bool, answered);
        QFETCH(QString, owner);
        QFETCH(QString, unit);
        QFETCH(bool, result);

        const qsizetype before = FRegistry.Requests().size();
        TNrbClient client;
        TNrbInfo info;
        info.Number = FormatNrb(NrbOf(code)).toLower();
        client.VerifyNrbInfo(info);
        QVERIFY(info.Valid);
        const TSortCodeInfo& L = info.Lookup;
        QCOMPARE(L.SortCode, code);
        QCOMPARE(L.Found, found);
        QCOMPARE(L.Answered, answered);
        QCOMPARE(L.Owner, owner);
        QCOMPARE(L.Unit, unit);
        QCOMPARE(L.StatusCode, status);
        QCOMPARE(L.StatusText, reason);
        QVERIFY(!L.Error);
        QCOMPARE(L.ErrorText, QString());

        const QList<TRecordedRequest> requests = FRegistry.Requests();
        QCOMPARE(requests.size(), before + 1);
        QCOMPARE(requests.last().Method, QStringLiteral("GET"));
        QCOMPARE(requests.last().Path, RegistryPath(code));
        QCOMPARE(requests.last().Headers.value(QStringLiteral("user-agent")), UserAgent);

        // The look-up's own result, on a record that an earlier look-up
        // (a sort code found) left filled: the outcome replaces it.
        TSortCodeInfo again;
        // This code hits the first canned case, which finds an owner. The record is therefore
        // filled before the second query, and the comparisons then show that every field is
        // overwritten, including with empty values.
        again.SortCode = QStringLiteral("12345676");
        QVERIFY(client.QueryBankRegistry(again));
        QVERIFY(again.Found);
        again.SortCode = code;
        QCOMPARE(client.QueryBankRegistry(again), result);
        QCOMPARE(again.Found, found);
        QCOMPARE(again.Answered, answered);
        QCOMPARE(again.Owner, owner);
        QCOMPARE(again.Unit, unit);
        QCOMPARE(again.StatusCode, status);
    }

    // No answer: Error with the client's message, nothing answered, and the
    // number is still valid.
    void failures_data()
    {
        // 0 untrusted, 1 nothing listening, 2 silent, 3 a byte a second,
        // 4 a connection never accepted, 5 an answer of 2 MiB
        QTest::addColumn<int>("server");
        QTest::addColumn<int>("readTimeout");
        QTest::addColumn<QString>("messagePart");
        // 30000 ms, as defaultReadTimeout pins it.
        const int standard = TNrbClient::DefaultReadTimeout;
        // FUntrusted presents a certificate from FStrangerCa, so the client refuses the handshake.
        QTest::newRow("untrusted certificate") << 0 << standard << "Certyfikat serwera 127.0.0.1 nie jest zaufany.";
        QTest::newRow("nothing listening") << 1 << standard << "serwer nie przyjmuje połączeń";
        // A 1000 ms read time-out keeps this row short, and the message must name that value.
        QTest::newRow("accepts and stays silent") << 2 << 1000 << "1000 ms";
        // Each byte well in time for the read time-out, also on a busy
        // machine; the deadline ends it.
        QTest::newRow("drips a byte a second") << 3 << 6000 << "odpowiedzi w ciągu 11000 ms";
        // A refused accept runs into the 10000 ms connection limit that the message names, even
        // with the standard read time-out.
        QTest::newRow("never accepts") << 4 << standard << "połączyć z serwerem w ciągu 10000 ms";
        // 2 MiB of spaces before "{}" exceeds the 1048576-byte limit named in the message.
        QTest::newRow("answer over 1 MiB") << 5 << standard << "1048576 bajtów";
    }
    // Each row starts its own local server, except the untrusted row, which uses FUntrusted, and
    // the unused-port row, which needs no server. The server stops when the row ends.
    void failures()
    {
        QFETCH(int, server);
        QFETCH(int, readTimeout);
        QFETCH(QString, messagePart);
        const QString sortCode = QStringLiteral("12345676");
        TLocalServer local;
        QString hostPort;
        if (server == 0) {
            hostPort = FUntrusted.HostPort();
        } else if (server == 1) {
            const quint16 port = UnusedPort();
            // A zero port would not name a closed port, so the row stops there.
            QVERIFY(port != 0);
            hostPort = QStringLiteral("127.0.0.1:%1").arg(port);
        } else {
            if (server == 2)
                local.SetMode(TLocalServer::TMode::Silent);
            else if (server == 4)
                local.SetMode(TLocalServer::TMode::Unaccepting);
            // The other rows serve 100 spaces and "{}", a small body that the failure must stop
            // before it is ever used.
            local.SetAnswer(RegistryPath(sortCode), 200,
                            server == 5 ? QByteArray(2 * 1024 * 1024, ' ') + "{}" : QByteArray(100, ' ') + "{}",
                            "OK");
            if (server == 3)
                local.SetTrickle(RegistryPath(sortCode), 1000);
            // The certificate comes from FCa, so trust is never the reason these rows fail.
            local.SetTls(FCa->IssueServerCert(QStringLiteral("local")));
            QVERIFY2(local.Start(), qPrintable(local.Error()));
            hostPort = local.HostPort();
        }
        UseRegistry(hostPort);

        TNrbClient client(readTimeout);
        TNrbInfo info;
        info.Number = QStringLiteral("PL75123456760000123456789012");
        client.VerifyNrbInfo(info);
        // A failed look-up leaves the number valid. The status is 0 and the status text empty
        // because no HTTP answer arrived.
        QVERIFY(info.Valid);
        const TSortCodeInfo& L = info.Lookup;
        QVERIFY(L.Error);
        QVERIFY(!L.ErrorText.trimmed().isEmpty());
        QVERIFY2(L.ErrorText.contains(messagePart, Qt::CaseInsensitive), qPrintable(L.ErrorText));
        QVERIFY(!L.Answered && !L.Found);
        QCOMPARE(L.Owner, QString());
        QCOMPARE(L.Unit, QString());
        QCOMPARE(L.StatusCode, 0);
        QCOMPARE(L.StatusText, QString());

        // Rows 2 to 5 would wait out their limits a second time, so only the quick rows repeat the
        // query.
        if (server > 1)
            return;  // the slow ones once is enough
        TSortCodeInfo again;
        again.SortCode = sortCode;
        QVERIFY(!client.QueryBankRegistry(again));
        QVERIFY(again.Error);
        // The handshake fails before any request is sent, so the untrusted server records nothing.
        if (server == 0)
            QVERIFY(FUntrusted.Requests().isEmpty());
    }

    // Pins the default read time-out, which failures_data uses for most of its rows.
    void defaultReadTimeout() { QCOMPARE(TNrbClient::DefaultReadTimeout, 30000); }
};

PZ_TEST_MAIN(TestNrb)
#include "tst_Nrb.moc"
