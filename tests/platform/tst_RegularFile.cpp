// The readers of files that the user's installation could replace refuse a
// FIFO, a device or a folder in a file's place at once, as they would a
// missing file, and still read regular files and links to them.
#include "fee/Calccommons.h"
#include "platform/ElfObject.h"
#include "platform/ImageFiles.h"
#include "platform/RegularFile.h"
#include "tests/support/TestSupport.h"
#include "units/Unitsconverter.h"

#include <QDir>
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
