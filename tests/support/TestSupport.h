#pragma once
// What every test of the suite shares: the test main routine, answers to
// message boxes and dialogs prepared in advance, and running real programs.
#include "platform/Application.h"
#include "platform/MessageBox.h"
#include "platform/WinWindows.h"

#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTest>
#include <QTimer>

#include <functional>

#include <sys/types.h>

class QLineEdit;
class QIODevice;
class QProcess;

namespace TestSupport {

class TPrivateCups;

// Creates the private runtime folder, the application object and the guards
// below, then runs the test object. With PZ_TEST_PRINTER=cups in
// the environment the test runs with a private print service whose PDF
// queue is the default printer (exit code 77, a skipped test, when the
// machine cannot run one; 1, a failure, in continuous integration);
// otherwise with no printer: CUPS_SERVER names a socket that no scheduler
// listens on, so a print service of the system is never asked.
int RunTests(int argc, char** argv, QObject* testObject);

// Whether the tests run in continuous integration (CI set, and not to
// "false", as tools/build.sh reads it): there what the machine cannot run
// fails the run instead of being skipped.
bool InContinuousIntegration();

// `environment` (by default this process's) for a program of the suite
// that a test starts: PZ_VENDOR_HOST and PZ_REGISTRY_HOST name a port of
// 127.0.0.1 that this process holds closed, so that the program asks the
// network for no name and reaches nothing past this machine (launchpad's
// update check, say). A test that wants an answer points them at its own
// server afterwards.
QProcessEnvironment ProgramEnvironment(QProcessEnvironment environment = QProcessEnvironment::systemEnvironment());

// The private print service of this run; none in a run without a printer.
TPrivateCups* PrintService();

// The PDF file that the last print job went into: with the private print
// service, the file its queue wrote (empty unless exactly one job came since
// the last call); without it, `pdfPrinterFile`, the PDF printer's file.
QString PrintedFile(const QString& pdfPrinterFile);

// Fails the running test on a message box or modal dialog that nobody
// expected, and dismisses it so that the test cannot hang.
void InstallGuards();

// The next modal dialog that opens is handed to `handler` (which should end it).
void OnNextModal(std::function<void(QWidget*)> handler);

// The installed suite that the build laid out, and the source tree.
QString SuiteDir();
QString ProgramPath(const QString& program);
QString SourceDir();
// The path of one of the suite's shared libraries in the built suite, as the
// bindings take it (8-bit, UTF-8).
QByteArray SharedLibraryPath(const char* file);

// The lines that a log file of a test seam (PZ_SHELLEXECUTE_LOG and the
// like) holds, and the file removed, so that the next call sees new lines only.
QStringList TakeLogLines(const QString& path);

// The lines of a report's script after "<body>" up to the first line that
// starts with `end` (by default the closing paragraphs of class "subtext"),
// as text.
QStringList ReportBody(const QByteArrayList& script, const QByteArray& end = "<p class=\"subtext\">");

// While it lives, no regular file that this process writes can grow beyond
// `bytes` (RLIMIT_FSIZE), and a write beyond fails with EFBIG instead of
// ending the process with SIGXFSZ: the files the code under test writes
// meet a full disk. A program started meanwhile gets the limit and the
// signal's default, as from a shell after `ulimit -f`.
class TFileSizeLimit {
public:
    explicit TFileSizeLimit(qint64 bytes);
    ~TFileSizeLimit();
    TFileSizeLimit(const TFileSizeLimit&) = delete;
    TFileSizeLimit& operator=(const TFileSizeLimit&) = delete;

private:
    qint64 FOldLimit;
    void (*FOldHandler)(int);
};

// Where a results frame of the window (the strip of print buttons) fails to
// hold its buttons whole, or lies outside the window: one line per fault,
// empty when every frame holds them. Laid out as shown, so call it on a
// shown window.
QString ResultsFrameFaults(const QWidget* window);

// Why an edit whose text is wider than the field does not show the text
// from its start (the caret elsewhere, the start scrolled out of view);
// empty when it shows its start or the whole text fits.
QString EditStartFault(const QLineEdit* edit);

// Why an edit does not show its whole text at once (part of it scrolled or
// drawn outside its field); empty when it does. Moves the caret to the end
// and back. Laid out as shown, so call it on a shown window.
QString EditWholeFault(QLineEdit* edit);

// Waiting for something that another process, thread or the event loop
// brings about. Each returns true as soon as what it waits for holds, also
// when it held already before the call, and false only when it did not come
// about within `timeoutMs`; events are processed while it waits. A test
// waits through these, never through a fixed sleep or a bare
// QProcess::waitFor... (which returns false for a process that has already
// ended).
//
// The deadline to give them: long enough for what a starved machine (two
// cores beside other work, or the sanitizers) takes, well short of ctest's
// time limit of a test. A deadline is a bound for a hung test, never a check.
constexpr int LongWaitMs = 60000;
bool WaitUntil(const std::function<bool()>& done, int timeoutMs = LongWaitMs);
// A started process has ended (normally or not).
bool WaitForFinished(QProcess& process, int timeoutMs = LongWaitMs);
// A process whose start() was called runs, or ran and has ended since:
// false only when it failed to start or is still starting at the deadline.
bool WaitForStarted(QProcess& process, int timeoutMs = LongWaitMs);
// A whole line can be read from the device (a process's current read
// channel, a socket): also when it came, or was buffered, before the call.
bool WaitForLine(QIODevice& device, int timeoutMs = LongWaitMs);
// The window of that class, found through the window registry; nullptr
// when none came by the deadline, or at once when `process` (the program
// that should show it) has ended without one.
HWND WaitForWindow(const char* className, const QProcess* process = nullptr, int timeoutMs = LongWaitMs);
// A widget's window has been exposed, or activated, on the screen.
bool WaitForExposed(QWidget* window, int timeoutMs = LongWaitMs);
bool WaitForActive(QWidget* window, int timeoutMs = LongWaitMs);

// The socket of a window class (copy as the window layer numbers them):
// connected to as another program would (-1 when nobody listens there,
// errno telling why), or listened on as a window's program would (-1 when a
// live program holds it). Non-blocking; the caller owns the descriptor.
int ConnectToWindowSocket(const QString& className, int copy = 0);
int ListenAsWindow(const QString& className, int copy = 0);

// Counts the GUI thread's timer ticks while it lives: more than none after
// a wait shows that the thread served its events meanwhile.
struct TTicks {
    int Count = 0;
    QTimer Timer;
    TTicks()
    {
        QObject::connect(&Timer, &QTimer::timeout, [this] { ++Count; });
        Timer.start(20);
    }
};

// A calculator or other program that a test starts and may stop
// (SIGSTOP): continued and killed when the object goes, on every path. It
// starts in ProgramEnvironment() and in a process group of its own, whose
// parent is always this process: the kernel hangs up (SIGHUP) every
// stopped process of a group that is left without a parent in another
// group of the session, which the test's own group can be (started by a
// shell or a runner that has gone), and that would end the stopped program.
struct TCalculator {
    QProcess Process;
    TCalculator();
    TCalculator(const TCalculator&) = delete;
    TCalculator& operator=(const TCalculator&) = delete;
    ~TCalculator();
    void Signal(int signal) const;
};

// A child forked by a test (to act as another user, say): killed and
// reaped when the object goes, on every path. Between fork and _exit the
// child makes system calls only: the test has threads.
struct TForkedChild {
    pid_t Pid = -1;
    TForkedChild() = default;
    TForkedChild(const TForkedChild&) = delete;
    TForkedChild& operator=(const TForkedChild&) = delete;
    ~TForkedChild();
    // Still running: neither ended nor a zombie waiting to be reaped.
    bool Running() const;
    // Waits (with the long deadline) for the child's end and reaps it;
    // its exit code, -1 when it did not end normally or in time.
    int Finished();
};

// The rows of an amount or a rate that the calculate button writes back:
// the typed text and what the field then shows, blanks standing for the
// thousands separator; nothing where it is refused as too large and the
// field keeps the typed text.
inline void RewrittenAmountRows()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");
    QTest::newRow("12 digits") << "123456789012,345" << "123 456 789 012,35";
    QTest::newRow("15 nines") << QString(15, u'9') << "999 999 999 999 999,00";
    // Rounded as typed, where the nearest binary fraction lies below the half.
    QTest::newRow("1,005") << "1,005" << "1,01";
    QTest::newRow("just below the half") << "1,00499999999999999999" << "1,00";
    // 15 significant digits are shown; a 16th or 17th would be cut.
    QTest::newRow("15 digits and grosze") << "1234567890123,45" << "1 234 567 890 123,45";
    QTest::newRow("16 digits and grosze") << "12345678901234,56" << "";
    QTest::newRow("16 nines and grosze") << "99999999999999,99" << "";
    QTest::newRow("17 digits and grosze") << "123456789012345,67" << "";
    QTest::newRow("1e15") << "1" + QString(15, u'0') << "";
    QTest::newRow("16 nines") << QString(16, u'9') << "";
    QTest::newRow("1e20") << "1" + QString(20, u'0') << "";
    QTest::newRow("1e300") << "1" + QString(300, u'0') << "";
    QTest::newRow("309 digits") << QString(309, u'9') << "";
}

struct ProcessResult {
    int exitCode = -1; // -1 unless it ended normally
    bool crashed = false;
    bool finished = false;
    QByteArray out;
    QByteArray err;
};

// Runs a program to its end (or until `timeoutMs` passes, when it is killed).
ProcessResult RunProcess(const QString& program, const QStringList& arguments = {},
                         const QProcessEnvironment& environment = ProgramEnvironment(),
                         int timeoutMs = 60000);

// Page `page` of a PDF file rendered at `dpi` by pdftoppm (its picture file
// made in `dir` and removed); a null image when that failed.
QImage RenderedPdfPage(const QString& file, int page, int dpi, const QString& dir);

} // namespace TestSupport

#define PZ_TEST_MAIN(TestObject)                                                                                     \
    int main(int argc, char** argv)                                                                                  \
    {                                                                                                                \
        TestObject test;                                                                                             \
        return TestSupport::RunTests(argc, argv, &test);                                                             \
    }
