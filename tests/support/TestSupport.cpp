/*
 * Provides the shared main of the test programs and their helpers. RunTests prepares the runtime
 * and configuration folders, starts a private print service when PZ_TEST_PRINTER is cups (or
 * otherwise points CUPS_SERVER at a socket it never makes), creates the application, installs the
 * guards and runs the test object. The guards turn an unexpected message box or modal dialog into
 * a failure, unless OnNextModal armed a handler for the next one; a 50 ms timer polls for modal
 * widgets. The rest are waits built on QTest's event-processing waits, helpers that start, signal
 * and reap child processes, a temporary file-size limit, and geometry checks that return an empty
 * string when nothing is wrong.
 */
#include "tests/support/TestSupport.h"

#include "platform/WinWindows.h"
#include "tests/support/ClosedPort.h"
#include "tests/support/PrivateCups.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <memory>

#include <csignal>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace TestSupport {

namespace {

// One-shot handler for the next modal dialog, cleared when it is taken.
std::function<void(QWidget*)> GNextModal;
// Set by RunTests for the life of its service, and null when tests run without the private print
// service.
TPrivateCups* GPrintService = nullptr;
// The modal widget the watchdog last dealt with, so that each dialog is handled once per modal
// run. QPointer turns it null when that widget is deleted.
QPointer<QWidget> GHandledModal;

void PrepareRuntimeDir()
{
    const QByteArray dir = qgetenv("XDG_RUNTIME_DIR");
    if (dir.isEmpty())
        return;
    // The folder is made if absent and limited to its owner, as a runtime folder must be.
    QDir().mkpath(QString::fromLocal8Bit(dir));
    ::chmod(dir.constData(), 0700);
}

void CheckModal()
{
    // Called every 50 ms by the timer that InstallGuards starts.
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || modal == GHandledModal)
        return;
    // The same dialog shown again later is a new modal run; when a dialog
    // that a handled one opened ends, the one below is modal again, and
    // handled already.
    if (auto* dialog = qobject_cast<QDialog*>(modal))
        QObject::connect(dialog, &QDialog::finished, dialog,
                         [below = QPointer<QWidget>(GHandledModal)] { GHandledModal = below; },
                         Qt::SingleShotConnection);
    GHandledModal = modal;
    if (GNextModal) {
        // Run outside the watchdog's own slot, so that a dialog the handler
        // opens in turn is watched as well.
        auto handler = std::move(GNextModal);
        GNextModal = nullptr;
        // With the modal as context, the call is dropped if the dialog is deleted before it runs.
        QTimer::singleShot(0, modal, [handler = std::move(handler), modal] { handler(modal); });
        return;
    }
    // An unexpected dialog fails the running test and is then closed, so its modal loop ends.
    QTest::qFail(qPrintable(QStringLiteral("unexpected modal dialog: ") + modal->metaObject()->className() + u' ' +
                            modal->windowTitle()),
                 __FILE__, __LINE__);
    modal->close();
}

} // namespace

void InstallGuards()
{
    // Cancel is the answer to every unexpected box, after the failure is recorded.
    MessageBoxSeam::SetUnexpectedHandler([](const MessageBoxSeam::Shown& box) {
        QTest::qFail(qPrintable(QStringLiteral("unexpected message box: ") + box.caption + QStringLiteral(": ") +
                                box.text),
                     __FILE__, __LINE__);
        return IDCANCEL;
    });
    // Parented to the application, the timer lives as long as the application does.
    auto* timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, &CheckModal);
    timer->start(50);
}

void OnNextModal(std::function<void(QWidget*)> handler) { GNextModal = std::move(handler); }

TPrivateCups* PrintService() { return GPrintService; }

QString PrintedFile(const QString& pdfPrinterFile)
{
    if (!GPrintService)
        return pdfPrinterFile;
    const QStringList files = GPrintService->TakeOutput();
    // Exactly one new PDF is the printed file. None or several give an empty string.
    return files.size() == 1 ? files.constFirst() : QString();
}

bool InContinuousIntegration()
{
    const QByteArray ci = qgetenv("CI");
    // CI=true or CI=1 counts; CI=false, or an unset or empty CI, does not.
    return !ci.isEmpty() && ci != "false";
}

QProcessEnvironment ProgramEnvironment(QProcessEnvironment environment)
{
    // Obtained once, on the first call, and shared by every later environment. A result of 0 means
    // no port could be had, which is fatal.
    static const int port = HoldClosedPort();
    if (!port)
        qFatal("no port of 127.0.0.1 to hold closed for the hosts");
    const QString host = QStringLiteral("127.0.0.1:%1").arg(port);
    // Both hosts point at the same address.
    environment.insert(QStringLiteral("PZ_VENDOR_HOST"), host);
    environment.insert(QStringLiteral("PZ_REGISTRY_HOST"), host);
    return environment;
}

int RunTests(int argc, char** argv, QObject* testObject)
{
    PrepareRuntimeDir();
    // Qt keeps its file dialog's state (folders, column widths) in the
    // configuration folder: each run starts from none and leaves none.
    const QTemporaryDir config;
    // The folder is removed when RunTests returns, after qExec.
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    // Before anything asks for printers.
    std::unique_ptr<TPrivateCups> service;
    if (qgetenv("PZ_TEST_PRINTER") == "cups") {
        // The service starts before the application exists, and since it is declared first it is
        // destroyed after the application.
        service = std::make_unique<TPrivateCups>();
        if (!service->Start()) {
            // In CI the print service must start: there its tests fail
            // rather than skip.
            if (InContinuousIntegration()) {
                qWarning("FAIL: no private print service: %s", qPrintable(service->Error()));
                return 1;
            }
            qWarning("SKIP: no private print service: %s", qPrintable(service->Error()));
            // 77 is the exit code that test harnesses commonly read as skipped.
            return 77;
        }
        qputenv("CUPS_SERVER", service->Socket().toLocal8Bit());
        GPrintService = service.get();
    } else {
        // Without the service, CUPS_SERVER names a socket in a folder that this code never makes,
        // instead of the system's scheduler.
        qputenv("CUPS_SERVER", QDir::tempPath().toLocal8Bit() + "/pz-no-print-service/cups.sock");
    }
    TApplication application(argc, argv);
    // Guards are installed after the application exists, since they use qApp.
    InstallGuards();
    return QTest::qExec(testObject, argc, argv);
}

QString SuiteDir() { return QString::fromLocal8Bit(qgetenv("PZ_SUITE_DIR")); }

QString ProgramPath(const QString& program) { return SuiteDir() + QStringLiteral("/Programs/") + program; }

QString SourceDir() { return QString::fromLocal8Bit(qgetenv("PZ_SOURCE_DIR")); }

QByteArray SharedLibraryPath(const char* file)
{
    return (SuiteDir() + QStringLiteral("/Shared/") + QLatin1String(file)).toUtf8();
}

QStringList TakeLogLines(const QString& path)
{
    QFile log(path);
    if (!log.open(QIODevice::ReadOnly))
        return {};
    // The file is read whole and then removed, so the next call sees only lines written since. A
    // missing file gives an empty list, and empty lines are dropped.
    QStringList lines = QString::fromUtf8(log.readAll()).split(u'\n', Qt::SkipEmptyParts);
    log.close();
    log.remove();
    return lines;
}

bool WaitUntil(const std::function<bool()>& done, int timeoutMs)
{
    return QTest::qWaitFor(done, timeoutMs);
}

bool WaitForFinished(QProcess& process, int timeoutMs)
{
    // QProcess learns of the end only while events are processed or inside
    // its own wait, so a process seen running here cannot end unseen before
    // the wait begins.
    if (process.state() == QProcess::NotRunning)
        return true;
    if (process.waitForFinished(timeoutMs))
        return true;
    // After a timed-out wait the state is checked again, so an end learned during the wait still
    // counts.
    return process.state() == QProcess::NotRunning;
}

bool WaitForStarted(QProcess& process, int timeoutMs)
{
    // True once the process runs, or when it has already ended without a FailedToStart error.
    // False while it is still starting after the wait.
    if (process.state() == QProcess::Starting)
        process.waitForStarted(timeoutMs);
    if (process.state() == QProcess::Starting)
        return false;
    return process.state() == QProcess::Running || process.error() != QProcess::FailedToStart;
}

bool WaitForLine(QIODevice& device, int timeoutMs)
{
    return WaitUntil([&device] { return device.canReadLine(); }, timeoutMs);
}

HWND WaitForWindow(const char* className, const QProcess* process, int timeoutMs)
{
    HWND window = nullptr;
    WaitUntil(
        [&] {
            window = FindWindowA(className, nullptr);
            // The wait stops early when the watched process has ended; a null result means no
            // window was found by then.
            return window || (process && process->state() == QProcess::NotRunning);
        },
        timeoutMs);
    return window;
}

bool WaitForExposed(QWidget* window, int timeoutMs) { return QTest::qWaitForWindowExposed(window, timeoutMs); }

bool WaitForActive(QWidget* window, int timeoutMs) { return QTest::qWaitForWindowActive(window, timeoutMs); }

TCalculator::TCalculator()
{
    Process.setProcessEnvironment(ProgramEnvironment());
    // Runs in the child before its program starts, making it the leader of its own process group.
    Process.setChildProcessModifier([] { ::setpgid(0, 0); });
}

TCalculator::~TCalculator()
{
    if (Process.state() != QProcess::NotRunning) {
        ::kill(pid_t(Process.processId()), SIGCONT);
        Process.kill();
        WaitForFinished(Process);
    }
}

void TCalculator::Signal(int signal) const
{
    if (Process.processId() > 0)
        ::kill(pid_t(Process.processId()), signal);
}

TForkedChild::~TForkedChild()
{
    // Kills and reaps the child so that no zombie is left.
    if (Pid > 0) {
        ::kill(Pid, SIGKILL);
        ::waitpid(Pid, nullptr, 0);
    }
}

bool TForkedChild::Running() const { return Pid > 0 && ::waitpid(Pid, nullptr, WNOHANG) == 0; }

int TForkedChild::Finished()
{
    int status = 0;
    // Polls without blocking until the child is reaped. It gives -1 for no child, a timeout or an
    // end by signal. Pid becomes -1, so the destructor does not signal a reaped pid that the
    // system may reuse.
    if (Pid <= 0 || !WaitUntil([&] { return ::waitpid(Pid, &status, WNOHANG) == Pid; }))
        return -1;
    Pid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

ProcessResult RunProcess(const QString& program, const QStringList& arguments,
                         const QProcessEnvironment& environment, int timeoutMs)
{
    ProcessResult result;
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    if (!WaitForStarted(process, timeoutMs))
        return result;
    // Closing stdin lets a program that reads it see end of input instead of waiting.
    process.closeWriteChannel();
    result.finished = WaitForFinished(process, timeoutMs);
    // A program past its time is killed and reaped. finished then stays false, the kill makes
    // crashed true, and exitCode becomes -1.
    if (!result.finished) {
        process.kill();
        WaitForFinished(process);
    }
    result.crashed = process.exitStatus() == QProcess::CrashExit;
    // A program ended by a signal returned nothing: Qt gives the signal's
    // number as its exit code, which could pass for one it returned.
    result.exitCode = result.crashed ? -1 : process.exitCode();
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

// For "<html><body>", "a", "b", "</body>" with end "</body>", the body is "a" and "b". The line
// ending in <body> is not itself included, and nothing is collected if end comes first.
QStringList ReportBody(const QByteArrayList& script, const QByteArray& end)
{
    QStringList body;
    bool inBody = false;
    for (const QByteArray& line : script) {
        if (line.startsWith(end))
            break;
        if (inBody)
            body.append(QString::fromUtf8(line));
        if (line.endsWith("<body>"))
            inBody = true;
    }
    return body;
}

namespace {
// With SIGXFSZ caught, a write past the limit fails with EFBIG instead of ending the process.
void IgnoreFileSizeSignal(int) {}
} // namespace

// The signal is caught, not ignored, so that a program started under the
// limit begins with its default, as under `ulimit -f`, and must see to it
// itself.
TFileSizeLimit::TFileSizeLimit(qint64 bytes) : FOldHandler(std::signal(SIGXFSZ, &IgnoreFileSizeSignal))
{
    rlimit limit{};
    // Only the soft limit changes and the hard limit stays. A size above the hard limit makes
    // setrlimit fail, which is fatal.
    getrlimit(RLIMIT_FSIZE, &limit);
    FOldLimit = qint64(limit.rlim_cur);
    limit.rlim_cur = rlim_t(bytes);
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
        qFatal("RLIMIT_FSIZE cannot be set");
}

TFileSizeLimit::~TFileSizeLimit()
{
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    // Restores the soft limit and the handler saved by the constructor.
    limit.rlim_cur = rlim_t(FOldLimit);
    setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, FOldHandler);
}

QString ResultsFrameFaults(const QWidget* window)
{
    QStringList faults;
    int frames = 0;
    // Frames are found by class name at any depth. Each must lie wholly inside the window, and
    // each of its buttons inside the frame's rectangle, with button geometry in its parent's
    // coordinates.
    for (const QWidget* frame : window->findChildren<QWidget*>()) {
        if (!frame->inherits("TPrintResultsFrame"))
            continue;
        ++frames;
        const QRect inWindow(frame->mapTo(window, QPoint(0, 0)), frame->size());
        if (!window->rect().contains(inWindow))
            faults << QStringLiteral("%1 outside the window").arg(frame->objectName());
        for (const QPushButton* button : frame->findChildren<QPushButton*>()) {
            if (!frame->rect().contains(button->geometry()))
                faults << QStringLiteral("%1 at %2,%3 %4x%5 in a frame of %6x%7")
                              .arg(button->text())
                              .arg(button->x())
                              .arg(button->y())
                              .arg(button->width())
                              .arg(button->height())
                              .arg(frame->width())
                              .arg(frame->height());
        }
    }
    // An empty result means no fault; having no frame at all is a fault.
    if (frames == 0)
        faults << QStringLiteral("no results frame");
    return faults.join(u'\n');
}

QString EditStartFault(const QLineEdit* edit)
{
    const QRect contents = edit->contentsRect();
    // Text that fits the field needs no check.
    if (edit->fontMetrics().horizontalAdvance(edit->text()) <= contents.width())
        return QString();
    if (edit->cursorPosition() != 0)
        return QStringLiteral("the caret at %1 of %2").arg(edit->cursorPosition()).arg(edit->text().size());
    const int caretLeft = edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().left();
    // With contents starting at 2, a caret at 15 is past 12, which shows the start has scrolled
    // out of view.
    if (caretLeft > contents.left() + 10)
        return QStringLiteral("the start at %1 in a field from %2").arg(caretLeft).arg(contents.left());
    return QString();
}

QString EditWholeFault(QLineEdit* edit)
{
    const int kept = edit->cursorPosition();
    // The caret is moved to the end only to measure, and is put back afterwards.
    edit->setCursorPosition(int(edit->text().size()));
    // The field places its text as it paints.
    edit->repaint();
    const QRect end = edit->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    edit->setCursorPosition(kept);
    const QRect contents = edit->contentsRect();
    // The text's start is found from the caret at the end. With that caret at 180 and text 200
    // wide, the start is -20, left of the field, so the text does not fit whole.
    const int start = end.left() - edit->fontMetrics().horizontalAdvance(edit->text());
    if (start < contents.left() || end.left() > contents.right())
        return QStringLiteral("the text from %1 to %2 in a field from %3 to %4")
            .arg(start)
            .arg(end.left())
            .arg(contents.left())
            .arg(contents.right());
    return QString();
}

} // namespace TestSupport

namespace TestSupport {

QImage RenderedPdfPage(const QString& file, int page, int dpi, const QString& dir)
{
    const QString base = dir + QStringLiteral("/render");
    // -singlefile makes pdftoppm write base.png without a page suffix. A failed run leaves no
    // file, which gives a null image.
    RunProcess(QStringLiteral("pdftoppm"),
               {QStringLiteral("-png"), QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"),
                QString::number(page), QStringLiteral("-l"), QString::number(page), QStringLiteral("-singlefile"), file,
                base});
    QImage image(base + QStringLiteral(".png"));
    // The file is removed at once, so each call in the same folder starts fresh.
    QFile::remove(base + QStringLiteral(".png"));
    // Converting to RGB32 gives every image the same format for comparison.
    return image.isNull() ? image : image.convertToFormat(QImage::Format_RGB32);
}

int ConnectToWindowSocket(const QString& className, int copy)
{
    return TWindowSocketFolder(className, false).Connect(copy);
}

int ListenAsWindow(const QString& className, int copy)
{
    return TWindowSocketFolder(className, true).Listen(copy);
}

} // namespace TestSupport
