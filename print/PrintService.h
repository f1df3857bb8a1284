#pragma once
// Handing a finished job to the system's print service (CUPS).
#include <QString>

class QPrinter;

// Hands the PDF file AFile, the whole job, to the print service for the
// printer's queue, with the printer's sheet, copies, sides and options and
// its document name as the job's name. The service is asked from a worker
// thread: meanwhile the GUI thread keeps painting (RunOnWorkerThread), and a
// service that stops answering is given up after a bounded wait. Empty when
// the service accepted the job; otherwise the message that tells the user
// which job and printer, and why.
QString SubmitToPrintService(const QPrinter& APrinter, const QString& AFile);

// libcups keeps its password callback per thread, and its default one asks
// on the program's terminal. On the calling thread a queue that asks for a
// password gets none: its job is refused, and the user told so. Every thread
// that asks the print service calls it first.
void DeclinePrintServicePasswords();

// How long the service may keep silent before a job is given up; by
// default 15 seconds. Tests set it short for themselves.
int PrintServiceSilenceMs();
void SetPrintServiceSilenceMs(int AMilliseconds);
