// homeallow's rule: the per diem at home by the trip's length, and the
// free meals deducted at the full rate of every day begun.
#include "tests/support/TestSupport.h"
#include "travel/Calccommons.h"

#include <cmath>
#include <limits>

using namespace Pentarataxcalc;

// Checks the domestic allowance rule and the grosze helpers it rests on, each through the values
// the calls return; no window is opened here.
class TestHomeallowRules : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The statutory daily rate that every row with a rate of 0 falls back to; the halves and
    // shares in the rows below are taken of this 45.00.
    void statutoryRate() { QCOMPARE(StatutoryDomesticRate(), 45.0); }

    // A rate of 0 stands for the statutory one.
    void allowance_data()
    {
        // In the rows, Duration 0 gives half a rate, 1 a whole rate, 2 whole days plus a last day
        // set by Trailing, and 3 nothing; Trailing 0 adds no last day, 1 half a rate and 2 a whole
        // one.
        QTest::addColumn<double>("rate");
        QTest::addColumn<int>("duration");
        QTest::addColumn<int>("wholeDays");
        QTest::addColumn<int>("trailing");
        // Meals are letters: B breakfast (25%), D dinner (50%), S supper (25%); each flag is set
        // only by its letter being present, so the order of the letters does not matter.
        QTest::addColumn<QString>("meals");
        QTest::addColumn<double>("allowance");
        QTest::newRow("8 to 12 hours") << 0.0 << 0 << 1 << 0 << "" << 22.50;
        QTest::newRow("12 to 24 hours") << 0.0 << 1 << 1 << 0 << "" << 45.00;
        QTest::newRow("full days only") << 0.0 << 2 << 3 << 0 << "" << 135.00;
        // 3 × 45.00 = 135.00, plus half a rate, 22.50, for a last day of up to 8 hours.
        QTest::newRow("last day up to 8 hours") << 0.0 << 2 << 3 << 1 << "" << 157.50;
        QTest::newRow("last day over 8 hours") << 0.0 << 2 << 3 << 2 << "" << 180.00;
        // An unknown Trailing adds neither money nor a started day: 135.00 less 0.25 × 3 × 45.00 =
        // 33.75 leaves 101.25.
        QTest::newRow("unknown last day adds nothing") << 0.0 << 2 << 3 << 5 << "B" << 101.25;
        QTest::newRow("unknown length") << 0.0 << 3 << 3 << 1 << "B" << 0.00;
        // 0.25 × 4 started days × 45.00 = 45.00.
        QTest::newRow("breakfast over 4 started days") << 0.0 << 2 << 3 << 1 << "B" << 112.50;
        // All three meals come to 100% of 4 × 45.00 = 180.00, which is more than the 157.50, so
        // the allowance stops at 0 rather than going below it.
        QTest::newRow("all meals, capped") << 0.0 << 2 << 3 << 1 << "BDS" << 0.00;
        QTest::newRow("dinner takes it all") << 0.0 << 0 << 1 << 0 << "D" << 0.00;
        QTest::newRow("dinner and breakfast, capped") << 0.0 << 0 << 1 << 0 << "BD" << 0.00;
        // 0.25 × 12.35 = 3.0875 deducts 3.09, which leaves 9.26.
        QTest::newRow("custom rate") << 12.35 << 1 << 1 << 0 << "B" << 9.26;
        // 0.50 × 0.29 = 0.145 deducts 0.15.
        QTest::newRow("half a grosz") << 0.29 << 1 << 1 << 0 << "BS" << 0.14;
        // Halves of a rate with odd grosze round up in decimal.
        QTest::newRow("half of 40.05") << 40.05 << 0 << 1 << 0 << "" << 20.03;
        QTest::newRow("half of 2.01") << 2.01 << 0 << 1 << 0 << "" << 1.01;
        QTest::newRow("last day up to 8 hours, 40.05") << 40.05 << 2 << 2 << 1 << "" << 100.13;
        // 20.03 less 0.25 × 40.05 = 10.0125 rounded 10.01.
        QTest::newRow("half of 40.05, breakfast") << 40.05 << 0 << 1 << 0 << "B" << 10.02;
        // 1001 started days × 45.00 = 45045.00; breakfast and supper take 50% of that, which
        // leaves 22522.50.
        QTest::newRow("1000 days") << 0.0 << 2 << 1000 << 2 << "BS" << 22522.50;
    }
    void allowance()
    {
        QFETCH(double, rate);
        QFETCH(QString, meals);
        QFETCH(int, duration);
        QFETCH(int, wholeDays);
        QFETCH(int, trailing);
        // The outputs are seeded so the checks prove the call writes them: Allowance starts at -1,
        // which no row expects, and a custom rate goes in negated but must read back positive.
        CDomesticAllowanceData data;
        data.Duration = uint8_t(duration);
        data.WholeDays = uint32_t(wholeDays);
        data.Trailing = uint8_t(trailing);
        data.CustomRateUsed = rate != 0;
        data.CustomRate = -rate;
        data.Breakfast = meals.contains(u'B');
        data.Dinner = meals.contains(u'D');
        data.Supper = meals.contains(u'S');
        data.Allowance = -1;
        CalcDomesticAllowance(data);
        QTEST(data.Allowance, "allowance");
        QCOMPARE(data.CustomRate, rate);
    }

    // Shares of whole grosze, halves up toward plus infinity, against
    // products in binary that fall either way; beyond 64 bits no number.
    void scaleGrosze_data()
    {
        QTest::addColumn<qint64>("grosze");
        QTest::addColumn<qint64>("numerator");
        QTest::addColumn<qint64>("denominator");
        QTest::addColumn<qint64>("result");
        QTest::addColumn<bool>("number");
        // 1850 × 45 / 100 = 832.5 is an exact half and goes up to 833; the work is in whole
        // numbers, so the answer does not depend on how 0.45 × 18.50 falls in binary.
        QTest::newRow("0.45 × 18.50 = 8.325") << qint64(1850) << qint64(45) << qint64(100) << qint64(833) << true;
        QTest::newRow("0.15 × 95.67 = 14.3505") << qint64(9567) << qint64(15) << qint64(100) << qint64(1435) << true;
        QTest::newRow("0.75 × 95.67 = 71.7525") << qint64(9567) << qint64(75) << qint64(100) << qint64(7175) << true;
        QTest::newRow("40.05 / 2 = 20.025") << qint64(4005) << qint64(1) << qint64(2) << qint64(2003) << true;
        QTest::newRow("40.04 / 3 = 13.3466") << qint64(4004) << qint64(1) << qint64(3) << qint64(1335) << true;
        QTest::newRow("40.03 / 3 = 13.3433") << qint64(4003) << qint64(1) << qint64(3) << qint64(1334) << true;
        QTest::newRow("nothing") << qint64(4500) << qint64(0) << qint64(100) << qint64(0) << true;
        // -14.5 rounds toward plus infinity, to -14, not away from zero to -15.
        QTest::newRow("below zero, halves up") << qint64(-29) << qint64(50) << qint64(100) << qint64(-14) << true;
        // 4005 × 4294967295 = 17201344016475 needs more than 32 bits but fits in 64.
        QTest::newRow("many days") << qint64(4005) << qint64(4294967295) << qint64(1) << qint64(17201344016475)
                                   << true;
        // The largest value times 1 still fits, so the overflow check must not trip on it.
        QTest::newRow("largest") << std::numeric_limits<qint64>::max() << qint64(1) << qint64(1)
                                 << std::numeric_limits<qint64>::max() << true;
        // (max / 2) × 3 is past the largest qint64, so the result holds no value at all rather
        // than a wrapped one.
        QTest::newRow("beyond 64 bits") << std::numeric_limits<qint64>::max() / 2 << qint64(3) << qint64(1)
                                        << qint64(0) << false;
    }
    void scaleGrosze()
    {
        QFETCH(qint64, grosze);
        QFETCH(qint64, numerator);
        QFETCH(qint64, denominator);
        // The result is read through has_value() and dereference, so an empty one stands for an
        // amount that does not fit.
        const TGrosze result = ScaleGrosze(grosze, numerator, denominator);
        QFETCH(bool, number);
        QCOMPARE(result.has_value(), number);
        if (result)
            QTEST(qint64(*result), "result");
    }

    // The amounts the windows give, to whole grosze and back; beyond what
    // grosze hold, no number.
    void grosze()
    {
        // 40.05 has no exact binary form, yet it must still convert to exactly 4005 grosze.
        QCOMPARE(ToGrosze(40.05), TGrosze(4005));
        QCOMPARE(ToGrosze(-0.29), TGrosze(-29));
        QCOMPARE(FromGrosze(4005), 40.05);
        // 1e17 × 100 is already past the largest qint64; infinity and NaN have no grosze either,
        // so each gives no value.
        for (const double amount : {1e17, 1e306, qInf(), qQNaN()})
            QVERIFY(!ToGrosze(amount));
        // An empty amount converts back to infinity, not to 0.
        QVERIFY(std::isinf(FromGrosze(std::nullopt)));
        QVERIFY(!AddGrosze(std::numeric_limits<qint64>::max(), 1));
        // 75% of 4500 is 3375, which is more than 2250, so the deduction stops at 0; a 0% share
        // leaves the 2250 untouched.
        QCOMPARE(DeductMeals(2250, 4500, 75), TGrosze(0));
        QCOMPARE(DeductMeals(2250, 4500, 0), TGrosze(2250));
    }
};

PZ_TEST_MAIN(TestHomeallowRules)
#include "tst_HomeallowRules.moc"
