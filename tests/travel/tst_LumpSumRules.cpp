// The lump-sum rule of lodgeflat or townfare (this source is built once for
// each, with the program's own rates) and the amounts as both show them.
#include "tests/support/TestSupport.h"
#include "travel/Calccommons.h"
#include "travel/AllowanceCommons.h"

using namespace Pentarataxcalc;

namespace {

CForeignTripCountry Country(const char* name, const char* currency, double rate, double limit)
{
    return CForeignTripCountry{name, currency, rate, limit};
}

CForeignTripCountry Niemcy = Country("Niemcy", "EUR", 49, 170);
CForeignTripCountry Japonia = Country("Japonia", "JPY", 7532, 22000);
CForeignTripCountry Polska = Country("Polska", "", 0, 0);
// Amounts with more decimals than the table carries: the rule keeps them.
CForeignTripCountry Fractional = Country("Próbny", "EUR", 41.55, 140.37);

#ifdef PZ_LUMPSUM_LODGEFLAT
// Under PZ_LUMPSUM_LODGEFLAT, the expected foreign rate is a quarter of the hotel limit. For
// Niemcy that is 170 × 0.25 = 42.5, and for Japonia 22000 × 0.25 = 5500, which are the literals
// checked in rates().
const double HomeRate = 67.5;
double AbroadRate(const CForeignTripCountry& c) { return c.HotelLimit * 0.25; }
#else
// In the other build, the home rate is 9 per day and the foreign rate is a tenth of the allowance
// rate. For Niemcy that is 49 × 0.1, which prints as 4,90 in the examples.
const double HomeRate = 9.0;
double AbroadRate(const CForeignTripCountry& c) { return c.AllowanceRate * 0.1; }
#endif

} // namespace

// Registering the pointer type lets calcLumpSum_data carry a country column. Rows pass addresses
// of the namespace-level countries, so calcLumpSum can compare the fetched pointer for identity
// afterwards.
Q_DECLARE_METATYPE(CForeignTripCountry*)

class TestLumpSumRules : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void rates()
    {
        // The statutory domestic rate is 45 in both builds; only DomesticLumpSumRate follows the
        // build's HomeRate.
        QCOMPARE(StatutoryDomesticRate(), 45.0);
        QCOMPARE(DomesticLumpSumRate(), HomeRate);
        // A null country and a row with zero rate and limit both give 0 rather than failing.
        QCOMPARE(ForeignLumpSumRate(nullptr), 0.0);
        QCOMPARE(ForeignLumpSumRate(&Polska), 0.0);
#ifdef PZ_LUMPSUM_LODGEFLAT
        QCOMPARE(ForeignLumpSumRate(&Niemcy), 42.5);
        QCOMPARE(ForeignLumpSumRate(&Japonia), 5500.0);
        // The expected value is written as the same product the rule forms, so the check holds for
        // amounts finer than the table's whole numbers.
        QCOMPARE(ForeignLumpSumRate(&Fractional), 140.37 * 0.25);
#else
        QCOMPARE(ForeignLumpSumRate(&Niemcy), 49 * 0.1);
        QCOMPARE(ForeignLumpSumRate(&Japonia), 7532 * 0.1);
        // 4.155 stays as it is, unrounded.
        QCOMPARE(ForeignLumpSumRate(&Fractional), 41.55 * 0.1);
#endif
    }

    // The programs' own examples, as the windows show them.
    void examples_data()
    {
        // The abroad flag is an int so the data rows can use 0 and 1. The expected rate and total
        // are the texts CurrencyText shows, with a decimal comma.
        QTest::addColumn<int>("abroad");
        QTest::addColumn<double>("count");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("total");
#ifdef PZ_LUMPSUM_LODGEFLAT
        QTest::newRow("at home, 3 nights") << 0 << 3.0 << "67,50" << "202,50";
        // Two nights at 42,50 make 85,00, the same product AbroadRate gives for Niemcy.
        QTest::newRow("Niemcy, 2 nights") << 1 << 2.0 << "42,50" << "85,00";
#else
        QTest::newRow("at home, 5 days") << 0 << 5.0 << "9,00" << "45,00";
        // Three days at 4,90 give 14,70, even though 49 × 0.1 × 3 is not exactly 14.7 as a double.
        QTest::newRow("Niemcy, 3 days") << 1 << 3.0 << "4,90" << "14,70";
#endif
    }
    void examples()
    {
        QFETCH(int, abroad);
        QFETCH(double, count);
        QFETCH(QString, rate);
        QFETCH(QString, total);
        CLumpSumData data;
        data.Abroad = abroad;
        // The examples only ever use Niemcy abroad; at home the country stays null.
        data.Country = abroad ? &Niemcy : nullptr;
        data.Count = count;
        // CalcLumpSum writes Rate and Total into the record it is given, from Abroad, Country and
        // Count.
        CalcLumpSum(data);
        QCOMPARE(CurrencyText(data.Rate), rate);
        QCOMPARE(CurrencyText(data.Total), total);
    }

    // Rate and Total from every kind of record; the results of an earlier
    // calculation in the record never survive.
    void calcLumpSum_data()
    {
        QTest::addColumn<int>("abroad");
        QTest::addColumn<CForeignTripCountry*>("country");
        QTest::addColumn<double>("count");
        QTest::addColumn<double>("rate");
        QTest::addColumn<double>("total");
        QTest::newRow("at home, 1") << 0 << static_cast<CForeignTripCountry*>(nullptr) << 1.0 << HomeRate
                                    << HomeRate;
        // With a count of 1000, Total is exactly the rate times the count; no cap or rounding is
        // applied.
        QTest::newRow("at home, 1000") << 0 << static_cast<CForeignTripCountry*>(nullptr) << 1000.0 << HomeRate
                                       << 1000 * HomeRate;
        // The country of a trip at home is not looked at.
        QTest::newRow("at home, a country given") << 0 << &Japonia << 2.0 << HomeRate << 2 * HomeRate;
        // The expected figures come from AbroadRate, so the same rows check lodgeflat's
        // hotel-limit share and townfare's allowance share.
        QTest::newRow("Niemcy, 2") << 1 << &Niemcy << 2.0 << AbroadRate(Niemcy) << 2 * AbroadRate(Niemcy);
        QTest::newRow("Niemcy, 3") << 1 << &Niemcy << 3.0 << AbroadRate(Niemcy) << 3 * AbroadRate(Niemcy);
        QTest::newRow("Japonia, 1000") << 1 << &Japonia << 1000.0 << AbroadRate(Japonia)
                                       << 1000 * AbroadRate(Japonia);
        QTest::newRow("unrounded") << 1 << &Fractional << 3.0 << AbroadRate(Fractional)
                                   << 3 * AbroadRate(Fractional);
        // An abroad trip to Polska, whose rate and limit are zero, yields zero for both fields.
        QTest::newRow("Polska") << 1 << &Polska << 4.0 << 0.0 << 0.0;
        QTest::newRow("abroad, no country") << 1 << static_cast<CForeignTripCountry*>(nullptr) << 4.0 << 0.0
                                            << 0.0;
        // Only 0 and 1 select a rule. An Abroad of 2 gives zeros even with a valid country, and so
        // does −1, instead of being treated as true.
        QTest::newRow("Abroad 2") << 2 << &Niemcy << 4.0 << 0.0 << 0.0;
        QTest::newRow("Abroad -1") << -1 << static_cast<CForeignTripCountry*>(nullptr) << 4.0 << 0.0 << 0.0;
    }
    void calcLumpSum()
    {
        QFETCH(int, abroad);
        QFETCH(CForeignTripCountry*, country);
        QFETCH(double, count);
        QFETCH(double, rate);
        QFETCH(double, total);
        CLumpSumData data;
        data.Abroad = abroad;
        data.Country = country;
        data.Count = count;
        // Stale non-zero values are seeded here. Any branch of CalcLumpSum that left Rate or Total
        // untouched, such as the zero-result cases, would fail the comparisons below.
        data.Rate = 123.45;
        data.Total = 678.9;
        CalcLumpSum(data);
        QCOMPARE(data.Rate, rate);
        QCOMPARE(data.Total, total);
        // The inputs Abroad, Country and Count must come back unchanged after the calculation.
        QCOMPARE(data.Abroad, abroad);
        QCOMPARE(data.Country, country);
        QCOMPARE(data.Count, count);
    }

    // The figures of the programs' examples as they are shown.
    void amountText_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        // Thousands are grouped with a no-break space (U+00A0), not a plain blank, as the 5 500
        // 000 row shows.
        const QString nbsp(QChar(0x00A0));
        QTest::newRow("0") << 0.0 << "0,00";
        QTest::newRow("67.5") << 67.5 << "67,50";
        QTest::newRow("202.5") << 3 * 67.5 << "202,50";
        QTest::newRow("4.9 as a product") << 49 * 0.1 << "4,90";
        QTest::newRow("14.7 as a product") << 3 * (49 * 0.1) << "14,70";
        QTest::newRow("5 500 000") << 1000 * 5500.0 << "5" + nbsp + "500" + nbsp + "000,00";
        // The value rounds half-up at the second decimal: 12.3456 becomes 12,35.
        QTest::newRow("a fraction of a grosz") << 12.3456 << "12,35";
        // 0.00005 rounds down to 0,00, and no minus sign or extra digits appear.
        QTest::newRow("a ten-thousandth's half") << 0.00005 << "0,00";
        // A negative amount keeps a leading minus before the grouped digits.
        QTest::newRow("negative") << -4.9 << "-4,90";
    }
    void amountText()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(CurrencyText(value), text);
    }
};

PZ_TEST_MAIN(TestLumpSumRules)
#include "tst_LumpSumRules.moc"
