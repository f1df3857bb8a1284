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

// How a question to the print service went.
struct TServiceAnswer {
    enum TKind {
        Answered,  // the service answered (whatever it said)
        NoService, // no print service on this machine: no printer installed
        Refused,   // nobody takes the connection (the server is down or restarting)
        Broken,    // the connection was closed or reset before an answer
        Failed,    // the server answered with an error of its own (Detail)
        Silent,    // no answer within PrintServiceSilenceMs
    };
    TKind Kind = Answered;
    QString Detail;
    bool Usable() const { return Kind == Answered || Kind == NoService; }
};

// Asks the print service that libcups names (CUPS_SERVER, client.conf or
// the local scheduler) one short question, on the calling thread, which it
// may keep up to PrintServiceSilenceMs: for a worker thread. A local
// scheduler whose socket is not there, when no server was named, is no
// print service at all.
TServiceAnswer ProbePrintService();

// The message for a print service that cannot serve: what could not be
// done (AWhat, "Nie można drukować"), why, and what to do.
QString PrintServiceFaultMessage(const QString& AWhat, const TServiceAnswer& AAnswer);

// How long the service may keep silent before a job is given up; by
// default 15 seconds. Tests set it short for themselves.
int PrintServiceSilenceMs();
void SetPrintServiceSilenceMs(int AMilliseconds);
