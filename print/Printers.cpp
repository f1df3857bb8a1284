#include "print/Printers.h"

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

#include <cmath>
#include <functional>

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

QPrinter* Printer()
{
    if (!CurrentPrinter) {
        CurrentPrinter = new QPrinter(QPrinter::HighResolution);
        // Qt falls back to its PDF printer when no printer is installed.
        if (CurrentPrinter->outputFormat() == QPrinter::PdfFormat)
            CurrentPrinter->setPageSize(QPageSize(QPageSize::A4));
        qAddPostRoutine(FreePrinter);
    }
    return CurrentPrinter;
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
    QFileDialog dialog(AParent, QStringLiteral("Drukuj do pliku"));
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
