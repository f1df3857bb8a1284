#include "print/Printing.h"

#include "frame/RtlUtils.h"
#include "platform/Graphics.h"
#include "platform/WinTypes.h"
#include "print/PageComposer.h"
#include "print/PreviewProgressForm.h"
#include "print/PrintPreviewForm.h"
#include "print/Printers.h"

#include <QApplication>
#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QPainter>
#include <QPrinter>

#include <algorithm>
#include <cmath>
#include <memory>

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
// The PDF output keeps its own state here as well.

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

// Starts the job; false when the printer refused it.
bool BeginDoc(QPrinter& printer)
{
    auto canvas = std::make_unique<QPainter>();
    if (!canvas->begin(&printer))
        return false;
    GPrinterCanvas = canvas.release();
    return true;
}

// Ends the job: the pages go to the printer (or into the file).
void EndDoc()
{
    if (!GPrinterCanvas)
        return;
    GPrinterCanvas->end();
    delete GPrinterCanvas;
    GPrinterCanvas = nullptr;
}

// Drops the job. Qt's PDF engine cannot abort a job: it would write the
// pages when the canvas ends, so the file it began is removed.
void AbortDoc(QPrinter& printer)
{
    const bool aborted = printer.abort();
    if (GPrinterCanvas) {
        if (GPrinterCanvas->isActive())
            GPrinterCanvas->end();
        delete GPrinterCanvas;
        GPrinterCanvas = nullptr;
    }
    if (!aborted && printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty())
        QFile::remove(printer.outputFileName());
}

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
        if (JobStarted)
            EndDoc();
        // The PDF printer asks for its file again at the next job.
        if (AskedForFile)
            Printer()->setOutputFileName(QString());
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
    bool JobStarted = false;
    bool AskedForFile = false; // the job's file was chosen in the save dialog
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
    // PDF printer without a file asks for one before its job begins.
    QPrinter& printer = *Printer();
    if (APreview || IsPdfPrinter(printer) ? !printer.isValid() : !HasDeviceHandle(printer))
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

    // 4. The script in memory, whole.
    AScript.seek(0);
    run.Memory = AScript.readAll();
    GRenderParams.lpXMLBuffer = run.Memory.constData();
    GRenderParams.nXMLBufferSize = DWORD(run.Memory.size());

    // 5. Reading the script and building its tree.
    if (!PageComp_LoadXML(run.RendObj, &GRenderParams) || !Poll())
        return false;
    if (!PageComp_BuildTree(run.RendObj, &GRenderParams) || !Poll())
        return false;

    // 6. The title.
    char16_t title[256] = {};
    PageComp_GetDocTitle(run.RendObj, title, DWORD(std::size(title)));
    title[std::size(title) - 1] = 0;
    GDocTitle = Trim(QString::fromUtf16(title));
    GRenderParams.bSavePagesToFiles = false;

    if (APreview) {
        // 7. Laid out for the printer's paper, shown in the window.
        GRenderParams.hDevice = nullptr;
        window->SetPrecisePreview(APrecisePreview);
        const int sheetWidth = GetDeviceCaps(printer, PHYSICALWIDTH);
        const int sheetHeight = GetDeviceCaps(printer, PHYSICALHEIGHT);
        const int printerDpiY = GetDeviceCaps(printer, LOGPIXELSY);
        if (printerDpiY <= 0)
            throw EPrinter(QStringLiteral("Drukarka nie podaje swojej rozdzielczości."));
        const int screen = ScreenPixelsPerInch();
        if (!APrecisePreview) {
            GRenderParams.uResolution = DWORD(screen);
            GRenderParams.uPhysicalWidth = ScaledToResolution(sheetWidth, screen, printerDpiY);
            GRenderParams.uPhysicalHeight = ScaledToResolution(sheetHeight, screen, printerDpiY);
            window->SetPage(int(GRenderParams.uPhysicalWidth), int(GRenderParams.uPhysicalHeight));
        } else {
            const int resolution = std::min(GetDeviceCaps(printer, LOGPIXELSX), 600);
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

    // 8. Printed: the job is named after the document.
    printer.setDocName(GDocTitle);
    if (!HasDeviceHandle(printer)) {
        const QString file = AskForPrintFile(GDocTitle, QApplication::activeWindow());
        if (file.isEmpty())
            return false;
        printer.setOutputFileName(file);
        run.AskedForFile = true;
    }
    if (!BeginDoc(printer))
        return false;
    run.JobStarted = true;
    run.JobCanvas = GPrinterCanvas;
    GRenderParams.hDevice = GPrinterCanvas;
    GRenderParams.hCanvas = GPrinterCanvas;
    GRenderParams.bCountPages = true;
    GRenderParams.lpPageBreakProc = nullptr;
    PageComp_Paginate(run.RendObj, &GRenderParams);
    if (!Poll()) {
        AbortDoc(printer);
        run.JobStarted = false;
        return false;
    }
    GRenderParams.lpPageBreakProc = &PrintPageBreak;
    GRenderParams.uFirstPage = DWORD(AFirstPage);
    GRenderParams.uLastPage = DWORD(ALastPage);
    GRenderParams.bCountPages = false;
    PageComp_RenderRange(run.RendObj, &GRenderParams);
    if (!Poll()) {
        AbortDoc(printer);
        run.JobStarted = false;
        return false;
    }
    PreviewProgressWnd->hide();
    return true;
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
