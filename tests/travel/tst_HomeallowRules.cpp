// homeallow's rule: the per diem at home by the trip's length, and the
// free meals deducted at the full rate of every day begun.
#include "tests/support/TestSupport.h"
#include "travel/Calccommons.h"

using namespace Pentarataxcalc;

class TestHomeallowRules : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void statutoryRate() { QCOMPARE(StatutoryDomesticRate(), 45.0); }

    // A rate of 0 stands for the statutory one.
    void allowance_data()
    {
        QTest::addColumn<double>("rate");
        QTest::addColumn<int>("duration");
        QTest::addColumn<int>("wholeDays");
        QTest::addColumn<int>("trailing");
        QTest::addColumn<QString>("meals");
        QTest::addColumn<double>("allowance");
        QTest::newRow("8 to 12 hours") << 0.0 << 0 << 1 << 0 << "" << 22.50;
        QTest::newRow("12 to 24 hours") << 0.0 << 1 << 1 << 0 << "" << 45.00;
        QTest::newRow("full days only") << 0.0 << 2 << 3 << 0 << "" << 135.00;
        QTest::newRow("last day up to 8 hours") << 0.0 << 2 << 3 << 1 << "" << 157.50;
        QTest::newRow("last day over 8 hours") << 0.0 << 2 << 3 << 2 << "" << 180.00;
        QTest::newRow("unknown last day adds nothing") << 0.0 << 2 << 3 << 5 << "B" << 101.25;
        QTest::newRow("unknown length") << 0.0 << 3 << 3 << 1 << "B" << 0.00;
        // 0.25 × 4 started days × 45.00 = 45.00.
        QTest::newRow("breakfast over 4 started days") << 0.0 << 2 << 3 << 1 << "B" << 112.50;
        QTest::newRow("all meals, capped") << 0.0 << 2 << 3 << 1 << "BDS" << 0.00;
        QTest::newRow("dinner takes it all") << 0.0 << 0 << 1 << 0 << "D" << 0.00;
        QTest::newRow("dinner and breakfast, capped") << 0.0 << 0 << 1 << 0 << "BD" << 0.00;
        QTest::newRow("custom rate") << 12.35 << 1 << 1 << 0 << "B" << 9.26;
        // 0.50 × 0.29 = 0.145 deducts 0.15.
        QTest::newRow("half a grosz") << 0.29 << 1 << 1 << 0 << "BS" << 0.14;
        QTest::newRow("1000 days") << 0.0 << 2 << 1000 << 2 << "BS" << 22522.50;
    }
    void allowance()
    {
        QFETCH(double, rate);
        QFETCH(QString, meals);
        QFETCH(int, duration);
        QFETCH(int, wholeDays);
        QFETCH(int, trailing);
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

    // The deduction in whole grosze, halves up, against products in binary
    // that fall either way.
    void mealDeduction_data()
    {
        QTest::addColumn<double>("base");
        QTest::addColumn<int>("percent");
        QTest::addColumn<double>("deduction");
        QTest::newRow("8.325") << 18.50 << 45 << 8.33;
        QTest::newRow("14.3505") << 95.67 << 15 << 14.35;
        QTest::newRow("71.7525") << 95.67 << 75 << 71.75;
        QTest::newRow("0.145") << 0.29 << 50 << 0.15;
        QTest::newRow("nothing") << 45.0 << 0 << 0.0;
        QTest::newRow("everything") << 45.0 << 100 << 45.0;
        QTest::newRow("below zero, halves up") << -0.29 << 50 << -0.14;
        QTest::newRow("beyond exact integers") << 1e300 << 50 << 5e299;
    }
    void mealDeduction()
    {
        QFETCH(double, base);
        QFETCH(int, percent);
        QTEST(MealDeduction(base, percent), "deduction");
    }
};

PZ_TEST_MAIN(TestHomeallowRules)
#include "tst_HomeallowRules.moc"
