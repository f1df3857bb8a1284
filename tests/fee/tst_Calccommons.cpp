// The calculation unit of the fee calculator: rounding and absolute values.
#include "fee/Calccommons.h"
#include "tests/support/TestSupport.h"

#include <cmath>
#include <limits>

using namespace Pentarataxcalc;

namespace {
QByteArray Exact(double value) { return QByteArray::number(value, 'g', 17); }
} // namespace

class TestCalccommons : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void roundToDigits_data()
    {
        QTest::addColumn<double>("x");
        QTest::addColumn<int>("digits");
        QTest::addColumn<double>("expected");
        QTest::newRow("0.125 to 2") << 0.125 << 2 << 0.13;
        QTest::newRow("356.5 to 0") << 356.5 << 0 << 357.0;
        // Halves go toward plus infinity for either sign.
        QTest::newRow("2.5") << 2.5 << 0 << 3.0;
        QTest::newRow("-2.5") << -2.5 << 0 << -2.0;
        QTest::newRow("-2.6") << -2.6 << 0 << -3.0;
        QTest::newRow("-0.125 to 2") << -0.125 << 2 << -0.12;
        // The binary form of a decimal fraction decides.
        QTest::newRow("1.005") << 1.005 << 2 << 1.0;
        QTest::newRow("2.675") << 2.675 << 2 << 2.68;
        QTest::newRow("19.863 to 0") << 19.863013698630137 << 0 << 20.0;
        QTest::newRow("726.986 to 2") << 726.98630136986299 << 2 << 726.99;
        QTest::newRow("negative digits") << 1250.0 << -2 << 1300.0;
        QTest::newRow("zero") << 0.0 << 2 << 0.0;
        QTest::newRow("large") << 123456789.125 << 2 << 123456789.13;
    }
    void roundToDigits()
    {
        QFETCH(double, x);
        QFETCH(int, digits);
        QFETCH(double, expected);
        QCOMPARE(Exact(RoundToDigits(x, digits)), Exact(expected));
    }

    void roundToDigitsNonFinite()
    {
        QVERIFY(std::isinf(RoundToDigits(std::numeric_limits<double>::infinity(), 2)));
        QVERIFY(std::isnan(RoundToDigits(std::nan(""), 2)));
    }

    void absValue()
    {
        QCOMPARE(AbsValue(-12.5), 12.5);
        QCOMPARE(AbsValue(12.5), 12.5);
        QCOMPARE(AbsValue(-std::numeric_limits<double>::max()), std::numeric_limits<double>::max());
        // A negative zero comes back unchanged.
        QVERIFY(std::signbit(AbsValue(-0.0)));
        QVERIFY(!std::signbit(AbsValue(0.0)));
        QVERIFY(std::isnan(AbsValue(std::nan(""))));
    }
};

QTEST_GUILESS_MAIN(TestCalccommons)
#include "tst_Calccommons.moc"
