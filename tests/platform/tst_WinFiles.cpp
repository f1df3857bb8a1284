// Temporary files, moves and deletions of the platform layer, on real files;
// /dev/shm stands for another file system where the machine has one.
#include "platform/WinFiles.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace {

QByteArray Contents(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

bool Write(const QString& file, const QByteArray& bytes)
{
    QFile f(file);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

} // namespace

class TestWinFiles : public QObject {
    Q_OBJECT
    QTemporaryDir FDir;

private Q_SLOTS:
    void tempFileName_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::newRow("with separator") << FDir.path() + u'/';
        QTest::newRow("without separator") << FDir.path();
    }
    void tempFileName()
    {
        QFETCH(QString, folder);
        char first[MAX_PATH] = {}, second[MAX_PATH] = {};
        QVERIFY(GetTempFileNameA(folder.toUtf8().constData(), "PDFX", 0, first) != 0);
        QVERIFY(GetTempFileNameA(folder.toUtf8().constData(), "PDFX", 0, second) != 0);
        const QFileInfo info(QString::fromUtf8(first));
        QCOMPARE(info.absolutePath(), FDir.path());
        QVERIFY2(info.fileName().startsWith(QStringLiteral("PDF")) && info.fileName().endsWith(QStringLiteral(".tmp")),
                 first);
        // The prefix is cut to three letters; six random characters follow
        // (which may themselves begin with an X).
        QCOMPARE(info.fileName().size(), qsizetype(3 + 6 + 4));
        QVERIFY(QByteArray(first) != QByteArray(second));
        // New, empty, and the user's alone.
        struct stat st {};
        QCOMPARE(stat(first, &st), 0);
        QCOMPARE(st.st_mode & 0777, 0600u);
        QCOMPARE(st.st_size, 0);
        QVERIFY(DeleteFileA(first) && DeleteFileA(second));
        QVERIFY(!DeleteFileA(first));
    }
    void tempFileNameFailures()
    {
        char name[MAX_PATH] = {};
        QCOMPARE(GetTempFileNameA((FDir.path() + QStringLiteral("/brak")).toUtf8().constData(), "PDF", 0, name), 0u);
        const QString deep = FDir.path() + u'/' + QString(250, u'k');
        QVERIFY(QDir().mkpath(deep));
        QCOMPARE(GetTempFileNameA(deep.toUtf8().constData(), "PDF", 0, name), 0u);
        QCOMPARE(QDir(deep).entryList(QDir::Files | QDir::Hidden), QStringList());
        // A number of its own names the file without making it.
        QCOMPARE(GetTempFileNameA(FDir.path().toUtf8().constData(), "PDF", 0xAB1, name), 0xAB1u);
        QCOMPARE(QByteArray(name), FDir.path().toUtf8() + "/PDFAB1.tmp");
        QVERIFY(!QFile::exists(QString::fromUtf8(name)));
    }

    // Moves on one file system and across two, with and without replacing.
    void move_data()
    {
        QTest::addColumn<QString>("targetFolder");
        QTest::newRow("same file system") << FDir.path();
        const QStorageInfo shm(QStringLiteral("/dev/shm"));
        if (shm.isValid() && shm.device() != QStorageInfo(FDir.path()).device() && QFileInfo(QStringLiteral("/dev/shm")).isWritable())
            QTest::newRow("other file system") << QStringLiteral("/dev/shm");
    }
    void move()
    {
        QFETCH(QString, targetFolder);
        QTemporaryDir target(targetFolder + QStringLiteral("/pz-move-XXXXXX"));
        QVERIFY(target.isValid());
        const QString from = FDir.filePath(QStringLiteral("źródło.pdf"));
        const QString to = target.filePath(QStringLiteral("cel.pdf"));
        QVERIFY(Write(from, "nowy"));
        QVERIFY(QFile::setPermissions(from, QFile::ReadOwner | QFile::WriteOwner));
        QVERIFY(Write(to, "stary"));

        // Without replacing, an existing file stops the move.
        QVERIFY(!MoveFileA(from.toUtf8().constData(), to.toUtf8().constData()));
        QCOMPARE(Contents(to), QByteArray("stary"));
        QCOMPARE(Contents(from), QByteArray("nowy"));

        QVERIFY(MoveFileExA(from.toUtf8().constData(), to.toUtf8().constData(),
                            MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED));
        QCOMPARE(Contents(to), QByteArray("nowy"));
        QVERIFY(!QFile::exists(from));
        struct stat st {};
        QCOMPARE(stat(to.toUtf8().constData(), &st), 0);
        QCOMPARE(st.st_mode & 0777, 0600u);

        // To a free name.
        const QString free = target.filePath(QStringLiteral("wolny.pdf"));
        QVERIFY(MoveFileA(to.toUtf8().constData(), free.toUtf8().constData()));
        QCOMPARE(Contents(free), QByteArray("nowy"));
        QCOMPARE(QDir(target.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("wolny.pdf")});

        // A missing source or a missing folder moves nothing.
        QVERIFY(!MoveFileA(from.toUtf8().constData(), free.toUtf8().constData()));
        QVERIFY(!MoveFileExA(free.toUtf8().constData(), (target.path() + QStringLiteral("/brak/x.pdf")).toUtf8().constData(),
                             MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED));
        QCOMPARE(Contents(free), QByteArray("nowy"));
    }
};

PZ_TEST_MAIN(TestWinFiles)
#include "tst_WinFiles.moc"
