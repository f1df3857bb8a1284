// The look at PNG data before Qt's readers take it: a chunk that claims more
// than the data holds is refused, whole pictures pass.
#include "platform/ImageFiles.h"
#include "tests/support/TestSupport.h"

#include <QBuffer>
#include <QTemporaryDir>

namespace {

// Encodes a 4×3 half-transparent ARGB picture with a text entry as PNG in memory; the
// whole-picture row and the final size check compare against these bytes.
QByteArray Png()
{
    QImage image(4, 3, QImage::Format_ARGB32);
    image.fill(QColor(200, 40, 30, 128));
    image.setText(QStringLiteral("Title"), QStringLiteral("Próba"));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Builds one chunk whose length field is the big-endian `claimed` value rather than the data's
// size, then the type, the data and four zero bytes in the CRC's place; e.g. Chunk("tEXt", "abc",
// 4) is 15 bytes claiming four data bytes while holding three.
QByteArray Chunk(const char* type, const QByteArray& data, quint32 claimed)
{
    QByteArray chunk(4, '\0');
    qToBigEndian<quint32>(claimed, chunk.data());
    return chunk + QByteArray(type, 4) + data + QByteArray(4, '\0');
}

} // namespace

class TestImageFiles : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void check_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<bool>("fits");
        const QByteArray png = Png();
        const QByteArray withoutEnd = png.left(png.size() - 12);  // IEND is the last 12 bytes
        QTest::newRow("whole picture") << png << true;
        QTest::newRow("text chunk claiming 700 MB")
            << withoutEnd + Chunk("tEXt", "date:create", 700u * 1024 * 1024) << false;
        QTest::newRow("chunk claiming one byte more") << withoutEnd + Chunk("tEXt", "abc", 4) << false;
        // Keeps only the eight-byte head, so none of the 4096 claimed bytes follow it.
        QTest::newRow("chunk head without its data") << withoutEnd + Chunk("tEXt", "", 4096).left(8) << false;
        // Two bytes are fewer than a chunk head, so no length is claimed and the data is expected
        // to pass.
        QTest::newRow("cut inside a chunk head") << withoutEnd + QByteArray("\x7f\xff", 2) << true;
        // The original IEND follows the fitting chunk, so the stream still ends properly.
        QTest::newRow("extra chunk that fits") << withoutEnd + Chunk("tEXt", "abc", 3) + png.right(12) << true;
        QTest::newRow("bytes after the end") << png + QByteArray("\xff\xff\xff\xff", 4) << true;
        QTest::newRow("not a PNG") << QByteArray("BM\xff\xff\xff\x7f", 6) << true;
        QTest::newRow("empty") << QByteArray() << true;
    }
    void check()
    {
        QFETCH(QByteArray, data);
        QFETCH(bool, fits);
        QBuffer buffer(&data);
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        QVERIFY(buffer.seek(0));
        QCOMPARE(ImageDataFits(buffer), fits);
        // The check must hand the device back at its start, so a reader after it sees the data
        // from its first byte.
        QCOMPARE(buffer.pos(), 0);

        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("obraz.png")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(data);
        file.close();
        const QImage image = ReadImageFile(file.fileName());
        // For data that fits, only the whole picture's result is checked.
        if (!fits)
            QVERIFY(image.isNull());
        if (data == Png())
            QCOMPARE(image.size(), QSize(4, 3));
    }
};

PZ_TEST_MAIN(TestImageFiles)
#include "tst_ImageFiles.moc"
