/*
 * Holds test helpers for HTTP and HTTPS. TTestCa makes a throwaway certificate authority in a
 * temporary folder with the openssl command line and issues server certificates from it.
 * TLocalServer runs a python server script in one of several modes, gives it canned answers
 * through a JSON file and reads back the requests it logged to another file. Answers set with
 * SetAnswer or SetTrickle are written out only by Start, so they must come before it; the port is
 * taken from the first line the script prints.
 */
#include "tests/support/LocalServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "tests/support/TestSupport.h"

#include <QFile>
#include <QJsonDocument>

namespace TestSupport {

namespace {
// This is the bound on each openssl call; past it the call counts as failed.
constexpr int OpensslTimeoutMs = 30000;
// A bound only: python starts in well under a second on an idle machine.
constexpr int StartTimeoutMs = 60000;
} // namespace

// ---------------------------------------------------------------- TTestCa

TTestCa::TTestCa(const QString& commonName)
{
    // With no temporary folder, FError is set here and every later RunOpenssl call returns false
    // at once.
    if (!FDir.isValid()) {
        FError = QStringLiteral("no temporary folder: ") + FDir.errorString();
        return;
    }
    // EC keys: quick to make; the certificates live for two days.
    RunOpenssl({QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"),
                QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                QStringLiteral("-keyout"), Path(QStringLiteral("ca.key")), QStringLiteral("-out"),
                Path(QStringLiteral("ca.pem")), QStringLiteral("-days"), QStringLiteral("2"),
                QStringLiteral("-subj"), QStringLiteral("/CN=") + commonName, QStringLiteral("-addext"),
                QStringLiteral("basicConstraints=critical,CA:TRUE"), QStringLiteral("-addext"),
                QStringLiteral("keyUsage=critical,keyCertSign,cRLSign")});
}

QString TTestCa::CertFile() const { return Path(QStringLiteral("ca.pem")); }

// Every file is named inside FDir, so reusing a name overwrites the earlier file.
QString TTestCa::Path(const QString& name) const { return FDir.filePath(name); }

// Errors stick: the first failure's message stays in FError and every later call is skipped, so
// the message names the step that went wrong.
bool TTestCa::RunOpenssl(const QStringList& arguments)
{
    if (!FError.isEmpty())
        return false;
    const ProcessResult r = RunProcess(QStringLiteral("openssl"), arguments,
                                       QProcessEnvironment::systemEnvironment(), OpensslTimeoutMs);
    // A timeout, a crash or a non-zero exit all count as failure, and stderr goes into the
    // message.
    if (!r.finished || r.crashed || r.exitCode != 0) {
        FError = QStringLiteral("openssl ") + arguments.value(0) + QStringLiteral(" failed: ") +
                 QString::fromLocal8Bit(r.err);
        return false;
    }
    return true;
}

// Makes a key and a signing request named after name, then signs the request with the CA key. The
// files are name plus .key, .csr, .pem or .ext. On any failure it returns an empty pair with
// FError set.
TTestCa::TServerCert TTestCa::IssueServerCert(const QString& name, const QStringList& altNames, TValidity validity)
{
    const QString key = Path(name + QStringLiteral(".key"));
    const QString csr = Path(name + QStringLiteral(".csr"));
    const QString cert = Path(name + QStringLiteral(".pem"));
    const QString ext = Path(name + QStringLiteral(".ext"));
    QFile extFile(ext);
    if (!extFile.open(QIODevice::WriteOnly)) {
        FError = QStringLiteral("cannot write ") + ext;
        return {};
    }
    extFile.write("basicConstraints=critical,CA:FALSE\n"
                  "keyUsage=critical,digitalSignature,keyEncipherment\n"
                  "extendedKeyUsage=serverAuth\n");
    // Each entry is written as is, so it needs openssl's type prefix, e.g. DNS:localhost or
    // IP:127.0.0.1. The entries are joined with commas into one subjectAltName line.
    if (!altNames.isEmpty())
        extFile.write("subjectAltName=" + altNames.join(u',').toUtf8() + "\n");
    extFile.close();

    // The signing runs only when the request was made. -CAcreateserial creates the CA's serial
    // file on first use.
    const bool ok =
        RunOpenssl({QStringLiteral("req"), QStringLiteral("-new"), QStringLiteral("-newkey"), QStringLiteral("ec"),
                    QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"),
                    QStringLiteral("-nodes"), QStringLiteral("-keyout"), key, QStringLiteral("-out"), csr,
                    QStringLiteral("-subj"), QStringLiteral("/CN=") + name}) &&
        RunOpenssl({QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"), csr,
                    QStringLiteral("-CA"), CertFile(), QStringLiteral("-CAkey"), Path(QStringLiteral("ca.key")),
                    QStringLiteral("-CAcreateserial"), QStringLiteral("-days"),
                    // -1: the certificate's end lies a day before its start, now.
                    validity == TValidity::Expired ? QStringLiteral("-1") : QStringLiteral("2"),
                    QStringLiteral("-extfile"), ext, QStringLiteral("-out"), cert});
    if (!ok)
        return {};
    return {cert, key};
}

// ---------------------------------------------------------------- TLocalServer

TLocalServer::TLocalServer() = default;

TLocalServer::~TLocalServer() { Stop(); }

void TLocalServer::SetAnswer(const QString& pathAndQuery, int status, const QByteArray& body,
                             const QByteArray& reason, const QMap<QString, QString>& headers)
{
    // The body is stored as UTF-8 text in the JSON, so bytes that are not valid UTF-8 do not come
    // through unchanged.
    QJsonObject answer{{QStringLiteral("status"), status}, {QStringLiteral("body"), QString::fromUtf8(body)}};
    // A null reason leaves the key out, while an empty but non-null one is still written.
    if (!reason.isNull())
        answer.insert(QStringLiteral("reason"), QString::fromUtf8(reason));
    if (!headers.isEmpty()) {
        QJsonObject h;
        for (auto it = headers.cbegin(); it != headers.cend(); ++it)
            h.insert(it.key(), it.value().isNull() ? QJsonValue(QJsonValue::Null) : QJsonValue(it.value()));
        answer.insert(QStringLiteral("headers"), h);
    }
    // This replaces any earlier answer for the same path and query, including a trickle set before
    // it.
    FAnswers.insert(pathAndQuery, answer);
}

void TLocalServer::SetTrickle(const QString& pathAndQuery, int pauseMs)
{
    // With no answer stored yet, this stores an object that holds only trickle_ms, and a later
    // SetAnswer for the same path drops it.
    QJsonObject answer = FAnswers.value(pathAndQuery).toObject();
    answer.insert(QStringLiteral("trickle_ms"), pauseMs);
    FAnswers.insert(pathAndQuery, answer);
}

bool TLocalServer::Start()
{
    // A running server is stopped first, so calling Start again restarts it with the current
    // answers.
    Stop();
    FError.clear();
    if (!FDir.isValid()) {
        FError = QStringLiteral("no temporary folder: ") + FDir.errorString();
        return false;
    }
    const QString answersFile = FDir.filePath(QStringLiteral("answers.json"));
    QFile answers(answersFile);
    if (!answers.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        FError = QStringLiteral("cannot write ") + answersFile;
        return false;
    }
    answers.write(QJsonDocument(FAnswers).toJson());
    answers.close();
    // The old request log is removed so that Requests shows only this run's requests.
    QFile::remove(FDir.filePath(QStringLiteral("requests.log")));

    QStringList args{SourceDir() + QStringLiteral("/tests/support/https_server.py"),
                     QStringLiteral("--mode"),
                     FMode == TMode::Silent        ? QStringLiteral("silent")
                     : FMode == TMode::Garbage     ? QStringLiteral("garbage")
                     : FMode == TMode::Unaccepting ? QStringLiteral("unaccepting")
                                                   : QStringLiteral("answers"),
                     QStringLiteral("--answers"),
                     answersFile,
                     QStringLiteral("--log"),
                     FDir.filePath(QStringLiteral("requests.log"))};
    // With a certificate, the script gets the certificate and key files, and Url then gives https.
    if (!FCert.CertFile.isEmpty())
        args << QStringLiteral("--cert") << FCert.CertFile << QStringLiteral("--key") << FCert.KeyFile;

    FProcess = std::make_unique<QProcess>();
    FProcess->setProcessChannelMode(QProcess::SeparateChannels);
    // Standard input stays open: the server ends when it closes, which also
    // happens when this test process dies.
    FProcess->start(QStringLiteral("python3"), args);
    if (!WaitForStarted(*FProcess, StartTimeoutMs)) {
        FError = QStringLiteral("python3 did not start: ") + FProcess->errorString();
        FProcess.reset();
        return false;
    }

    QProcess& process = *FProcess;
    // This waits for a first line of output or for the process to end; the checks below decide the
    // outcome, not the wait.
    WaitUntil([&process] { return process.canReadLine() || process.state() == QProcess::NotRunning; },
              StartTimeoutMs);
    QByteArray output;
    if (process.canReadLine())
        output = process.readLine().trimmed();
    // A line such as LISTENING 8443 is expected: mid(10) skips the prefix and leaves 8443. A port
    // that is 0, above 65535 or not a number fails the start.
    if (output.startsWith("LISTENING ")) {
        bool ok = false;
        const uint port = output.mid(10).toUInt(&ok);
        if (ok && port > 0 && port < 65536) {
            FPort = quint16(port);
            return true;
        }
    }
    // The error carries the first line and everything on stderr, and Stop then ends the process.
    FError = QStringLiteral("server did not start: ") + QString::fromUtf8(output) +
             QString::fromLocal8Bit(FProcess->readAllStandardError());
    Stop();
    return false;
}

void TLocalServer::Stop()
{
    // With no server running this has no effect, so calling it twice, or from the destructor after
    // a failed Start, does nothing more.
    if (!FProcess)
        return;
    FProcess->closeWriteChannel();  // the server ends on its own
    // The server gets up to five seconds to end cleanly, then it is killed and waited for another
    // five seconds.
    if (!WaitForFinished(*FProcess, 5000)) {
        FProcess->kill();
        WaitForFinished(*FProcess, 5000);
    }
    FProcess.reset();
    // The port is reset to 0 so that HostPort and Url no longer name the old server.
    FPort = 0;
}

// This always uses the loopback address, whereas Url takes the host as given.
QString TLocalServer::HostPort() const { return QStringLiteral("127.0.0.1:") + QString::number(FPort); }

QString TLocalServer::Url(const QString& pathAndQuery, const QString& host) const
{
    // The scheme follows whether a certificate is set, and pathAndQuery is appended as is, so it
    // needs its leading slash.
    const QString scheme = FCert.CertFile.isEmpty() ? QStringLiteral("http://") : QStringLiteral("https://");
    return scheme + host + u':' + QString::number(FPort) + pathAndQuery;
}

// Reads the script's log one JSON object per line and skips lines that fail to parse or hold an
// empty object. Header names are lower-cased, so lookups must use lower case.
QList<TRecordedRequest> TLocalServer::Requests() const
{
    QList<TRecordedRequest> requests;
    QFile log(FDir.filePath(QStringLiteral("requests.log")));
    if (!log.open(QIODevice::ReadOnly))
        return requests;
    while (!log.atEnd()) {
        const QJsonObject entry = QJsonDocument::fromJson(log.readLine()).object();
        if (entry.isEmpty())
            continue;
        TRecordedRequest r;
        r.Method = entry.value(QStringLiteral("method")).toString();
        r.Path = entry.value(QStringLiteral("path")).toString();
        const QJsonObject headers = entry.value(QStringLiteral("headers")).toObject();
        for (auto it = headers.begin(); it != headers.end(); ++it)
            r.Headers.insert(it.key().toLower(), it.value().toString());
        requests.append(r);
    }
    return requests;
}

// A port of 127.0.0.1 on which nothing listens: one the system just handed
// out and took back.
quint16 UnusedPort()
{
    // Binding to port 0 lets the system pick a free port, and getsockname reads it back; on
    // failure the port stays 0. Once the socket is closed another program may take the port,
    // unlike the one HoldClosedPort keeps bound.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    quint16 port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(fd);
    return port;
}

} // namespace TestSupport
