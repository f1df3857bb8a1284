// The run-time library's list saving, date-time values and date-and-time
// text under the Polish regional settings.
#include "frame/RtlUtils.h"
#include "tests/support/TestSupport.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>

#include <cmath>

class TestRtlUtils : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void stringListGetText_data()
    {
        QTest::addColumn<QByteArrayList>("lines");
        QTest::addColumn<AnsiString>("text");
        QTest::newRow("none") << QByteArrayList{} << AnsiString();
        QTest::newRow("one empty line") << QByteArrayList{""} << AnsiString("\r\n");
        QTest::newRow("UTF-8 bytes kept") << QByteArrayList{"<p>\xC5\xBC\xC3\xB3\xC5\x82w</p>", "", "x"}
                                          << AnsiString("<p>\xC5\xBC\xC3\xB3\xC5\x82w</p>\r\n\r\nx\r\n");
    }
    // One character for one: "ß" and "ﬁ" keep their place, Polish letters
    // and letters beyond the first plane change case.
    void caseMapping()
    {
        const QString mixed = QString::fromUtf8("zażółć ßﬁ 𐐨 Gdańsk");
        QCOMPARE(AnsiUpperCase(mixed), QString::fromUtf8("ZAŻÓŁĆ ßﬁ 𐐀 GDAŃSK"));
        QCOMPARE(AnsiLowerCase(QString::fromUtf8("ZAŻÓŁĆ 𐐀 KG")),
                 QString::fromUtf8("zażółć 𐐨 kg"));
        QCOMPARE(AnsiUpperCase(QString()), QString());
    }

    // Polish alphabetical order, as the system's collation for Polish
    // gives it: letters with diacritics after their base letters, a blank
    // before any letter, case only where the letters are equal.
    void polishOrder()
    {
        QStringList names = QString::fromUtf8(
                                "Łotwa|Luksemburg|Litwa|Madagaskar|Ładoga|lodowiec|Lód|Zambia|Żelazo|Źródło|"
                                "Zimbabwe|Ćma|Czad|Cypr|Arabia Saudyjska|Arabia|Ąbc|Azja|Ekwador|Ęba|Egipt|"
                                "Nowa Zelandia|Nowak|Ńa|Niger|Oman|Óbuda|Papua-Nowa Gwinea|Papua Nowa|Śląsk|"
                                "Szwecja|Sri Lanka|Éire|Eire|eire|Zoo2|Zoo 2|Zoo10|Kongo|KONGO|Korea Południowa|"
                                "Koreańczyk|Stany Zjednoczone Ameryki|Stany")
                                .split(u'|');
        QCollator collator(QLocale(QLocale::Polish, QLocale::Poland));
        QStringList expected = names;
        std::stable_sort(expected.begin(), expected.end(),
                         [&](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
        QStringList ours = names;
        std::stable_sort(ours.begin(), ours.end(),
                         [](const QString& a, const QString& b) { return PolishCompareText(a, b) < 0; });
        QCOMPARE(ours, expected);
        QCOMPARE(PolishCompareText(QStringLiteral("Kongo"), QStringLiteral("Kongo")), 0);
        QVERIFY(PolishCompareText(QString(), QStringLiteral("A")) < 0);
    }

    void stringListGetText()
    {
        QFETCH(QByteArrayList, lines);
        QTEST(StringListGetText(lines), "text");
    }

    void regionalFormats()
    {
        QCOMPARE(QLocale().name(), QStringLiteral("pl_PL"));
        QCOMPARE(ShortDateFormat(), QStringLiteral("dd.MM.yyyy"));
        QCOMPARE(LongTimeFormat(), QStringLiteral("HH:mm:ss"));
    }

    void otherRegions()
    {
        const QLocale saved;
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        const QString date = ShortDateFormat();
        const QString time = LongTimeFormat();
        QLocale::setDefault(saved);
        QCOMPARE(date, QStringLiteral("MM/dd/yy"));
        QCOMPARE(time, QStringLiteral("h:mm:ss AP"));
    }

    void dateTimeToStr_data()
    {
        QTest::addColumn<QDateTime>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("afternoon") << QDateTime(QDate(2026, 3, 5), QTime(14, 7, 9)) << "05.03.2026 14:07:09";
        QTest::newRow("midnight: the date alone") << QDateTime(QDate(2026, 12, 31), QTime(0, 0)) << "31.12.2026";
        QTest::newRow("a millisecond after midnight")
            << QDateTime(QDate(2026, 1, 1), QTime(0, 0, 0, 1)) << "01.01.2026 00:00:00";
        QTest::newRow("last second") << QDateTime(QDate(2026, 1, 1), QTime(23, 59, 59, 999))
                                     << "01.01.2026 23:59:59";
    }
    void dateTimeToStr()
    {
        QFETCH(QDateTime, value);
        QTEST(DateTimeToStr(value), "text");
    }

    void dateToStr()
    {
        QCOMPARE(DateToStr(EncodeDate(2024, 1, 1) + 0.999), QStringLiteral("01.01.2024"));
        QCOMPARE(DateToStr(0), QStringLiteral("30.12.1899"));
        QCOMPARE(DateToStr(-693594), QString());
        const TDateTime now = Now();
        QCOMPARE(DateToStr(now), QLocale().toString(QDate::currentDate(), QStringLiteral("dd.MM.yyyy")));
        QVERIFY(now - std::trunc(now) < 1);
    }

    void strToDate_data()
    {
        const int year = QDate::currentDate().year();
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("date"); // invalid: EConvertError
        QTest::newRow("short date") << "05.03.2026" << QDate(2026, 3, 5);
        QTest::newRow("one digit, blanks around") << " 5.3.2026 " << QDate(2026, 3, 5);
        QTest::newRow("no year") << "29.2" << (QDate::isLeapYear(year) ? QDate(year, 2, 29) : QDate());
        QTest::newRow("two-digit year") << "1.1." + QString::number(year % 100) << QDate(year, 1, 1);
        QTest::newRow("two-digit year, 60 years back")
            << "1.1." + QString::number((year - 60) % 100) << QDate(year + 40, 1, 1);
        QTest::newRow("31 April") << "31.04.2026" << QDate();
        QTest::newRow("year 0") << "1.1.0000" << QDate();
        QTest::newRow("letters") << "1.a.2026" << QDate();
        QTest::newRow("other separator") << "2026-03-05" << QDate();
        QTest::newRow("four parts") << "1.1.2026.1" << QDate();
        QTest::newRow("empty") << "" << QDate();
    }
    void strToDate()
    {
        QFETCH(QString, text);
        QFETCH(QDate, date);
        if (!date.isValid()) {
            QVERIFY_THROWS_EXCEPTION(EConvertError, StrToDate(text));
            return;
        }
        QCOMPARE(StrToDate(text), EncodeDate(quint16(date.year()), quint16(date.month()), quint16(date.day())));
    }
};

PZ_TEST_MAIN(TestRtlUtils)
#include "tst_RtlUtils.moc"
