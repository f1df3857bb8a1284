// Printing and preview through the real renderer, with the shared progress
// box and preview window: the current printer prints into a PDF file, which
// is read back with poppler's tools.
#include "frame/BaseForm.h"
#include "frame/Pixkit.h"
#include "frame/Shapemathlib.h"
#include "platform/Application.h"
#include "platform/Graphics.h"
#include "platform/MessageBox.h"
#include "platform/SaveFile.h"
#include "platform/WinWindows.h"
#include "print/PageComposer.h"
#include "print/PreviewProgressForm.h"
#include "print/PrintPreviewForm.h"
#include "print/Printers.h"
#include "print/Printing.h"
#include "print/PrintService.h"
#include "tests/support/HeldFolder.h"
#include "tests/support/PrivateCups.h"
#include "tests/support/OtherUser.h"
#include "tests/support/TestSupport.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPageSize>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTimer>

#include <atomic>
#include <csignal>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

#include <sched.h>
#include <sys/socket.h>
#include <poll.h>
#include <netinet/in.h>
#include <arpa/inet.h>
#include <sys/mount.h>
#include <sys/statvfs.h>

namespace {

// A document of `pages` small pages (100 x 70 mm, six lines each), one line
// per paragraph: "Wiersz 1" to "Wiersz 6" on page 1, and so on.
QByteArrayList Script(int pages, const QByteArray& title = "Pi\xC4\x99" "\xC4\x87 stron")
{
    QByteArrayList lines{"<document><head><title>" + title + "</title></head>",
                         "<page width=\"100mm\" height=\"70mm\" padding-left=\"10mm\" padding-right=\"10mm\" "
                         "padding-top=\"20mm\" padding-bottom=\"20mm\" fontface=\"Arial\" fontsize=\"12\"/><body>"};
    for (int line = 1; line <= pages * 6; ++line)
        lines << "<p>Wiersz " + QByteArray::number(line) + "</p>";
    lines << "</body></document>";
    return lines;
}

QString Run(const QString& tool, const QStringList& args)
{
    const TestSupport::ProcessResult r = TestSupport::RunProcess(tool, args);
    return r.finished && r.exitCode == 0 ? QString::fromUtf8(r.out) : QStringLiteral("<%1 failed>").arg(tool);
}

QString PdfInfo(const QString& file, const QString& key)
{
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("^%1:[ \\t]*(.*)$").arg(key), QRegularExpression::MultilineOption)
            .match(Run(QStringLiteral("pdfinfo"), {file}));
    return m.hasMatch() ? m.captured(1) : QStringLiteral("<no %1>").arg(key);
}

// The "Wiersz" lines of each page of a PDF file.
QList<QStringList> PdfPages(const QString& file)
{
    QList<QStringList> pages;
    const QStringList texts = Run(QStringLiteral("pdftotext"), {file, QStringLiteral("-")}).split(u'\f');
    for (const QString& text : texts) {
        QStringList lines;
        for (const QString& line : text.split(u'\n'))
            if (line.trimmed().startsWith(QStringLiteral("Wiersz")))
                lines << line.trimmed();
        pages << lines;
    }
    // pdftotext ends the last page with a form feed too.
    if (!pages.isEmpty() && pages.constLast().isEmpty())
        pages.removeLast();
    return pages;
}

// The first and the last line of each page.
QStringList PageBounds(const QString& file)
{
    QStringList bounds;
    for (const QStringList& page : PdfPages(file))
        bounds << (page.isEmpty() ? QStringLiteral("-") : page.constFirst() + u'/' + page.constLast());
    return bounds;
}

// Whether the test process has a mount namespace of its own (made in main,
// while it has one thread only), in which it mounts small file systems.
bool GOwnMounts = false;

// A file system of a few pages mounted at the folder while the object
// lives, read-only or not; only the test process sees it.
class TSmallDisk {
public:
    TSmallDisk(const QString& folder, bool readOnly) : FFolder(folder)
    {
        QDir().mkpath(folder);
        FMounted = GOwnMounts && ::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs",
                                         readOnly ? MS_RDONLY : 0, "size=1m,mode=0755") == 0;
    }
    ~TSmallDisk()
    {
        if (FMounted)
            ::umount2(QFile::encodeName(FFolder).constData(), MNT_DETACH);
    }
    TSmallDisk(const TSmallDisk&) = delete;
    TSmallDisk& operator=(const TSmallDisk&) = delete;
    bool Mounted() const { return FMounted; }
    // Fills the disk with a file of its own until only `room` bytes are free.
    bool Fill(qint64 room)
    {
        struct statvfs info {};
        if (::statvfs(QFile::encodeName(FFolder).constData(), &info) != 0)
            return false;
        const qint64 free = qint64(info.f_bavail) * qint64(info.f_frsize);
        QFile filler(FFolder + QStringLiteral("/wypelnienie"));
        return free > room && filler.open(QIODevice::WriteOnly) && filler.write(QByteArray(free - room, 'x')) == free - room &&
               filler.flush();
    }
    void Empty() { QFile::remove(FFolder + QStringLiteral("/wypelnienie")); }

private:
    QString FFolder;
    bool FMounted = false;
};

QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList FolderEntries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

// Whether a signal waits to be taken by the process or one of its threads.
bool SignalPending(pid_t pid)
{
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    const QStringList threads = tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& thread : threads)
        for (const QByteArray& line : FileBytes(tasks.filePath(thread + QStringLiteral("/status"))).split('\n'))
            if ((line.startsWith("SigPnd:") || line.startsWith("ShdPnd:")) && line.mid(7).trimmed().toULongLong(nullptr, 16) != 0)
                return true;
    return false;
}

// The current printer is the print service's queue until the guard goes,
// then again the PDF printer with the small pages of the test scripts.
auto OnServiceQueue()
{
    Printer()->setPrinterName(TestSupport::TPrivateCups::QueueName());
    return qScopeGuard([] {
        Printer()->setOutputFormat(QPrinter::PdfFormat);
        Printer()->setPageSize(QPageSize(QSizeF(100, 70), QPageSize::Millimeter));
    });
}

// Counts the showings of a window.
class TShowCounter : public QObject {
public:
    explicit TShowCounter(QWidget* window) { window->installEventFilter(this); }
    int Shown = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            ++Shown;
        return false;
    }
};

// Keeps a FIFO from holding a writer for good: once a print into it has
// not come back within the deadline, a reader opens it and takes what comes,
// so that the test fails instead of hanging. `Released` tells whether it had
// to.
class TFifoRelease {
public:
    explicit TFifoRelease(const QString& fifo) : FFifo(QFile::encodeName(fifo))
    {
        FThread = std::thread([this] {
            std::unique_lock<std::mutex> lock(FMutex);
            if (FDoneSignal.wait_for(lock, std::chrono::milliseconds(TestSupport::LongWaitMs), [this] { return FDone; }))
                return;
            Released = true;
            // Opened without waiting: a writer caught in its open goes on.
            const int fd = ::open(FFifo.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
            while (fd >= 0 && !FDone) {
                lock.unlock();
                char buffer[4096];
                while (::read(fd, buffer, sizeof buffer) > 0) {
                }
                lock.lock();
                FDoneSignal.wait_for(lock, std::chrono::milliseconds(10), [this] { return FDone; });
            }
            if (fd >= 0)
                ::close(fd);
        });
    }
    ~TFifoRelease()
    {
        Done();
        FThread.join();
    }
    void Done()
    {
        std::lock_guard<std::mutex> lock(FMutex);
        FDone = true;
        FDoneSignal.notify_all();
    }
    std::atomic<bool> Released{false};

private:
    QByteArray FFifo;
    std::mutex FMutex;
    std::condition_variable FDoneSignal;
    bool FDone = false;
    std::thread FThread;
};

// A reader of a FIFO that takes at most `limit` bytes while it lives and
// never waits for a writer.
class TFifoReader {
public:
    TFifoReader(const QString& fifo, qint64 limit)
        : FFd(::open(QFile::encodeName(fifo).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC))
    {
        FThread = std::thread([this, limit] {
            while (!FStop && Taken < limit) {
                char buffer[100];
                const ssize_t n = FFd >= 0 ? ::read(FFd, buffer, size_t(std::min<qint64>(limit - Taken, 100))) : -1;
                if (n > 0)
                    Taken += n;
                else
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            if (FFd >= 0)
                ::close(FFd);
            FFd = -1;
        });
    }
    ~TFifoReader()
    {
        FStop = true;
        FThread.join();
    }
    std::atomic<qint64> Taken{0};

private:
    int FFd;
    std::atomic<bool> FStop{false};
    std::thread FThread;
};

using TestSupport::TEffectiveUser;
constexpr uid_t Nobody = TestSupport::NobodyUid;

} // namespace

class TestPrinting : public QObject {
    Q_OBJECT
    QTemporaryDir FDir;
    QString FPdf;
    int FRun = 0;

private Q_SLOTS:
    void initTestCase()
    {
        // The renderer, and the imaging and geometry libraries of the preview.
        InitPageComposer(TestSupport::SharedLibraryPath("libpagecomposer.so"));
        InitPixKit(TestSupport::SharedLibraryPath("libpixkit.so"));
        InitShapemathLib(TestSupport::SharedLibraryPath("libshapemath.so"));
        Application->CreateForm(PreviewProgressWnd);
        Application->CreateForm(PrintPreviewWnd);
        // The jobs' temporary files go into a folder of the test's own.
        QVERIFY(QDir().mkpath(FDir.filePath(QStringLiteral("tmp"))));
        qputenv("TMPDIR", QFile::encodeName(FDir.filePath(QStringLiteral("tmp"))));
        QPrinter* printer = Printer();
        if (TestSupport::PrintService())
            QCOMPARE(printer->printerName(), TestSupport::TPrivateCups::QueueName());
        // The jobs go into files of the PDF printer, read back page by page.
        printer->setOutputFormat(QPrinter::PdfFormat);
        // The small pages of the test scripts.
        QVERIFY(printer->setPageSize(QPageSize(QSizeF(100, 70), QPageSize::Millimeter)));
    }

    void init()
    {
        FPdf = FDir.filePath(QStringLiteral("wydruk%1.pdf").arg(++FRun));
        Printer()->setOutputFileName(FPdf);
    }

    // Every form of the script, every range: the pages asked for, in order.
    void pageRange_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        QTest::addColumn<QStringList>("bounds");
        const QStringList all{QStringLiteral("Wiersz 1/Wiersz 6"), QStringLiteral("Wiersz 7/Wiersz 12"),
                              QStringLiteral("Wiersz 13/Wiersz 18"), QStringLiteral("Wiersz 19/Wiersz 24"),
                              QStringLiteral("Wiersz 25/Wiersz 30")};
        for (const QString& form : {QStringLiteral("list"), QStringLiteral("stream"), QStringLiteral("string")}) {
            QTest::addRow("%s 2-3", qPrintable(form)) << form << 2 << 3 << all.mid(1, 2);
            QTest::addRow("%s all", qPrintable(form)) << form << 0 << 0 << all;
        }
        QTest::newRow("list 4-end") << QStringLiteral("list") << 4 << 0 << all.mid(3);
        QTest::newRow("list 5-5") << QStringLiteral("list") << 5 << 5 << all.mid(4);
    }
    void pageRange()
    {
        QFETCH(QString, form);
        QFETCH(int, first);
        QFETCH(int, last);
        QFETCH(QStringList, bounds);
        const QByteArrayList script = Script(5);
        if (form == QStringLiteral("list")) {
            QVERIFY(PrintDocument(script, false, first, last));
        } else if (form == QStringLiteral("stream")) {
            // Left at its end by the writer: the run reads it from the start.
            QByteArray text = script.join("\r\n");
            QBuffer stream(&text);
            QVERIFY(stream.open(QIODevice::ReadOnly));
            QVERIFY(stream.seek(text.size()));
            QVERIFY(PrintDocument(stream, false, first, last));
        } else {
            PrintDocument(script.join("\n"), false, first, last);
        }
        QCOMPARE(PageBounds(FPdf), bounds);
        // The paper is the printer's: 100 x 70 mm, in whole points.
        QCOMPARE(PdfInfo(FPdf, QStringLiteral("Page size")), QStringLiteral("283 x 198 pts"));
    }

    // The job and the preview are named after the script's title, trimmed.
    void trimmedTitle()
    {
        const QByteArrayList script = Script(1, "  \tRaport  z\xC5\x82o\xC5\xBCony  ");
        const QString title = QStringLiteral("Raport  złożony");
        QVERIFY(PrintDocument(script, false, 0, 0));
        QCOMPARE(PdfInfo(FPdf, QStringLiteral("Title")), title);

        QString caption;
        AnsiString windowTitle;
        TestSupport::OnNextModal([&](QWidget* modal) {
            QCOMPARE(modal, PrintPreviewWnd);
            caption = modal->windowTitle();
            windowTitle = PrintPreviewWnd->Title();
            PrintPreviewWnd->BClose->click();
        });
        QByteArrayList list = script;
        QCOMPARE(PreviewDocument(list, false, nullptr, false), int(mrCancel));
        QCOMPARE(QString::fromUtf8(windowTitle), title);
        QCOMPARE(caption, QStringLiteral("Podgląd wydruku [") + title + u']');
    }

    // The preview gets the laid-out document, the page at screen resolution
    // and the list as its script; Print gives 1, closing gives 2.
    void previewResult_data()
    {
        QTest::addColumn<bool>("print");
        QTest::addColumn<int>("result");
        QTest::newRow("Drukuj") << true << int(mrOk);
        QTest::newRow("Zamknij") << false << int(mrCancel);
    }
    void previewResult()
    {
        QFETCH(bool, print);
        QFETCH(int, result);
        QByteArrayList script = Script(3);
        int pages = -1;
        TestSupport::OnNextModal([&](QWidget*) {
            pages = int(PageComp_GetPageCount(PrintPreviewWnd->RendObj()));
            (print ? PrintPreviewWnd->BPrint : PrintPreviewWnd->BClose)->click();
        });
        QCOMPARE(PreviewDocument(script, false, nullptr, false), result);
        QCOMPARE(pages, 3);
        QCOMPARE(PrintPreviewWnd->Script(), &script);
        QVERIFY(!PrintPreviewWnd->PrecisePreview());
        // The sheet at the screen's resolution, from the printer's.
        const QPrinter& printer = *Printer();
        const int screen = ScreenPixelsPerInch();
        QCOMPARE(PrintPreviewWnd->RenderParams()->uResolution, DWORD(screen));
        QCOMPARE(PrintPreviewWnd->PageWidth(),
                 int(qint64(GetDeviceCaps(printer, PHYSICALWIDTH)) * screen / GetDeviceCaps(printer, LOGPIXELSY)));
        QCOMPARE(PrintPreviewWnd->PageHeight(),
                 int(qint64(GetDeviceCaps(printer, PHYSICALHEIGHT)) * screen / GetDeviceCaps(printer, LOGPIXELSY)));
        // The render object went with the preview; a preview prints nothing.
        QCOMPARE(PageComp_GetPageCount(PrintPreviewWnd->RendObj()), DWORD(0));
        QVERIFY(!QFile::exists(FPdf));
    }

    // Precise preview lays out at the printer's resolution, at most 600.
    void precisePreview()
    {
        QByteArray text = Script(2).join("\r\n");
        QBuffer stream(&text);
        QVERIFY(stream.open(QIODevice::ReadOnly));
        QByteArrayList* before = PrintPreviewWnd->Script();
        TestSupport::OnNextModal([](QWidget*) { PrintPreviewWnd->BClose->click(); });
        QCOMPARE(PreviewDocument(stream, false, nullptr, true), int(mrCancel));
        QVERIFY(PrintPreviewWnd->PrecisePreview());
        QCOMPARE(PrintPreviewWnd->RenderParams()->uResolution,
                 DWORD(std::min(GetDeviceCaps(*Printer(), LOGPIXELSX), 600)));
        // The stream form leaves the window's script alone.
        QCOMPARE(PrintPreviewWnd->Script(), before);
    }

    // A script the renderer cannot read: nothing printed or shown, no file.
    void unreadableScript_data()
    {
        QTest::addColumn<QByteArray>("script");
        QTest::newRow("not XML") << QByteArray("<document><head><title>T</title></head><body><p>x</body>");
        QTest::newRow("not a document") << QByteArray("<html><body><p>Wiersz 1</p></body></html>");
        QTest::newRow("empty") << QByteArray();
    }
    void unreadableScript()
    {
        QFETCH(QByteArray, script);
        QBuffer stream(&script);
        QVERIFY(stream.open(QIODevice::ReadOnly));
        QVERIFY(!PrintDocument(stream, false, 0, 0));
        QVERIFY(!QFile::exists(FPdf));
        // The watchdog fails the test if a preview is shown.
        QCOMPARE(PreviewDocument(stream, false, nullptr, false), int(mrCancel));
    }

    // The PDF printer without a file, the current printer when none is
    // installed: the preview needs no job; printing asks for the file with
    // the save dialog each time, and cancelling it prints nothing.
    void printerWithoutFile_data()
    {
        QTest::addColumn<bool>("choose");
        QTest::newRow("file chosen") << true;
        QTest::newRow("cancelled") << false;
    }
    void printerWithoutFile()
    {
        QFETCH(bool, choose);
        QByteArrayList script = Script(2, "Raport/kwartalny");
        ForgetPrintFile(*Printer());
        bool previewed = false;
        TestSupport::OnNextModal([&](QWidget* modal) {
            previewed = modal == PrintPreviewWnd;
            PrintPreviewWnd->BClose->click();
        });
        QCOMPARE(PreviewDocument(script, false, nullptr, false), int(mrCancel));
        QVERIFY(previewed);

        QString title, proposed;
        TestSupport::OnNextModal([&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            QVERIFY(dialog);
            QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptSave);
            title = dialog->windowTitle();
            proposed = dialog->selectedFiles().value(0);
            if (choose) {
                // Typed into the name field, as a user does.
                auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                QVERIFY(name);
                name->setText(FPdf);
                static_cast<QDialog*>(dialog)->accept();
            } else {
                dialog->reject();
            }
        });
        QCOMPARE(PrintDocument(script, false, 0, 0), choose);
        QCOMPARE(title, QStringLiteral("Drukuj do pliku"));
        // The document's title, made a file name.
        QCOMPARE(QFileInfo(proposed).fileName(), QStringLiteral("Raport_kwartalny.pdf"));
        QCOMPARE(QFile::exists(FPdf), choose);
        if (choose)
            QCOMPARE(PageBounds(FPdf).size(), 2);
        // The next job asks again, on the PDF printer still.
        QVERIFY(Printer()->outputFileName().isEmpty());
        QVERIFY(IsPdfPrinter(*Printer()));
    }

    // With progress the box shows the run's text and hides at the end;
    // without it the box never shows.
    void progressBox_data()
    {
        QTest::addColumn<bool>("progress");
        QTest::addColumn<bool>("preview");
        QTest::addColumn<QString>("caption");
        QTest::newRow("print") << true << false << QStringLiteral("Drukowanie");
        QTest::newRow("preview") << true << true << QStringLiteral("Podgląd wydruku");
        QTest::newRow("print without") << false << false << QString();
        QTest::newRow("preview without") << false << true << QString();
    }
    void progressBox()
    {
        QFETCH(bool, progress);
        QFETCH(bool, preview);
        QFETCH(QString, caption);
        QByteArrayList script = Script(3);
        TShowCounter shown(PreviewProgressWnd);
        PreviewProgressWnd->SetStatus(false); // a cancel of an earlier run does not carry over
        if (preview) {
            bool hiddenForPreview = false;
            TestSupport::OnNextModal([&](QWidget*) {
                hiddenForPreview = !PreviewProgressWnd->isVisible();
                PrintPreviewWnd->BPrint->click();
            });
            QCOMPARE(PreviewDocument(script, progress, nullptr, false), int(mrOk));
            QVERIFY(hiddenForPreview);
        } else {
            QVERIFY(PrintDocument(script, progress, 0, 0));
            QCOMPARE(PageBounds(FPdf).size(), 3);
        }
        QCOMPARE(shown.Shown, progress ? 1 : 0);
        if (progress)
            QCOMPARE(PreviewProgressWnd->windowTitle(), caption);
        QVERIFY(PreviewProgressWnd->isHidden());
        QVERIFY(PreviewProgressWnd->Status());
    }

    // Cancel on the progress box once the job has begun: the job is
    // dropped, no file is left, the result is false.
    void cancelPrinting()
    {
        const QByteArrayList script = Script(5);
        const QStringList entries = FolderEntries(FDir.path());
        bool cancelledInJob = false;
        QTimer watch;
        connect(&watch, &QTimer::timeout, this, [&] {
            if (!cancelledInJob && PreviewProgressWnd->isVisible() && Printer()->paintingActive()) {
                cancelledInJob = true;
                PreviewProgressWnd->BCancel->click();
            }
        });
        watch.start(0);
        QVERIFY(!PrintDocument(script, true, 0, 0));
        watch.stop();
        QVERIFY(cancelledInJob);
        QVERIFY(!QFile::exists(FPdf));
        QCOMPARE(FolderEntries(FDir.path()), entries);
        QVERIFY(PreviewProgressWnd->isHidden());

        // The printer takes the next job as usual.
        QVERIFY(PrintDocument(script, false, 2, 2));
        QCOMPARE(PageBounds(FPdf), QStringList{QStringLiteral("Wiersz 7/Wiersz 12")});
    }

    // Cancel before the preview is shown: no window, result 2.
    void cancelPreview()
    {
        QByteArrayList script = Script(2);
        QTimer::singleShot(0, PreviewProgressWnd->BCancel, &QPushButton::click);
        QCOMPARE(PreviewDocument(script, true, nullptr, false), int(mrCancel));
        QVERIFY(PreviewProgressWnd->isHidden());
    }

    // An exception inside a run passes to the caller after the clean-up:
    // the box is hidden and the next run works.
    void exceptionPassesOn()
    {
        QByteArrayList script = Script(2);
        const int resolution = Printer()->resolution();
        Printer()->setResolution(0);
        QString raised;
        try {
            PreviewDocument(script, true, nullptr, false);
        } catch (const EPrinter& e) {
            raised = e.Message();
        }
        Printer()->setResolution(resolution);
        QCOMPARE(raised, QStringLiteral("Drukarka nie podaje swojej rozdzielczości."));
        QVERIFY(PreviewProgressWnd->isHidden());
        TestSupport::OnNextModal([](QWidget*) { PrintPreviewWnd->BPrint->click(); });
        QCOMPARE(PreviewDocument(script, false, nullptr, false), int(mrOk));
    }

    // A run started while one is under way (from a message that a run with
    // progress lets through) does nothing and leaves the first run whole.
    void oneRunAtATime()
    {
        const QByteArrayList script = Script(4);
        int nested = -1;
        QTimer::singleShot(0, this, [&] {
            nested = PrintDocument(Script(1), false, 0, 0) ? 1 : 0;
        });
        QVERIFY(PrintDocument(script, true, 0, 0));
        QCOMPARE(nested, 0);
        QCOMPARE(PageBounds(FPdf).size(), 4);
    }

    // A print into a file that cannot be written whole (a full disk, the
    // file-size limit) leaves the file it was to replace byte for byte, or
    // no file of a new name, and nothing else beside it; the user is told
    // which file and why. Once the cause is gone the same print goes through.
    void printToFileFails_data()
    {
        QTest::addColumn<bool>("fullDisk");
        QTest::addColumn<bool>("replaces");
        QTest::addColumn<QString>("cause");
        QTest::newRow("full disk, file replaced") << true << true << QStringLiteral("brak miejsca na dysku");
        QTest::newRow("full disk, new file") << true << false << QStringLiteral("brak miejsca na dysku");
        QTest::newRow("size limit, file replaced") << false << true << QStringLiteral("plik jest zbyt duży");
        QTest::newRow("size limit, new file") << false << false << QStringLiteral("plik jest zbyt duży");
    }
    void printToFileFails()
    {
        QFETCH(bool, fullDisk);
        QFETCH(bool, replaces);
        QFETCH(QString, cause);
        const QString folder = FDir.filePath(QStringLiteral("dysk%1").arg(FRun));
        std::optional<TSmallDisk> disk;
        if (fullDisk) {
            disk.emplace(folder, false);
            if (!disk->Mounted())
                QSKIP("no mount namespace of the test's own");
        }
        QVERIFY(QDir().mkpath(folder));
        const QString target = folder + QStringLiteral("/raport.pdf");
        Printer()->setOutputFileName(target);
        QByteArray before;
        if (replaces) {
            QVERIFY(PrintDocument(Script(1), false, 0, 0));
            before = FileBytes(target);
            QCOMPARE(PageBounds(target).size(), 1);
            Printer()->setOutputFileName(target);
        }
        const QStringList entries = FolderEntries(folder);
        // What the folder holds while the user reads the message.
        QStringList whileShown;
        auto handler = MessageBoxSeam::SetUnexpectedHandler([&](const MessageBoxSeam::Shown&) {
            whileShown = FolderEntries(folder);
            return IDOK;
        });
        auto restore = qScopeGuard([&handler] { MessageBoxSeam::SetUnexpectedHandler(handler); });
        {
            std::optional<TestSupport::TFileSizeLimit> limit;
            if (fullDisk)
                QVERIFY(disk->Fill(8192));
            else
                limit.emplace(8192);
            QVERIFY(!PrintDocument(Script(5), false, 0, 0));
        }
        restore.dismiss();
        MessageBoxSeam::SetUnexpectedHandler(handler);
        const QList<MessageBoxSeam::Shown> shown = MessageBoxSeam::TakeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.constFirst().icon, QStringLiteral("error"));
        QVERIFY2(shown.constFirst().text.contains(QStringLiteral("„%1”").arg(target)), qPrintable(shown.constFirst().text));
        QVERIFY2(shown.constFirst().text.contains(cause), qPrintable(shown.constFirst().text));
        QCOMPARE(QFile::exists(target), replaces);
        QCOMPARE(FileBytes(target), before);
        QStringList expected = entries;
        if (fullDisk)
            expected << QStringLiteral("wypelnienie");
        expected.sort();
        QCOMPARE(whileShown, expected);
        QCOMPARE(FolderEntries(folder), expected);

        if (fullDisk)
            disk->Empty();
        Printer()->setOutputFileName(target);
        QVERIFY(PrintDocument(Script(5), false, 0, 0));
        QCOMPARE(PageBounds(target).size(), 5);
        QCOMPARE(FolderEntries(folder), QStringList{QStringLiteral("raport.pdf")});
    }

    // A print into a file of a folder that takes no file does not begin,
    // and the user is told which file and why.
    void printToFileCannotStart_data()
    {
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<QString>("cause");
        QTest::newRow("no such folder") << false << QStringLiteral("folder nie istnieje");
        QTest::newRow("read-only disk") << true << QStringLiteral("dysk jest tylko do odczytu");
    }
    void printToFileCannotStart()
    {
        QFETCH(bool, readOnly);
        QFETCH(QString, cause);
        const QString folder = FDir.filePath(QStringLiteral("folder%1").arg(FRun));
        std::optional<TSmallDisk> disk;
        if (readOnly) {
            disk.emplace(folder, true);
            if (!disk->Mounted())
                QSKIP("no mount namespace of the test's own");
        }
        const QString target = folder + QStringLiteral("/raport.pdf");
        Printer()->setOutputFileName(target);
        MessageBoxSeam::AnswerNext(IDOK);
        QVERIFY(!PrintDocument(Script(1), false, 0, 0));
        const QList<MessageBoxSeam::Shown> shown = MessageBoxSeam::TakeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.constFirst().icon, QStringLiteral("error"));
        QCOMPARE(shown.constFirst().text,
                 QStringLiteral("Nie można drukować do pliku „%1”: %2.").arg(target, cause));
        QVERIFY(!QFile::exists(target));
    }

    // A name that leads to something other than a regular file (links
    // followed) takes no print: it is refused at once with the name and the
    // cause, and stays what it was; nothing is left beside it.
    void printToOddTarget_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("cause");
        const QString notFile = QStringLiteral("to nie jest zwykły plik");
        QTest::newRow("FIFO without a reader") << QStringLiteral("fifo") << notFile;
        QTest::newRow("FIFO whose reader takes 100 bytes") << QStringLiteral("reader") << notFile;
        QTest::newRow("link to a FIFO") << QStringLiteral("fifo link") << notFile;
        QTest::newRow("link to /dev/full") << QStringLiteral("device link") << notFile;
        QTest::newRow("folder") << QStringLiteral("folder") << QStringLiteral("to jest folder");
    }
    void printToOddTarget()
    {
        QFETCH(QString, kind);
        QFETCH(QString, cause);
        const QString folder = FDir.filePath(QStringLiteral("dziwne%1").arg(FRun));
        QVERIFY(QDir().mkpath(folder));
        const QString fifo = folder + QStringLiteral("/potok");
        QString target = folder + QStringLiteral("/raport.pdf");
        if (kind == QStringLiteral("folder")) {
            QVERIFY(QDir().mkpath(target));
        } else if (kind == QStringLiteral("device link")) {
            QVERIFY(QFile::link(QStringLiteral("/dev/full"), target));
        } else {
            QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
            if (kind == QStringLiteral("fifo link"))
                QVERIFY(QFile::link(fifo, target));
            else
                target = fifo;
        }
        const QStringList entries = FolderEntries(folder);
        std::optional<TFifoReader> reader;
        if (kind == QStringLiteral("reader"))
            reader.emplace(fifo, 100);
        Printer()->setOutputFileName(target);
        MessageBoxSeam::AnswerNext(IDOK);
        bool printed = false;
        {
            TFifoRelease release(fifo);
            printed = PrintDocument(Script(3), false, 0, 0);
            release.Done();
            QVERIFY2(!release.Released, "the print waited for a reader of the FIFO");
        }
        QVERIFY(!printed);
        const QList<MessageBoxSeam::Shown> shown = MessageBoxSeam::TakeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.constFirst().icon, QStringLiteral("error"));
        QCOMPARE(shown.constFirst().text, QStringLiteral("Nie można drukować do pliku „%1”: %2.").arg(target, cause));
        if (reader)
            QCOMPARE(reader->Taken.load(), 0);
        QCOMPARE(FolderEntries(folder), entries);
        struct stat info {};
        QCOMPARE(::stat("/dev/full", &info), 0);
        QVERIFY(S_ISCHR(info.st_mode));
        if (kind != QStringLiteral("folder") && kind != QStringLiteral("device link")) {
            QCOMPARE(::stat(QFile::encodeName(fifo).constData(), &info), 0);
            QVERIFY(S_ISFIFO(info.st_mode));
        }
    }

    // A file this user may not write, or another user's file that a new one
    // of this user's would replace in the folder, takes no print, though its
    // folder would take a new file: the user is told which file and why, and
    // the file stays as it was, with its owner.
    void printToReadOnlyFile_data()
    {
        QTest::addColumn<uid_t>("owner");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("cause");
        const QString denied = QStringLiteral("brak uprawnień");
        QTest::newRow("own file, mode 0444") << Nobody << 0444 << denied;
        QTest::newRow("another user's file, mode 0644") << uid_t(0) << 0644 << denied;
        QTest::newRow("another user's file, mode 0666")
            << uid_t(0) << 0666 << QStringLiteral("plik należy do innego użytkownika");
    }
    void printToReadOnlyFile()
    {
        QFETCH(uid_t, owner);
        QFETCH(int, mode);
        QFETCH(QString, cause);
        if (*TestSupport::OtherUserFault())
            QSKIP(TestSupport::OtherUserFault());
        // A folder everyone may write to, on a path the other user can reach.
        QTemporaryDir open(QStringLiteral("/tmp/pz-wspolny-XXXXXX"));
        QVERIFY(open.isValid());
        QCOMPARE(::chmod(QFile::encodeName(open.path()).constData(), 0777), 0);
        const QString target = open.filePath(QStringLiteral("raport.pdf"));
        Printer()->setOutputFileName(target);
        QVERIFY(PrintDocument(Script(1), false, 0, 0));
        const QByteArray before = FileBytes(target);
        QCOMPARE(::chown(QFile::encodeName(target).constData(), owner, owner), 0);
        QCOMPARE(::chmod(QFile::encodeName(target).constData(), mode_t(mode)), 0);
        const QStringList entries = FolderEntries(open.path());

        Printer()->setOutputFileName(target);
        MessageBoxSeam::AnswerNext(IDOK);
        {
            TEffectiveUser nobody(Nobody);
            QVERIFY(nobody.Active());
            QVERIFY(!PrintDocument(Script(2), false, 0, 0));
        }
        const QList<MessageBoxSeam::Shown> shown = MessageBoxSeam::TakeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.constFirst().text, QStringLiteral("Nie można drukować do pliku „%1”: %2.").arg(target, cause));
        QCOMPARE(FileBytes(target), before);
        QCOMPARE(FolderEntries(open.path()), entries);
        QCOMPARE(QFileInfo(target).ownerId(), owner);
    }

    // A folder the user may write into but not read (a drop folder, mode
    // 0333) takes a print, and any whole-file save, without a word: the
    // file is written and in place.
    void saveIntoDropFolder()
    {
        if (*TestSupport::OtherUserFault())
            QSKIP(TestSupport::OtherUserFault());
        QTemporaryDir drop(QStringLiteral("/tmp/pz-skrzynka-XXXXXX"));
        QVERIFY(drop.isValid());
        QCOMPARE(::chmod(QFile::encodeName(drop.path()).constData(), 0333), 0);
        const QString target = drop.filePath(QStringLiteral("raport.pdf"));
        const QString saved = drop.filePath(QStringLiteral("zapis.txt"));
        Printer()->setOutputFileName(target);
        {
            TEffectiveUser nobody(Nobody);
            QVERIFY(nobody.Active());
            QVERIFY(PrintDocument(Script(2), false, 0, 0));
            QVERIFY(SaveFileWhole(saved, QByteArray("zapisane")));
        }
        QCOMPARE(MessageBoxSeam::TakeShown().size(), 0);
        QCOMPARE(PageBounds(target).size(), 2);
        QCOMPARE(QFileInfo(target).ownerId(), Nobody);
        QCOMPARE(FileBytes(saved), QByteArray("zapisane"));
        QCOMPARE(FolderEntries(drop.path()), (QStringList{QStringLiteral("raport.pdf"), QStringLiteral("zapis.txt")}));
    }

    // A name that takes no print whatever the user answers (a FIFO, a
    // device) is refused when the print-to-file dialog is accepted, before
    // the dialog asks whether to replace it; the dialog stays open.
    void oddTargetRefusedInDialog_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("FIFO") << QStringLiteral("fifo");
        QTest::newRow("link to a device") << QStringLiteral("device");
    }
    void oddTargetRefusedInDialog()
    {
        QFETCH(QString, kind);
        const QString target = FDir.filePath(QStringLiteral("%1%2.pdf").arg(kind).arg(++FRun));
        if (kind == QStringLiteral("fifo"))
            QCOMPARE(::mkfifo(QFile::encodeName(target).constData(), 0600), 0);
        else
            QVERIFY(QFile::link(QStringLiteral("/dev/null"), target));
        ForgetPrintFile(*Printer());
        bool stayedOpen = false;
        TestSupport::OnNextModal([&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            QVERIFY(dialog);
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            QVERIFY(name);
            name->setText(target);
            MessageBoxSeam::AnswerNext(IDOK);
            static_cast<QDialog*>(dialog)->accept();
            stayedOpen = dialog->isVisible() && dialog->result() != QDialog::Accepted;
            dialog->reject();
        });
        QVERIFY(!PrintDocument(Script(1), false, 0, 0));
        QVERIFY(stayedOpen);
        const QList<MessageBoxSeam::Shown> shown = MessageBoxSeam::TakeShown();
        QVERIFY2(shown.size() == 1, qPrintable(shown.value(1).text));
        QCOMPARE(shown.constFirst().text,
                 QStringLiteral("Nie można drukować do pliku „%1”: to nie jest zwykły plik.").arg(target));
    }

    // Any name the file system takes takes a print, up to its longest; the
    // hidden file the job is written into beside it is made to fit. A
    // longer name is refused with its cause.
    void printToLongName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("prints");
        QTest::newRow("120 Polish letters and .pdf, 244 bytes") << QString(120, u'ż') + QStringLiteral(".pdf") << true;
        QTest::newRow("255 bytes") << QString(125, u'ł') + QStringLiteral("a.pdf") << true;
        QTest::newRow("251 bytes, no extension") << QString(125, u'ą') + QStringLiteral("a") << true;
        QTest::newRow("256 bytes") << QString(126, u'ę') + QStringLiteral(".pdf") << false;
    }
    void printToLongName()
    {
        QFETCH(QString, name);
        QFETCH(bool, prints);
        const QString folder = FDir.filePath(QStringLiteral("dlugie%1").arg(FRun));
        QVERIFY(QDir().mkpath(folder));
        const QString target = folder + u'/' + name;
        for (int round = 0; round < (prints ? 2 : 1); ++round) { // a new file, then one replaced
            Printer()->setOutputFileName(target);
            if (!prints)
                MessageBoxSeam::AnswerNext(IDOK);
            QCOMPARE(PrintDocument(Script(2 + round), false, 0, 0), prints);
        }
        if (prints) {
            QCOMPARE(PageBounds(target).size(), 3);
            QCOMPARE(FolderEntries(folder), QStringList{name});
        } else {
            const QList<MessageBoxSeam::Shown> shown = MessageBoxSeam::TakeShown();
            QCOMPARE(shown.size(), 1);
            QCOMPARE(shown.constFirst().text,
                     QStringLiteral("Nie można drukować do pliku „%1”: nazwa jest zbyt długa.").arg(target));
            QVERIFY(FolderEntries(folder).isEmpty());
        }
    }

    // The temporary file of a job for the print service cannot be made on a
    // read-only disk: the message says so, naming the folder.
    void printServiceTempOnReadOnlyDisk()
    {
        if (!TestSupport::PrintService())
            QSKIP("no private print service");
        const QString folder = FDir.filePath(QStringLiteral("tymczasowe%1").arg(FRun));
        TSmallDisk disk(folder, true);
        if (!disk.Mounted())
            QSKIP("no mount namespace of the test's own");
        const QByteArray tmp = qgetenv("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(folder));
        auto restoreTmp = qScopeGuard([&] {
            if (tmp.isNull())
                qunsetenv("TMPDIR");
            else
                qputenv("TMPDIR", tmp);
        });
        const auto restore = OnServiceQueue();
        MessageBoxSeam::AnswerNext(IDOK);
        QVERIFY(!PrintDocument(Script(1, "Zestawienie"), false, 0, 0));
        const QList<MessageBoxSeam::Shown> shown = MessageBoxSeam::TakeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.constFirst().text,
                 QStringLiteral("Nie można utworzyć pliku tymczasowego wydruku „Zestawienie” w folderze „%1”: dysk "
                                "jest tylko do odczytu.")
                     .arg(folder));
        QVERIFY(TestSupport::PrintService()->TakeOutput().isEmpty());
    }

    // A print into a folder whose disk does not answer for a while (a
    // network folder, a slow stick) while the job's file is synced, or
    // while anything is written into it: the window is served throughout,
    // and after the file is renamed into place its folder is brought onto
    // the disk too, so that the name the user was told of survives a power
    // cut.
    void printToHeldDisk_data()
    {
        QTest::addColumn<bool>("writes");
        QTest::newRow("sync held") << false;
        QTest::newRow("writes held") << true;
    }
    void printToHeldDisk()
    {
        QFETCH(bool, writes);
        if (!TestSupport::THeldFolder::Missing().isEmpty())
            QSKIP(qPrintable(TestSupport::THeldFolder::Missing()));
        TestSupport::THeldFolder held(FDir.filePath(QStringLiteral("wstrzymany%1").arg(++FRun)), writes);
        QVERIFY(held.Mounted());
        const QString folder = held.Folder();
        QVERIFY(held.Hold());
        const QString target = folder + QStringLiteral("/raport.pdf");
        Printer()->setOutputFileName(target);

        // The window's own timer lets the disk go, once it has run a few
        // times while the job's file waited for the disk.
        int ticks = 0;
        bool byWindow = false;
        QTimer window;
        connect(&window, &QTimer::timeout, this, [&] {
            if (byWindow || !held.Waiting())
                return;
            if (++ticks >= 3) {
                byWindow = true;
                held.Release();
            }
        });
        window.start(10);
        std::atomic<bool> done{false};
        std::thread watchdog([&] {
            for (int waited = 0; !done && waited < TestSupport::LongWaitMs; waited += 10)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            held.Release(); // a window that is not served would wait for good
        });
        const bool printed = PrintDocument(Script(2), false, 0, 0);
        done = true;
        watchdog.join();
        window.stop();
        QVERIFY(printed);
        QVERIFY2(byWindow, qPrintable(held.Log().join(u'\n')));
        QCOMPARE(PageBounds(target).size(), 2);

        // The file reached the disk under its hidden name, took the target's
        // place, and then the folder was synced.
        const QStringList lines = held.Log();
        if (writes)
            QVERIFY2(!lines.filter(QRegularExpression(QStringLiteral("^write /\\.raport\\.pdf\\."))).isEmpty(),
                     qPrintable(lines.join(u'\n')));
        const qsizetype renamed = lines.indexOf(QRegularExpression(QStringLiteral("^rename /\\.raport\\.pdf\\.[0-9a-f]{6}\\.tmp /raport\\.pdf$")));
        QVERIFY2(renamed > 0, qPrintable(lines.join(u'\n')));
        const QString hidden = lines[renamed].section(u' ', 1, 1);
        QVERIFY2(lines.mid(0, renamed).contains(QStringLiteral("fsync ") + hidden), qPrintable(lines.join(u'\n')));
        QVERIFY2(lines.mid(renamed).contains(QStringLiteral("fsyncdir /")), qPrintable(lines.join(u'\n')));
        QCOMPARE(FolderEntries(folder), QStringList{QStringLiteral("raport.pdf")});
    }

    // Ended by a signal while the file of a print waits for a held disk, the
    // program leaves neither the new file beside the target nor the job's
    // own file in the temporary folder; the target is as it was.
    void signalDuringStalledSync_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGHUP") << int(SIGHUP);
        QTest::newRow("SIGINT") << int(SIGINT);
    }
    void signalDuringStalledSync()
    {
        QFETCH(int, signal);
        if (!TestSupport::THeldFolder::Missing().isEmpty())
            QSKIP(qPrintable(TestSupport::THeldFolder::Missing()));
        TestSupport::THeldFolder held(FDir.filePath(QStringLiteral("sygnal%1").arg(++FRun)));
        QVERIFY(held.Mounted());
        const QString target = held.Folder() + QStringLiteral("/raport.pdf");
        QVERIFY(SaveFileWhole(target, QByteArray("poprzedni")));
        const QString temp = FDir.filePath(QStringLiteral("tmp%1").arg(FRun));
        QVERIFY(QDir().mkpath(temp));
        QVERIFY(held.Hold());

        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("PZ_TEST_PRINTER"));
        env.insert(QStringLiteral("TMPDIR"), temp);
        env.insert(QStringLiteral("PZ_PRINT_INTO"), target);
        child.setProcessEnvironment(env);
        // Without the test library's own handler of the signals.
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("-nocrashhandler"), QStringLiteral("printIntoHeldFolder")});
        QVERIFY(TestSupport::WaitUntil([&] {
            return !held.Log().filter(QRegularExpression(QStringLiteral("^waiting /\\.raport\\.pdf\\."))).isEmpty() ||
                   child.state() == QProcess::NotRunning;
        }));
        QCOMPARE(child.state(), QProcess::Running);
        const pid_t pid = pid_t(child.processId());
        QCOMPARE(::kill(pid, signal), 0);
        // The signal taken; the program's thread in the held sync (and a
        // removal of that file) can end only once the sync returns.
        QVERIFY(TestSupport::WaitUntil([&] { return !SignalPending(pid); }));
        held.Release();
        QVERIFY(TestSupport::WaitForFinished(child));
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);
        // The target as it was, or the whole new print in its place.
        const QByteArray now = FileBytes(target);
        QVERIFY(now == QByteArray("poprzedni") || now.startsWith("%PDF"));
        QCOMPARE(FolderEntries(held.Folder()), QStringList{QStringLiteral("raport.pdf")});
        QCOMPARE(QDir(temp).entryList({QStringLiteral("pz-wydruk-*")}, QDir::AllEntries | QDir::Hidden), QStringList());
    }

    // The program that signalDuringStalledSync ends: a print into the file
    // it names.
    void printIntoHeldFolder()
    {
        const QString target = qEnvironmentVariable("PZ_PRINT_INTO");
        if (target.isEmpty())
            QSKIP("started by signalDuringStalledSync only");
        Printer()->setOutputFileName(target);
        PrintDocument(Script(2), false, 0, 0);
        QFAIL("the print was not held");
    }

    // A printer of the print service whose queue is gone, whose service has
    // ended or stopped answering: the job is not lost in silence, the window
    // keeps serving its events while the service is waited for, and the
    // user is told which job and printer. With the service back, the same
    // print comes out.
    void printServiceFails_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("message");
        const QString refused = QStringLiteral("Drukarka „PZ_PDF” nie przyjęła wydruku „Zestawienie”: ");
        QTest::newRow("queue removed") << QStringLiteral("removed") << refused + QStringLiteral("nie ma takiej drukarki.");
        QTest::newRow("service ended") << QStringLiteral("ended")
                                       << refused + QStringLiteral("usługa drukowania nie działa.");
        // What it was sent may still come out once it runs again.
        QTest::newRow("service frozen")
            << QStringLiteral("frozen")
            << QStringLiteral("Drukarka „PZ_PDF” nie potwierdziła przyjęcia wydruku „Zestawienie”: usługa drukowania "
                              "nie odpowiada. Wydruk może jeszcze wyjść, gdy usługa znów zacznie działać; sprawdź to "
                              "przed ponownym drukowaniem.");
    }
    void printServiceFails()
    {
        QFETCH(QString, fault);
        QFETCH(QString, message);
        TestSupport::TPrivateCups* service = TestSupport::PrintService();
        if (!service)
            QSKIP("no private print service");
        QPrinter* printer = Printer();
        const auto restore = OnServiceQueue();
        QVERIFY(!IsPdfPrinter(*printer));
        // The service comes back on every way out of the test.
        auto heal = qScopeGuard([&] {
            service->Thaw();
            if (fault == QStringLiteral("ended"))
                service->StartScheduler();
            if (fault == QStringLiteral("removed"))
                service->AddQueue();
            service->CancelJobs();
        });
        if (fault == QStringLiteral("removed"))
            QVERIFY(service->RemoveQueue());
        else if (fault == QStringLiteral("ended"))
            service->Stop();
        else
            service->Freeze();

        int ticks = 0;
        QTimer ticker;
        connect(&ticker, &QTimer::timeout, this, [&] { ++ticks; });
        ticker.start(100);
        // A silence limit of a few seconds, and a frozen service that runs
        // again only after the long deadline: the job must be given up
        // while the service is still silent.
        const int silence = PrintServiceSilenceMs();
        SetPrintServiceSilenceMs(3000);
        const auto limit = qScopeGuard([silence] { SetPrintServiceSilenceMs(silence); });
        bool thawed = false;
        QTimer thaw;
        thaw.setSingleShot(true);
        connect(&thaw, &QTimer::timeout, this, [&] {
            thawed = true;
            service->Thaw();
        });
        thaw.start(TestSupport::LongWaitMs);
        MessageBoxSeam::AnswerNext(IDOK);
        QVERIFY(!PrintDocument(Script(2, "Zestawienie"), false, 0, 0));
        ticker.stop();
        QVERIFY(!thawed);
        const QList<MessageBoxSeam::Shown> shown = MessageBoxSeam::TakeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.constFirst().icon, QStringLiteral("error"));
        QCOMPARE(shown.constFirst().text, message);
        QCOMPARE(JobFiles(), QStringList());
        if (fault == QStringLiteral("frozen"))
            QVERIFY(ticks > 0);
        else
            QVERIFY(service->TakeOutput().isEmpty());

        heal.dismiss();
        service->Thaw();
        if (fault == QStringLiteral("ended"))
            QVERIFY(service->StartScheduler());
        if (fault == QStringLiteral("removed"))
            QVERIFY(service->AddQueue());
        QVERIFY(service->CancelJobs());
        printer->setPrinterName(TestSupport::TPrivateCups::QueueName());
        QVERIFY(PrintDocument(Script(2, "Zestawienie"), false, 0, 0));
        QCOMPARE(JobFiles(), QStringList());
        const QStringList printed = service->TakeOutput();
        QCOMPARE(printed.size(), 1);
        QCOMPARE(PageBounds(printed.constFirst()).size(), 2);
    }

    // A print service whose connection is broken off while the job is sent
    // (a server rebooting, a network gone): the message names the broken
    // connection, not a refusal of the service.
    void brokenConnection()
    {
        const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        QVERIFY(listener >= 0);
        auto closeListener = qScopeGuard([&] { ::close(listener); });
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        QCOMPARE(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        QCOMPARE(::listen(listener, 8), 0);
        QCOMPARE(::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
        // Every connection: the start of the request read, then a reset.
        std::atomic<bool> stop{false};
        std::atomic<int> resets{0};
        std::thread server([&] {
            while (!stop) {
                pollfd waiting{listener, POLLIN, 0};
                if (::poll(&waiting, 1, 20) <= 0)
                    continue;
                const int connection = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
                if (connection < 0)
                    continue;
                char start[256];
                (void)::recv(connection, start, sizeof start, 0);
                const linger reset{1, 0};
                ::setsockopt(connection, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
                ::close(connection);
                ++resets;
            }
        });
        auto stopServer = qScopeGuard([&] {
            stop = true;
            server.join();
        });
        const QByteArray server0 = qgetenv("CUPS_SERVER");
        qputenv("CUPS_SERVER", "127.0.0.1:" + QByteArray::number(ntohs(address.sin_port)));
        auto restoreServer = qScopeGuard([&] {
            if (server0.isNull())
                qunsetenv("CUPS_SERVER");
            else
                qputenv("CUPS_SERVER", server0);
        });
        QTemporaryFile job;
        QVERIFY(job.open());
        job.write(QByteArray(256 * 1024, 'x'));
        job.flush();
        QPrinter printer;
        printer.setDocName(QStringLiteral("Zestawienie"));
        const QString refusal = SubmitToPrintService(printer, job.fileName());
        QVERIFY(resets > 0);
        QVERIFY2(refusal.endsWith(QStringLiteral(": połączenie z usługą drukowania zostało przerwane.")),
                 qPrintable(refusal));
    }

    // A queue that asks for a password: the job is refused at once with a
    // message, and no password is asked for anywhere.
    void queueAsksForPassword()
    {
        TestSupport::TPrivateCups* service = TestSupport::PrintService();
        if (!service)
            QSKIP("no private print service");
        const auto restore = OnServiceQueue();
        Printer()->setPrinterName(TestSupport::TPrivateCups::PasswordQueueName());
        QCOMPARE(Printer()->printerName(), TestSupport::TPrivateCups::PasswordQueueName());
        MessageBoxSeam::AnswerNext(IDOK);
        QVERIFY(!PrintDocument(Script(2, "Zestawienie"), false, 0, 0));
        const QList<MessageBoxSeam::Shown> shown = MessageBoxSeam::TakeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.constFirst().text,
                 QStringLiteral("Drukarka „PZ_HASLO” nie przyjęła wydruku „Zestawienie”: brak uprawnień do drukarki."));
        QCOMPARE(JobFiles(), QStringList());
        QVERIFY(service->TakeOutput().isEmpty());
    }

    // A window asked to close (as another program of the suite asks it)
    // while its print is handed over stays open until the hand-over has
    // ended and the user has seen how it went; meanwhile the progress box
    // says that a print is being handed over and how long it may still take.
    void closeDuringHandOver_data()
    {
        QTest::addColumn<bool>("answers");
        QTest::newRow("service silent") << false;
        QTest::newRow("service answers meanwhile") << true;
    }
    void closeDuringHandOver()
    {
        QFETCH(bool, answers);
        TestSupport::TPrivateCups* service = TestSupport::PrintService();
        if (!service)
            QSKIP("no private print service");
        const auto restore = OnServiceQueue();
        const int silence = PrintServiceSilenceMs();
        SetPrintServiceSilenceMs(4000);
        const auto limit = qScopeGuard([silence] { SetPrintServiceSilenceMs(silence); });
        auto heal = qScopeGuard([service] {
            service->Thaw();
            service->CancelJobs();
        });
        TBaseForm window;
        window.show();
        QVERIFY(TestSupport::WaitForExposed(&window));
        service->Freeze();

        bool asked = false;
        QString notice;
        QTimer during;
        connect(&during, &QTimer::timeout, this, [&] {
            if (!asked) {
                asked = true;
                QCOMPARE(WindowMessages::Handle(&window, "close"), QByteArray("1"));
            } else if (notice.isEmpty() && PreviewProgressWnd->isVisible()) {
                notice = PreviewProgressWnd->LMessage->text();
                if (answers)
                    service->Thaw();
            }
        });
        during.start(200);
        if (!answers)
            MessageBoxSeam::AnswerNext(IDOK);
        const bool printed = PrintDocument(Script(2, "Zestawienie"), false, 0, 0);
        during.stop();
        QVERIFY(window.isVisible());
        QCOMPARE(printed, answers);
        QVERIFY2(notice.startsWith(QStringLiteral("Trwa przekazywanie wydruku do usługi drukowania (najdłużej "
                                                  "jeszcze ")),
                 qPrintable(notice));
        const QList<MessageBoxSeam::Shown> shown = MessageBoxSeam::TakeShown();
        QCOMPARE(shown.size(), answers ? 0 : 1);
        if (!answers)
            QVERIFY(shown.constFirst().text.contains(QStringLiteral("nie potwierdziła przyjęcia wydruku")));
        QVERIFY(!PreviewProgressWnd->isVisible());
        // The close is carried out after the print.
        QVERIFY(TestSupport::WaitUntil([&] { return !window.isVisible(); }));
        QCOMPARE(JobFiles(), QStringList());
        heal.dismiss();
        service->Thaw();
        // What a silent service was sent may still come out.
        const QStringList out = service->TakeOutput();
        if (answers)
            QCOMPARE(out.size(), 1);
        QVERIFY(service->CancelJobs());
        service->TakeOutput();
    }

private:
    // What jobs for the print service left in the temporary folder.
    static QStringList JobFiles()
    {
        return QDir(QDir::tempPath()).entryList({QStringLiteral("pz-wydruk-*")}, QDir::AllEntries | QDir::Hidden);
    }
};

int main(int argc, char** argv)
{
    // A mount namespace of the test's own, made while the process has one
    // thread only, so that every thread sees the file systems it mounts.
    GOwnMounts = ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    TestPrinting test;
    return TestSupport::RunTests(argc, argv, &test);
}
#include "tst_Printing.moc"
