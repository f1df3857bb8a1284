// The shapemath library through its binding, loaded from the built suite.
#include "frame/Shapemathlib.h"
#include "tests/frame/SharedLibraryChecks.h"
#include "tests/support/TestSupport.h"

#include <limits>

Q_DECLARE_METATYPE(TRect)

namespace {

QString LibraryFile() { return SharedLibraryChecks::SharedDir() + QStringLiteral("libshapemath.so"); }

QString WithoutEntryFile()
{
    return ExtractFilePath(ParamStr(0)) + QStringLiteral("libshapemath_without_entry.so");
}

QString RectText(const TRect& r)
{
    return QStringLiteral("(%1, %2, %3, %4)").arg(r.Left).arg(r.Top).arg(r.Right).arg(r.Bottom);
}

bool AllPointersClear()
{
    bool clear = true;
#define CHECK_CLEAR(name) clear = clear && name == nullptr;
    SHAPEMATH_ENTRIES(CHECK_CLEAR)
#undef CHECK_CLEAR
    return clear;
}

QString InitFailure(const QString& path)
{
    try {
        InitShapemathLib(path.toUtf8());
    } catch (const Exception& e) {
        return e.Message();
    }
    return QStringLiteral("no exception");
}

} // namespace

class TestShapemathlib : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { InitShapemathLib(LibraryFile().toUtf8()); }
    void cleanupTestCase() { FreeShapemath(); }

    void exportsExactlyTheEntries()
    {
        QStringList expected;
#define ENTRY_NAME(name) expected << QStringLiteral(#name);
        SHAPEMATH_ENTRIES(ENTRY_NAME)
#undef ENTRY_NAME
        QCOMPARE(expected.size(), 48);
        expected.sort();
        QCOMPARE(SharedLibraryChecks::ExportedNames(LibraryFile()), expected);
    }

    // The preview fits the page rectangle (0, 0, width - 1, height - 1) into
    // its scroll box, centred, and takes the scale as the fitted width over
    // the page width.
    void fitRectangleIntoArea_data()
    {
        QTest::addColumn<uint>("areaWidth");
        QTest::addColumn<uint>("areaHeight");
        QTest::addColumn<TRect>("page");
        QTest::addColumn<bool>("center");
        QTest::addColumn<TRect>("fitted");

        QTest::newRow("same size") << 794u << 1123u << TRect{0, 0, 793, 1122} << true << TRect{0, 0, 793, 1122};
        QTest::newRow("portrait into a wide window, centred across")
            << 828u << 400u << TRect{0, 0, 793, 1122} << true << TRect{272, 0, 554, 399};
        QTest::newRow("portrait, not centred") << 828u << 400u << TRect{0, 0, 793, 1122} << false << TRect{0, 0, 282, 399};
        QTest::newRow("landscape into a tall window, centred down")
            << 400u << 828u << TRect{0, 0, 1122, 793} << true << TRect{0, 272, 399, 554};
        QTest::newRow("enlarged") << 1000u << 1000u << TRect{0, 0, 99, 49} << true << TRect{0, 250, 999, 749};
        QTest::newRow("page away from the origin") << 200u << 200u << TRect{10, 10, 109, 59} << true
                                                   << TRect{0, 50, 199, 149};
        QTest::newRow("empty area") << 0u << 0u << TRect{0, 0, 99, 99} << true << TRect{0, 0, -1, -1};
        QTest::newRow("huge area") << 0xFFFFFFFFu << 0xFFFFFFFFu << TRect{0, 0, 1, 1} << false
                                   << TRect{0, 0, std::numeric_limits<std::int32_t>::max(),
                                            std::numeric_limits<std::int32_t>::max()};
    }
    void fitRectangleIntoArea()
    {
        QFETCH(uint, areaWidth);
        QFETCH(uint, areaHeight);
        QFETCH(TRect, page);
        QFETCH(bool, center);
        QFETCH(TRect, fitted);
        TRect r = page;
        Shm_FitRectangleIntoArea(areaWidth, areaHeight, &r, center);
        QCOMPARE(RectText(r), RectText(fitted));
        if (areaWidth && areaWidth < 10000) {
            // Fitted inside the area, proportions kept to within a pixel.
            QVERIFY(Shm_RectWidth(&r) <= int(areaWidth) && Shm_RectHeight(&r) <= int(areaHeight));
            const double pageRatio = double(Shm_RectWidth(&page)) / Shm_RectHeight(&page);
            QVERIFY(qAbs(Shm_RectWidth(&r) - pageRatio * Shm_RectHeight(&r)) <= 1.0);
        }
    }

    void scaleOfAFittedPage()
    {
        TRect page{0, 0, 793, 1122};
        Shm_FitRectangleIntoArea(794, 1123, &page, true);
        QCOMPARE(double(Shm_RectWidth(&page)) / 794, 1.0);
        page = {0, 0, 793, 1122};
        Shm_FitRectangleIntoArea(828, 400, &page, true);
        QCOMPARE(Shm_RectWidth(&page), 283);
    }

    void rectWidth_data()
    {
        QTest::addColumn<TRect>("rect");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::newRow("page") << TRect{0, 0, 99, 49} << 100 << 50;
        QTest::newRow("one pixel") << TRect{5, 7, 5, 7} << 1 << 1;
        QTest::newRow("empty") << TRect{10, 10, 9, 9} << 0 << 0;
        QTest::newRow("wider than 32 bits") << TRect{std::numeric_limits<std::int32_t>::min(), 0,
                                                     std::numeric_limits<std::int32_t>::max(), 0}
                                            << std::numeric_limits<std::int32_t>::max() << 1;
    }
    void rectWidth()
    {
        QFETCH(TRect, rect);
        QFETCH(int, width);
        QFETCH(int, height);
        QCOMPARE(Shm_RectWidth(&rect), width);
        QCOMPARE(Shm_RectHeight(&rect), height);
    }

    void otherArithmetic()
    {
        TPoint p{10, 0};
        TPoint origin{0, 0};
        Shm_RotatePoint(&p, 90, &origin); // clockwise on the screen: right becomes down
        QCOMPARE(p.X, 0);
        QCOMPARE(p.Y, 10);

        TLine down{{0, 0}, {0, 10}};
        QCOMPARE(Shm_LineAngle(&down), 90.0);
        QCOMPARE(int(Shm_LineDirection(&down)), int(SHM_DIR_SOUTH));
        TLine diagonal{{0, 0}, {3, -4}};
        QCOMPARE(Shm_LineLength(&diagonal), 5.0);
        QCOMPARE(int(Shm_LineDirection(&diagonal)), int(SHM_DIR_NORTHEAST));

        TRect r{0, 0, 9, 9};
        TRotRect rr;
        Shm_RectToRotable(&r, &rr);
        Shm_RotateRectByMidPoint(&rr, 90);
        TRect back;
        Shm_RotableToRect(&rr, &back);
        QCOMPARE(RectText(back), RectText(r));

        TRect huge{0, 0, 99999, 99999};
        QCOMPARE(Shm_RectArea(&huge), 0xFFFFFFFFu);
        QCOMPARE(Shm_RectArea(&r), 100u);

        TRect outside{-5, 90, 14, 119};
        TRect bounds{0, 0, 99, 99};
        Shm_RectEnsureNoOutsides(&outside, &bounds);
        QCOMPARE(RectText(outside), QStringLiteral("(0, 70, 19, 99)"));

        double set[] = {1, 1, 2};
        Shm_NormalizeDoublePrecisionSet(set, 3, 100);
        QCOMPARE(set[0], 25.0);
        QCOMPARE(set[2], 50.0);
        double zeros[] = {0, 0};
        Shm_NormalizeDoublePrecisionSet(zeros, 2, 1);
        QCOMPARE(zeros[0] + zeros[1], 1.0);
        QCOMPARE(zeros[0], 0.5);
    }

    void fileWithoutAnEntryIsRefusedAndReleased()
    {
        FreeShapemath();
        const QString file = WithoutEntryFile();
        QVERIFY2(QFile::exists(file), qPrintable(file));
        QCOMPARE(InitFailure(file), QStringLiteral("Cannot initialize libshapemath.so."));
        QVERIFY(AllPointersClear());
        QVERIFY(!SharedLibraryChecks::IsLoaded(file));
        InitShapemathLib(LibraryFile().toUtf8());
    }

    void missingFileIsRefused()
    {
        FreeShapemath();
        QCOMPARE(InitFailure(SharedLibraryChecks::SharedDir() + QStringLiteral("no-such-library.so")),
                 QStringLiteral("Cannot initialize libshapemath.so"));
        QVERIFY(AllPointersClear());
        InitShapemathLib(LibraryFile().toUtf8());
    }

    void freeUnloadsAndClears()
    {
        QVERIFY(Shm_RectWidth != nullptr);
        QVERIFY(SharedLibraryChecks::IsLoaded(LibraryFile()));
        FreeShapemath();
        QVERIFY(AllPointersClear());
        QVERIFY(!SharedLibraryChecks::IsLoaded(LibraryFile()));
        FreeShapemath(); // a second release does nothing
        InitShapemathLib(LibraryFile().toUtf8());
        QVERIFY(Shm_NormalizeDoublePrecisionSet != nullptr);
    }
};

PZ_TEST_MAIN(TestShapemathlib)
#include "tst_Shapemathlib.moc"
