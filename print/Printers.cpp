#include "print/Printers.h"

#include "frame/BaseForm.h"
#include "frame/Waitcursor.h"
#include "frame/Messageboxes.h"
#include "platform/SaveFile.h"
#include "platform/SysUtils.h"
#include "platform/WorkerThread.h"
#include "print/PrintService.h"

#include <QCoreApplication>
#include <QPrintEngine>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>

#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace {
QPrinter* CurrentPrinter = nullptr;
// The file chosen for the last job of the PDF printer.
QString LastPrintFile;
// The file that the user chose for the PDF printer's next job, in the
// printer set-up or in the save dialog; that job alone goes into it.
QString OneJobFile;

void FreePrinter()
{
    delete CurrentPrinter;
    CurrentPrinter = nullptr;
}

// The sheet's size in inches, from the page size's own definition: Qt's
// pixel sizes are worked out from the size rounded to whole points, which
// makes A4 595 points (209.9 mm) wide.
QSizeF SheetInches(const QPrinter& printer)
{
    const QPageLayout layout = printer.pageLayout();
    const QPageSize pageSize = layout.pageSize();
    const QSizeF size = pageSize.definitionSize();
    double perInch = 72.0; // units per inch
    switch (pageSize.definitionUnits()) {
    case QPageSize::Millimeter: perInch = 25.4; break;
    case QPageSize::Point: perInch = 72.0; break;
    case QPageSize::Inch: perInch = 1.0; break;
    case QPageSize::Pica: perInch = 6.0; break;
    case QPageSize::Didot: perInch = 25.4 / 0.375; break;
    case QPageSize::Cicero: perInch = 25.4 / 4.5; break;
    }
    QSizeF inches(size.width() / perInch, size.height() / perInch);
    if (layout.orientation() == QPageLayout::Landscape)
        inches.transpose();
    return inches;
}
} // namespace

namespace {
// How long the GUI thread waits for the print service before it goes on
// without it.
constexpr int ServiceWaitMs = 1000;

// An answer of the print service that a worker thread waits for; the
// thread may outlive the wait, and then leaves its answer here for a later
// call (or drops it with the last reference, on its own thread).
template <class T>
struct TPendingAnswer {
    std::mutex Lock;
    bool Done = false;
    T Answer{};
    bool WaitedOut = false; // GUI thread only
};

// The printer made off the GUI thread, with how the service answered.
struct TMadePrinter {
    std::unique_ptr<QPrinter> Printer;
    TServiceAnswer Service;
};

// The printer being made off the GUI thread, while the service is silent.
std::shared_ptr<TPendingAnswer<TMadePrinter>> GPendingPrinter;
// The list of printers still without an answer.
std::shared_ptr<TPendingAnswer<TServicePrinters>> GPendingList;
// Why the last question found no printer.
TServiceAnswer GLastFault{TServiceAnswer::Silent, {}};

// The sheet last read from a printer.
TPrinterSheet GLastSheet;

template <class T>
bool AnswerDone(const std::shared_ptr<TPendingAnswer<T>>& asked)
{
    const std::lock_guard<std::mutex> lock(asked->Lock);
    return asked->Done;
}

// Asks on a worker thread (the one still asking, when there is one) and
// waits AWaitMs; true with the answer taken when it came by then. Once a
// question was waited out, a later call waits only when AWaitAgain says so
// (a press of the user: the service may have come back), and otherwise
// looks whether it has answered meanwhile and goes on at once.
template <class T, class F>
bool AskPrintService(std::shared_ptr<TPendingAnswer<T>>& pending, F ask, T& answer, bool AWaitAgain,
                     int AWaitMs = ServiceWaitMs)
{
    if (!pending) {
        auto fresh = std::make_shared<TPendingAnswer<T>>();
        pending = fresh;
        // Detached: a thread the service keeps waiting holds up neither the
        // window nor the program's end.
        std::thread([fresh, ask] {
            DeclinePrintServicePasswords();
            T made = ask();
            const std::lock_guard<std::mutex> lock(fresh->Lock);
            fresh->Answer = std::move(made);
            fresh->Done = true;
        }).detach();
    }
    const std::shared_ptr<TPendingAnswer<T>> asked = pending;
    if (!WaitWithin(asked->WaitedOut && !AWaitAgain ? 0 : AWaitMs, [asked] { return AnswerDone(asked); })) {
        asked->WaitedOut = true;
        return false;
    }
    pending.reset();
    answer = std::move(asked->Answer);
    return true;
}

// Asks once more when the answer taken is a fault that was waiting from
// an earlier question: the service may have come back since.
template <class T, class F, class G>
bool AskPrintServiceAfresh(std::shared_ptr<TPendingAnswer<T>>& pending, F ask, G fault, T& answer, bool AWaitAgain,
                           int AWaitMs = ServiceWaitMs)
{
    const bool waiting = pending && AnswerDone(pending);
    if (!AskPrintService(pending, ask, answer, AWaitAgain, AWaitMs))
        return false;
    if (waiting && !fault(answer).Usable())
        return AskPrintService(pending, ask, answer, AWaitAgain, AWaitMs);
    return true;
}

TServicePrinter PdfPrinterEntry()
{
    TServicePrinter pdf;
    for (const QPageSize::PageSizeId id : {QPageSize::A4, QPageSize::A3, QPageSize::A5, QPageSize::A6, QPageSize::B5,
                                           QPageSize::Letter, QPageSize::Legal})
        pdf.Papers << QPageSize(id);
    pdf.DefaultPaper = QPageSize(QPageSize::A4);
    return pdf;
}

// The service's printers with their paper, asked on a worker thread.
TServicePrinters ListPrinters()
{
    TServicePrinters list;
    list.Service = ProbePrintService();
    if (list.Service.Kind == TServiceAnswer::Answered) {
        const QStringList names = QPrinterInfo::availablePrinterNames();
        // Qt's print support, made on this thread, would ask for a password
        // in a window of its own, off the GUI thread.
        DeclinePrintServicePasswords();
        for (const QString& name : names) {
            const QPrinterInfo info = QPrinterInfo::printerInfo(name);
            TServicePrinter printer;
            printer.Name = name;
            printer.Papers = info.supportedPageSizes();
            printer.DefaultPaper = info.defaultPageSize();
            list.Printers << printer;
        }
        list.Default = QPrinterInfo::defaultPrinterName();
    }
    if (list.Service.Usable())
        list.Printers << PdfPrinterEntry();
    return list;
}

// The waits of a press that needs the service: the window is painted, the
// pointer is busy and a close of the window waits for the answer.
bool AskForPress(const std::function<bool()>& ask)
{
    const TCloseDeferral closeAfter;
    const TWaitCursor busy;
    return ask();
}
} // namespace

QString PdfPrinterName() { return QStringLiteral("Drukuj do pliku (PDF)"); }

QPrinter* PrinterIfAnswered(bool AWaitAgain)
{
    if (CurrentPrinter)
        return CurrentPrinter;
    if (!GPendingPrinter)
        // The GUI thread's own calls ask no password either.
        DeclinePrintServicePasswords();
    TMadePrinter made;
    const auto ask = [] {
        TMadePrinter printer;
        printer.Service = ProbePrintService();
        if (printer.Service.Usable())
            printer.Printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        DeclinePrintServicePasswords();
        return printer;
    };
    const auto fault = [](const TMadePrinter& m) { return m.Service; };
    bool answered = false;
    if (AWaitAgain)
        AskForPress([&] {
            answered = AskPrintServiceAfresh(GPendingPrinter, ask, fault, made, true, PrintServiceSilenceMs());
            return answered;
        });
    else
        answered = AskPrintServiceAfresh(GPendingPrinter, ask, fault, made, false);
    if (!answered) {
        GLastFault = TServiceAnswer{TServiceAnswer::Silent, {}};
        return nullptr;
    }
    // A service that is down or fails leaves no printer: the next call asks
    // again, and its printers come back once it answers.
    if (!made.Printer) {
        GLastFault = made.Service;
        return nullptr;
    }
    CurrentPrinter = made.Printer.release();
    // Qt falls back to its PDF printer when no printer is installed.
    if (CurrentPrinter->outputFormat() == QPrinter::PdfFormat)
        CurrentPrinter->setPageSize(QPageSize(QPageSize::A4));
    qAddPostRoutine(FreePrinter);
    return CurrentPrinter;
}

QPrinter* Printer()
{
    QPrinter* printer = PrinterIfAnswered();
    if (!printer)
        throw EPrinter(PrintServiceMessage(QStringLiteral("Nie można ustalić drukarki")));
    return printer;
}

QString PrintServiceSilentMessage(const QString& AWhat)
{
    return PrintServiceFaultMessage(AWhat, TServiceAnswer{TServiceAnswer::Silent, {}});
}

QString PrintServiceMessage(const QString& AWhat) { return PrintServiceFaultMessage(AWhat, GLastFault); }

bool ListServicePrinters(TServicePrinters& AList)
{
    const auto ask = [] { return ListPrinters(); };
    bool answered = false;
    AskForPress([&] {
        answered = AskPrintServiceAfresh(
            GPendingList, ask, [](const TServicePrinters& l) { return l.Service; }, AList, true,
            PrintServiceSilenceMs());
        return answered;
    });
    if (!answered) {
        GLastFault = TServiceAnswer{TServiceAnswer::Silent, {}};
        return false;
    }
    if (!AList.Service.Usable()) {
        GLastFault = AList.Service;
        return false;
    }
    return true;
}

bool UsePrinterChoice(const TPrinterChoice& AChoice)
{
    QPrinter* current = Printer();
    if (AChoice.Printer.isEmpty()) {
        // Qt's PDF printer: nothing to ask the service.
        if (!IsPdfPrinter(*current))
            current->setOutputFormat(QPrinter::PdfFormat);
        current->setPageSize(AChoice.Paper);
        current->setPageOrientation(AChoice.Landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
        if (AChoice.File.isEmpty())
            ForgetPrintFile(*current);
        else
            current->setOutputFileName(AChoice.File);
        return true;
    }
    // A printer of the service is made anew off the GUI thread (Qt reads
    // its description from the service) and takes the current one's place
    // only once it is whole; one made too late is dropped.
    const QString docName = current->docName();
    const int copies = current->copyCount();
    const auto ask = [AChoice, docName, copies] {
        TMadePrinter made;
        made.Service = ProbePrintService();
        if (made.Service.Kind != TServiceAnswer::Answered)
            return made;
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        DeclinePrintServicePasswords();
        printer->setPrinterName(AChoice.Printer);
        printer->setPageSize(AChoice.Paper);
        printer->setPageOrientation(AChoice.Landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
        printer->setDocName(docName);
        printer->setCopyCount(copies);
        // A queue that went away meanwhile leaves Qt's PDF printer.
        if (printer->isValid() && !IsPdfPrinter(*printer) && printer->printerName() == AChoice.Printer)
            made.Printer = std::move(printer);
        else
            made.Service = TServiceAnswer{TServiceAnswer::Failed, QStringLiteral("nie ma drukarki „%1”").arg(AChoice.Printer)};
        return made;
    };
    std::shared_ptr<TPendingAnswer<TMadePrinter>> pending;
    TMadePrinter made;
    bool answered = false;
    AskForPress([&] {
        answered = AskPrintService(pending, ask, made, true, PrintServiceSilenceMs());
        return answered;
    });
    GLastFault = answered ? made.Service : TServiceAnswer{TServiceAnswer::Silent, {}};
    if (!made.Printer)
        return false;
    delete CurrentPrinter;
    CurrentPrinter = made.Printer.release();
    return true;
}

TPrinterSheet PrinterSheet(const QPrinter* APrinter)
{
    if (!APrinter)
        return GLastSheet;
    TPrinterSheet sheet;
    sheet.LogPixelsX = GetDeviceCaps(*APrinter, LOGPIXELSX);
    sheet.LogPixelsY = GetDeviceCaps(*APrinter, LOGPIXELSY);
    sheet.PhysicalWidth = GetDeviceCaps(*APrinter, PHYSICALWIDTH);
    sheet.PhysicalHeight = GetDeviceCaps(*APrinter, PHYSICALHEIGHT);
    sheet.Landscape = APrinter->pageLayout().orientation() == QPageLayout::Landscape;
    if (sheet.LogPixelsX > 0 && sheet.LogPixelsY > 0)
        GLastSheet = sheet;
    return sheet;
}

int GetDeviceCaps(const QPrinter& printer, int index)
{
    switch (index) {
    case LOGPIXELSX: return printer.logicalDpiX();
    case LOGPIXELSY: return printer.logicalDpiY();
    case PHYSICALWIDTH: return int(std::ceil(SheetInches(printer).width() * printer.logicalDpiX()));
    case PHYSICALHEIGHT: return int(std::ceil(SheetInches(printer).height() * printer.logicalDpiY()));
    default: return 0;
    }
}

bool IsPdfPrinter(const QPrinter& printer) { return printer.outputFormat() == QPrinter::PdfFormat; }

void SetUpPdfSaveDialog(QFileDialog& dialog)
{
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters({QStringLiteral("Pliki PDF (*.pdf)"), QStringLiteral("Wszystkie pliki (*)")});
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
}

namespace {

// The print-to-file dialog. A name that cannot take a print whatever the
// user answers (a FIFO, a socket, a device, another user's file) is refused
// before the dialog asks whether to replace it, and the dialog stays open.
class TPrintFileDialog : public QFileDialog {
public:
    using QFileDialog::QFileDialog;
    void accept() override
    {
        const QStringList files = selectedFiles();
        if (!files.isEmpty()) {
            const int fault = ReplaceFault(files.constFirst());
            if (fault == NotRegularFile || fault == OtherUsersFile) {
                ErrorMsg(QStringLiteral("Nie można drukować do pliku „%1”: %2.")
                             .arg(QDir::toNativeSeparators(QFileInfo(files.constFirst()).absoluteFilePath()),
                                  FileErrorCause(fault))
                             .toUtf8());
                return;
            }
        }
        QFileDialog::accept();
    }
};

} // namespace

QString AskForPrintFile(const QString& AProposed, QWidget* AParent)
{
    // The title as a file name: no folder separators in it.
    QString name = AProposed.trimmed();
    name.replace(u'/', u'_');
    if (name.isEmpty())
        name = QStringLiteral("wydruk");
    if (!name.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
        name += QStringLiteral(".pdf");
    const QString folder = LastPrintFile.isEmpty() ? QDir::homePath() : QFileInfo(LastPrintFile).absolutePath();
    TPrintFileDialog dialog(AParent, QStringLiteral("Drukuj do pliku"));
    SetUpPdfSaveDialog(dialog);
    dialog.setDirectory(folder);
    dialog.selectFile(name);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

void PrinterSetupDone(QPrinter& printer)
{
    OneJobFile.clear();
    if (!IsPdfPrinter(printer) || printer.outputFileName().isEmpty())
        return;
    SetPrintFileForOneJob(printer, printer.outputFileName());
}

void SetPrintFileForOneJob(QPrinter& printer, const QString& AFile)
{
    LastPrintFile = QFileInfo(AFile).absoluteFilePath();
    printer.setOutputFileName(AFile);
    OneJobFile = AFile;
}

void PrintJobDone(QPrinter& printer)
{
    if (!OneJobFile.isEmpty() && printer.outputFileName() == OneJobFile)
        ForgetPrintFile(printer);
    OneJobFile.clear();
}

void ForgetPrintFile(QPrinter& printer)
{
    if (IsPdfPrinter(printer))
        printer.printEngine()->setProperty(QPrintEngine::PPK_OutputFileName, QString());
}
