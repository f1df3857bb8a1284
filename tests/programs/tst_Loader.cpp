// The shared libraries of a calculator, bound at start-up from its own
// folder or from "../Shared/", in a suite laid out for each case.
#include "platform/WinWindows.h"
#include "tests/frame/SharedLibraryChecks.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace {

const QStringList kLibraries{QStringLiteral("libcharmap.so"), QStringLiteral("libpagecomposer.so"),
                             QStringLiteral("libshapemath.so"), QStringLiteral("libpixkit.so"),
                             QStringLiteral("libquickpdf.so")};

QString Message(const QString& library)
{
    return QStringLiteral("Nie można załadować biblioteki ") + library +
           QStringLiteral(" lub jej wersja jest nieprawidłowa. Program nie może kontynuować pracy. Ponowna "
                          "instalacja programu może rozwiązać problem.");
}

struct TRun {
    int exitCode = -1;
    bool windowShown = false;
    QStringList boxes;
    QStringList loaded; // files the dynamic loader opened at run time
};

// A calculator that loads its libraries in its start-up hook and homeallow,
// which loads them before it sets its title (the box still carries the
// product name): the program, its window's class name and the caption of
// its boxes.
void LoaderRows()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QByteArray>("className");
    QTest::addColumn<QString>("caption");
    QTest::newRow("acctverify") << QStringLiteral("acctverify") << QByteArray("TKRX300VAL26_NR")
                                << QStringLiteral("Weryfikator numeru rachunku bankowego (NRB)");
    QTest::newRow("homeallow") << QStringLiteral("homeallow") << QByteArray("TKRX300VAL26_DA")
                               << QStringLiteral("Kalkulator diet krajowych");
}

} // namespace

class TestLoader : public QObject {
    Q_OBJECT

    QTemporaryDir FSuite;

    QString Programs() const { return FSuite.path() + QStringLiteral("/Programs"); }
    QString Shared() const { return FSuite.path() + QStringLiteral("/Shared"); }

    // Lays out a suite with the program and the named libraries; a library
    // may come from another file (a broken copy).
    void Layout(const QString& program, const QStringList& shared, const QStringList& beside = {},
                const QMap<QString, QString>& copies = {})
    {
        for (const QString& dir : {Programs(), Shared()}) {
            QDir(dir).removeRecursively();
            QVERIFY(QDir().mkpath(dir));
        }
        QVERIFY(QFile::copy(TestSupport::ProgramPath(program), Programs() + u'/' + program));
        const auto place = [&](const QString& library, const QString& dir) {
            const QString source = copies.value(library, TestSupport::SuiteDir() + QStringLiteral("/Shared/") + library);
            QVERIFY(QFile::copy(source, dir + u'/' + library));
        };
        for (const QString& library : shared)
            place(library, Shared());
        for (const QString& library : beside)
            place(library, Programs());
    }

    // Starts the program from another current folder; closes its window
    // when it shows one.
    TRun Start(const QString& program, const QByteArray& className, const QString& workingFolder = {},
               const QProcessEnvironment& extra = {})
    {
        TRun run;
        QTemporaryDir scratch;
        const QString log = scratch.filePath(QStringLiteral("boxes.txt"));
        QProcessEnvironment env = TestSupport::ProgramEnvironment();
        env.insert(extra);
        env.insert(QStringLiteral("PZ_MSGBOX_LOG"), log);
        env.insert(QStringLiteral("LD_DEBUG"), QStringLiteral("files"));
        QProcess process;
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(workingFolder.isEmpty() ? scratch.path() : workingFolder);
        process.start(Programs() + u'/' + program, {});
        if (!TestSupport::WaitForStarted(process))
            return run;
        if (HWND window = TestSupport::WaitForWindow(className.constData(), &process)) {
            run.windowShown = true;
            SendMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);
        }
        if (!TestSupport::WaitForFinished(process)) {
            process.kill();
            TestSupport::WaitForFinished(process);
        }
        run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        for (const QByteArray& line : process.readAllStandardError().split('\n')) {
            const qsizetype at = line.indexOf("file=");
            if (at >= 0 && line.contains("dynamically loaded"))
                run.loaded << QString::fromUtf8(line.mid(at + 5, line.indexOf(' ', at) - at - 5));
        }
        QFile file(log);
        if (file.open(QIODevice::ReadOnly))
            run.boxes = QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
        return run;
    }

    static bool Loaded(const TRun& run, const QString& ending)
    {
        for (const QString& file : run.loaded)
            if (QDir::cleanPath(file).endsWith(ending))
                return true;
        return false;
    }

private Q_SLOTS:
    void allLibrariesInShared()
    {
        Layout(QStringLiteral("acctverify"), kLibraries);
        const TRun run = Start(QStringLiteral("acctverify"), "TKRX300VAL26_NR");
        QVERIFY(run.windowShown);
        QCOMPARE(run.exitCode, 0);
        QVERIFY(run.boxes.isEmpty());
        for (const QString& library : kLibraries)
            QVERIFY2(Loaded(run, QStringLiteral("/Shared/") + library), qPrintable(run.loaded.join(u' ')));
    }

    void libraryBesideTheProgramWins()
    {
        Layout(QStringLiteral("acctverify"), kLibraries, {QStringLiteral("libcharmap.so")});
        const TRun run = Start(QStringLiteral("acctverify"), "TKRX300VAL26_NR");
        QVERIFY(run.windowShown);
        QVERIFY(Loaded(run, QStringLiteral("/Programs/libcharmap.so")));
        QVERIFY(!Loaded(run, QStringLiteral("/Shared/libcharmap.so")));
        QVERIFY(Loaded(run, QStringLiteral("/Shared/libpagecomposer.so")));
    }

    void noLibrariesAnywhere_data() { LoaderRows(); }
    void noLibrariesAnywhere()
    {
        QFETCH(QString, program);
        QFETCH(QByteArray, className);
        QFETCH(QString, caption);
        Layout(program, {});
        const TRun run = Start(program, className);
        QVERIFY(!run.windowShown);
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.boxes, QStringList{caption + QStringLiteral("\terror\t") + Message(QStringLiteral("libcharmap.so"))});
    }

    // A library cut short inside its mapped part, as a damaged installation
    // leaves it: that library's message and exit code 0, not a crash.
    void truncatedLibrary_data()
    {
        QTest::addColumn<QString>("library");
        QTest::addColumn<int>("percent");  // of the mapped part that is left
        for (const QString& library : kLibraries)
            for (int percent : {30, 90})
                QTest::addRow("%s %d%%", qPrintable(library), percent) << library << percent;
    }
    void truncatedLibrary()
    {
        QFETCH(QString, library);
        QFETCH(int, percent);
        QFile whole(TestSupport::SuiteDir() + QStringLiteral("/Shared/") + library);
        QVERIFY(whole.open(QIODevice::ReadOnly));
        const QByteArray image = whole.readAll();
        const qint64 loaded = SharedLibraryChecks::LoadedEnd(image);
        QVERIFY(loaded > 0);
        QTemporaryDir dir;
        const QString cut = dir.filePath(library);
        QFile file(cut);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.write(image.left(qsizetype(loaded * percent / 100))) >= 0);
        file.close();

        Layout(QStringLiteral("acctverify"), kLibraries, {}, {{library, cut}});
        const TRun run = Start(QStringLiteral("acctverify"), "TKRX300VAL26_NR");
        QVERIFY(!run.windowShown);
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.boxes, QStringList{QStringLiteral("Weryfikator numeru rachunku bankowego (NRB)\terror\t") +
                                        Message(library)});
    }

    // Something other than a regular file in a library's place, after
    // links: that library's message at once, never a program that waits.
    void notARegularFile_data()
    {
        QTest::addColumn<QString>("library");
        QTest::addColumn<bool>("beside");  // in the program's folder, else in Shared
        QTest::addColumn<QString>("kind");
        QTest::newRow("FIFO in Shared") << QStringLiteral("libshapemath.so") << false << QStringLiteral("fifo");
        QTest::newRow("FIFO beside the program") << QStringLiteral("libcharmap.so") << true << QStringLiteral("fifo");
        QTest::newRow("link to a FIFO") << QStringLiteral("libquickpdf.so") << false << QStringLiteral("link to fifo");
        QTest::newRow("link to a device") << QStringLiteral("libpixkit.so") << false << QStringLiteral("device");
        QTest::newRow("folder") << QStringLiteral("libpagecomposer.so") << false << QStringLiteral("folder");
    }
    void notARegularFile()
    {
        QFETCH(QString, library);
        QFETCH(bool, beside);
        QFETCH(QString, kind);
        Layout(QStringLiteral("acctverify"), kLibraries);
        const QString path = (beside ? Programs() : Shared()) + u'/' + library;
        QFile::remove(path);
        const QByteArray fifo = QFile::encodeName(FSuite.filePath(QStringLiteral("fifo")));
        QFile::remove(QString::fromLocal8Bit(fifo));
        if (kind == u"fifo")
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else if (kind == u"link to fifo") {
            QCOMPARE(::mkfifo(fifo.constData(), 0600), 0);
            QVERIFY(QFile::link(QString::fromLocal8Bit(fifo), path));
        } else if (kind == u"device")
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
        else
            QVERIFY(QDir().mkpath(path));
        const TRun run = Start(QStringLiteral("acctverify"), "TKRX300VAL26_NR");
        QDir(path).removeRecursively();
        QVERIFY(!run.windowShown);
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.boxes, QStringList{QStringLiteral("Weryfikator numeru rachunku bankowego (NRB)\terror\t") +
                                        Message(library)});
    }

    // With no Shared folder beside the program, "../Shared/" is looked for
    // beside the program's folder only: a library planted in the Shared
    // folder beside the working folder is never loaded, and the program
    // stops with the loader's message.
    void fallbackNeverFromTheWorkingFolder_data() { LoaderRows(); }
    void fallbackNeverFromTheWorkingFolder()
    {
        QFETCH(QString, program);
        QFETCH(QByteArray, className);
        QFETCH(QString, caption);
        Layout(program, {});
        QVERIFY(QDir(Shared()).removeRecursively());
        QTemporaryDir elsewhere;
        const QString working = elsewhere.filePath(QStringLiteral("work"));
        const QString planted = elsewhere.filePath(QStringLiteral("Shared"));
        QVERIFY(QDir().mkpath(working) && QDir().mkpath(planted));
        for (const QString& library : kLibraries)
            QVERIFY(QFile::copy(QCoreApplication::applicationDirPath() + QStringLiteral("/libplanted_library.so"),
                                planted + u'/' + library));
        const QString mark = elsewhere.filePath(QStringLiteral("constructor-ran"));
        QProcessEnvironment extra;
        extra.insert(QStringLiteral("PZ_PLANTED_MARK"), mark);

        const TRun run = Start(program, className, working, extra);
        QVERIFY(!run.windowShown);
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(!QFile::exists(mark), "the planted library was loaded");
        QVERIFY2(!Loaded(run, QStringLiteral("/libcharmap.so")), qPrintable(run.loaded.join(u' ')));
        QCOMPARE(run.boxes, QStringList{caption + QStringLiteral("\terror\t") + Message(QStringLiteral("libcharmap.so"))});
    }

    void pixkitLackingAnEntry()
    {
        Layout(QStringLiteral("acctverify"), kLibraries, {},
               {{QStringLiteral("libpixkit.so"),
                 QCoreApplication::applicationDirPath() + QStringLiteral("/libpixkit_without_entry.so")}});
        const TRun run = Start(QStringLiteral("acctverify"), "TKRX300VAL26_NR");
        QVERIFY(!run.windowShown);
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.boxes, QStringList{QStringLiteral("Weryfikator numeru rachunku bankowego (NRB)\terror\t") +
                                        Message(QStringLiteral("libpixkit.so"))});
        for (const char* bound : {"libcharmap.so", "libpagecomposer.so", "libshapemath.so", "libpixkit.so"})
            QVERIFY2(Loaded(run, QStringLiteral("/Shared/") + QLatin1String(bound)), bound);
        QVERIFY(!Loaded(run, QStringLiteral("/Shared/libquickpdf.so")));
    }
};

PZ_TEST_MAIN(TestLoader)
#include "tst_Loader.moc"
