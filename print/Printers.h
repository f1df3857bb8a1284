#pragma once
// The process's current printer: one QPrinter in high resolution that every
// script writer, print run and preview of the program shares, and the
// device capabilities read from it.
#include "platform/SysUtils.h"
#include "print/PrintService.h"

#include <QList>
#include <QPageSize>

#include <QStringList>

class QFileDialog;
class QPrinter;
class QWidget;

// The current printer cannot serve (it is not valid or has no resolution).
class EPrinter : public Exception {
public:
    using Exception::Exception;
};

// The current printer, created on first use: the system's default printer,
// or Qt's PDF printer with A4 paper when no printer is installed. It lives
// until the application object is destroyed. Needs the application object.
// Finding the default printer asks the print service, which may be another
// machine: that is done off the GUI thread and waited for about a second.
// Raises EPrinter, naming the print service and why it cannot serve, when
// it did not answer, is down or fails; it is asked again at the next call.
QPrinter* Printer();
// The same, or null when the print service did not answer, is down or
// fails: for what can go on without the printer. Once the service has been
// waited for in vain, later calls look at once whether it has answered.
// A press of the user that needs the printer (AWaitAgain) waits for it
// again, as long as the service may keep silent, the window painted and
// the pointer busy meanwhile.
QPrinter* PrinterIfAnswered(bool AWaitAgain = false);

// The message for a print service that does not answer: what could not be
// done (AWhat, "Nie można drukować"), why, and what to do.
QString PrintServiceSilentMessage(const QString& AWhat);
// The same for why the last question to the service found no printer
// (silent, down, the connection broken, an error of the server).
QString PrintServiceMessage(const QString& AWhat);

// The name under which the choice of printers offers Qt's PDF printer.
QString PdfPrinterName();

// A printer of the print service with the paper it takes, as the choice of
// printers offers it; Qt's PDF printer has no name.
struct TServicePrinter {
    QString Name;
    QList<QPageSize> Papers;
    QPageSize DefaultPaper;
};
struct TServicePrinters {
    QList<TServicePrinter> Printers; // the service's, then the PDF printer
    QString Default;                 // the service's default printer
    TServiceAnswer Service;
};

// The print service's printers with their paper, asked on a worker thread
// and waited for as long as the service may keep silent, the window
// painted meanwhile; false (the reason kept for PrintServiceMessage) when
// the service did not answer, is down or fails.
bool ListServicePrinters(TServicePrinters& AList);

// What the user chose in the printer set-up.
struct TPrinterChoice {
    QString Printer; // empty: Qt's PDF printer
    QPageSize Paper;
    bool Landscape = false;
    QString File;    // the PDF printer's file for the next job, or none
};

// Makes the choice the current printer; a printer of the print service is
// made off the GUI thread, waited for as ListServicePrinters waits. False
// (the current printer unchanged, the reason kept for PrintServiceMessage)
// when the service did not make it.
bool UsePrinterChoice(const TPrinterChoice& AChoice);

// The current printer's sheet as device capabilities (GetDeviceCaps) and
// its orientation: those of APrinter, or, without it (the print service did
// not answer), the last ones read from a printer, or A4 upright at 1200
// pixels per inch before any.
struct TPrinterSheet {
    int LogPixelsX = 1200;
    int LogPixelsY = 1200;
    int PhysicalWidth = 9922;
    int PhysicalHeight = 14032;
    bool Landscape = false;
};
TPrinterSheet PrinterSheet(const QPrinter* APrinter);

// Device capabilities of a printer, by their Windows numbers.
enum : int {
    LOGPIXELSX = 88,      // pixels per inch across the sheet
    LOGPIXELSY = 90,      // pixels per inch down the sheet
    PHYSICALWIDTH = 110,  // the whole sheet's width in device pixels
    PHYSICALHEIGHT = 111, // the whole sheet's height in device pixels
};

// One device capability of the printer (0 for a number not listed above).
// The sheet is the paper of the printer's page layout in its orientation,
// the not printable margins included; a pixel that the sheet covers only in
// part counts, so that the sheet in millimetres comes out whole (A4 at 1200
// pixels per inch is 9922 x 14032).
int GetDeviceCaps(const QPrinter& printer, int index);

// Whether the printer is Qt's PDF printer ("Drukuj do pliku (PDF)"), the
// current printer when no printer is installed: its jobs go into a file.
bool IsPdfPrinter(const QPrinter& printer);

// Makes the dialog a save dialog for PDF files: the suite's own dialog
// (not the desktop's), PDF files or all files, ".pdf" added to a name
// without an extension. Both of the suite's PDF save dialogs are made so.
void SetUpPdfSaveDialog(QFileDialog& dialog);

// Asks for the file that a job of the PDF printer is written into, with a
// save dialog proposing the document title AProposed as the name, in the
// folder of the last choice; empty when the user cancelled.
QString AskForPrintFile(const QString& AProposed, QWidget* AParent);

// After the printer set-up was confirmed: the file that the set-up dialog named for the
// PDF printer takes the next job, and the next save dialog opens in its
// folder; the jobs after it ask for their file again (unless a program set
// one), so that no earlier printout is overwritten unasked.
void PrinterSetupDone(QPrinter& printer);

// The PDF printer's next job goes into the file the user chose for it.
void SetPrintFileForOneJob(QPrinter& printer, const QString& AFile);

// After a job: the PDF printer forgets the file chosen for that one job.
void PrintJobDone(QPrinter& printer);

// The PDF printer forgets its file and stays the current printer (QPrinter's
// own setOutputFileName with an empty name would switch to the system's
// default printer when one is installed).
void ForgetPrintFile(QPrinter& printer);
