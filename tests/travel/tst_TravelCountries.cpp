// The travel country table: its resource as the programs carry it, every
// row of the table, and reading rows of any shape.
#include "frame/Charmap.h"
#include "platform/WinResources.h"
#include "tests/support/TestSupport.h"
#include "travel/Calccommons.h"

#include <QFile>
#include <QLocale>
#include <QMap>

#include <cmath>

using namespace Pentarataxcalc;

namespace {
// The rows by their number in the table: 81 of them with EUR, 41 and 140,
// the others with their own currency, rate and limit.
const char* const EurRows
    = "6 Antigua i Barbuda; 12 Bahamy; 13 Bahrain; 15 Barbados; 18 Belize; 19 Benin; 20 Bhutan; "
      "23 Botswana; 25 Brunei; 27 Burkina Faso; 28 Burundi; 30 Kamerun; 32 Republika Zielonego Przylądka; "
      "33 Republika Środkowej Afryki; 34 Czad; 38 Komory; 47 Dżibutti; 48 Dominika; 49 Dominikana; "
      "52 Salwador; 53 Gwinea Równikowa; 54 Erytrea; 57 Fidżi; 60 Gabon; 61 Gambia; 64 Ghana; 67 Grenada; "
      "68 Gwatemala; 69 Gwinea; 70 Gwinea Bissau; 71 Gujana; 72 Haiti; 74 Honduras; 85 Jamajka; "
      "90 Kiribati; 98 Lesotho; 99 Liberia; 105 Madagaskar; 106 Malawi; 107 Malezja; 108 Malediwy; "
      "109 Mali; 111 Wyspy Marshalla; 112 Mauretania; 113 Mauritius; 115 Mikronezja; 121 Mozambik; "
      "122 Birma; 123 Namibia; 124 Nauru; 125 Nepal; 128 Nikaragua; 129 Niger; 134 Palau; "
      "136 Papua Nowa Gwinea; 137 Paragwaj; 139 Filipiny; 145 Rwanda; 146 Saint Kitts i Nevis; "
      "147 Saint Lucia; 148 Saint Vincent i Grenadyny; 149 Samoa; 151 Wyspy Świętego Tomasza i Książęca; "
      "155 Seszele; 156 Sierra Leone; 160 Wyspy Salomona; 161 Somalia; 164 Sri Lanka; 165 Sudan; "
      "166 Surinam; 167 Suazi; 172 Tadżykistan; 175 Timor Wschodni; 176 Togo; 177 Tonga; "
      "178 Trynidad i Tobago; 182 Tuvalu; 183 Uganda; 189 Uzbekistan; 190 Vanuatu; 194 Zambia";
// Each item here is a number, a name that may contain blanks, then currency, rate and limit as the
// last three words. Polska has only its number and name.
const char* const OtherRows
    = "1 Afganistan EUR 47 140; 2 Albania EUR 41 120; 3 Algieria EUR 50 200; 4 Andora EUR 50 200; "
      "5 Angola USD 61 180; 7 Argentyna USD 50 150; 8 Armenia EUR 42 145; 9 Australia AUD 95 270; "
      "10 Austria EUR 57 150; 11 Azerbejdżan EUR 43 150; 14 Bangladesz USD 50 120; 16 Białoruś EUR 42 130; "
      "17 Belgia EUR 55 200; 21 Boliwia USD 41 140; 22 Bośnia i Hercegowina EUR 41 100; "
      "24 Brazylia EUR 43 120; 26 Bułgaria EUR 40 120; 29 Kambodża USD 45 100; 31 Kanada CAD 71 190; "
      "35 Chile USD 60 120; 36 Chiny EUR 55 170; 37 Kolumbia USD 49 120; 39 Kongo USD 66 220; "
      "40 Kostaryka USD 50 140; 41 Wybrzeże Kości Słoniowej EUR 33 100; 42 Chorwacja EUR 42 125; "
      "43 Kuba EUR 50 140; 44 Cypr EUR 43 160; 45 Czechy EUR 41 120; 46 Dania DKK 446 1430; "
      "50 Ekwador USD 44 110; 51 Egipt USD 55 150; 55 Estonia EUR 45 110; 56 Etiopia USD 55 300; "
      "58 Finlandia EUR 53 180; 59 Francja EUR 55 200; 62 Gruzja EUR 48 160; 63 Niemcy EUR 49 170; "
      "65 Gibraltar GBP 45 220; 66 Grecja EUR 50 160; 73 Watykan EUR 53 192; 75 Hong Kong USD 55 250; "
      "76 Węgry EUR 44 143; 77 Islandia EUR 56 160; 78 Indie EUR 42 210; 79 Indonezja EUR 41 110; "
      "80 Iran EUR 41 95; 81 Irak USD 60 120; 82 Irlandia EUR 52 160; 83 Izrael EUR 70 200; "
      "84 Włochy EUR 53 192; 86 Japonia JPY 7532 22000; 87 Jordania EUR 50 130; 88 Kazachstan EUR 45 155; "
      "89 Kenia EUR 41 150; 91 Korea Północna EUR 48 170; 92 Korea Południowa EUR 46 170; "
      "93 Kuwejt EUR 39 200; 94 Kirgistan USD 41 150; 95 Laos USD 54 100; 96 Łotwa EUR 57 132; "
      "97 Liban USD 57 150; 100 Libia EUR 52 100; 101 Liechtenstein CHF 88 220; 102 Litwa EUR 45 150; "
      "103 Luksemburg EUR 55 200; 104 Macedonia Północna EUR 43 138; 110 Malta EUR 43 180; "
      "114 Meksyk USD 58 154; 116 Mołdawia EUR 45 94; 117 Monako EUR 55 200; 118 Mongolia EUR 45 154; "
      "119 Czarnogóra EUR 40 110; 120 Maroko EUR 41 130; 126 Holandia EUR 50 150; "
      "127 Nowa Zelandia USD 58 180; 130 Nigeria EUR 46 240; 131 Norwegia NOK 496 1650; "
      "132 Oman EUR 40 240; 133 Pakistan EUR 38 200; 135 Panama USD 52 140; 138 Peru USD 50 150; "
      "140 Polska; 141 Portugalia EUR 49 150; 142 Katar EUR 41 200; 143 Rumunia EUR 42 110; "
      "144 Rosja EUR 48 200; 150 San Marino EUR 53 192; 152 Arabia Saudyjska EUR 50 200; "
      "153 Senegal EUR 44 120; 154 Serbia EUR 40 110; 157 Singapur USD 56 230; 158 Słowacja EUR 47 132; "
      "159 Słowenia EUR 45 143; 162 Południowa Afryka USD 52 275; 163 Hiszpania EUR 50 200; "
      "168 Szwecja SEK 510 2000; 169 Szwajcaria CHF 88 220; 170 Syria USD 50 150; 171 Tajwan EUR 40 142; "
      "173 Tanzania USD 53 150; 174 Tajlandia USD 42 110; 179 Tunezja EUR 37 100; 180 Turcja USD 53 185; "
      "181 Turkmenistan EUR 47 90; 184 Ukraina EUR 41 180; 185 Zjednoczone Emiraty Arabskie EUR 43 220; "
      "186 Wielka Brytania GBP 45 220; 187 Stany Zjednoczone USD 59 200; 188 Urugwaj USD 50 80; "
      "191 Wenezuela USD 60 220; 192 Wietnam USD 53 160; 193 Jemen USD 48 160; 195 Zimbabwe EUR 39 90; "
      "196 Palestyna EUR 70 200; 197 Demokratyczna Republika Konga USD 66 220";

// One expected row. The zero defaults and the empty currency are what the Polska row keeps, since
// its text has no figures.
struct TExpected {
    QByteArray Name;
    QByteArray Currency;
    double Rate = 0;
    double Limit = 0;
};

// Builds the expected table keyed by row number. An EUR row is split at its first blank, so "6
// Antigua i Barbuda" gives 6 with EUR, 41 and 140. An other row drops its number first, then pops
// limit, rate and currency from the end so multi-word names survive. For example, "63 Niemcy EUR
// 49 170" yields Niemcy, EUR, 49, 170.
QMap<int, TExpected> ExpectedRows()
{
    QMap<int, TExpected> rows;
    for (const QByteArray& item : QByteArray(EurRows).split(';')) {
        const QByteArray row = item.trimmed();
        const qsizetype blank = row.indexOf(' ');
        rows.insert(row.left(blank).toInt(), {row.mid(blank + 1), "EUR", 41, 140});
    }
    for (const QByteArray& item : QByteArray(OtherRows).split(';')) {
        QList<QByteArray> words = item.trimmed().split(' ');
        const int number = words.takeFirst().toInt();
        TExpected expected;
        // Four or more words means at least one name word plus the three figures. "140 Polska"
        // leaves a single word and keeps the defaults.
        if (words.size() >= 4) {
            expected.Limit = words.takeLast().toDouble();
            expected.Rate = words.takeLast().toDouble();
            expected.Currency = words.takeLast();
        }
        expected.Name = words.join(' ');
        rows.insert(number, expected);
    }
    return rows;
}

// The result of FindRCData is ignored. A missing resource therefore gives an empty array, which
// the size and content checks then reject.
QByteArray ShippedResource()
{
    QByteArray bytes;
    FindRCData(QStringLiteral("COUNTRIES_LIST"), &bytes);
    return bytes;
}

// A file that cannot be opened reads as empty. programCopies fails on that, so a missing binary
// cannot pass as a program that carries no table.
QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace

class TestTravelCountries : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // QtTest runs initTestCase before every other slot, so the charmap library is loaded before
    // any table is read.
    void initTestCase() { InitCharmap(TestSupport::SharedLibraryPath("libcharmap.so")); }

    // The resource as built from its source table: a byte-order mark, 197
    // lines of five fields each ending in a comma, CR LF between them and
    // none after the last.
    void resourceBytes()
    {
        const QByteArray bytes = ShippedResource();
        // The 6378 bytes include the three-byte mark at the start.
        QCOMPARE(bytes.size(), 6378);
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
        QVERIFY(!bytes.endsWith('\n') && !bytes.endsWith('\r'));
        // All three counts equal 196, which means every LF is preceded by a CR and there is no
        // bare CR or LF.
        QCOMPARE(bytes.count("\r\n"), 196);
        QCOMPARE(bytes.count('\n'), 196);
        QCOMPARE(bytes.count('\r'), 196);
        const QList<QByteArray> lines = bytes.mid(3).split('\n');
        QCOMPARE(lines.size(), 197);
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const QByteArray line = i + 1 < lines.size() ? lines[i].chopped(1) : lines[i];
            // Exactly five commas, the last one closing the line, means five comma-terminated
            // fields per line.
            QVERIFY2(line.endsWith(',') && line.count(',') == 5, line.constData());
            // No quotes and no blanks around commas, so a plain split on commas reads each field
            // as it stands.
            QVERIFY2(!line.contains('"') && !line.contains(" ,") && !line.contains(", "), line.constData());
        }
        // Index 139 is row 140, counting from zero. The line still ends in CR because it is not
        // the last line.
        QCOMPARE(lines.at(139), QByteArray("Polska,Poland,,,,\r"));
    }

    // foreigndiem, lodgeflat and townfare carry the very same bytes; homeallow
    // has no use for the table and carries none.
    void programCopies_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<bool>("carried");
        QTest::newRow("foreigndiem") << "foreigndiem" << true;
        QTest::newRow("lodgeflat") << "lodgeflat" << true;
        QTest::newRow("townfare") << "townfare" << true;
        QTest::newRow("homeallow") << "homeallow" << false;
    }
    void programCopies()
    {
        QFETCH(QString, program);
        QFETCH(bool, carried);
        // The whole binary is read, and contains() looks for the resource's exact byte sequence
        // inside it.
        const QByteArray binary = ReadFile(TestSupport::ProgramPath(program));
        QVERIFY(!binary.isEmpty());
        QCOMPARE(binary.contains(ShippedResource()), carried);
    }

    // Every row of the shipped table by its number.
    void shippedTable()
    {
        // This is the process's shared table, the same one singleInstance later edits and
        // restores.
        CForeignTripCountriesArray* table = GetForeignTripCountries();
        QVERIFY(table);
        QCOMPARE(table->Count(), 197);
        const QMap<int, TExpected> expected = ExpectedRows();
        // 81 EUR rows plus 116 other rows give 197 distinct numbers; a duplicate number would
        // shrink the map.
        QCOMPARE(expected.size(), 197);
        for (int number = 1; number <= 197; ++number) {
            // The row numbered n sits at index n − 1, so the table keeps the source's order.
            const CForeignTripCountry* country = *CommonIterator<CForeignTripCountry>(table, number - 1);
            QVERIFY(country);
            const TExpected& row = expected[number];
            QCOMPARE(country->Name, row.Name);
            QCOMPARE(country->Currency, row.Currency);
            QCOMPARE(country->AllowanceRate, row.Rate);
            QCOMPARE(country->HotelLimit, row.Limit);
        }
        // Spot checks by index: the first and last rows, Polska's empty currency, and Dania and
        // Japonia, whose figures are not in euros.
        const auto at = [table](int index) { return *CommonIterator<CForeignTripCountry>(table, index); };
        QCOMPARE(at(0)->Name, QByteArray("Afganistan"));
        QCOMPARE(at(196)->Name, QByteArray("Demokratyczna Republika Konga"));
        QCOMPARE(at(139)->Name, QByteArray("Polska"));
        QVERIFY(at(139)->Currency.isEmpty());
        QCOMPARE(at(45)->Currency, QByteArray("DKK"));
        QCOMPARE(at(45)->HotelLimit, 1430.0);
        QCOMPARE(at(85)->Currency, QByteArray("JPY"));
        QCOMPARE(at(85)->AllowanceRate, 7532.0);
        QCOMPARE(at(85)->HotelLimit, 22000.0);
    }

    // One line in, the records that come out (a skipped line gives none).
    void parseLine_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QByteArray>("currency");
        QTest::addColumn<double>("rate");
        QTest::addColumn<double>("limit");
        // taken tells whether ParseLines appended a record; the remaining columns only matter when
        // it did.
        QTest::newRow("full row") << "Dania,Denmark,DKK,446,1430," << true << QByteArray("Dania") << QByteArray("DKK")
                                  << 446.0 << 1430.0;
        // The trailing comma is optional; five fields are enough.
        QTest::newRow("five without the trailing comma")
            << "Austria,Austria,EUR,57,150" << true << QByteArray("Austria") << QByteArray("EUR") << 57.0 << 150.0;
        // Fields after the fifth are ignored.
        QTest::newRow("seven fields") << "Chiny,China,EUR,55,170,x,y," << true << QByteArray("Chiny")
                                      << QByteArray("EUR") << 55.0 << 170.0;
        // Fewer than five fields skips the line, though it still counts as read.
        QTest::newRow("four fields") << "Chiny,China,EUR,55," << false << QByteArray() << QByteArray() << 0.0 << 0.0;
        QTest::newRow("empty line") << "" << false << QByteArray() << QByteArray() << 0.0 << 0.0;
        // Five empty fields are accepted, giving an empty name and currency and zero figures.
        QTest::newRow("commas only") << ",,,,," << true << QByteArray() << QByteArray() << 0.0 << 0.0;
        QTest::newRow("Polish letters") << "Wyspy Świętego Tomasza i Książęca,x,EUR,41,140," << true
                                        << QByteArray("Wyspy Świętego Tomasza i Książęca") << QByteArray("EUR")
                                        << 41.0 << 140.0;
        // Fields are kept untrimmed and in their original case; the rate and limit still parse
        // without trimming.
        QTest::newRow("untrimmed") << " Kuba , Cuba, eur ,50,140," << true << QByteArray(" Kuba ")
                                   << QByteArray(" eur ") << 50.0 << 140.0;
        // A decimal point is read regardless of the default locale, which parseLine sets to
        // Polish.
        QTest::newRow("decimal point") << "Malta,Malta,EUR,41.5,180.25," << true << QByteArray("Malta")
                                       << QByteArray("EUR") << 41.5 << 180.25;
        // A minus zero is accepted and compares equal to 0.
        QTest::newRow("minus zero") << "X,X,EUR,-0,-0," << true << QByteArray("X") << QByteArray("EUR") << 0.0 << 0.0;
        // An unreadable rate becomes 0 while the row is still kept; this line also has no trailing
        // comma.
        QTest::newRow("not a number") << "X,X,EUR,abc,1" << true << QByteArray("X") << QByteArray("EUR") << 0.0
                                      << 1.0;
        // A rate that overflows a double rejects the whole line.
        QTest::newRow("overflowing exponent") << "X,X,EUR,1e999,140," << false << QByteArray() << QByteArray() << 0.0
                                              << 0.0;
        // A limit with too many digits also rejects the whole line rather than being clipped.
        QTest::newRow("digits beyond 64 bits")
            << "X,X,EUR,41,99999999999999999999999," << false << QByteArray() << QByteArray() << 0.0 << 0.0;
    }
    void parseLine()
    {
        QFETCH(QString, line);
        QFETCH(bool, taken);
        // The regional decimal separator is a comma; the table's point holds.
        QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
        QCOMPARE(QLocale().decimalPoint(), QStringLiteral(","));

        CForeignTripCountriesArray table;
        // ParseLines returns the number of lines read, which is 1 here even when the line is
        // skipped.
        QCOMPARE(table.ParseLines({line}), 1);
        QCOMPARE(table.Count(), taken ? 1 : 0);
        if (!taken)
            return;
        const CForeignTripCountry* country = *table.First();
        QTEST(country->Name, "name");
        QTEST(country->Currency, "currency");
        QTEST(country->AllowanceRate, "rate");
        QTEST(country->HotelLimit, "limit");
        // The sign check only fails for a negative non-zero rate; a minus zero passes it.
        QVERIFY(!std::signbit(country->AllowanceRate) || country->AllowanceRate == 0);
    }

    // Reading again replaces the rows; the count covers skipped lines too.
    void parseReplaces()
    {
        // A local table, separate from the process's shared one.
        CForeignTripCountriesArray table;
        table.LoadFromResource("COUNTRIES_LIST");
        QCOMPARE(table.Count(), 197);
        // Four lines are counted, but the empty line and "B,B" are skipped. The earlier 197 rows
        // are replaced, not appended to.
        QCOMPARE(table.ParseLines({"A,A,EUR,1,2,", "", "B,B", "C,C,USD,3,4,"}), 4);
        QCOMPARE(table.Count(), 2);
        QCOMPARE(table.First().Current()->Name, QByteArray("A"));
        QCOMPARE(table.Last().Current()->Name, QByteArray("C"));
        // An unknown resource name, or an id of −1, leaves the table empty rather than keeping the
        // previous rows.
        table.LoadFromResource("NO_SUCH_RESOURCE");
        QCOMPARE(table.Count(), 0);
        table.LoadFromResourceId(-1);
        QCOMPARE(table.Count(), 0);
    }

    // The process's table is made and read once: what it holds afterwards
    // is never read again from the resource.
    void singleInstance()
    {
        // Every call returns the same pointer.
        CForeignTripCountriesArray* table = GetForeignTripCountries();
        QCOMPARE(GetForeignTripCountries(), table);
        // Editing the shared table changes what later callers see; nothing re-reads the resource.
        table->ParseLines({"A,A,EUR,1,2,"});
        QCOMPARE(GetForeignTripCountries(), table);
        QCOMPARE(GetForeignTripCountries()->Count(), 1);
        // Reloading puts back the shipped 197 rows, so the shared table is left as the earlier
        // slots found it.
        table->LoadFromResource("COUNTRIES_LIST");
        QCOMPARE(table->Count(), 197);
    }
};

PZ_TEST_MAIN(TestTravelCountries)
#include "tst_TravelCountries.moc"
