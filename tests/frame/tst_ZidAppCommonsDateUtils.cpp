// Dates as windows and reports show them, under the Polish regional settings.
#include "frame/Datacoreconst.h"
#include "frame/ZidAppCommonsDateUtils.h"
#include "tests/support/TestSupport.h"

#include <QDate>

#include <cmath>
#include <limits>

namespace {
TDateTime Day(int year, int month, int day) { return double(QDate(1899, 12, 30).daysTo(QDate(year, month, day))); }
} // namespace

class TestZidAppCommonsDateUtils : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void emptyDate()
    {
        QCOMPARE(DateToText(EmptyDate, false), QString());
        QCOMPARE(DateToText(EmptyDate, true), QString());
    }

    void dates_data()
    {
        QTest::addColumn<double>("date");
        QTest::addColumn<QString>("shortDate");
        QTest::addColumn<QString>("monthYear");
        QTest::newRow("15 March 2026") << Day(2026, 3, 15) << "15.03.2026" << QStringLiteral("marzec 2026");
        QTest::newRow("time of day ignored") << Day(2026, 3, 15) + 0.75 << "15.03.2026" << QStringLiteral("marzec 2026");
        QTest::newRow("day 1") << 1.0 << "31.12.1899" << QStringLiteral("grudzień 1899");
        QTest::newRow("before day 0") << -1.5 << "29.12.1899" << QStringLiteral("grudzień 1899");
        QTest::newRow("first year") << Day(1, 1, 1) << "01.01.0001" << QStringLiteral("styczeń 0001");
        QTest::newRow("last day") << Day(9999, 12, 31) + 0.5 << "31.12.9999" << QStringLiteral("grudzień 9999");
        QTest::newRow("out of range") << Day(9999, 12, 31) + 1 << "" << "";
        QTest::newRow("before the first year") << Day(1, 1, 1) - 1 << "" << "";
        QTest::newRow("NaN") << std::nan("") << "" << "";
        QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << "" << "";
    }
    void dates()
    {
        QFETCH(double, date);
        QFETCH(QString, shortDate);
        QFETCH(QString, monthYear);
        QCOMPARE(DateToText(date, false), shortDate);
        QCOMPARE(DateToText(date, true), monthYear);
    }

    void monthNamesAreNominative()
    {
        const QStringList names{QStringLiteral("styczeń"),  QStringLiteral("luty"),     QStringLiteral("marzec"),
                                QStringLiteral("kwiecień"), QStringLiteral("maj"),      QStringLiteral("czerwiec"),
                                QStringLiteral("lipiec"),   QStringLiteral("sierpień"), QStringLiteral("wrzesień"),
                                QStringLiteral("październik"), QStringLiteral("listopad"), QStringLiteral("grudzień")};
        for (int month = 1; month <= 12; ++month) {
            QCOMPARE(DateToText(Day(2026, month, 5), true), names.at(month - 1) + QStringLiteral(" 2026"));
            QCOMPARE(DateToText(Day(2026, month, 5), false), QStringLiteral("05.%1.2026").arg(month, 2, 10, QChar(u'0')));
        }
    }
};

PZ_TEST_MAIN(TestZidAppCommonsDateUtils)
#include "tst_ZidAppCommonsDateUtils.moc"
