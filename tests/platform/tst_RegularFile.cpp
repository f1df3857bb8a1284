// The readers of files that the user's installation could replace refuse a
// FIFO, a device or a folder in a file's place at once, as they would a
// missing file, and still read regular files and links to them. Files
// saved whole refuse a FIFO at once too, and take any name the file system
// takes.
#include "fee/Calccommons.h"
#include "platform/ElfObject.h"
#include "platform/ImageFiles.h"
#include "platform/RegularFile.h"
#include "platform/SaveFile.h"
#include "tests/support/TestSupport.h"
#include "units/Unitsconverter.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <thread>

namespace {

// Runs read on a thread of its own and tells whether it came back within
// the deadline. A reader caught in a FIFO is freed afterwards: a writer
// opens the FIFO and goes, so that the reader sees its end.
bool ReturnsAtOnce(const std::function<void()>& read, const QString& fifo)
{
    std::atomic<bool> done{false};
    std::thread reader([&] {
        read();
        done = true;
    });
    const bool returned = TestSupport::WaitUntil([&] { return done.load(); });
    while (!done) {
        const int fd = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0)
            ::close(fd);
        TestSupport::WaitUntil([&] { return done.load(); }, 100);
    }
    reader.join();
    return returned;
}

// The permissions of a new file of this process, as Qt gives them for the
// user, the group and others.
QFileDevice::Permissions NewFilePermissions()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    const mode_t mode = 0666 & ~mask;
    QFileDevice::Permissions p;
    if (mode & 0400)
        p |= QFile::ReadUser;
    if (mode & 0200)
        p |= QFile::WriteUser;
    if (mode & 0040)
        p |= QFile::ReadGroup;
    if (mode & 0020)
        p |= QFile::WriteGroup;
    if (mode & 0004)
        p |= QFile::ReadOther;
    if (mode & 0002)
        p |= QFile::WriteOther;
    return p;
}

} // namespace

class TestRegularFile : public QObject {
    Q_OBJECT

    QTemporaryDir FDir;

    QString Path(const char* name) const { return FDir.filePath(QLatin1String(name)); }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(FDir.isValid());
        QCOMPARE(::mkfifo(QFile::encodeName(Path("fifo")).constData(), 0600), 0);
        QVERIFY(QFile::link(Path("fifo"), Path("link-to-fifo")));
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), Path("link-to-device")));
        QVERIFY(QDir().mkpath(Path("folder")));
        QFile file(Path("regular"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write("treść"), qint64(QByteArray("treść").size()));
        file.close();
        QVERIFY(QFile::link(Path("regular"), Path("link-to-regular")));
    }

    void refused_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("FIFO") << Path("fifo");
        QTest::newRow("link to a FIFO") << Path("link-to-fifo");
        QTest::newRow("device") << QStringLiteral("/dev/zero");
        QTest::newRow("link to a device") << Path("link-to-device");
        QTest::newRow("folder") << Path("folder");
        QTest::newRow("missing") << Path("missing");
    }
    void refused()
    {
        QFETCH(QString, path);
        const QString fifo = Path("fifo");
        bool opened = true;
        QVERIFY(ReturnsAtOnce([&] { QFile f; opened = OpenRegularFile(f, path); }, fifo));
        QVERIFY(!opened);
        bool whole = true;
        QVERIFY(ReturnsAtOnce([&] { whole = FileIsWholeElfObject(path); }, fifo));
        QVERIFY(!whole);
        bool image = true;
        QVERIFY(ReturnsAtOnce([&] { image = !ReadImageFile(path).isNull(); }, fifo));
        QVERIFY(!image);
        bool rates = true;
        QVERIFY(ReturnsAtOnce([&] { Pentarataxcalc::CInterestRatesArray a; rates = a.LoadFromFile(path.toUtf8()); }, fifo));
        QVERIFY(!rates);
        bool units = true;
        QVERIFY(ReturnsAtOnce(
            [&] {
                try {
                    Unitsconverter::TUnitsConverter converter;
                    converter.LoadFromFile(path);
                } catch (const Exception&) {
                    units = false;
                }
            },
            fifo));
        QVERIFY(!units);
    }

    void read_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("regular file") << Path("regular");
        QTest::newRow("link to a regular file") << Path("link-to-regular");
    }
    void read()
    {
        QFETCH(QString, path);
        QFile file;
        QVERIFY(OpenRegularFile(file, path));
        QCOMPARE(file.readAll(), QByteArray("treść"));
        QCOMPARE(file.size(), qint64(QByteArray("treść").size()));
        QVERIFY(file.seek(3));
    }

    // A save into a FIFO (through a link or not) or a folder is refused at
    // once, and the FIFO stays; a full device fails.
    void saveRefused_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("FIFO") << Path("fifo");
        QTest::newRow("link to a FIFO") << Path("link-to-fifo");
        QTest::newRow("folder") << Path("folder");
        QTest::newRow("full device") << QStringLiteral("/dev/full");
        QTest::newRow("no such folder") << Path("missing/file");
    }
    void saveRefused()
    {
        QFETCH(QString, path);
        bool saved = true;
        QVERIFY(ReturnsAtOnce([&] { saved = SaveFileWhole(path, QByteArray(1000, 'x')); }, Path("fifo")));
        QVERIFY(!saved);
        struct stat info {};
        QCOMPARE(::stat(QFile::encodeName(Path("fifo")).constData(), &info), 0);
        QVERIFY(S_ISFIFO(info.st_mode));
        QVERIFY(QFileInfo(Path("folder")).isDir());
    }

    // Names up to the longest the file system takes are saved, new or
    // replaced, with nothing left beside them; a new file gets the usual
    // permissions, a replaced one keeps its own.
    void saveLongName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("244 bytes") << QString(120, u'ż') + QStringLiteral(".pdf");
        QTest::newRow("255 bytes") << QString(127, u'ł') + QStringLiteral("a");
        QTest::newRow("short") << QStringLiteral("a");
    }
    void saveLongName()
    {
        QFETCH(QString, name);
        QTemporaryDir dir;
        const QString path = dir.filePath(name);
        QVERIFY(SaveFileWhole(path, QByteArray("pierwsza")));
        QCOMPARE(QFileInfo(path).permissions() & 0x0fff, NewFilePermissions());
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
        QVERIFY(SaveFileWhole(path, QByteArray("druga")));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("druga"));
        QCOMPARE(QFileInfo(path).permissions() & 0x0fff, QFile::ReadUser | QFile::WriteUser);
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList{name});
        // One byte more than the longest is more than the file system takes.
        if (QFile::encodeName(name).size() == 255)
            QVERIFY(!SaveFileWhole(dir.filePath(name + u'x'), QByteArray("x")));
    }

    // The program's own resources are read as before.
    void resource()
    {
        QFile file;
        QVERIFY(OpenRegularFile(file, QStringLiteral(":/translations/pz_pl.qm")));
        QVERIFY(file.size() > 0);
    }
};

PZ_TEST_MAIN(TestRegularFile)
#include "tst_RegularFile.moc"
