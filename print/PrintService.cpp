#include "print/PrintService.h"

#include "frame/BaseForm.h"
#include "platform/WorkerThread.h"
#include "print/PreviewProgressForm.h"

#include <QByteArrayList>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintEngine>
#include <QPrinter>
#include <QPushButton>
#include <QTimer>
#include <QVariant>

#include <cups/cups.h>

#include <dlfcn.h>

#include <algorithm>
#include <cerrno>
#include <atomic>
#include <chrono>
#include <mutex>
#include <utility>
#include <vector>

namespace {

// libcups is loaded when the first job goes to the service, as Qt's own
// print support loads it, rather than with every program.
constexpr char CupsLibrary[] = "libcups.so.2";

struct TCups {
    decltype(&::cupsServer) Server = nullptr;
    decltype(&::ippPort) Port = nullptr;
    decltype(&::cupsEncryption) Encryption = nullptr;
    decltype(&::cupsUser) User = nullptr;
    decltype(&::httpConnect2) Connect = nullptr;
    decltype(&::httpSetTimeout) SetTimeout = nullptr;
    decltype(&::httpClose) Close = nullptr;
    decltype(&::httpError) Error = nullptr;
    decltype(&::httpAssembleURIf) AssembleUri = nullptr;
    decltype(&::ippNewRequest) NewRequest = nullptr;
    decltype(&::ippAddString) AddString = nullptr;
    decltype(&::ippFindAttribute) FindAttribute = nullptr;
    decltype(&::ippGetInteger) GetInteger = nullptr;
    decltype(&::ippDelete) Delete = nullptr;
    decltype(&::cupsEncodeOptions) EncodeOptions = nullptr;
    decltype(&::cupsDoFileRequest) DoFileRequest = nullptr;
    decltype(&::cupsLastError) LastError = nullptr;
    decltype(&::cupsLastErrorString) LastErrorString = nullptr;
    decltype(&::cupsSetPasswordCB2) SetPasswordCallback = nullptr;
    decltype(&::cupsDoRequest) DoRequest = nullptr;
    decltype(&::httpGetStatus) GetStatus = nullptr;
};

template <class F>
bool Resolve(void* library, F& function, const char* name)
{
    function = reinterpret_cast<F>(::dlsym(library, name));
    return function != nullptr;
}

const TCups* LoadCups()
{
    static std::once_flag once;
    static TCups cups;
    static const TCups* loaded = nullptr;
    std::call_once(once, [] {
        void* library = ::dlopen(CupsLibrary, RTLD_NOW | RTLD_LOCAL);
        if (library && Resolve(library, cups.Server, "cupsServer") && Resolve(library, cups.Port, "ippPort") &&
            Resolve(library, cups.Encryption, "cupsEncryption") && Resolve(library, cups.User, "cupsUser") &&
            Resolve(library, cups.Connect, "httpConnect2") && Resolve(library, cups.SetTimeout, "httpSetTimeout") &&
            Resolve(library, cups.Close, "httpClose") &&
            Resolve(library, cups.Error, "httpError") && Resolve(library, cups.AssembleUri, "httpAssembleURIf") &&
            Resolve(library, cups.NewRequest, "ippNewRequest") && Resolve(library, cups.AddString, "ippAddString") &&
            Resolve(library, cups.FindAttribute, "ippFindAttribute") &&
            Resolve(library, cups.GetInteger, "ippGetInteger") && Resolve(library, cups.Delete, "ippDelete") &&
            Resolve(library, cups.EncodeOptions, "cupsEncodeOptions") &&
            Resolve(library, cups.DoFileRequest, "cupsDoFileRequest") &&
            Resolve(library, cups.LastError, "cupsLastError") &&
            Resolve(library, cups.LastErrorString, "cupsLastErrorString") &&
            Resolve(library, cups.SetPasswordCallback, "cupsSetPasswordCB2") &&
            Resolve(library, cups.DoRequest, "cupsDoRequest") && Resolve(library, cups.GetStatus, "httpGetStatus"))
            loaded = &cups;
        // The library stays loaded until the process ends.
    });
    return loaded;
}

using Clock = std::chrono::steady_clock;

// How long the service may keep silent (no answer, no room for what is
// sent) before the job is given up: a service that answers at all answers a
// job in far less. libcups asks after every second of silence (or the
// limit, when shorter) whether to wait on; a job that is sent on, however
// slowly, is never given up.
std::atomic<int> GSilenceMs{15000};

struct TSilence {
    std::chrono::milliseconds Limit;
    Clock::time_point Since;
    Clock::time_point LastAsked;
    bool GivenUp = false;
    // Since when, for the GUI thread: milliseconds of the steady clock.
    std::atomic<long long> SinceMs{0};
    void SetSince(Clock::time_point since)
    {
        Since = since;
        SinceMs = std::chrono::duration_cast<std::chrono::milliseconds>(since.time_since_epoch()).count();
    }
};

const char* DeclinePassword(const char*, http_t*, const char*, const char*, void*) { return nullptr; }

int WaitOn(http_t*, void* data);

// The silence of the service counted from now, with the current limit.
void StartSilence(TSilence& ASilence)
{
    ASilence.Limit = std::chrono::milliseconds(PrintServiceSilenceMs());
    ASilence.LastAsked = Clock::now();
    ASilence.SetSince(ASilence.LastAsked);
}

// A connection to the service (AServer, or the one libcups names), whose
// silence is counted from when it is made and given up after the limit;
// null when nobody takes it.
http_t* ConnectToService(const TCups& cups, TSilence& ASilence, const char* AServer = nullptr)
{
    http_t* http = cups.Connect(AServer ? AServer : cups.Server(), cups.Port(), nullptr, AF_UNSPEC, cups.Encryption(),
                                1, int(ASilence.Limit.count()), nullptr);
    if (!http)
        return nullptr;
    ASilence.LastAsked = Clock::now();
    ASilence.SetSince(ASilence.LastAsked);
    const double every = double(std::min<long long>(ASilence.Limit.count(), 1000)) / 1000.0;
    cups.SetTimeout(http, every, &WaitOn, &ASilence);
    return http;
}

// Whether to wait on after a second of silence: no once the silence has
// lasted long enough, and never again after that.
int WaitOn(http_t*, void* data)
{
    auto& silence = *static_cast<TSilence*>(data);
    const Clock::time_point now = Clock::now();
    if (silence.GivenUp)
        return 0;
    // A longer gap since the last question means the service spoke between.
    const auto every = std::min<std::chrono::milliseconds>(silence.Limit, std::chrono::seconds(1));
    if (now - silence.LastAsked > every * 3 / 2)
        silence.SetSince(now - every);
    silence.LastAsked = now;
    if (now - silence.Since >= silence.Limit) {
        silence.GivenUp = true;
        return 0;
    }
    return 1;
}

// The job's options as Qt's own print support sends them: the sheet, the
// copies, the sides, the orientation and the options of the printer's
// properties dialog.
std::vector<std::pair<QByteArray, QByteArray>> JobOptions(const QPrinter& printer)
{
    std::vector<std::pair<QByteArray, QByteArray>> options;
    const QPageLayout layout = printer.pageLayout();
    options.emplace_back("media", layout.pageSize().key().toLocal8Bit());
    const int copies = printer.copyCount();
    if (copies > 1) {
        options.emplace_back("copies", QByteArray::number(copies));
        if (printer.collateCopies())
            options.emplace_back("Collate", "True");
    }
    const bool portrait = layout.orientation() == QPageLayout::Portrait;
    switch (printer.duplex()) {
    case QPrinter::DuplexNone: options.emplace_back("sides", "one-sided"); break;
    case QPrinter::DuplexAuto:
        options.emplace_back("sides", portrait ? "two-sided-long-edge" : "two-sided-short-edge");
        break;
    case QPrinter::DuplexLongSide: options.emplace_back("sides", "two-sided-long-edge"); break;
    case QPrinter::DuplexShortSide: options.emplace_back("sides", "two-sided-short-edge"); break;
    }
    if (!portrait)
        options.emplace_back("landscape", "");
    // The key Qt's print support keeps the options of the properties dialog
    // under: name, value, name, value, ...
    constexpr auto CupsOptionsKey = QPrintEngine::PrintEnginePropertyKey(0xfe00);
    const QStringList pairs = printer.printEngine()->property(CupsOptionsKey).toStringList();
    for (qsizetype i = 0; i + 1 < pairs.size(); i += 2)
        options.emplace_back(pairs.at(i).toLocal8Bit(), pairs.at(i + 1).toLocal8Bit());
    return options;
}

// Why the service did not take the job, from what libcups last reported
// and what became of the connection.
QString Refusal(const TCups& cups, http_t* http)
{
    // A connection the other side broke off is no answer of the service.
    const int broken = cups.Error(http);
    if (broken == ECONNRESET || broken == EPIPE || broken == ECONNABORTED)
        return QStringLiteral("połączenie z usługą drukowania zostało przerwane");
    switch (cups.LastError()) {
    case IPP_STATUS_ERROR_NOT_FOUND: return QStringLiteral("nie ma takiej drukarki");
    case IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS: return QStringLiteral("drukarka nie przyjmuje zadań");
    case IPP_STATUS_ERROR_FORBIDDEN:
    case IPP_STATUS_ERROR_NOT_AUTHORIZED:
    case IPP_STATUS_ERROR_CUPS_AUTHENTICATION_CANCELED: return QStringLiteral("brak uprawnień do drukarki");
    case IPP_STATUS_ERROR_SERVICE_UNAVAILABLE: return QStringLiteral("usługa drukowania nie działa");
    default: break;
    }
    const QString detail = QString::fromUtf8(cups.LastErrorString()).trimmed();
    return detail.isEmpty() ? QStringLiteral("usługa drukowania odmówiła")
                            : QStringLiteral("usługa drukowania odmówiła (%1)").arg(detail);
}

// While the job is handed over and a close of a window waits for that, the
// progress box says so, with the longest time it may still take.
class THandOverNotice {
public:
    explicit THandOverNotice(const TSilence& ASilence) : FSilence(ASilence)
    {
        QObject::connect(&FTimer, &QTimer::timeout, [this] { Update(); });
        FTimer.start(200);
    }
    ~THandOverNotice()
    {
        if (FShown) {
            PreviewProgressWnd->hide();
            PreviewProgressWnd->LMessage->setWordWrap(false);
            PreviewProgressWnd->LMessage->setGeometry(FLabel);
            PreviewProgressWnd->BCancel->show();
        }
    }
    THandOverNotice(const THandOverNotice&) = delete;
    THandOverNotice& operator=(const THandOverNotice&) = delete;

private:
    void Update()
    {
        if (!TCloseDeferral::CloseWaiting())
            return;
        const long long since = FSilence.SinceMs;
        const long long now =
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch()).count();
        const long long left = std::max<long long>(0, (FSilence.Limit.count() - (now - since) + 999) / 1000);
        PreviewProgressWnd->setWindowTitle(QStringLiteral("Drukowanie"));
        PreviewProgressWnd->LMessage->setText(
            QStringLiteral("Trwa przekazywanie wydruku do usługi drukowania (najdłużej jeszcze %1 s). Okno zostanie "
                           "zamknięte po jego zakończeniu.")
                .arg(left));
        if (!FShown) {
            // The text over the box's whole height, in place of Cancel.
            PreviewProgressWnd->BCancel->hide();
            FLabel = PreviewProgressWnd->LMessage->geometry();
            PreviewProgressWnd->LMessage->setWordWrap(true);
            PreviewProgressWnd->LMessage->setGeometry(FLabel.x(), FLabel.y(), FLabel.width(),
                                                      PreviewProgressWnd->height() - 2 * FLabel.y());
            PreviewProgressWnd->show();
            FShown = true;
        }
    }

    const TSilence& FSilence;
    QRect FLabel;
    QTimer FTimer;
    bool FShown = false;
};

// Whether a server was named for libcups (CUPS_SERVER, or ServerName in a
// client.conf) rather than its own choice of the local scheduler.
bool ServerNamed()
{
    if (!qEnvironmentVariableIsEmpty("CUPS_SERVER"))
        return true;
    const QByteArray root = qEnvironmentVariableIsEmpty("CUPS_SERVERROOT") ? QByteArray("/etc/cups")
                                                                         : qgetenv("CUPS_SERVERROOT");
    for (const QString& path : {QString(QDir::homePath() + QStringLiteral("/.cups/client.conf")),
                               QString(QFile::decodeName(root) + QStringLiteral("/client.conf"))}) {
        QFile conf(path);
        if (!conf.open(QIODevice::ReadOnly))
            continue;
        while (!conf.atEnd())
            if (conf.readLine().trimmed().toLower().startsWith("servername "))
                return true;
    }
    return false;
}

} // namespace

TServiceAnswer ProbePrintService()
{
    TServiceAnswer result;
    const TCups* cups = LoadCups();
    if (!cups) {
        result.Kind = TServiceAnswer::NoService;
        return result;
    }
    cups->SetPasswordCallback(&DeclinePassword, nullptr);
    const QByteArray server = cups->Server();
    // A local scheduler that is not there: no print service is installed
    // or started on this machine, and Qt prints into files.
    if (server.startsWith('/') && !QFileInfo::exists(QFile::decodeName(server))) {
        result.Kind = TServiceAnswer::NoService;
        return result;
    }
    TSilence silence;
    StartSilence(silence);
    http_t* http = ConnectToService(*cups, silence, server.constData());
    if (!http) {
        const bool local = server == "localhost" && !ServerNamed();
        result.Kind = local ? TServiceAnswer::NoService : TServiceAnswer::Refused;
        return result;
    }
    // The default printer: a question every scheduler answers at once.
    ipp_t* response = cups->DoRequest(http, cups->NewRequest(IPP_OP_CUPS_GET_DEFAULT), "/");
    if (response) {
        cups->Delete(response);
    } else if (silence.GivenUp) {
        result.Kind = TServiceAnswer::Silent;
    } else {
        const http_status_t status = cups->GetStatus(http);
        if (status >= HTTP_STATUS_BAD_REQUEST) {
            result.Kind = TServiceAnswer::Failed;
            // The number alone: the server's own words are English.
            result.Detail = QStringLiteral("HTTP %1").arg(int(status));
        } else {
            result.Kind = TServiceAnswer::Broken;
        }
    }
    cups->Close(http);
    return result;
}

QString PrintServiceFaultMessage(const QString& AWhat, const TServiceAnswer& AAnswer)
{
    QString fault;
    switch (AAnswer.Kind) {
    case TServiceAnswer::Refused: fault = QStringLiteral("nie przyjmuje połączeń"); break;
    case TServiceAnswer::Broken: fault = QStringLiteral("zerwała połączenie"); break;
    case TServiceAnswer::Failed: fault = QStringLiteral("zgłosiła błąd (%1)").arg(AAnswer.Detail); break;
    default: fault = QStringLiteral("nie odpowiada"); break;
    }
    return QStringLiteral("%1: usługa drukowania (CUPS) %2. Sprawdź, czy serwer wydruku działa i czy komputer ma z nim "
                          "połączenie (w razie potrzeby zapytaj administratora), a potem spróbuj ponownie.")
        .arg(AWhat, fault);
}

void DeclinePrintServicePasswords()
{
    if (const TCups* cups = LoadCups())
        cups->SetPasswordCallback(&DeclinePassword, nullptr);
}

int PrintServiceSilenceMs() { return GSilenceMs; }

void SetPrintServiceSilenceMs(int AMilliseconds) { GSilenceMs = std::max(AMilliseconds, 1); }

QString SubmitToPrintService(const QPrinter& APrinter, const QString& AFile)
{
    const TCups* cups = LoadCups();
    if (!cups)
        return QStringLiteral("Drukarka „%1” nie przyjęła wydruku „%2”: nie można wczytać biblioteki %3 usługi "
                              "drukowania.")
            .arg(APrinter.printerName(), APrinter.docName(), QLatin1String(CupsLibrary));

    // Everything the worker reads is copied here, on the GUI thread. The
    // service takes the queue's name without the instance.
    const QByteArray queue = APrinter.printerName().section(u'/', 0, 0).toUtf8();
    const QByteArray file = QFile::encodeName(AFile);
    const QByteArray title = APrinter.docName().toUtf8();
    std::vector<std::pair<QByteArray, QByteArray>> options = JobOptions(APrinter);
    options.emplace_back("document-format", "application/pdf");

    QString refusal;
    bool unanswered = false;
    TSilence silence;
    StartSilence(silence);
    THandOverNotice notice(silence);
    // A press meanwhile is dropped, not held back until after the print: it
    // would start the print once more.
    const TInputDuringWork noInput({static_cast<TPreviewProgressWnd*>(PreviewProgressWnd)});
    RunOnWorkerThread([&] {
        cups->SetPasswordCallback(&DeclinePassword, nullptr);
        std::vector<cups_option_t> list;
        list.reserve(options.size());
        for (const auto& [name, value] : options)
            list.push_back({const_cast<char*>(name.constData()), const_cast<char*>(value.constData())});
        http_t* http = ConnectToService(*cups, silence);
        if (!http) {
            refusal = QStringLiteral("usługa drukowania nie działa");
            return;
        }
        // One Print-Job request that carries the file: one answer to wait for.
        char uri[1024] = {};
        cups->AssembleUri(HTTP_URI_CODING_ALL, uri, int(sizeof uri), "ipp", nullptr, "localhost", cups->Port(),
                          "/printers/%s", queue.constData());
        ipp_t* request = cups->NewRequest(IPP_OP_PRINT_JOB);
        cups->AddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
        cups->AddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cups->User());
        cups->AddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, title.constData());
        cups->EncodeOptions(request, int(list.size()), list.data());
        const QByteArray resource = "/printers/" + queue;
        // cupsDoFileRequest takes the request and frees it.
        ipp_t* response = cups->DoFileRequest(http, request, resource.constData(), file.constData());
        ipp_attribute_t* job = response ? cups->FindAttribute(response, "job-id", IPP_TAG_INTEGER) : nullptr;
        const bool accepted = job && cups->GetInteger(job, 0) > 0 && cups->LastError() <= IPP_STATUS_OK_CONFLICTING;
        if (!accepted && silence.GivenUp)
            unanswered = true;
        else if (!accepted)
            refusal = Refusal(*cups, http);
        if (response)
            cups->Delete(response);
        cups->Close(http);
    });
    const QString job = APrinter.docName();
    const QString printer = APrinter.printerName();
    // What was sent before the silence may still reach the service.
    if (unanswered)
        return QStringLiteral("Drukarka „%1” nie potwierdziła przyjęcia wydruku „%2”: usługa drukowania nie odpowiada. "
                              "Wydruk może jeszcze wyjść, gdy usługa znów zacznie działać; sprawdź to przed ponownym "
                              "drukowaniem.")
            .arg(printer, job);
    if (!refusal.isEmpty())
        return QStringLiteral("Drukarka „%1” nie przyjęła wydruku „%2”: %3.").arg(printer, job, refusal);
    return QString();
}
