// The pixkit library through its binding, loaded from the built suite, and
// the binding's own colour conversions.
#include "frame/Pixkit.h"
#include "tests/frame/SharedLibraryChecks.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QIcon>
#include <QPixmap>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QTemporaryDir>

namespace {

// Path of the pixkit library built with the suite; every test except the two refusal tests works
// on this file.
QString LibraryFile() { return SharedLibraryChecks::SharedDir() + QStringLiteral("libpixkit.so"); }

// A build of the library that lacks one entry, found next to the test executable.
QString WithoutEntryFile() { return ExtractFilePath(ParamStr(0)) + QStringLiteral("libpixkit_without_entry.so"); }

// Expands PIXKIT_ENTRIES so that each entry pointer is tested. The result is true only when every
// one of them is null.
bool AllPointersClear()
{
    bool clear = true;
#define CHECK_CLEAR(name) clear = clear && name == nullptr;
    PIXKIT_ENTRIES(CHECK_CLEAR)
#undef CHECK_CLEAR
    return clear;
}

// Turns the exception raised by a failed initialisation into its message, so the message can be
// compared. "no exception" is returned when initialisation succeeds.
QString InitFailure(const QString& path)
{
    try {
        InitPixKit(path.toUtf8());
    } catch (const Exception& e) {
        return e.Message();
    }
    return QStringLiteral("no exception");
}

// pixkit returns indexes as DWORD. A value with the top bit set, such as 0xFFFFFFFF, reads as
// negative (-1) and is not an index.
bool IsIndex(DWORD index) { return std::int32_t(index) >= 0; }

// The bitmap's handle points at a QImage, and this copies it so pixels can be read after later
// drawing.
QImage BitmapImage(DWORD index) { return *static_cast<const QImage*>(PixKit_ContextBitmap_GetHandle(index)); }

// Drops the alpha byte, so 0xFF3A5F7C compares as 0x3A5F7C with the constants below.
QRgb Rgb(const QImage& image, int x, int y) { return image.pixel(x, y) & 0xFFFFFF; }

// What an image of pixkit holds, decoded by Qt from its PNG encoding.
QImage Decoded(DWORD index)
{
    BYTE* buffer = nullptr;
    std::int32_t size = 0;
    // An empty image stands for a failed encoding. The buffer came from pixkit, so it is released
    // with PixKit_FreeMemory.
    if (!PixKit_EncodeToBuffer(index, &buffer, &size, PIXKIT_TYPE_PNG))
        return {};
    QImage image = QImage::fromData(buffer, size, "PNG");
    PixKit_FreeMemory(buffer);
    return image;
}

// The constants are in 0xRRGGBB order, as Rgb returns them.
constexpr QRgb Red = 0xFF0000;
constexpr QRgb Blue = 0x0000FF;
constexpr QRgb White = 0xFFFFFF;
constexpr QRgb Black = 0x000000;

} // namespace

// Lets tagRGBQUAD be used as a column type in the data tables below.
Q_DECLARE_METATYPE(tagRGBQUAD)

class TestPixkit : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { InitPixKit(LibraryFile().toUtf8()); }
    void cleanupTestCase() { FreePixKit(); }

    // The names come from the same macro list as the binding's pointers. Sorting both lists lets
    // the check require that the library exports exactly these 42 names and nothing else.
    void exportsExactlyTheEntries()
    {
        QStringList expected;
#define ENTRY_NAME(name) expected << QStringLiteral(#name);
        PIXKIT_ENTRIES(ENTRY_NAME)
#undef ENTRY_NAME
        QCOMPARE(expected.size(), 42);
        expected.sort();
        QCOMPARE(SharedLibraryChecks::ExportedNames(LibraryFile()), expected);
    }

    // What the preview does with a bitmap: create it for a reference device
    // context, clear it white, set a transform through one GetDC and draw
    // through the next, copy it onto another context, destroy it.
    void contextBitmapForThePreview()
    {
        QImage screen(10, 10, QImage::Format_RGB32);
        // 120 / 0.0254 is about 4724.4, stored as 4724 dots per metre, which Qt reports back as
        // 120 dots per inch.
        screen.setDotsPerMeterX(qRound(120 / 0.0254));
        screen.setDotsPerMeterY(qRound(120 / 0.0254));
        QPainter reference(&screen);

        const DWORD index = PixKit_ContextBitmap_Create(&reference, 300, 200, 24);
        QVERIFY(IsIndex(index));
        QCOMPARE(PixKit_ContextBitmap_GetWidth(index), 300);
        QCOMPARE(PixKit_ContextBitmap_GetHeight(index), 200);
        QCOMPARE(int(PixKit_ContextBitmap_GetBpp(index)), 24);
        QCOMPARE(BitmapImage(index).size(), QSize(300, 200));
        QCOMPARE(BitmapImage(index).logicalDpiX(), 120); // made for the reference device

        // GetDC returns the same painter each time it is called for one bitmap, and different
        // painters for different bitmaps. That is why a transform set through one call is still in
        // effect for the painter fetched next.
        const HDC dc = PixKit_ContextBitmap_GetDC(index);
        QVERIFY(dc != nullptr);
        const DWORD other = PixKit_ContextBitmap_Create(&reference, 20, 20, 24);
        QVERIFY(IsIndex(other) && other != index);
        QVERIFY(PixKit_ContextBitmap_GetDC(other) != dc);
        QCOMPARE(PixKit_ContextBitmap_GetDC(index), dc);

        // Colours for Clear are given as 0x00BBGGRR, so 0x00FFFFFF is white.
        PixKit_ContextBitmap_Clear(index, 0x00FFFFFF);
        const QImage cleared = BitmapImage(index);
        for (const QPoint& p : {QPoint(0, 0), QPoint(299, 199), QPoint(150, 100)})
            QCOMPARE(Rgb(cleared, p.x(), p.y()), White);

        static_cast<QPainter*>(PixKit_ContextBitmap_GetDC(index))->setWorldTransform(QTransform::fromScale(2, 2));
        auto* painter = static_cast<QPainter*>(PixKit_ContextBitmap_GetDC(index));
        // With the scale of 2, the rect (0,0,75,100) covers x 0 to 150 and the second rect covers
        // x 150 to 300, which is why x 140 is red while x 160 and x 299 are blue.
        painter->fillRect(QRect(0, 0, 75, 100), Qt::red);
        painter->fillRect(QRect(75, 0, 75, 100), Qt::blue);
        QImage drawn = BitmapImage(index);
        QCOMPARE(Rgb(drawn, 140, 100), Red); // scaled by the transform set before
        QCOMPARE(Rgb(drawn, 160, 100), Blue);
        QCOMPARE(Rgb(drawn, 299, 199), Blue);

        // Clearing fills the whole bitmap whatever the transform, which stays.
        painter->setWorldTransform(QTransform::fromScale(0.25, 0.25));
        PixKit_ContextBitmap_Clear(index, 0x00FF0000); // blue as 0x00BBGGRR
        QCOMPARE(Rgb(BitmapImage(index), 299, 199), Blue);
        QCOMPARE(painter->worldTransform(), QTransform::fromScale(0.25, 0.25));
        // With the transform reset, the left half of the bitmap is red and the right half stays
        // blue from the clear.
        painter->resetTransform();
        painter->fillRect(QRect(0, 0, 150, 200), Qt::red);

        QImage target(150, 100, QImage::Format_RGB32);
        target.fill(Qt::white);
        {
            QPainter onTarget(&target);
            // The 300×200 bitmap is stretched into 150×100, so x 5 falls in the red half and x 145
            // in the blue half.
            PixKit_ContextBitmap_Draw(index, &onTarget, 0, 0, 150, 100);
        }
        QCOMPARE(Rgb(target, 5, 50), Red);
        QCOMPARE(Rgb(target, 145, 50), Blue);
        target.fill(Qt::white);
        {
            QPainter onTarget(&target);
            // The whole bitmap is squeezed into the rect at (100,50) of size 30×20. Outside it the
            // target stays white; inside, x 100 to 115 is red and x 115 to 130 is blue.
            PixKit_ContextBitmap_Draw(index, &onTarget, 100, 50, 30, 20);
        }
        QCOMPARE(Rgb(target, 50, 25), White);
        QCOMPARE(Rgb(target, 102, 60), Red);
        QCOMPARE(Rgb(target, 128, 60), Blue);

        // Destroy returns 1 for a live bitmap and 0 when the same index is destroyed again. A
        // destroyed bitmap no longer has a painter.
        QCOMPARE(PixKit_ContextBitmap_Destroy(index), 1u);
        QVERIFY(PixKit_ContextBitmap_GetDC(index) == nullptr);
        QCOMPARE(PixKit_ContextBitmap_Destroy(index), 0u);
        QCOMPARE(PixKit_ContextBitmap_Destroy(other), 1u);
        // A null reference context is accepted.
        const DWORD later = PixKit_ContextBitmap_Create(nullptr, 5, 5, 32);
        QVERIFY(IsIndex(later) && later != index && later != other); // an index is not given again
        PixKit_ContextBitmap_Destroy(later);
    }

    // Each row is refused: a zero width, a negative height, or a depth pixkit does not know.
    void contextBitmapsThatCannotBeMade_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("bpp");
        QTest::newRow("no width") << 0 << 10 << 24;
        QTest::newRow("negative height") << 10 << -1 << 24;
        QTest::newRow("unknown depth") << 10 << 10 << 7;
    }
    void contextBitmapsThatCannotBeMade()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(int, bpp);
        QVERIFY(!IsIndex(PixKit_ContextBitmap_Create(nullptr, width, height, BYTE(bpp))));
    }

    void imagesLoadTransformAndEncode()
    {
        QTemporaryDir dir;
        QImage source(2, 1, QImage::Format_RGB32);
        source.setPixel(0, 0, qRgb(255, 0, 0));
        source.setPixel(1, 0, qRgb(0, 0, 255));
        // The file name is not ASCII, so the path must reach the library intact as UTF-8.
        const QString png = dir.filePath(QStringLiteral("zażółć.png"));
        QVERIFY(source.save(png));

        // PIXKIT_TYPE_UNKNOWN leaves the format to detection, which reports PNG.
        const DWORD image = PixKit_CreateFromFile(png.toUtf8().constData(), PIXKIT_TYPE_UNKNOWN);
        QVERIFY(IsIndex(image));
        QCOMPARE(PixKit_GetType(image), DWORD(PIXKIT_TYPE_PNG));
        QCOMPARE(PixKit_GetWidth(image), 2);
        QCOMPARE(PixKit_GetHeight(image), 1);

        // Trace from red,blue: the mirror gives blue,red; turning right gives a 1×2 image; the
        // flip puts red on top; turning left gives 2×1 red,blue again.
        QVERIFY(PixKit_Mirror(image));
        QCOMPARE(Rgb(Decoded(image), 0, 0), Blue);
        QVERIFY(PixKit_RotateRight(image)); // blue on top, red below
        QCOMPARE(Decoded(image).size(), QSize(1, 2));
        QCOMPARE(Rgb(Decoded(image), 0, 0), Blue);
        QVERIFY(PixKit_Flip(image));
        QCOMPARE(Rgb(Decoded(image), 0, 0), Red);
        QVERIFY(PixKit_RotateLeft(image));
        QCOMPARE(Rgb(Decoded(image), 0, 0), Red);
        QCOMPARE(Rgb(Decoded(image), 1, 0), Blue);

        const DWORD copy = PixKit_CreateFromImage(image);
        // The copy is 2×1, so a crop from x 1 keeps just the blue pixel. A crop starting at x 3
        // lies wholly outside the 1×1 result and is refused.
        QVERIFY(PixKit_Crop(copy, 1, 0, 5, 5)); // kept within the image
        QCOMPARE(Decoded(copy).size(), QSize(1, 1));
        QCOMPARE(Rgb(Decoded(copy), 0, 0), Blue);
        QVERIFY(!PixKit_Crop(copy, 3, 0, 5, 5));
        QVERIFY(PixKit_Resample(copy, 4, 3, 0));
        QCOMPARE(Decoded(copy).size(), QSize(4, 3));
        QVERIFY(PixKit_GrayScale(copy));
        // A pure blue pixel turns to 0x1D, that is 29, in every channel.
        QCOMPARE(Rgb(Decoded(copy), 2, 2), QRgb(0x1D1D1D)); // blue's brightness
        QCOMPARE(Rgb(Decoded(image), 1, 0), Blue);          // the original is untouched

        // Through a packed device-independent bitmap and back.
        HANDLE dib = PixKit_CopyToHandle(image);
        QVERIFY(dib != nullptr);
        const DWORD fromDib = PixKit_CreateFromHANDLE(dib);
        PixKit_FreeMemory(dib);
        QVERIFY(IsIndex(fromDib));
        QCOMPARE(Decoded(fromDib), Decoded(image));

        // Saved with the format of the suffix; a format that cannot be
        // written leaves no file.
        const QString bmp = dir.filePath(QStringLiteral("copy.bmp"));
        // With PIXKIT_TYPE_UNKNOWN the .bmp suffix selects BMP.
        QCOMPARE(PixKit_Save(image, bmp.toUtf8().constData(), PIXKIT_TYPE_UNKNOWN), TRUE);
        QCOMPARE(Rgb(QImage(bmp, "BMP"), 1, 0), Blue);
        const QString gif = dir.filePath(QStringLiteral("copy.gif"));
        QCOMPARE(PixKit_Save(image, gif.toUtf8().constData(), PIXKIT_TYPE_GIF), FALSE);
        QVERIFY(!QFile::exists(gif));

        QImage canvas(4, 4, QImage::Format_RGB32);
        canvas.fill(Qt::white);
        {
            QPainter p(&canvas);
            // Draw2 stretches the 2×1 image to 4×2 at the origin, so red fills x 0 to 1 and blue
            // fills x 2 to 3 on rows 0 and 1, and row 2 stays white. Draw places the image at
            // natural size at (2,3).
            PixKit_Draw2(image, &p, 0, 0, 4, 2, false);
            PixKit_Draw(image, &p, 2, 3);
        }
        QCOMPARE(Rgb(canvas, 1, 1), Red);
        QCOMPARE(Rgb(canvas, 3, 1), Blue);
        QCOMPARE(Rgb(canvas, 0, 2), White);
        QCOMPARE(Rgb(canvas, 2, 3), Red);
        QCOMPARE(Rgb(canvas, 3, 3), Blue);

        // Each live image is destroyed once with result 1, after which a destroyed index reports
        // width 0.
        for (DWORD index : {image, copy, fromDib})
            QCOMPARE(PixKit_Destroy(index), 1u);
        QCOMPARE(PixKit_GetWidth(image), 0);
    }

    // A disk that fills while the picture is written: FALSE, and the file
    // that was there as it was, nothing beside it.
    void fullDiskKeepsTheFile()
    {
        QTemporaryDir dir;
        const QByteArray file = dir.filePath(QStringLiteral("obraz.bmp")).toUtf8();
        const DWORD image = PixKit_Create(64, 64, 24, PIXKIT_TYPE_BMP);
        QVERIFY(IsIndex(image));
        QCOMPARE(PixKit_Save(image, file.constData(), PIXKIT_TYPE_BMP), TRUE);
        QFile saved(QString::fromUtf8(file));
        QVERIFY(saved.open(QIODevice::ReadOnly));
        const QByteArray before = saved.readAll();
        saved.close();
        // Growing the image to 70×70 makes the new file larger than the old one. Under the size
        // limit set to the old length, the write must therefore run out of space.
        QVERIFY(PixKit_Resample(image, 70, 70, 0));
        BOOL result = TRUE;
        {
            const TestSupport::TFileSizeLimit full(before.size());
            result = PixKit_Save(image, file.constData(), PIXKIT_TYPE_BMP);
        }
        QCOMPARE(result, FALSE);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(saved.readAll(), before);
        // Hidden entries are listed too, so no leftover partial or temporary file goes unseen.
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("obraz.bmp")});
        QCOMPARE(PixKit_Destroy(image), 1u);
    }

    void imagesFromHandles()
    {
        const DWORD bitmap = PixKit_ContextBitmap_Create(nullptr, 6, 4, 24);
        // 0x000000FF is red in the 0x00BBGGRR order used by Clear.
        PixKit_ContextBitmap_Clear(bitmap, 0x000000FF); // red
        const DWORD fromBitmap = PixKit_CreateFromHBITMAP(PixKit_ContextBitmap_GetHandle(bitmap));
        PixKit_ContextBitmap_Destroy(bitmap);
        // The image made from the bitmap's handle is still readable after the bitmap is destroyed.
        QCOMPARE(Decoded(fromBitmap).size(), QSize(6, 4));
        QCOMPARE(Rgb(Decoded(fromBitmap), 5, 3), Red);

        // The bitmap made from the image is a QImage the caller releases with PixKit_FreeMemory.
        auto* made = static_cast<QImage*>(PixKit_MakeBitmap(fromBitmap));
        QVERIFY(made != nullptr);
        QCOMPARE(made->size(), QSize(6, 4));
        PixKit_FreeMemory(made);

        QImage picture(16, 8, QImage::Format_ARGB32);
        picture.fill(Qt::blue);
        const QIcon icon(QPixmap::fromImage(picture));
        // An icon handle is a QIcon pointer, and the image keeps the 16×8 size of its pixmap.
        const DWORD fromIcon = PixKit_CreateFromHICON(const_cast<QIcon*>(&icon));
        QCOMPARE(Decoded(fromIcon).size(), QSize(16, 8));
        QCOMPARE(Rgb(Decoded(fromIcon), 15, 7), Blue);
        PixKit_Destroy(fromBitmap);
        PixKit_Destroy(fromIcon);
    }

    void badImageInput()
    {
        // A missing file, bytes that are no picture, and a bitmap header of 0x7F bytes each give
        // no index.
        QVERIFY(!IsIndex(PixKit_CreateFromFile("/nonexistent/picture.png", PIXKIT_TYPE_UNKNOWN)));
        const QByteArray garbage("not a picture at all");
        QVERIFY(!IsIndex(PixKit_CreateFromBuffer(reinterpret_cast<const BYTE*>(garbage.constData()),
                                                 DWORD(garbage.size()), PIXKIT_TYPE_UNKNOWN)));
        const QByteArray header(40, '\x7F'); // a header no bitmap can have
        QVERIFY(!IsIndex(PixKit_CreateFromHANDLE(const_cast<char*>(header.constData()))));
        BYTE* buffer = reinterpret_cast<BYTE*>(1);
        std::int32_t size = 5;
        // Index 12345 was never handed out, so encoding fails and resets both outputs, even though
        // they were set to 1 and 5 beforehand.
        QVERIFY(!PixKit_EncodeToBuffer(12345, &buffer, &size, PIXKIT_TYPE_PNG));
        QVERIFY(buffer == nullptr && size == 0);
        int notOurs = 0;
        PixKit_FreeMemory(&notOurs); // memory pixkit did not hand out is left alone
        // A zero width is refused. A new 8-bit image starts black.
        QVERIFY(!IsIndex(PixKit_Create(0, 1, 24, PIXKIT_TYPE_PNG)));
        const DWORD blank = PixKit_Create(3, 2, 8, PIXKIT_TYPE_PNG);
        QCOMPARE(int(PixKit_GetBpp(blank)), 8);
        QCOMPARE(Rgb(Decoded(blank), 2, 1), Black);
        PixKit_Destroy(blank);
    }

    void colourEntries_data()
    {
        QTest::addColumn<tagRGBQUAD>("result");
        QTest::addColumn<tagRGBQUAD>("expected");
        // Lighten moves each channel toward 255 by the percentage, with halves rounding up: at 50,
        // green 128 goes to 191.5, stored as 192. Darken scales toward 0: at 25, 255 × 0.75 is
        // 191.25, stored as 191. Above 100 it gives black. Gray gives 151, which is 0.299×255 +
        // 0.587×128 rounded down, and dim at 100 equals gray. The reserved byte 7 is kept in every
        // row.
        const tagRGBQUAD orange{0, 128, 255, 7}; // blue, green, red, reserved
        QTest::newRow("lighten 50") << PixKit_LightenColor(orange, 50) << tagRGBQUAD{128, 192, 255, 7};
        QTest::newRow("lighten 100") << PixKit_LightenColor(orange, 100) << tagRGBQUAD{255, 255, 255, 7};
        QTest::newRow("darken 25") << PixKit_DarkenColor(orange, 25) << tagRGBQUAD{0, 96, 191, 7};
        QTest::newRow("darken above 100") << PixKit_DarkenColor(orange, 250) << tagRGBQUAD{0, 0, 0, 7};
        QTest::newRow("dim 100") << PixKit_DimColor(orange, 100) << tagRGBQUAD{151, 151, 151, 7};
        QTest::newRow("dim 0") << PixKit_DimColor(orange, 0) << orange;
        QTest::newRow("gray") << PixKit_GrayColor(orange) << tagRGBQUAD{151, 151, 151, 7};
    }
    void colourEntries()
    {
        QFETCH(tagRGBQUAD, result);
        QFETCH(tagRGBQUAD, expected);
        // Going through the HTML form compares only the three colour channels, so the reserved
        // byte is checked separately.
        QCOMPARE(RGBQUADToHTMLColor(result), RGBQUADToHTMLColor(expected));
        QCOMPARE(int(result.rgbReserved), int(expected.rgbReserved));
    }

    // The binding's own conversions need no library.
    void htmlColorToRGBQUAD_data()
    {
        // Only a text of exactly seven characters is read, and its first character is skipped.
        // Each pair is parsed on its own, so a pair that is not hexadecimal zeroes just that
        // channel, as in "#F 8000". The TColor check packs red, green, blue low to high: "#0a0B0c"
        // gives 10 | 11<<8 | 12<<16, that is 0x0C0B0A.
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("red");
        QTest::addColumn<int>("green");
        QTest::addColumn<int>("blue");
        QTest::newRow("lower case") << QStringLiteral("#ff8000") << 255 << 128 << 0;
        QTest::newRow("first character not examined") << QStringLiteral("XFF8000") << 255 << 128 << 0;
        QTest::newRow("five characters") << QStringLiteral("#FF80") << 0 << 0 << 0;
        QTest::newRow("eight characters") << QStringLiteral("#FF80001") << 0 << 0 << 0;
        QTest::newRow("empty") << QString() << 0 << 0 << 0;
        QTest::newRow("pair not hexadecimal") << QStringLiteral("#GG8000") << 0 << 128 << 0;
        QTest::newRow("half a pair hexadecimal") << QStringLiteral("#F 8000") << 0 << 128 << 0;
        QTest::newRow("mixed case") << QStringLiteral("#0a0B0c") << 10 << 11 << 12;
    }
    void htmlColorToRGBQUAD()
    {
        QFETCH(QString, text);
        QFETCH(int, red);
        QFETCH(int, green);
        QFETCH(int, blue);
        const tagRGBQUAD q = HTMLColorToRGBQUAD(text);
        QCOMPARE(int(q.rgbRed), red);
        QCOMPARE(int(q.rgbGreen), green);
        QCOMPARE(int(q.rgbBlue), blue);
        QCOMPARE(int(q.rgbReserved), 0);
        QCOMPARE(HTMLColorToColor(text), TColor(red | green << 8 | blue << 16));
    }

    void colourConversions()
    {
        // tagRGBQUAD lists blue, green, red, so {0,128,255} is orange, #FF8000, and as a TColor it
        // is 0x000080FF.
        QCOMPARE(RGBQUADToHTMLColor(tagRGBQUAD{0, 128, 255, 0}), QStringLiteral("#FF8000"));
        QCOMPARE(RGBQUADToHTMLColor(tagRGBQUAD{12, 11, 10, 0}), QStringLiteral("#0A0B0C"));
        QCOMPARE(RGBQUADToColor(tagRGBQUAD{0, 128, 255, 0xAB}), TColor(0x000080FF)); // reserved ignored
        const tagRGBQUAD q = ColorToRGBQUAD(0x00123456);
        QCOMPARE(int(q.rgbRed), 0x56);
        QCOMPARE(int(q.rgbGreen), 0x34);
        QCOMPARE(int(q.rgbBlue), 0x12);
        QCOMPARE(int(q.rgbReserved), 0);
        QCOMPARE(ColorToHTMLColor(0x000080FF), QStringLiteral("#FF8000"));
    }

    void systemColourIsTheDesktopsColour()
    {
        // System colours are negative values resolved against the current application palette. The
        // palette is restored before the checks so a failing check does not leave it changed for
        // later tests.
        const QPalette saved = QGuiApplication::palette();
        QPalette palette = saved;
        palette.setColor(QPalette::Active, QPalette::Button, QColor(0x3A, 0x5F, 0x7C));
        palette.setColor(QPalette::Active, QPalette::Highlight, QColor(0xC0, 0x10, 0x20));
        QGuiApplication::setPalette(palette);
        const QString face = ColorToHTMLColor(clBtnFace);
        const QString highlight = ColorToHTMLColor(clHighlight);
        const TColor faceValue = ColorToRGB(clBtnFace);
        QGuiApplication::setPalette(saved);
        QVERIFY(clBtnFace < 0);
        QCOMPARE(face, QStringLiteral("#3A5F7C"));
        QCOMPARE(highlight, QStringLiteral("#C01020"));
        // The same button colour as a TColor keeps the blue, green, red byte order, giving
        // 0x7C5F3A.
        QCOMPARE(faceValue, TColor(0x7C5F3A));
    }

    void fileWithoutAnEntryIsRefusedAndReleased()
    {
        // The working library is released first so the failed attempt starts from nothing.
        FreePixKit();
        const QString file = WithoutEntryFile();
        QVERIFY2(QFile::exists(file), qPrintable(file));
        // The refusal leaves every pointer null and the file unloaded. The working library is
        // loaded again so the tests after this one still have it.
        QCOMPARE(InitFailure(file), QStringLiteral("Cannot initialize libpixkit.so."));
        QVERIFY(AllPointersClear());
        QVERIFY(!SharedLibraryChecks::IsLoaded(file));
        InitPixKit(LibraryFile().toUtf8());
    }

    void missingFileIsRefused()
    {
        FreePixKit();
        // A missing file gives the same message without the final full stop, which tells this
        // failure apart from a missing entry.
        QCOMPARE(InitFailure(SharedLibraryChecks::SharedDir() + QStringLiteral("no-such-library.so")),
                 QStringLiteral("Cannot initialize libpixkit.so"));
        QVERIFY(AllPointersClear());
        InitPixKit(LibraryFile().toUtf8());
    }

    void freeUnloadsAndClears()
    {
        // Freeing must both unload the library and clear every pointer. Loading it again
        // afterwards sets the pointers once more.
        QVERIFY(PixKit_ContextBitmap_Create != nullptr);
        QVERIFY(SharedLibraryChecks::IsLoaded(LibraryFile()));
        FreePixKit();
        QVERIFY(AllPointersClear());
        QVERIFY(!SharedLibraryChecks::IsLoaded(LibraryFile()));
        InitPixKit(LibraryFile().toUtf8());
        QVERIFY(PixKit_FreeMemory != nullptr);
    }
};

PZ_TEST_MAIN(TestPixkit)
#include "tst_Pixkit.moc"
