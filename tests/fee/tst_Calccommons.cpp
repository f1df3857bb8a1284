// The calculation unit of the fee calculator: calendar dates, the rate
// table text and its built-in table 1, the interest and fee rules, rounding
// and absolute values.
#include "fee/Calccommons.h"
#include "fee/Interestcommons.h"
#include "frame/RtlUtils.h"
#include "platform/WinResources.h"
#include "tests/support/TestSupport.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cmath>
#include <limits>

using namespace Pentarataxcalc;

namespace {
QByteArray Exact(double value) { return QByteArray::number(value, 'g', 17); }

CalendarDate Day(int year, int month, int day)
{
    CalendarDate date;
    date.Assign(uint16_t(year), uint16_t(month), uint16_t(day));
    return date;
}

CalendarDate Day(const QDate& date) { return Day(date.year(), date.month(), date.day()); }

QString IsoText(const CalendarDate& date)
{
    return QStringLiteral("%1-%2-%3")
        .arg(date.Year, 4, 10, QChar(u'0'))
        .arg(date.Month, 2, 10, QChar(u'0'))
        .arg(date.Day, 2, 10, QChar(u'0'));
}

// The table text of the records: FF FE, then each record in UTF-16LE,
// joined by `separator`.
QByteArray TableText(const QStringList& records, const QString& separator = QStringLiteral("\r\n"))
{
    QByteArray bytes("\xFF\xFE", 2);
    const QString text = records.join(separator);
    bytes.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    return bytes;
}

bool Load(CInterestRatesArray& table, QByteArray bytes)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    return table.LoadFromStream(&buffer);
}

// The message of the conversion error the call raises; empty when none.
template <typename F> QString ConvertErrorOf(F f)
{
    try {
        f();
    } catch (const EConvertError& e) {
        return e.Message();
    }
    return QString();
}

// A fee record over the table, the amount and the three days.
CProlongationFeeData FeeRecord(CInterestRatesArray* table, const CalendarDate& first, const CalendarDate& last,
                               const CalendarDate& decision, double base, CInterestAmountsArray* amounts = nullptr)
{
    CProlongationFeeData data;
    data.FirstDay = first;
    data.LastDay = last;
    data.DecisionDate = decision;
    data.BaseAmount = base;
    data.RatesTable = table;
    data.Amounts = amounts;
    return data;
}

const QString DateEncodeError = QStringLiteral("Invalid argument to date encode");

// Table 1 as the program carries it.
void LoadTable1(CInterestRatesArray& table) { QVERIFY(Load(table, LoadRCData(10001))); }
} // namespace

class TestCalccommons : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // ------------------------------------------------------------ dates

    void toDateTime_data()
    {
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("day");
        QTest::addColumn<double>("value"); // NaN: the date is invalid
        const double invalid = std::nan("");
        QTest::newRow("day zero") << 1899 << 12 << 30 << 0.0;
        QTest::newRow("2024-01-01") << 2024 << 1 << 1 << 45292.0;
        QTest::newRow("first day") << 1 << 1 << 1 << -693593.0;
        QTest::newRow("last day") << 9999 << 12 << 31 << 2958465.0;
        QTest::newRow("29 February 2024") << 2024 << 2 << 29 << 45351.0;
        QTest::newRow("constructed") << 0 << 0 << 0 << invalid;
        QTest::newRow("29 February 2023") << 2023 << 2 << 29 << invalid;
        QTest::newRow("29 February 1900") << 1900 << 2 << 29 << invalid;
        QTest::newRow("year 10000") << 10000 << 1 << 1 << invalid;
        QTest::newRow("month 13") << 2024 << 13 << 1 << invalid;
        QTest::newRow("month 00") << 2024 << 0 << 1 << invalid;
        QTest::newRow("day 99") << 2024 << 1 << 99 << invalid;
        QTest::newRow("31 April") << 2024 << 4 << 31 << invalid;
    }
    void toDateTime()
    {
        QFETCH(int, year);
        QFETCH(int, month);
        QFETCH(int, day);
        QFETCH(double, value);
        const CalendarDate date = Day(year, month, day);
        if (std::isnan(value)) {
            QCOMPARE(ConvertErrorOf([&] { date.ToDateTime(); }), DateEncodeError);
            QCOMPARE(ConvertErrorOf([&] { (void)(date < Day(2024, 1, 1)); }), DateEncodeError);
            QCOMPARE(ConvertErrorOf([&] { (void)(Day(2024, 1, 1) >= date); }), DateEncodeError);
            return;
        }
        QCOMPARE(date.ToDateTime(), value);
        QCOMPARE(date.DayNumber(), int(value));
        CalendarDate back;
        // The time of day lies away from day zero.
        back.FromDateTime(value < 0 ? value - 0.75 : value + 0.75);
        QCOMPARE(IsoText(back), IsoText(date));
    }

    void constructedAndOutOfRange()
    {
        const CalendarDate date;
        QCOMPARE(IsoText(date), QStringLiteral("0000-00-00"));
        CalendarDate before;
        before.FromDateTime(-693594);
        QCOMPARE(IsoText(before), QStringLiteral("0000-00-00"));
        // Before 30 December 1899 the whole part still names the day.
        CalendarDate early;
        early.FromDateTime(-1.25);
        QCOMPARE(IsoText(early), QStringLiteral("1899-12-29"));
        CalendarDate nonsense;
        nonsense.FromDateTime(std::numeric_limits<double>::infinity());
        QCOMPARE(IsoText(nonsense), QStringLiteral("0000-00-00"));
    }

    void comparisonsAndSteps()
    {
        const CalendarDate a = Day(2024, 2, 28);
        const CalendarDate b = Day(2024, 3, 1);
        QVERIFY(a < b && b > a && a <= b && b >= a);
        QVERIFY(a <= Day(2024, 2, 28) && a >= Day(2024, 2, 28));
        QVERIFY(!(a < Day(2024, 2, 28)) && !(a > Day(2024, 2, 28)));

        CalendarDate step = a;
        QCOMPARE(IsoText(++step), QStringLiteral("2024-02-29"));
        QCOMPARE(IsoText(step), QStringLiteral("2024-02-29"));
        QCOMPARE(IsoText(step.NextDay()), QStringLiteral("2024-03-01"));
        QCOMPARE(IsoText(b.PreviousDay()), QStringLiteral("2024-02-29"));
        QCOMPARE(IsoText(b), QStringLiteral("2024-03-01"));
        QCOMPARE(IsoText(Day(2025, 1, 1).PreviousDay()), QStringLiteral("2024-12-31"));
        QCOMPARE(IsoText(b - a), QStringLiteral("1900-01-01"));
        CalendarDate last = Day(9999, 12, 31);
        last.NextDay();
        QCOMPARE(ConvertErrorOf([&] { last.ToDateTime(); }), DateEncodeError);
    }

    void daysInclusive_data()
    {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<int>("days");
        QTest::newRow("one day") << QDate(2024, 1, 1) << QDate(2024, 1, 1) << 1;
        QTest::newRow("January") << QDate(2024, 1, 1) << QDate(2024, 1, 31) << 31;
        QTest::newRow("across February 2024") << QDate(2024, 2, 28) << QDate(2024, 3, 1) << 3;
        QTest::newRow("across February 2023") << QDate(2023, 2, 28) << QDate(2023, 3, 1) << 2;
        QTest::newRow("new year") << QDate(2024, 12, 31) << QDate(2025, 1, 1) << 2;
        QTest::newRow("2024") << QDate(2024, 1, 1) << QDate(2024, 12, 31) << 366;
        QTest::newRow("whole table") << QDate(1989, 10, 1) << QDate(9999, 12, 31) << 2925684;
    }
    void daysInclusive()
    {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(int, days);
        QCOMPARE(DaysInclusive(Day(from), Day(to)), days);
    }

    // ------------------------------------------------------------ table text

    void table1()
    {
        CInterestRatesArray table;
        LoadTable1(table);
        QCOMPARE(table.Count(), 106);
        const CInterestRate* first = table.First().Current();
        const CInterestRate* last = table.Last().Current();
        QCOMPARE(IsoText(first->DateFrom), QStringLiteral("1989-10-01"));
        QCOMPARE(first->Rate, 0.0032);
        QCOMPARE(first->Kind, uint32_t(RatePerDay));
        QCOMPARE(IsoText(first->DateTo), QStringLiteral("0000-00-00"));
        QCOMPARE(IsoText(last->DateFrom), QStringLiteral("2026-03-05"));
        QCOMPARE(last->Rate, 0.105);
        QCOMPARE(last->Kind, uint32_t(RatePerYear));

        // Per day up to 8 January 1996, per year from 1 January 1998.
        int perDay = 0;
        for (int i = 0; i < table.Count(); ++i) {
            const CInterestRate* rate = CommonIterator<CInterestRate>(&table, i).Current();
            if (rate->Kind == RatePerDay)
                ++perDay;
            QVERIFY(rate->Kind == (i < 22 ? RatePerDay : RatePerYear));
            QVERIFY2(rate->DateFrom.ToDateTime() > 0, qPrintable(IsoText(rate->DateFrom)));
        }
        QCOMPARE(perDay, 22);

        table.SetPeriodEnds();
        QCOMPARE(IsoText(first->DateTo), QStringLiteral("1989-11-17"));
        QCOMPARE(IsoText(last->DateTo), QStringLiteral("9999-12-31"));
        // The table is in order already: every period ends the day before
        // the next one, and a second pass changes nothing.
        table.SetPeriodEnds();
        for (int i = 0; i + 1 < table.Count(); ++i) {
            const CInterestRate* rate = CommonIterator<CInterestRate>(&table, i).Current();
            const CInterestRate* next = CommonIterator<CInterestRate>(&table, i + 1).Current();
            QCOMPARE(rate->DateTo.DayNumber() + 1, next->DateFrom.DayNumber());
        }
        QCOMPARE(table.First().Current(), first);
    }

    void resourceBytes()
    {
        const QByteArray bytes = LoadRCData(10001);
        QCOMPARE(bytes.size(), 2 + 106 * 40 - 4);
        QVERIFY(bytes.startsWith("\xFF\xFE"));
        QVERIFY(!bytes.endsWith(QByteArray("\r\0\n\0", 4)));
        const QString text = QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 2),
                                                (bytes.size() - 2) / 2);
        const QStringList records = text.split(QStringLiteral("\r\n"));
        QCOMPARE(records.size(), 106);
        QCOMPARE(records.at(21), QStringLiteral("08011996 001400 /d"));
        QCOMPARE(records.at(22), QStringLiteral("01011998 540000 /y"));
    }

    void loadFromStream_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QString>("records"); // "day.month.year rate kind" each, by "; "
        const QStringList two{QStringLiteral("01101989 003200 /d"), QStringLiteral("01011998 540000 /y")};
        const QString twoRead = QStringLiteral("1.10.1989 0.0032 0; 1.1.1998 0.54 1");
        QTest::newRow("no CR LF after the last") << TableText(two) << true << twoRead;
        QTest::newRow("CR LF after the last") << TableText(two) + QByteArray("\r\0\n\0", 4) << true << twoRead;
        QTest::newRow("an empty line after that")
            << TableText(two) + QByteArray("\r\0\n\0\r\0\n\0", 8) << false << twoRead;
        QTest::newRow("upper-case kinds")
            << TableText({QStringLiteral("01101989 003200 /D"), QStringLiteral("01011998 540000 /Y")}) << true
            << twoRead;
        QTest::newRow("BOM only") << QByteArray("\xFF\xFE", 2) << true << QString();
        QTest::newRow("19-character layout")
            << TableText({QStringLiteral("01101989 0003200 /d"), QStringLiteral("01011998 0540000 /y")}) << false
            << QString();
        QTest::newRow("short record in the middle")
            << TableText({two.at(0), QStringLiteral("0101199 540000 /y"), two.at(1)}) << false
            << QStringLiteral("1.10.1989 0.0032 0");
        // Fields are read as the C library reads integers, unchecked.
        QTest::newRow("signs, blanks and letters")
            << TableText({QStringLiteral("-1 11989 +0a200 /d"), QStringLiteral("9900abcd 12x456 /q")}) << true
            << QStringLiteral("65535.1.1989 0 0; 99.0.0 1.2e-05 2");
        QTest::newRow("tab inside")
            << TableText({QStringLiteral("01\t11990\t023000 /d")}) << true << QStringLiteral("1.1.1990 0.023 0");
        // A lone byte at the end is the low half of a code unit.
        QTest::newRow("odd length") << TableText(two) + QByteArray("\r\0\n\0x", 5) << false << twoRead;
        QTest::newRow("odd length, zero byte") << TableText(two) + QByteArray("\0", 1) << true << twoRead;
    }
    void loadFromStream()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, result);
        QFETCH(QString, records);
        CInterestRatesArray table;
        table.Add(new CInterestRate);
        QCOMPARE(Load(table, bytes), result);
        QStringList read;
        for (int i = 0; i < table.Count(); ++i) {
            const CInterestRate* rate = CommonIterator<CInterestRate>(&table, i).Current();
            read << QStringLiteral("%1.%2.%3 %4 %5")
                        .arg(rate->DateFrom.Day)
                        .arg(rate->DateFrom.Month)
                        .arg(rate->DateFrom.Year)
                        .arg(rate->Rate)
                        .arg(rate->Kind);
        }
        QCOMPARE(read.join(QStringLiteral("; ")), records);
    }

    void noByteOrderMark_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("one byte") << QByteArray("\xFF", 1);
        QTest::newRow("big-endian") << QByteArray("\xFE\xFF\0" "0", 4);
        QTest::newRow("plain text") << QByteArray("01101989 003200 /d");
        QTest::newRow("UTF-8 BOM") << QByteArray("\xEF\xBB\xBF" "01101989 003200 /d");
    }
    void noByteOrderMark()
    {
        QFETCH(QByteArray, bytes);
        CInterestRatesArray table;
        table.Add(new CInterestRate);
        table.Add(new CInterestRate);
        QVERIFY(!Load(table, bytes));
        QCOMPARE(table.Count(), 2);
    }

    void loadFromFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("tabela ł.txt"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(TableText({QStringLiteral("01101989 003200 /d")}));
        file.close();
        CInterestRatesArray table;
        QVERIFY(table.LoadFromFile(path.toUtf8()));
        QCOMPARE(table.Count(), 1);
        QVERIFY(!table.LoadFromFile(dir.filePath(QStringLiteral("brak.txt")).toUtf8()));
        QCOMPARE(table.Count(), 1);
        QVERIFY(!table.LoadFromFile(dir.path().toUtf8()));
    }

    void saveToFile()
    {
        QTemporaryDir dir;
        const QByteArray path = dir.filePath(QStringLiteral("zapis.txt")).toUtf8();
        CInterestRatesArray table;
        QVERIFY(Load(table, TableText({QStringLiteral("01101989 003200 /d"), QStringLiteral("01011998 540000 /y"),
                                       QStringLiteral("05032026 105000 /x")})));
        QVERIFY(table.SaveToFile(path));
        QFile file(QString::fromUtf8(path));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray written = file.readAll();
        QCOMPARE(written, TableText({QStringLiteral("01101989 0003200 /d"), QStringLiteral("01011998 0540000 /y"),
                                     QStringLiteral("05032026 0105000")}));
        // The longer layout does not load.
        CInterestRatesArray again;
        QVERIFY(!again.LoadFromFile(path));
        QCOMPARE(again.Count(), 0);

        // A full device or a folder that is not there: false.
        QVERIFY(!table.SaveToFile("/dev/full"));
        // A device is written to, never replaced by a file.
        QVERIFY(QFileInfo(QStringLiteral("/dev/full")).exists() && !QFileInfo(QStringLiteral("/dev/full")).isFile());
        QVERIFY(table.SaveToFile("/dev/null"));
        QVERIFY(!QFileInfo(QStringLiteral("/dev/null")).isFile());
        QVERIFY(!CInterestRatesArray().SaveToFile(dir.filePath(QStringLiteral("brak/zapis.txt")).toUtf8()));
        // An invalid date: false, and the file saved before stays whole.
        table.First().Current()->DateFrom.Assign(2024, 2, 30);
        QVERIFY(!table.SaveToFile(path));
        file.close();
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), written);
    }

    void sortByDate()
    {
        const auto order = [](CInterestRatesArray& table) {
            QStringList dates;
            for (int i = 0; i < table.Count(); ++i) {
                const CInterestRate* rate = CommonIterator<CInterestRate>(&table, i).Current();
                dates << IsoText(rate->DateFrom) + u'/' + QString::number(rate->Rate);
            }
            return dates.join(u' ');
        };
        CInterestRatesArray table;
        LoadTable1(table);
        const QString ascending = order(table);
        const CInterestRate* firstSlot = table.First().Current();
        table.SortByDate(true);
        QCOMPARE(order(table), ascending);
        table.SortByDate(false);
        QStringList reversed = ascending.split(u' ');
        std::reverse(reversed.begin(), reversed.end());
        QCOMPARE(order(table), reversed.join(u' '));
        // The records' contents move, the pointers stay.
        QCOMPARE(table.First().Current(), firstSlot);
        QCOMPARE(IsoText(firstSlot->DateFrom), QStringLiteral("2026-03-05"));

        // Records of one day are never exchanged with each other.
        CInterestRatesArray same;
        QVERIFY(Load(same, TableText({QStringLiteral("01012000 000003 /y"), QStringLiteral("01011999 000001 /y"),
                                      QStringLiteral("01012000 000002 /y"), QStringLiteral("01011999 000004 /y")})));
        same.SortByDate(true);
        QCOMPARE(order(same),
                 QStringLiteral("1999-01-01/1e-06 1999-01-01/4e-06 2000-01-01/2e-06 2000-01-01/3e-06"));
    }

    void setPeriodEnds()
    {
        CInterestRatesArray empty;
        empty.SetPeriodEnds();
        QCOMPARE(empty.Count(), 0);

        CInterestRatesArray one;
        QVERIFY(Load(one, TableText({QStringLiteral("01011998 540000 /y")})));
        one.SetPeriodEnds();
        QCOMPARE(IsoText(one.First().Current()->DateTo), QStringLiteral("9999-12-31"));

        CInterestRatesArray unordered;
        QVERIFY(Load(unordered, TableText({QStringLiteral("01032024 000002 /y"), QStringLiteral("01012024 000001 /y")})));
        unordered.SetPeriodEnds();
        QCOMPARE(IsoText(unordered.First().Current()->DateFrom), QStringLiteral("2024-01-01"));
        QCOMPARE(IsoText(unordered.First().Current()->DateTo), QStringLiteral("2024-02-29"));

        CInterestRatesArray invalid;
        QVERIFY(Load(invalid, TableText({QStringLiteral("01011998 540000 /y"), QStringLiteral("99001998 540000 /y")})));
        QCOMPARE(ConvertErrorOf([&] { invalid.SetPeriodEnds(); }), DateEncodeError);
    }

    // ------------------------------------------------------------ the fee

    void prolongationFee_data()
    {
        QTest::addColumn<QDate>("first");
        QTest::addColumn<QDate>("last");
        QTest::addColumn<QDate>("decision");
        QTest::addColumn<double>("base");
        QTest::addColumn<double>("interest");
        QTest::addColumn<double>("fee");
        // "from to days rate amount" of each row, by "; "
        QTest::addColumn<QString>("rows");
        QTest::newRow("one day of 2024")
            << QDate(2024, 1, 1) << QDate(2024, 1, 1) << QDate(2024, 1, 1) << 100000.0 << 19.863013 << 20.0
            << QStringLiteral("2024-01-01 2024-01-01 1 0.0725 19.863013");
        QTest::newRow("2024 at 365 days a year")
            << QDate(2024, 1, 1) << QDate(2024, 12, 31) << QDate(2024, 12, 31) << 10000.0 << 726.986301 << 727.0
            << QStringLiteral("2024-01-01 2024-12-31 366 0.0725 726.986301");
        QTest::newRow("2025, seven rates")
            << QDate(2025, 1, 1) << QDate(2025, 12, 31) << QDate(2025, 12, 31) << 10000.0 << 660.273972 << 660.0
            << QStringLiteral("2025-01-01 2025-05-07 127 0.0725 252.260273; "
                              "2025-05-08 2025-07-02 56 0.0675 103.561643; "
                              "2025-07-03 2025-09-03 63 0.065 112.191780; "
                              "2025-09-04 2025-10-08 35 0.0625 59.931506; "
                              "2025-10-09 2025-11-05 28 0.06 46.027397; "
                              "2025-11-06 2025-12-03 28 0.0575 44.109589; "
                              "2025-12-04 2025-12-31 28 0.055 42.191780");
        QTest::newRow("2025, decided on its first day")
            << QDate(2025, 1, 1) << QDate(2025, 12, 31) << QDate(2025, 1, 1) << 10000.0 << 725.0 << 725.0
            << QStringLiteral("2025-01-01 2025-12-31 365 0.0725 725.000000");
        QTest::newRow("January 1990, the half rounds up")
            << QDate(1990, 1, 1) << QDate(1990, 1, 31) << QDate(1990, 1, 31) << 1000.0 << 356.5 << 357.0
            << QStringLiteral("1990-01-01 1990-01-31 31 0.0115 356.500000");
        // 73 000 × 7.25 % × 3 / 365 is 43.5 exactly; in floating point the
        // sum ends just below the half.
        QTest::newRow("a half exact in decimal rounds up")
            << QDate(2025, 1, 1) << QDate(2025, 1, 3) << QDate(2025, 1, 3) << 73000.0 << 43.5 << 44.0
            << QStringLiteral("2025-01-01 2025-01-03 3 0.0725 43.499999");
        QTest::newRow("days before the first rate")
            << QDate(1989, 9, 1) << QDate(1989, 10, 31) << QDate(1989, 10, 31) << 1000.0 << 49.6 << 50.0
            << QStringLiteral("1989-10-01 1989-10-31 31 0.0016 49.600000");
        QTest::newRow("decided before the first rate")
            << QDate(1989, 9, 1) << QDate(1989, 10, 31) << QDate(1989, 9, 30) << 1000.0 << 0.0 << 0.0 << QString();
        QTest::newRow("per day, then per year")
            << QDate(1997, 12, 30) << QDate(1998, 1, 2) << QDate(1998, 1, 2) << 1000.0 << 2.879452 << 3.0
            << QStringLiteral("1997-12-30 1997-12-31 2 0.0007 1.400000; 1998-01-01 1998-01-02 2 0.27 1.479452");
        // The rate of the decision date runs on past it.
        QTest::newRow("later rates replaced")
            << QDate(2025, 5, 7) << QDate(2025, 5, 8) << QDate(2025, 5, 7) << 73000.0 << 29.0 << 29.0
            << QStringLiteral("2025-05-07 2025-05-08 2 0.0725 29.000000");
    }
    void prolongationFee()
    {
        QFETCH(QDate, first);
        QFETCH(QDate, last);
        QFETCH(QDate, decision);
        QFETCH(double, base);
        QFETCH(double, fee);
        QFETCH(QString, rows);
        QFETCH(double, interest);

        CInterestRatesArray table;
        LoadTable1(table);
        CInterestAmountsArray amounts;
        amounts.Add(new CInterestAmount);
        CProlongationFeeData data = FeeRecord(&table, Day(first), Day(last), Day(decision), base, &amounts);
        CalculateProlongationFee(data);
        QCOMPARE(data.Fee, fee);

        QStringList shown;
        double sum = 0;
        for (int i = 0; i < amounts.Count(); ++i) {
            const CInterestAmount* row = CommonIterator<CInterestAmount>(&amounts, i).Current();
            shown << QStringLiteral("%1 %2 %3 %4 %5")
                         .arg(IsoText(row->DateFrom), IsoText(row->DateTo))
                         .arg(DaysInclusive(row->DateFrom, row->DateTo))
                         .arg(row->Rate)
                         .arg(std::trunc(row->Amount * 1e6) / 1e6, 0, 'f', 6);
            sum += row->Amount;
        }
        QCOMPARE(shown.join(QStringLiteral("; ")), rows);
        QVERIFY2(std::fabs(sum - interest) < 1e-6, Exact(sum));

        // The table the fee ran on is sorted, with its ends, and its own
        // rates are not halved.
        QCOMPARE(table.Count(), 106);
        QCOMPARE(IsoText(table.First().Current()->DateTo), QStringLiteral("1989-11-17"));
        QCOMPARE(table.First().Current()->Rate, 0.0032);
    }

    void interestPerYear()
    {
        CInterestRatesArray table;
        QVERIFY(Load(table, TableText({QStringLiteral("01012023 100000 /y"), QStringLiteral("01072024 200000 /Y")})));
        CInterestData data;
        data.DateFrom = Day(2023, 12, 31);
        data.DateTo = Day(2024, 12, 31);
        data.BaseAmount = 36600;
        data.RatesTable = &table;
        data.LeapYearDays = 1;
        table.CalculateInterest(data);
        // 2023-12-31 at 10 % over 365 days; then 2024 over 366 days: 182 days
        // at 10 %, 184 at 20 %.
        const double expected = 36600 * (0.1 / 365) + 36600 * (0.1 * 182 / 366) + 36600 * (0.2 * 184 / 366);
        QVERIFY2(std::fabs(data.Interest - expected) < 1e-9, Exact(data.Interest));
        data.LeapYearDays = 0;
        table.CalculateInterest(data);
        QVERIFY(std::fabs(data.Interest - 36600 * (0.1 * 183 / 365 + 0.2 * 184 / 365)) < 1e-9);
    }

    void unknownKindAndEmptyTable()
    {
        CInterestRatesArray table;
        QVERIFY(Load(table, TableText({QStringLiteral("01012023 100000 /w")})));
        CInterestAmountsArray amounts;
        CProlongationFeeData data = FeeRecord(&table, Day(2023, 1, 1),
                                              Day(2023, 1, 31), Day(2023, 1, 31), 1000, &amounts);
        CalculateProlongationFee(data);
        QCOMPARE(data.Fee, 0.0);
        QCOMPARE(amounts.Count(), 1);
        QCOMPARE(amounts.First().Current()->Amount, 0.0);

        CInterestRatesArray empty;
        data.RatesTable = &empty;
        CalculateProlongationFee(data);
        QCOMPARE(data.Fee, 0.0);
        QCOMPARE(amounts.Count(), 0);
    }

    void invalidDatesRaise()
    {
        CInterestRatesArray table;
        QVERIFY(Load(table, TableText({QStringLiteral("01011998 540000 /y"), QStringLiteral("31022000 540000 /y")})));
        CProlongationFeeData data = FeeRecord(&table, Day(2024, 1, 1), Day(2024, 1, 1), Day(2024, 1, 1), 1000);
        QCOMPARE(ConvertErrorOf([&] { CalculateProlongationFee(data); }), DateEncodeError);

        CInterestRatesArray good;
        LoadTable1(good);
        data.RatesTable = &good;
        data.DecisionDate = CalendarDate();
        QCOMPARE(ConvertErrorOf([&] { CalculateProlongationFee(data); }), DateEncodeError);
    }

    void longRangeOverTheWholeTable()
    {
        CInterestRatesArray table;
        LoadTable1(table);
        CInterestAmountsArray amounts;
        CProlongationFeeData data = FeeRecord(&table, Day(1800, 1, 1),
                                              Day(2099, 12, 31), Day(2099, 12, 31), 1e6, &amounts);
        CalculateProlongationFee(data);
        QCOMPARE(amounts.Count(), 106);
        QCOMPARE(IsoText(amounts.Last().Current()->DateTo), QStringLiteral("2099-12-31"));
        QVERIFY(std::isfinite(data.Fee) && data.Fee > 0);
    }

    void overflowRaises()
    {
        CInterestRatesArray table;
        LoadTable1(table);
        CProlongationFeeData data = FeeRecord(&table, Day(1989, 10, 1), Day(2099, 12, 31), Day(2099, 12, 31), 1e308);
        QVERIFY_THROWS_EXCEPTION(EOverflow, CalculateProlongationFee(data));
        data.BaseAmount = 1e300;
        CalculateProlongationFee(data);
        QVERIFY(std::isfinite(data.Fee));
    }

    void ratesArrayOfType()
    {
        QCOMPARE(RatesArrayOfType(0), nullptr);
        QCOMPARE(RatesArrayOfType(6), nullptr);
        CInterestRatesArray* one = RatesArrayOfType(1);
        QVERIFY(one);
        QCOMPARE(RatesArrayOfType(1), one);
        QVERIFY(RatesArrayOfType(5) && RatesArrayOfType(5) != one);
        QVERIFY(one->OwnsItems());
    }

    // Table 1 through a private temporary file, which is gone afterwards.
    void loadRatesTable()
    {
        QTemporaryDir temp;
        const QByteArray oldTemp = qgetenv("TMPDIR");
        qputenv("TMPDIR", temp.path().toUtf8());
        LoadRatesTable(1);
        LoadRatesTable(7);
        QCOMPARE(RatesArrayOfType(1)->Count(), 106);
        QCOMPARE(QDir(temp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());

        // Resources 10002 to 10005 are not carried.
        QVERIFY_THROWS_EXCEPTION(EResNotFound, LoadRatesTable(2));
        QCOMPARE(RatesArrayOfType(2)->Count(), 0);

        // A temporary folder that is not there, or is a file.
        qputenv("TMPDIR", temp.filePath(QStringLiteral("brak")).toUtf8());
        QVERIFY_THROWS_EXCEPTION(EFCreateError, LoadRatesTable(1));
        QFile plain(temp.filePath(QStringLiteral("plik")));
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.close();
        qputenv("TMPDIR", plain.fileName().toUtf8());
        QVERIFY_THROWS_EXCEPTION(EFCreateError, LoadRatesTable(1));
        qputenv("TMPDIR", oldTemp);
    }

    // ------------------------------------------------------------ numbers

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
        QVERIFY_THROWS_EXCEPTION(EOverflow, RoundToDigits(1e308, 2));
        QVERIFY(std::isfinite(RoundToDigits(1e306, 2)));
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
