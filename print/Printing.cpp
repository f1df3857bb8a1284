#include "print/Printing.h"

#include "frame/BaseForm.h"
#include "frame/Messageboxes.h"
#include "frame/RtlUtils.h"
#include "frame/Waitcursor.h"
#include "platform/Application.h"
#include "platform/Graphics.h"
#include "platform/RegularFile.h"
#include "platform/SaveFile.h"
#include "platform/TempFolder.h"
#include "platform/WinFiles.h"
#include "platform/WinTypes.h"
#include "platform/WorkerThread.h"
#include "print/DocPreprocessorBase.h"
#include "print/PageComposer.h"
#include "print/PreviewProgressForm.h"
#include "print/PrintPreviewForm.h"
#include "print/PrintService.h"
#include "print/Printers.h"
#include "print/QuickPDF.h"

#include <QApplication>
#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QPageLayout>
#include <QPainter>
#include <QPointer>
#include <QPrintEngine>
#include <QPrinter>
#include <QTemporaryFile>

#include <algorithm>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <cmath>
#include <limits>
#include <memory>

#include <cerrno>
#include <csignal>
#include <cstring>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

AnsiString PDFCertificateFile;
AnsiString PDFCertificatePassword;

namespace {

// ------------------------------------------------------------ state of every run

// The render parameters: each run sets the fields it needs; a preview lends
// the record to the preview window while the window is shown.
PAGECOMPOSER GRenderParams{};
// Whether the current run shows the progress box (and can be cancelled).
bool GShowProgress = false;
// The current document's title, as the renderer read it from the script.
UnicodeString GDocTitle;
// The PDF output keeps its own run's state beside these (below).

// A run is under way: a run that shows progress lets window messages
// through, and a second run started from one of them would take over the
// record and the printer of the first.
bool GRunning = false;

// Empties the settings and the title when the program ends.
struct TFinalization {
    ~TFinalization()
    {
        PDFCertificateFile.clear();
        PDFCertificatePassword.clear();
        GDocTitle.clear();
    }
} GFinalization;

// ------------------------------------------------------------ the printer's job

// The printer's canvas: a painter active on the current printer while a
// job runs. It is the device context that the renderer draws the pages on.
QPainter* GPrinterCanvas = nullptr;

// Whether the current printer can take a job. Qt's PDF printer without a
// file name has nowhere to print, and beginning a job on it would leave the
// printer active for good, so that case is no printer.
bool HasDeviceHandle(const QPrinter& printer)
{
    if (!printer.isValid())
        return false;
    return !(printer.outputFormat() == QPrinter::PdfFormat && printer.outputFileName().isEmpty());
}

// Why a file that was not written whole fell short: the file is flushed to
// the disk and, when that goes through, written on once more, so that the
// system names what stopped the writes (0 when nothing does now).
int WriteFailure(const QString& AFile)
{
    const int fd = ::open(QFile::encodeName(AFile).constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd < 0)
        return errno;
    int error = ::fsync(fd) == 0 ? 0 : errno;
    if (error == 0) {
        static const char block[65536] = {};
        if (::write(fd, block, sizeof block) < 0)
            error = errno;
    }
    ::close(fd);
    return error;
}

// The files of the current job while they exist (the job's own file, and
// the new file beside the one the user named until it takes that one's
// place), removed also when a signal that ends the program (SIGTERM,
// SIGINT, SIGHUP) comes meanwhile; the program then ends as that signal ends
// it.
enum TJobFileSlot { JobFileSlot, BesideFileSlot, JobFileSlots };
char GJobFileName[JobFileSlots][4096];
volatile sig_atomic_t GJobFileSet[JobFileSlots] = {};

extern "C" void RemoveJobFileAndEnd(int ASignal)
{
    for (int slot = 0; slot < JobFileSlots; ++slot)
        if (GJobFileSet[slot])
            ::unlink(GJobFileName[slot]);
    ::signal(ASignal, SIG_DFL);
    ::raise(ASignal);
}

void UnwatchJobFile(TJobFileSlot ASlot) { GJobFileSet[ASlot] = 0; }

void WatchJobFile(const QString& AFile, TJobFileSlot ASlot)
{
    static const bool installed = [] {
        for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
            struct sigaction current {};
            // A disposition the program chose itself stays.
            if (::sigaction(signal, nullptr, &current) != 0 || current.sa_handler != SIG_DFL)
                continue;
            struct sigaction handler {};
            handler.sa_handler = &RemoveJobFileAndEnd;
            sigemptyset(&handler.sa_mask);
            ::sigaction(signal, &handler, nullptr);
        }
        return true;
    }();
    (void)installed;
    const QByteArray name = QFile::encodeName(AFile);
    GJobFileSet[ASlot] = 0;
    if (size_t(name.size()) >= sizeof GJobFileName[ASlot])
        return;
    std::memcpy(GJobFileName[ASlot], name.constData(), size_t(name.size()) + 1);
    GJobFileSet[ASlot] = 1;
}

// A path in the form the user sees it.
QString Shown(const QString& APath) { return QDir::toNativeSeparators(QFileInfo(APath).absoluteFilePath()); }

// Runs work that waits on the disk on a thread of its own. A disk that
// answers within about a second is waited for as it is; only a slower one
// (a hung network folder, a slow stick) has the window served meanwhile
// (WaitWithin, which drops the user's input), so that a quick print lets no
// event through.
void RunWaitingOnDisk(const std::function<void()>& work)
{
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    std::exception_ptr failure;
    std::thread thread([&] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
        std::lock_guard<std::mutex> lock(mutex);
        done = true;
        finished.notify_all();
    });
    std::unique_lock<std::mutex> lock(mutex);
    if (!finished.wait_for(lock, std::chrono::seconds(1), [&] { return done; })) {
        lock.unlock();
        // The user's input meanwhile is dropped: held back, a press of the
        // button that started the print would print once more.
        while (!WaitWithin(std::numeric_limits<int>::max(), [&] {
            const std::lock_guard<std::mutex> check(mutex);
            return done;
        })) {
        }
    } else {
        lock.unlock();
    }
    thread.join();
    if (failure)
        std::rethrow_exception(failure);
}

// What became of a job's file once its pages were written, from the work
// done off the GUI thread.
struct TDelivery {
    bool Written = false; // whole and on the disk
    int Error = 0;        // why not, or why it could not be put in place (0: not known)
    bool Placed = false;  // in the place of the user's file
};

// Copies the whole file AFrom into the empty file ATo and brings that onto
// the disk: 0, or the system's error number.
int CopyWholeFile(const QString& AFrom, const QString& ATo)
{
    const int in = ::open(QFile::encodeName(AFrom).constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return errno;
    const int out = ::open(QFile::encodeName(ATo).constData(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (out < 0) {
        const int error = errno;
        ::close(in);
        return error;
    }
    int error = 0;
    static thread_local char block[65536];
    while (error == 0) {
        const ssize_t got = ::read(in, block, sizeof block);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            error = got < 0 ? errno : 0;
            break;
        }
        for (ssize_t done = 0; done < got;) {
            const ssize_t put = ::write(out, block + done, size_t(got - done));
            if (put < 0 && errno == EINTR)
                continue;
            if (put <= 0) {
                error = put < 0 ? errno : ENOSPC;
                break;
            }
            done += put;
        }
    }
    if (error == 0 && ::fsync(out) != 0)
        error = errno;
    if (::close(out) != 0 && error == 0)
        error = errno;
    ::close(in);
    return error;
}

// Checks that the job's file AFile is whole and brings it onto the disk; for
// the PDF printer (ATarget not empty) copies it into ABeside, the new file
// beside the user's, and puts that in the place of the user's file. A file
// on the disk that falls short is removed (the job's own file of the PDF
// printer is the caller's to remove). Waits on the disk only: no window.
TDelivery DeliverJobFile(const QString& AFile, const QString& ABeside, const QString& ATarget)
{
    TDelivery result;
    int unsynced = 0;
    if (!PdfFileComplete(AFile) || (unsynced = ATarget.isEmpty() ? SyncFile(AFile) : CopyWholeFile(AFile, ABeside)) != 0) {
        result.Error = unsynced ? unsynced : WriteFailure(AFile);
        // Gone before the user is told: a full disk has its room back.
        QFile::remove(ATarget.isEmpty() ? AFile : ABeside);
        return result;
    }
    result.Written = true;
    if (!ATarget.isEmpty())
        result.Placed = PutFileInPlace(ABeside, ATarget, result.Error);
    return result;
}

// One job of the current printer. Its pages always go into a temporary file
// of the job's own; for a printer of the print service that is handed to
// the service when it is whole. For the PDF printer it is copied, off the
// GUI thread, into a new file beside the one the user named, which takes
// that file's place only once it is whole: the user's folder may be slow to
// take the writes (a network folder, a slow stick), the temporary folder
// not. A job that does not reach its end leaves no file behind and the
// user's file as it was. Every failure is shown to the user.
class TPrintJob {
public:
    explicit TPrintJob(QPrinter& APrinter) : FPrinter(APrinter) {}
    ~TPrintJob() { Drop(); }
    TPrintJob(const TPrintJob&) = delete;
    TPrintJob& operator=(const TPrintJob&) = delete;

    // Starts the job; false when it cannot start.
    bool Begin()
    {
        int error = 0;
        if (IsPdfPrinter(FPrinter)) {
            FTarget = FPrinter.outputFileName();
            // Only a regular file that may be written, or a new one, takes a
            // print: a FIFO would hold the window in the engine's open, a
            // device would take the pages unchecked. The file's folder may
            // be slow to answer.
            const QString target = FTarget;
            QString beside;
            RunWaitingOnDisk([&] {
                error = ReplaceFault(target);
                if (error == 0)
                    beside = CreateFileBeside(target, error);
            });
            if (beside.isEmpty()) {
                Fail(QStringLiteral("Nie można drukować do pliku „%1”: %2.").arg(Shown(FTarget), FileErrorCause(error)));
                return false;
            }
            FBeside = beside;
            WatchJobFile(FBeside, BesideFileSlot);
        }
        // For the PDF printer the job is kept in memory until it is copied
        // beside the target: it needs no temporary folder the target's
        // folder does not need.
        if (!FBeside.isEmpty())
            FMemory = ::memfd_create("pz-wydruk", MFD_CLOEXEC);
        if (FMemory >= 0) {
            FFile = QStringLiteral("/proc/self/fd/%1").arg(FMemory);
        } else {
            const QString folder = TempFolder();
            QTemporaryFile temp(folder + QStringLiteral("/pz-wydruk-XXXXXX.pdf"));
            temp.setAutoRemove(false);
            if (!temp.open()) {
                RemoveFile();
                Fail(TempFileFailure(QStringLiteral("wydruku „%1”").arg(FPrinter.docName()), folder,
                                     TempFolderReason(folder, temp)));
                return false;
            }
            FFile = temp.fileName();
            WatchJobFile(FFile, JobFileSlot);
        }
        // The engine writes the job into that file: for a printer of the
        // print service it then hands nothing to the service itself.
        SetEngineFile(FFile);
        auto canvas = std::make_unique<QPainter>();
        if (!canvas->begin(&FPrinter)) {
            SetEngineFile(FTarget);
            // The engine keeps the reason to itself: the system tells it.
            const int fd = ::open(QFile::encodeName(FFile).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            const int cause = fd < 0 ? errno : 0;
            if (fd >= 0)
                ::close(fd);
            RemoveFile();
            if (!IsPdfPrinter(FPrinter))
                Fail(QStringLiteral("Drukarka „%1” nie przyjmuje wydruku „%2”.").arg(FPrinter.printerName(), FPrinter.docName()));
            else if (cause)
                Fail(QStringLiteral("Nie można drukować do pliku „%1”: %2.").arg(Shown(FTarget), FileErrorCause(cause)));
            else
                Fail(QStringLiteral("Nie można drukować do pliku „%1”.").arg(Shown(FTarget)));
            return false;
        }
        GPrinterCanvas = canvas.release();
        return true;
    }

    // Ends the job and delivers it: the file in the place of the user's, or
    // the job to the print service. False when it was not delivered.
    bool Finish()
    {
        EndCanvas();
        SetEngineFile(FTarget);
        const bool pdf = IsPdfPrinter(FPrinter);
        // Reading the file back, syncing it and renaming it wait on the
        // disk, which may be a slow stick or a network folder: the window
        // is painted meanwhile when that takes long.
        const QString file = FFile;
        const QString beside = FBeside;
        const QString target = pdf ? FTarget : QString();
        TDelivery delivery;
        RunWaitingOnDisk([&] { delivery = DeliverJobFile(file, beside, target); });
        // What it removed or put in place is no longer the job's.
        UnwatchJobFile(BesideFileSlot);
        FBeside.clear();
        if (!delivery.Written || pdf)
            RemoveFile();
        if (!delivery.Written) {
            const QString cause =
                delivery.Error ? FileErrorCause(delivery.Error) : QStringLiteral("plik nie został zapisany w całości");
            if (!pdf)
                Fail(QStringLiteral("Nie można przygotować wydruku „%1” dla drukarki „%2”: %3.")
                         .arg(FPrinter.docName(), FPrinter.printerName(), cause));
            else if (QFileInfo::exists(FTarget))
                Fail(QStringLiteral("Nie można zapisać wydruku do pliku „%1”: %2. Plik pozostał taki, jaki był.")
                         .arg(Shown(FTarget), cause));
            else
                Fail(QStringLiteral("Nie można zapisać wydruku do pliku „%1”: %2.").arg(Shown(FTarget), cause));
            return false;
        }
        if (pdf) {
            if (!delivery.Placed) {
                Fail(QStringLiteral("Nie można zapisać wydruku do pliku „%1”: %2.")
                         .arg(Shown(FTarget), FileErrorCause(delivery.Error)));
                return false;
            }
            return true;
        }
        const QString refusal = SubmitToPrintService(FPrinter, FFile);
        RemoveFile();
        if (!refusal.isEmpty()) {
            Fail(refusal);
            return false;
        }
        return true;
    }

    // Drops the job: nothing is printed, no file is left.
    void Drop()
    {
        if (FFile.isEmpty() && FBeside.isEmpty())
            return;
        FPrinter.abort();
        EndCanvas();
        SetEngineFile(FTarget);
        RemoveFile();
    }

private:
    void SetEngineFile(const QString& AFile)
    {
        FPrinter.printEngine()->setProperty(QPrintEngine::PPK_OutputFileName, AFile);
    }
    void EndCanvas()
    {
        if (!GPrinterCanvas)
            return;
        if (GPrinterCanvas->isActive())
            GPrinterCanvas->end();
        delete GPrinterCanvas;
        GPrinterCanvas = nullptr;
    }
    void RemoveFile()
    {
        if (FMemory >= 0) {
            ::close(FMemory);
            FMemory = -1;
        } else if (!FFile.isEmpty()) {
            QFile::remove(FFile);
        }
        FFile.clear();
        UnwatchJobFile(JobFileSlot);
        if (!FBeside.isEmpty()) {
            // In the user's folder, which may be slow to answer.
            const QString beside = FBeside;
            RunWaitingOnDisk([&] { QFile::remove(beside); });
        }
        FBeside.clear();
        UnwatchJobFile(BesideFileSlot);
    }
    static void Fail(const QString& AText) { ErrorMsg(AText.toUtf8()); }

    QPrinter& FPrinter;
    QString FTarget; // the file the user named for the PDF printer
    QString FFile;   // the file the job is written into, until it is delivered or dropped
    QString FBeside; // for the PDF printer: the new file beside FTarget, until it takes its place or goes
    int FMemory = -1; // the memory file that FFile names, when it is one
};

// ------------------------------------------------------------ cancel poll and page breaks

// True while the run may go on. A run with progress lets the pending window
// messages through first, so that the progress box's Cancel is seen.
bool Poll()
{
    if (!GShowProgress)
        return true;
    QCoreApplication::processEvents();
    return PreviewProgressWnd->Status();
}

HDC CanvasHandle(TPrintPreviewWnd* window)
{
    TCanvas* canvas = window->PageCanvas();
    return canvas ? canvas->Handle() : nullptr;
}

// Every further page of a preview is laid out on the shared preview
// window's page canvas.
bool PreviewPageBreak(PAGEBREAKPARAMS* AParams)
{
    if (!Poll())
        return false;
    AParams->hCanvas = CanvasHandle(PrintPreviewWnd);
    return true;
}

// Every further printed page starts a new sheet.
bool PrintPageBreak(PAGEBREAKPARAMS* AParams)
{
    if (!Poll())
        return false;
    Printer()->newPage();
    AParams->hCanvas = GPrinterCanvas;
    return true;
}

// ------------------------------------------------------------ the worker

// What a run holds, released on every way out: the job, the render object,
// the memory copy of the script and the progress box.
class TRunScope {
public:
    TRunScope() { GRunning = true; }
    ~TRunScope()
    {
        Job.reset();
        // A file chosen for this one job is not used for the next.
        if (PrintJob)
            PrintJobDone(*Printer());
        PageComp_FreeObject(RendObj);
        // The record keeps no pointer to what the run freed.
        GRenderParams.lpXMLBuffer = nullptr;
        GRenderParams.nXMLBufferSize = 0;
        if (JobCanvas && GRenderParams.hDevice == JobCanvas)
            GRenderParams.hDevice = nullptr;
        if (JobCanvas && GRenderParams.hCanvas == JobCanvas)
            GRenderParams.hCanvas = nullptr;
        Memory.clear();
        PreviewProgressWnd->hide();
        GRunning = false;
    }
    TRunScope(const TRunScope&) = delete;
    TRunScope& operator=(const TRunScope&) = delete;

    DWORD RendObj = 0;
    std::unique_ptr<TPrintJob> Job;
    bool PrintJob = false; // the run prints (as opposed to a preview)
    HDC JobCanvas = nullptr; // the printer's canvas of this run's job
    QByteArray Memory;
};

// A page size in pixels at a resolution, from the sheet in device pixels;
// the printer's vertical resolution serves for both dimensions.
DWORD ScaledToResolution(int devicePixels, int resolution, int printerDpiY)
{
    const qint64 product = qint64(devicePixels) * qint64(resolution);
    return DWORD(std::floor(static_cast<long double>(product) / static_cast<long double>(printerDpiY)));
}

// The script copied into memory whole, read and built into its tree by
// the renderer, and its title taken (trimmed). False when the renderer
// refused the script or the run was cancelled.
bool LoadScript(TRunScope& run, QIODevice& AScript)
{
    AScript.seek(0);
    run.Memory = AScript.readAll();
    GRenderParams.lpXMLBuffer = run.Memory.constData();
    GRenderParams.nXMLBufferSize = DWORD(run.Memory.size());

    if (!PageComp_LoadXML(run.RendObj, &GRenderParams) || !Poll())
        return false;
    if (!PageComp_BuildTree(run.RendObj, &GRenderParams) || !Poll())
        return false;

    char16_t title[256] = {};
    PageComp_GetDocTitle(run.RendObj, title, DWORD(std::size(title)));
    title[std::size(title) - 1] = 0;
    GDocTitle = Trim(QString::fromUtf16(title));
    return true;
}

// Prints or previews the script of the stream. A preview's modal result goes
// to AModalResult; the result tells whether every page was printed.
bool PrintWorker(QIODevice& AScript, bool APreview, bool AShowProgress, TPrintPreviewWnd* APreviewWnd,
                 bool APrecisePreview, int AFirstPage, int ALastPage, int& AModalResult)
{
    AModalResult = mrCancel;
    if (GRunning)
        return false;
    TRunScope run;

    // 1. The render object and the window.
    run.RendObj = PageComp_CreateObject();
    TPrintPreviewWnd* window = APreviewWnd ? APreviewWnd : PrintPreviewWnd;

    // 2. A printer that can take a job. A preview needs no job, and the
    // PDF printer without a file asks for one before its job begins. A
    // preview goes on without the print service when that does not answer,
    // on the paper last known.
    QPrinter* const current = PrinterIfAnswered(!APreview);
    if (!current && !APreview) {
        ErrorMsg(PrintServiceMessage(QStringLiteral("Nie można drukować")).toUtf8());
        return false;
    }
    if (current && (APreview || IsPdfPrinter(*current) ? !current->isValid() : !HasDeviceHandle(*current)))
        return false;

    // 3. The progress box.
    PreviewProgressWnd->SetStatus(true);
    GShowProgress = AShowProgress;
    if (AShowProgress) {
        if (APreview)
            PreviewProgressWnd->SetForPreview();
        else
            PreviewProgressWnd->SetForPrinting();
        PreviewProgressWnd->show();
    }

    // 4 to 6. The script read, its tree built, the title.
    if (!LoadScript(run, AScript))
        return false;
    GRenderParams.bSavePagesToFiles = false;

    if (APreview) {
        // 7. Laid out for the printer's paper, shown in the window.
        GRenderParams.hDevice = nullptr;
        window->SetPrecisePreview(APrecisePreview);
        const TPrinterSheet sheet = PrinterSheet(current);
        const int sheetWidth = sheet.PhysicalWidth;
        const int sheetHeight = sheet.PhysicalHeight;
        const int printerDpiY = sheet.LogPixelsY;
        if (printerDpiY <= 0)
            throw EPrinter(QStringLiteral("Drukarka nie podaje swojej rozdzielczości."));
        const int screen = ScreenPixelsPerInch();
        if (!APrecisePreview) {
            GRenderParams.uResolution = DWORD(screen);
            GRenderParams.uPhysicalWidth = ScaledToResolution(sheetWidth, screen, printerDpiY);
            GRenderParams.uPhysicalHeight = ScaledToResolution(sheetHeight, screen, printerDpiY);
            window->SetPage(int(GRenderParams.uPhysicalWidth), int(GRenderParams.uPhysicalHeight));
        } else {
            const int resolution = std::min(sheet.LogPixelsX, 600);
            GRenderParams.uResolution = DWORD(resolution);
            GRenderParams.uPhysicalWidth = ScaledToResolution(sheetWidth, resolution, printerDpiY);
            GRenderParams.uPhysicalHeight = ScaledToResolution(sheetHeight, resolution, printerDpiY);
            window->SetPage(int(ScaledToResolution(sheetWidth, screen, printerDpiY)),
                            int(ScaledToResolution(sheetHeight, screen, printerDpiY)));
        }
        window->SetRenderParams(&GRenderParams);
        GRenderParams.hCanvas = CanvasHandle(window);
        GRenderParams.bCountPages = true;
        GRenderParams.lpPageBreakProc = &PreviewPageBreak;
        if (PageComp_Paginate(run.RendObj, &GRenderParams) && Poll()) {
            PreviewProgressWnd->hide();
            window->SetRendObj(run.RendObj);
            window->SetTitle(GDocTitle.toUtf8());
            AModalResult = window->ShowModal();
        }
        return false;
    }

    // 8. Printed: the job is named after the document. A window asked to
    // close meanwhile closes once the job is delivered or given up and the
    // user has seen how it went.
    const TCloseDeferral closeAfterPrint;
    QPrinter& printer = *current;
    printer.setDocName(GDocTitle);
    run.PrintJob = true;
    if (!HasDeviceHandle(printer)) {
        const QString file = AskForPrintFile(GDocTitle, QApplication::activeWindow());
        if (file.isEmpty())
            return false;
        SetPrintFileForOneJob(printer, file);
    }
    // Writing the job and handing it over may wait long on a slow disk or
    // print service: the window shows the hourglass meanwhile (a message
    // shows the arrow).
    const TWaitCursor hourglass;
    run.Job = std::make_unique<TPrintJob>(printer);
    if (!run.Job->Begin())
        return false;
    run.JobCanvas = GPrinterCanvas;
    GRenderParams.hDevice = GPrinterCanvas;
    GRenderParams.hCanvas = GPrinterCanvas;
    GRenderParams.bCountPages = true;
    GRenderParams.lpPageBreakProc = nullptr;
    PageComp_Paginate(run.RendObj, &GRenderParams);
    if (!Poll())
        return false;
    GRenderParams.lpPageBreakProc = &PrintPageBreak;
    GRenderParams.uFirstPage = DWORD(AFirstPage);
    GRenderParams.uLastPage = DWORD(ALastPage);
    GRenderParams.bCountPages = false;
    PageComp_RenderRange(run.RendObj, &GRenderParams);
    if (!Poll())
        return false;
    PreviewProgressWnd->hide();
    return run.Job->Finish();
}

// A list as the class library's list saves it: every line followed by CR LF.
class TListStream {
public:
    explicit TListStream(const QByteArrayList& list) : FText(StringListGetText(list)), FStream(&FText)
    {
        FStream.open(QIODevice::ReadOnly);
    }
    QIODevice& Stream() { return FStream; }

private:
    QByteArray FText;
    QBuffer FStream;
};

} // namespace

// ------------------------------------------------------------ printing

bool PrintDocument(QIODevice& AScript, bool AShowProgress, int AFirstPage, int ALastPage)
{
    int modalResult = mrCancel;
    return PrintWorker(AScript, false, AShowProgress, nullptr, false, AFirstPage, ALastPage, modalResult);
}

bool PrintDocument(const QByteArrayList& AScript, bool AShowProgress, int AFirstPage, int ALastPage)
{
    TListStream stream(AScript);
    return PrintDocument(stream.Stream(), AShowProgress, AFirstPage, ALastPage);
}

void PrintDocument(const AnsiString& AScript, bool AShowProgress, int AFirstPage, int ALastPage)
{
    const QByteArrayList list{AScript};
    PrintDocument(list, AShowProgress, AFirstPage, ALastPage);
}

// ------------------------------------------------------------ preview

int PreviewDocument(QIODevice& AScript, bool AShowProgress, TPrintPreviewWnd* APreviewWnd, bool APrecisePreview)
{
    int modalResult = mrCancel;
    PrintWorker(AScript, true, AShowProgress, APreviewWnd, APrecisePreview, 0, 0, modalResult);
    return modalResult;
}

int PreviewDocument(QByteArrayList& AScript, bool AShowProgress, TPrintPreviewWnd* APreviewWnd,
                    bool APrecisePreview)
{
    (APreviewWnd ? APreviewWnd : PrintPreviewWnd)->SetScript(&AScript);
    TListStream stream(AScript);
    return PreviewDocument(stream.Stream(), AShowProgress, APreviewWnd, APrecisePreview);
}

int PreviewDocument(const AnsiString& AScript, bool AShowProgress, TPrintPreviewWnd* APreviewWnd,
                    bool APrecisePreview)
{
    // Handled as a list, but the window's Script stays as it was: the list
    // lives only for this call.
    TListStream stream(QByteArrayList{AScript});
    return PreviewDocument(stream.Stream(), AShowProgress, APreviewWnd, APrecisePreview);
}

// ------------------------------------------------------------ PDF output

namespace {

const AnsiString PDFFileList = "ZidAppQuickPDFFileList";

// State of a PDF run, shared by the worker and its page-break callback.
struct TPdfRunState {
    DWORD PixelWidth = 0;
    DWORD PixelHeight = 0;
    double MmWidth = 0;
    double MmHeight = 0;
    DWORD Resolution = 0;
    // The picture mode's document (0 when none) and the pictures of the
    // renderer that are on its pages.
    int Document = 0;
    DWORD PicturesPlaced = 0;
    // The picture mode's drawing surface, replaced for every page.
    QImage Picture;
    std::unique_ptr<QPainter> PicturePainter;
    // The PDF library's folder for temporary files, with its separator.
    AnsiString TempPath;
    // A page that could not be kept: the file would not be whole.
    bool PageLost = false;
} GPdf;

// The save dialog and its file name from its last use.
QPointer<QFileDialog> GSaveDialog;
QString GSaveDialogFileName;

TQuickPDF& Pdf() { return *QuickPDFLibrary; }

void FreePicture()
{
    if (GPdf.PicturePainter) {
        GPdf.PicturePainter->end();
        GPdf.PicturePainter.reset();
    }
    GPdf.Picture = QImage();
}

// A fresh picture surface of the page's pixel size (null when it cannot be
// made; the renderer then draws nothing on it).
HDC FreshPicture()
{
    FreePicture();
    if (GPdf.PixelWidth == 0 || GPdf.PixelHeight == 0 || GPdf.PixelWidth > INT_MAX || GPdf.PixelHeight > INT_MAX)
        return nullptr;
    GPdf.Picture = QImage(int(GPdf.PixelWidth), int(GPdf.PixelHeight), QImage::Format_RGB32);
    if (GPdf.Picture.isNull())
        return nullptr;
    GPdf.Picture.fill(Qt::white);
    auto painter = std::make_unique<QPainter>();
    if (!painter->begin(&GPdf.Picture))
        return nullptr;
    GPdf.PicturePainter = std::move(painter);
    return GPdf.PicturePainter.get();
}

void SetUpPage(int APage)
{
    Pdf().SelectPage(APage);
    Pdf().SetMeasurementUnits(QUICKPDF_UNITS_MILLIMETRES);
    Pdf().SetPageDimensions(GPdf.MmWidth, GPdf.MmHeight);
}

// The name of a page picture that the renderer saved, trimmed. The buffer
// holds any path of this system.
AnsiString SavedPageFile(DWORD ARendObj, DWORD AIndex)
{
    char name[4096] = {};
    if (!PageComp_GetSavedPagesFiles(ARendObj, AIndex, name, DWORD(std::size(name))))
        return {};
    name[std::size(name) - 1] = 0;
    return AnsiString(name).trimmed();
}

// The picture of the page just drawn, over the whole of the document's last
// page. A page whose picture the renderer could not save, or the library
// cannot import or draw, would be an empty page in the file: the run's page
// is then lost, and the run writes no file.
void AddLastSavedPicture(DWORD ARendObj)
{
    const DWORD count = PageComp_GetSavedPagesFileCount(ARendObj);
    if (count != GPdf.PicturesPlaced + 1) {
        GPdf.PageLost = true;
        return;
    }
    GPdf.PicturesPlaced = count;
    const AnsiString name = SavedPageFile(ARendObj, count - 1);
    Pdf().SelectDocument(GPdf.Document);
    Pdf().SelectPage(Pdf().PageCount());
    const int image = Pdf().AddImageFromFile(name, 0);
    if (image == 0 || Pdf().SelectImage(image) != 1
        || Pdf().SetMeasurementUnits(QUICKPDF_UNITS_MILLIMETRES) != 1
        || Pdf().DrawImage(0, GPdf.MmHeight, GPdf.MmWidth, GPdf.MmHeight) != 1)
        GPdf.PageLost = true;
}

// The drawing on the library's surface made a document of its own, titled;
// its identifier, 0 when the surface held nothing.
int CanvasDocument()
{
    if (Pdf().LoadFromCanvasDC(int(GPdf.Resolution), 0) != 1)
        return 0;
    const int document = Pdf().GetDocumentID(Pdf().DocumentCount());
    Pdf().SelectDocument(document);
    Pdf().SetInformation(QUICKPDF_INFO_TITLE, GDocTitle.toUtf8());
    return document;
}

// The page on the library's surface saved as a one-page PDF file of its own,
// a new temporary file that goes into the run's file list. False when the
// page could not be saved.
bool SaveCanvasPageToTempFile()
{
    char name[MAX_PATH] = {};
    if (GetTempFileNameA(GPdf.TempPath.constData(), "PDF", 0, name) == 0)
        return false;
    // Listed at once, so that the clean-up removes it whatever follows.
    Pdf().AddToFileList(PDFFileList, name);
    const int document = CanvasDocument();
    if (document == 0)
        return false;
    const bool saved = Pdf().SaveToFile(name) == 1;
    Pdf().RemoveDocument(document);
    return saved;
}

// Every further page of a PDF run: the page drawn so far is kept (as a
// picture on the document's page, or as a one-page file), and a new surface
// is handed out.
bool PDFPageBreak(PAGEBREAKPARAMS* AParams)
{
    try {
        if (!Poll())
            return false;
        if (AParams->bSavePagesToFiles) {
            AddLastSavedPicture(AParams->uRendObj);
            if (GPdf.PageLost)
                return false;
            SetUpPage(Pdf().NewPage());
            AParams->hCanvas = FreshPicture();
        } else {
            if (!SaveCanvasPageToTempFile()) {
                GPdf.PageLost = true;
                return false;
            }
            AParams->hCanvas = Pdf().GetCanvasDC(int(GPdf.PixelWidth), int(GPdf.PixelHeight));
        }
        return true;
    } catch (...) {
        // Nothing may pass through the renderer.
        GPdf.PageLost = true;
        return false;
    }
}

// What a PDF run holds beyond the run's own: the temporary files, the file
// list, the drawing surfaces and the document; released on every way out,
// before the render object goes.
class TPdfRunScope {
public:
    TPdfRunScope(const TRunScope& ARun, bool APictures) : FRun(ARun), FPictures(APictures)
    {
        GPdf = TPdfRunState();
    }
    ~TPdfRunScope()
    {
        if (FPictures) {
            const DWORD count = FRun.RendObj ? PageComp_GetSavedPagesFileCount(FRun.RendObj) : 0;
            for (DWORD i = 0; i < count; ++i) {
                const AnsiString name = SavedPageFile(FRun.RendObj, i);
                if (!name.isEmpty())
                    DeleteFileA(name.constData());
            }
        } else {
            const int count = Pdf().FileListCount(PDFFileList);
            for (int i = 1; i <= count; ++i) {
                const AnsiString name = Pdf().FileListItem(PDFFileList, i);
                if (!name.isEmpty())
                    DeleteFileA(name.constData());
            }
            // A surface that was drawn on but not kept.
            Pdf().GetCanvasDC(0, 0);
        }
        Pdf().ClearFileList(PDFFileList);
        FreePicture();
        if (GPdf.Document != 0)
            Pdf().RemoveDocument(GPdf.Document);
        GPdf = TPdfRunState();
        GRenderParams.bSavePagesToFiles = false;
        GRenderParams.lpPageSaveDir = nullptr;
        GRenderParams.lpPageBreakProc = nullptr;
        GRenderParams.hCanvas = nullptr;
    }
    TPdfRunScope(const TPdfRunScope&) = delete;
    TPdfRunScope& operator=(const TPdfRunScope&) = delete;

private:
    const TRunScope& FRun;
    bool FPictures;
};

// The extension of a file name with its dot ("" when it has none).
QString FileExtension(const QString& AFileName)
{
    const qsizetype dot = AFileName.lastIndexOf(u'.');
    return dot < 0 || dot < AFileName.lastIndexOf(PathDelim) ? QString() : AFileName.mid(dot);
}

QFileDialog* SaveDialog()
{
    if (!GSaveDialog) {
        auto* dialog = new QFileDialog();
        if (Application)
            Application->Own(dialog);
        SetUpPdfSaveDialog(*dialog);
        // The class library's dialog asks nothing before replacing a file.
        dialog->setOption(QFileDialog::DontConfirmOverwrite);
        dialog->setFilter(dialog->filter() | QDir::Hidden);
        dialog->setSizeGripEnabled(true);
        GSaveDialog = dialog;
    }
    return GSaveDialog;
}

// Asks for the file name; false when the user cancelled.
bool ExecuteSaveDialog(const AnsiString& AFileName, AnsiString& AChosen)
{
    QFileDialog* dialog = SaveDialog();
    QString proposed = QString::fromUtf8(AFileName);
    if (Trim(proposed).isEmpty()) {
        proposed = GDocTitle;
        proposed.replace(u'/', u'_').replace(u'\\', u'_').replace(u':', u'_');
    }
    const QString folder = ExtractFilePath(GSaveDialogFileName);
    if (!folder.isEmpty())
        dialog->setDirectory(folder);
    if (FileExtension(proposed) != QStringLiteral(".pdf"))
        proposed += QStringLiteral(".pdf");
    GSaveDialogFileName = proposed;
    dialog->selectFile(proposed);
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return false;
    GSaveDialogFileName = dialog->selectedFiles().constFirst();
    AChosen = GSaveDialogFileName.toUtf8();
    return true;
}

// Lays the script out and writes the PDF file; true when the whole file
// was written.
bool PDFWorker(QIODevice& AScript, const AnsiString& AFileName, TPDFParams& AParams, bool AShowProgress)
{
    if (GRunning || !QuickPDFLibrary || !QuickPDFLibrary->LibraryLoaded())
        return false;
    TRunScope run;
    const bool pictures = AParams.AsGraphics;
    TPdfRunScope pdf(run, pictures);

    // 1. The render object and the progress box.
    run.RendObj = PageComp_CreateObject();
    PreviewProgressWnd->SetStatus(true);
    GShowProgress = AShowProgress;
    if (AShowProgress) {
        PreviewProgressWnd->SetForPDF();
        PreviewProgressWnd->show();
    }

    // 2. The script read and built, its title.
    if (!LoadScript(run, AScript))
        return false;

    // 3. The file name.
    AnsiString output = AFileName;
    if (AParams.AskForPath) {
        if (!ExecuteSaveDialog(AFileName, output))
            return false;
        AParams.UsersPath = output;
    }

    // 4. Pictures of the pages, when asked for, in a format the library
    // imports. The run's temporary files go into the library's temporary
    // folder or nowhere.
    GPdf.TempPath = Pdf().GetTempPath();
    if (const QString fault = TempFolderFault(QString::fromUtf8(GPdf.TempPath)); !fault.isEmpty()) {
        ErrorMsg(TempFileFailure(QStringLiteral("dokumentu PDF"), QString::fromUtf8(GPdf.TempPath), fault).toUtf8());
        return false;
    }
    GRenderParams.bSavePagesToFiles = pictures;
    GRenderParams.bPageFileFormat = PAGECOMP_FORMAT_PNG;
    GRenderParams.lpPageSaveDir = GPdf.TempPath.constData();

    // 5. The page size.
    const DWORD r = AParams.Resolution;
    const bool landscape = AParams.Orientation == poLandscape;
    const DWORD width = landscape ? AParams.PageHeight : AParams.PageWidth;
    const DWORD height = landscape ? AParams.PageWidth : AParams.PageHeight;
    GPdf.PixelWidth = DWORD(std::floor(double(width) * r / 25.4));
    GPdf.PixelHeight = DWORD(std::floor(double(height) * r / 25.4));
    GPdf.MmWidth = width;
    GPdf.MmHeight = height;
    GPdf.Resolution = r;

    // 6. The surface of the first page.
    if (pictures) {
        GPdf.Document = Pdf().NewDocument();
        Pdf().SelectDocument(Pdf().GetDocumentID(Pdf().DocumentCount()));
        SetUpPage(1);
        GRenderParams.hCanvas = FreshPicture();
    } else {
        GPdf.Document = 0;
        GRenderParams.hCanvas = Pdf().GetCanvasDC(int(GPdf.PixelWidth), int(GPdf.PixelHeight));
    }

    // 7. Laid out for that page.
    GRenderParams.hDevice = nullptr;
    GRenderParams.uPhysicalWidth = GPdf.PixelWidth;
    GRenderParams.uPhysicalHeight = GPdf.PixelHeight;
    GRenderParams.uResolution = r;
    GRenderParams.bCountPages = false;
    GRenderParams.lpPageBreakProc = nullptr;
    PageComp_Paginate(run.RendObj, &GRenderParams);
    if (!Poll())
        return false;

    // 8. Drawn page by page.
    GRenderParams.lpPageBreakProc = &PDFPageBreak;
    if (pictures)
        GRenderParams.hCanvas = FreshPicture();
    PageComp_Render(run.RendObj, &GRenderParams);
    if (!Poll() || GPdf.PageLost)
        return false;

    // 9. The file, written whole or not at all.
    bool written = false;
    if (pictures) {
        AddLastSavedPicture(run.RendObj);
        Pdf().SelectDocument(GPdf.Document);
        Pdf().SetInformation(QUICKPDF_INFO_TITLE, GDocTitle.toUtf8());
        written = !GPdf.PageLost && Pdf().SaveToFile(output) == 1;
    } else if (Pdf().FileListCount(PDFFileList) == 0) {
        if (const int document = CanvasDocument()) {
            written = Pdf().SaveToFile(output) == 1;
            Pdf().RemoveDocument(document);
        }
    } else {
        written = SaveCanvasPageToTempFile() && Pdf().MergeFileListFast(PDFFileList, output) == 1;
    }
    PreviewProgressWnd->hide();
    return written;
}

} // namespace

void InitPDFParams(TPDFParams& AParams)
{
    AParams.Orientation = poPortrait;
    AParams.PageWidth = 210;
    AParams.PageHeight = 297;
    AParams.Resolution = 300;
    AParams.AsGraphics = false;
    AParams.AskForPath = false;
}

void InitPDFParamsFromPrinter(TPDFParams& AParams)
{
    const bool landscape = PrinterSheet(PrinterIfAnswered()).Landscape;
    AParams.Orientation = landscape ? poLandscape : poPortrait;
    double w = 0;
    double h = 0;
    GetPrintablePageDimensionsMm(w, h);
    // The record holds the upright page.
    AParams.PageWidth = DWORD(std::floor(landscape ? h : w));
    AParams.PageHeight = DWORD(std::floor(landscape ? w : h));
    AParams.Resolution = 300;
    AParams.AsGraphics = false;
    AParams.AskForPath = false;
}

bool SaveDocumentToPDF(QIODevice& AScript, const AnsiString& AFileName, TPDFParams& AParams, bool AShowProgress)
{
    return PDFWorker(AScript, AFileName, AParams, AShowProgress);
}

bool SaveDocumentToPDF(const QByteArrayList& AScript, const AnsiString& AFileName, TPDFParams& AParams,
                       bool AShowProgress)
{
    TListStream stream(AScript);
    return PDFWorker(stream.Stream(), AFileName, AParams, AShowProgress);
}

bool SaveDocumentToPDF(const AnsiString& AScript, const AnsiString& AFileName, TPDFParams& AParams,
                       bool AShowProgress)
{
    TListStream stream(QByteArrayList{AScript});
    return PDFWorker(stream.Stream(), AFileName, AParams, AShowProgress);
}

QFileDialog* PDFSaveDialog() { return GSaveDialog; }

// ------------------------------------------------------------ signing

namespace {

// Whether two names lead to one file: the same name, or the same device and
// inode. Names that differ only in letter case are two files here.
bool SameFile(const AnsiString& A, const AnsiString& B, struct stat& AInfo)
{
    if (stat(A.constData(), &AInfo) != 0)
        return A == B;
    struct stat other {};
    return A == B || (stat(B.constData(), &other) == 0 && other.st_dev == AInfo.st_dev && other.st_ino == AInfo.st_ino);
}

} // namespace

void SignPDF(TPDFSignatureParams& AParams)
{
    if (!QuickPDFLibrary || !QuickPDFLibrary->LibraryLoaded())
        throw Exception(QStringLiteral("Nie można podpisać dokumentu PDF."));
    // 8-bit names are UTF-8 on this system already.
    const AnsiString in = AParams.InputFileName;
    AnsiString out = AParams.OutputFileName;
    struct stat input {};
    const bool replace = SameFile(in, out, input);
    if (replace) {
        const AnsiString folder = Pdf().GetTempPath();
        if (const QString fault = TempFolderFault(QString::fromUtf8(folder)); !fault.isEmpty())
            throw Exception(TempFileFailure(QStringLiteral("dokumentu PDF"), QString::fromUtf8(folder), fault));
        char name[MAX_PATH] = {};
        if (GetTempFileNameA(folder.constData(), "PDF", 0, name) == 0)
            throw Exception(QStringLiteral("Nie można napisać dokumentu PDF jego podpisaną wersją"));
        out = name;
    }
    // The temporary file goes on every way out but the one that puts it in
    // the input's place.
    struct TTempFile {
        AnsiString Name;
        ~TTempFile()
        {
            if (!Name.isEmpty())
                DeleteFileA(Name.constData());
        }
    } temp{replace ? out : AnsiString()};

    const int signedResult = Pdf().SignFile(in, AParams.OpenPassword, AParams.SignatureFieldName, out,
                                            AParams.PFXFileName, AParams.PFXPassword, AParams.Reason,
                                            AParams.Location, AParams.ContactInfo);
    if (signedResult == QUICKPDF_SIGN_UNSUPPORTED_ENCRYPTION)
        throw Exception(QStringLiteral("Nie można podpisać dokumentu PDF: szyfrowanie pliku certyfikatu nie jest "
                                       "obsługiwane."));
    if (signedResult != 1)
        throw Exception(QStringLiteral("Nie można podpisać dokumentu PDF."));
    if (!replace)
        return;
    // The signed file takes the place of the file that the output names
    // (through its links; a hard link of the input is a name of its own),
    // with the input's permissions, in one step: the input is never lost to
    // a move that fails.
    const AnsiString target = SaveTarget(QString::fromUtf8(AParams.OutputFileName)).toUtf8();
    if (chmod(out.constData(), input.st_mode & 07777) != 0
        || !MoveFileExA(out.constData(), target.constData(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED))
        throw Exception(QStringLiteral("Nie można napisać dokumentu PDF jego podpisaną wersją"));
    temp.Name.clear();
}

namespace {

// The lines of the bytes from `from` to `to` (as split at each line feed,
// the piece after the last one included), read a piece at a time. A line
// longer than any a cross-reference section holds ends the reading.
template <class Read>
class TPdfLines {
public:
    TPdfLines(Read& read, qint64 from, qint64 to) : FRead(read), FAt(from), FTo(to) {}
    bool Next(QByteArray& line)
    {
        for (;;) {
            const qsizetype end = FBuffer.indexOf('\n', FPos);
            if (end >= 0) {
                line = FBuffer.mid(FPos, end - FPos);
                FPos = end + 1;
                return true;
            }
            if (FBuffer.size() - FPos > MaxLine || FDone)
                return false;
            if (FAt >= FTo) {
                line = FBuffer.mid(FPos);
                FDone = true;
                return true;
            }
            const QByteArray piece = FRead(FAt, std::min<qint64>(Piece, FTo - FAt));
            if (piece.isEmpty())
                return false;
            FAt += piece.size();
            FBuffer = FBuffer.mid(FPos) + piece;
            FPos = 0;
        }
    }

private:
    static constexpr qint64 Piece = 1 << 16;
    static constexpr qsizetype MaxLine = 1 << 16;
    Read& FRead;
    qint64 FAt, FTo;
    QByteArray FBuffer;
    qsizetype FPos = 0;
    bool FDone = false;
};

// Whether the PDF file of `size` bytes, whose bytes `read`(offset, count)
// gives (fewer at its end or when it cannot), is whole (PdfDataComplete).
// It reads the file's end, its cross-reference table and the start of each
// object, never the whole file.
template <class Read>
bool PdfComplete(qint64 size, Read&& read)
{
    // The end of the file holds "startxref", the table's offset and %%EOF.
    constexpr qint64 TailSize = 4096;
    const qint64 tailAt = std::max<qint64>(0, size - TailSize);
    const QByteArray tail = read(tailAt, size - tailAt);
    if (tail.size() != size - tailAt || !tail.trimmed().endsWith("%%EOF"))
        return false;
    const qsizetype startInTail = tail.lastIndexOf("startxref");
    if (startInTail < 0)
        return false;
    const qint64 start = tailAt + startInTail;
    const QList<QByteArray> words = tail.mid(startInTail).simplified().split(' ');
    bool ok = false;
    const qint64 table = words.size() >= 2 ? words.at(1).toLongLong(&ok) : -1;
    if (!ok || table < 0 || table >= start || read(table, 4) != "xref")
        return false;
    TPdfLines<Read> lines(read, table, start);
    QByteArray line;
    if (!lines.Next(line)) // "xref"
        return false;
    for (;;) {
        if (!lines.Next(line))
            return false;
        if (line.trimmed().startsWith("trailer"))
            return true;
        const QList<QByteArray> section = line.simplified().split(' ');
        if (section.size() != 2)
            return false;
        const long long first = section.at(0).toLongLong(&ok);
        const long long count = ok ? section.at(1).toLongLong(&ok) : 0;
        // Each entry takes a line of the table.
        if (!ok || first < 0 || first > std::numeric_limits<int>::max() || count < 0 || count > start - table)
            return false;
        for (long long i = 0; i < count; ++i) {
            if (!lines.Next(line))
                return false;
            const QList<QByteArray> entry = line.simplified().split(' ');
            if (entry.size() != 3 || entry.at(2) != "n")
                continue;
            const qint64 offset = entry.at(0).toLongLong(&ok);
            const QByteArray object = QByteArray::number(first + i) + ' ' + QByteArray::number(entry.at(1).toInt()) + " obj";
            if (!ok || offset < 0 || offset >= table || read(offset, object.size()) != object)
                return false;
        }
    }
}

} // namespace

bool PdfDataComplete(const QByteArray& data)
{
    return PdfComplete(data.size(), [&data](qint64 at, qint64 count) { return data.mid(at, count); });
}

bool PdfFileComplete(const QString& AFile)
{
    QFile file;
    if (!OpenRegularFile(file, AFile))
        return false;
    return PdfComplete(file.size(), [&file](qint64 at, qint64 count) {
        return file.seek(at) ? file.read(count) : QByteArray();
    });
}
