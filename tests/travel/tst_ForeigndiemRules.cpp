// foreigndiem's rule: the per diem abroad by the trip's length and the
// free meals, each part rounded to grosze and the meals deducted exactly.
#include "tests/support/TestSupport.h"
#include "travel/Calccommons.h"

#include <cmath>

using namespace Pentarataxcalc;

class TestForeigndiemRules : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void allowance_data()
    {
        QTest::addColumn<double>("rate");
        QTest::addColumn<int>("duration");
        QTest::addColumn<int>("wholeDays");
        QTest::addColumn<int>("trailing");
        QTest::addColumn<QString>("meals");
        QTest::addColumn<double>("allowance");
        QTest::newRow("up to 8 hours") << 41.0 << 0 << 1 << 0 << "" << 13.67;
        QTest::newRow("8 to 12 hours") << 41.0 << 1 << 1 << 0 << "" << 20.50;
        QTest::newRow("12 to 24 hours") << 41.0 << 2 << 1 << 0 << "" << 41.00;
        QTest::newRow("full days only") << 41.0 << 3 << 3 << 0 << "" << 123.00;
        QTest::newRow("last day up to 8 hours") << 41.0 << 3 << 2 << 1 << "" << 95.67;
        QTest::newRow("last day 8 to 12 hours") << 41.0 << 3 << 2 << 2 << "" << 102.50;
        QTest::newRow("last day over 12 hours") << 41.0 << 3 << 2 << 3 << "" << 123.00;
        QTest::newRow("unknown last day adds nothing") << 41.0 << 3 << 2 << 7 << "" << 82.00;
        QTest::newRow("unknown length") << 41.0 << 4 << 2 << 1 << "BDS" << 0.00;
        // The deduction is taken of the whole amount, partial days included.
        QTest::newRow("breakfast") << 41.0 << 3 << 2 << 1 << "B" << 81.32;
        QTest::newRow("all meals") << 41.0 << 3 << 2 << 1 << "BDS" << 23.92;
        // Products that end in exactly half a grosz round up: 0.45 × 18.50
        // = 8.325 gives 8.33, 0.15 × 26.50 = 3.975 gives 3.98.
        QTest::newRow("half a grosz, breakfast and dinner") << 37.0 << 1 << 1 << 0 << "BD" << 10.17;
        QTest::newRow("half a grosz, breakfast and supper") << 43.0 << 1 << 1 << 0 << "BS" << 11.82;
        QTest::newRow("half a grosz, breakfast") << 53.0 << 1 << 1 << 0 << "B" << 22.52;
        // A part of a rate with odd grosze is rounded in decimal, halves up:
        // half of 40.05 is 20.025, of 32.55 16.275, which as binary
        // fractions lie just below the half.
        QTest::newRow("half of 40.05") << 40.05 << 1 << 1 << 0 << "" << 20.03;
        QTest::newRow("half of 32.55") << 32.55 << 1 << 1 << 0 << "" << 16.28;
        QTest::newRow("last day, half of 40.05") << 40.05 << 3 << 2 << 2 << "" << 100.13;
        QTest::newRow("third of 40.05") << 40.05 << 0 << 1 << 0 << "" << 13.35;
        QTest::newRow("third of 40.04, up") << 40.04 << 0 << 1 << 0 << "" << 13.35;
        QTest::newRow("third of 40.03, down") << 40.03 << 0 << 1 << 0 << "" << 13.34;
        QTest::newRow("last day, third of 0.05") << 0.05 << 3 << 1 << 1 << "" << 0.07;
        // 20.03 less 0.15 × 20.03 = 3.0045 rounded 3.00.
        QTest::newRow("half of 40.05, breakfast") << 40.05 << 1 << 1 << 0 << "B" << 17.03;
        QTest::newRow("Japanese yen, many days") << 7532.0 << 3 << 1000 << 3 << "DS" << 3015812.80;
        QTest::newRow("rate 0") << 0.0 << 3 << 5 << 3 << "BDS" << 0.0;
    }
    void allowance()
    {
        QFETCH(double, rate);
        QFETCH(QString, meals);
        CForeignTripCountry country;
        country.Currency = "EUR";
        country.AllowanceRate = rate;
        CForeignAllowanceData data;
        QFETCH(int, duration);
        QFETCH(int, wholeDays);
        QFETCH(int, trailing);
        data.Duration = uint8_t(duration);
        data.WholeDays = uint32_t(wholeDays);
        data.Trailing = uint8_t(trailing);
        data.Country = &country;
        data.Breakfast = meals.contains(u'B');
        data.Dinner = meals.contains(u'D');
        data.Supper = meals.contains(u'S');
        data.Allowance = -1;
        CalcForeignAllowance(data);
        QTEST(data.Allowance, "allowance");

        // The same through a custom rate, the country's rate then unused.
        country.AllowanceRate = 999;
        data.CustomRateUsed = 1;
        data.CustomRate = -rate;
        CalcForeignAllowance(data);
        QTEST(data.Allowance, "allowance");
        QCOMPARE(data.CustomRate, rate);
    }

    // A rate whose allowance cannot be held in grosze gives no number
    // instead of raising.
    void tooLarge()
    {
        CForeignAllowanceData data;
        data.Duration = 3;
        data.WholeDays = 2;
        data.CustomRateUsed = 1;
        for (const double rate : {1e306, 5e16}) {
            data.CustomRate = rate;
            CalcForeignAllowance(data);
            QVERIFY2(std::isinf(data.Allowance), qPrintable(QString::number(rate)));
        }
        data.CustomRate = 1e14;
        data.Breakfast = 1;
        CalcForeignAllowance(data);
        QCOMPARE(data.Allowance, 1.7e14);
    }

    // A custom rate is made positive also when the country's rate is used.
    void customRateMadePositive()
    {
        CForeignTripCountry country;
        country.AllowanceRate = 41;
        CForeignAllowanceData data;
        data.Duration = 2;
        data.Country = &country;
        data.CustomRate = -50;
        CalcForeignAllowance(data);
        QCOMPARE(data.CustomRate, 50.0);
        QCOMPARE(data.Allowance, 41.0);
        data.CustomRateUsed = 1;
        CalcForeignAllowance(data);
        QCOMPARE(data.Allowance, 50.0);
    }
};

PZ_TEST_MAIN(TestForeigndiemRules)
#include "tst_ForeigndiemRules.moc"
