#include "print/Printers.h"

#include "frame/Messageboxes.h"
#include "platform/SaveFile.h"
#include "platform/SysUtils.h"
#include "platform/WorkerThread.h"
#include "print/PrintService.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QEvent>
#include <QPrintDialog>
#include <QPrintEngine>
#include <QPushButton>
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
// call.
template <class T>
struct TPendingAnswer {
    std::mutex Lock;
    bool Done = false;
    T Answer{};
    bool WaitedOut = false; // GUI thread only
};

// The printer being made off the GUI thread, while the service is silent.
std::shared_ptr<TPendingAnswer<QPrinter*>> GPendingPrinter;
// The question for the printers' names still without an answer.
std::shared_ptr<TPendingAnswer<QStringList>> GPendingNames;

// The sheet last read from a printer.
TPrinterSheet GLastSheet;

// Asks on a worker thread (the one still asking, when there is one) and
// waits about a second; true with the answer taken when it came by then.
template <class T, class F>
bool AskPrintService(std::shared_ptr<TPendingAnswer<T>>& pending, F ask, T& answer)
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
            fresh->Answer = made;
            fresh->Done = true;
        }).detach();
    }
    const std::shared_ptr<TPendingAnswer<T>> asked = pending;
    // Waited for once: while the service stays silent, the later calls look
    // whether it has answered meanwhile and go on at once.
    if (!WaitWithin(asked->WaitedOut ? 0 : ServiceWaitMs, [asked] {
            const std::lock_guard<std::mutex> lock(asked->Lock);
            return asked->Done;
        })) {
        asked->WaitedOut = true;
        return false;
    }
    pending.reset();
    answer = asked->Answer;
    return true;
}
} // namespace

QPrinter* PrinterIfAnswered()
{
    if (CurrentPrinter)
        return CurrentPrinter;
    const bool first = !GPendingPrinter;
    if (first)
        // The GUI thread's own calls (Qt's set-up dialog) ask no password either.
        DeclinePrintServicePasswords();
    QPrinter* made = nullptr;
    if (!AskPrintService<QPrinter*>(
            GPendingPrinter, [] { return new QPrinter(QPrinter::HighResolution); }, made))
        return nullptr;
    // A service that answered only after giving up on its printers (it kept
    // silent for minutes) leaves no printer: the next call asks again.
    if (made->outputFormat() == QPrinter::PdfFormat && !first) {
        delete made;
        return nullptr;
    }
    CurrentPrinter = made;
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
        throw EPrinter(PrintServiceSilentMessage(QStringLiteral("Nie można ustalić drukarki")));
    return printer;
}

QString PrintServiceSilentMessage(const QString& AWhat)
{
    return QStringLiteral("%1: usługa drukowania (CUPS) nie odpowiada. Sprawdź, czy serwer wydruku działa i czy "
                          "komputer ma z nim połączenie (w razie potrzeby zapytaj administratora), a potem spróbuj "
                          "ponownie.")
        .arg(AWhat);
}

bool PrintServiceAnswers(QStringList* APrinterNames)
{
    QStringList names;
    if (!AskPrintService<QStringList>(
            GPendingNames, [] { return QPrinterInfo::availablePrinterNames(); }, names))
        return false;
    if (APrinterNames)
        *APrinterNames = names;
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

namespace {
// Runs a function each time the watched widget is shown, after Qt's dialog
// has set up its controls for that showing.
class TShowFilter : public QObject {
public:
    TShowFilter(QObject* parent, std::function<void()> onShow) : QObject(parent), FOnShow(std::move(onShow)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched == parent())
            FOnShow();
        return false;
    }

private:
    std::function<void()> FOnShow;
};
} // namespace

QPrintDialog* NewPrinterSetupDialog(QWidget* parent)
{
    auto* dialog = new QPrintDialog(Printer(), parent);
    dialog->setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog->setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog->setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    // Qt's dialog still shows the group of print ranges (and the odd/even
    // page set in it) with the options off; it is hidden whenever shown.
    const auto adapt = [dialog] {
        if (auto* range = dialog->findChild<QWidget*>(QStringLiteral("gbPrintRange")))
            range->hide();
        if (auto* buttons = dialog->findChild<QDialogButtonBox*>()) {
            if (QPushButton* ok = buttons->button(QDialogButtonBox::Ok))
                ok->setText(QStringLiteral("OK"));
        }
    };
    adapt();
    dialog->installEventFilter(new TShowFilter(dialog, adapt));
    return dialog;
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
