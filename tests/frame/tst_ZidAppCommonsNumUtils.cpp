// Parsing typed numbers, rounding and formatting under the Polish regional
// settings (decimal comma, no-break space between thousands).
#include "frame/FloatInvariant.h"
#include "frame/RtlUtils.h"
#include "frame/ZidAppCommonsMath.h"
#include "frame/ZidAppCommonsNumUtils.h"
#include "tests/support/TestSupport.h"

#include <QLocale>

#include <cmath>
#include <limits>

namespace {
const QString Nbsp = QString(QChar(0x00A0));

// A double written with all its digits, so that comparisons are exact.
QByteArray Exact(double value) { return QByteArray::number(value, 'g', 17); }

// The conversion error's text, or an empty text when nothing was raised.
template <typename F>
QString ConvertErrorOf(F f)
{
    try {
        f();
    } catch (const EConvertError& e) {
        return e.Message();
    }
    return QString();
}

// Restores the Polish default locale when a test switches it.
struct TLocaleGuard {
    ~TLocaleGuard() { QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland)); }
};
} // namespace

class TestZidAppCommonsNumUtils : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        QCOMPARE(QLocale().decimalPoint(), QStringLiteral(","));
        QCOMPARE(QLocale().groupSeparator(), Nbsp);
    }

    void keepDigits_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("kept");
        QTest::addColumn<qint64>("value");
        QTest::newRow("1-2") << "1-2" << QByteArray("12") << qint64(12);
        QTest::newRow("-12-3") << "-12-3" << QByteArray("-123") << qint64(-123);
        QTest::newRow("--5") << "--5" << QByteArray("-5") << qint64(-5);
        QTest::newRow("+7") << "+7" << QByteArray("7") << qint64(7);
        QTest::newRow("1.5") << "1.5" << QByteArray("15") << qint64(15);
        QTest::newRow("letters first") << "ab-3" << QByteArray("-3") << qint64(-3);
        QTest::newRow("no digits") << "abc" << QByteArray() << qint64(0);
        QTest::newRow("empty") << "" << QByteArray() << qint64(0);
        QTest::newRow("leading zeros") << "0000000000000000000000042" << QByteArray("0000000000000000000000042")
                                       << qint64(42);
        QTest::newRow("highest") << "9 223 372 036 854 775 807" << QByteArray("9223372036854775807")
                                 << std::numeric_limits<qint64>::max();
        QTest::newRow("lowest") << "-9223372036854775808" << QByteArray("-9223372036854775808")
                                << std::numeric_limits<qint64>::min();
    }
    void keepDigits()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, kept);
        QFETCH(qint64, value);
        QCOMPARE(KeepDigits(text), kept);
        QCOMPARE(DigitsToInt64(text), value);
    }

    void digitsToIntTakesLow32Bits()
    {
        QCOMPARE(DigitsToInt(QStringLiteral("4294967297")), 1);
        QCOMPARE(DigitsToInt(QStringLiteral("2147483648")), std::numeric_limits<qint32>::min());
        QCOMPARE(DigitsToInt(QStringLiteral("-1")), -1);
        QCOMPARE(DigitsToInt(QStringLiteral("długość: 28")), 28);
        QCOMPARE(DigitsToInt(QString()), 0);
    }

    void conversionErrors_data()
    {
        QTest::addColumn<int>("parser");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        const QString lone = QStringLiteral("'-' is not a valid integer value");
        const QString twenty = QStringLiteral("'12345678901234567890' is not a valid integer value");
        QTest::newRow("DigitsToInt64 lone minus") << 0 << "-" << lone;
        QTest::newRow("DigitsToInt64 minus and letters") << 0 << "x-y" << lone;
        QTest::newRow("DigitsToInt64 20 digits") << 0 << "12345678901234567890" << twenty;
        QTest::newRow("DigitsToInt64 just past the top") << 0 << "9223372036854775808"
                                                         << "'9223372036854775808' is not a valid integer value";
        QTest::newRow("DigitsToInt lone minus") << 1 << "-" << lone;
        QTest::newRow("DigitsToInt 20 digits") << 1 << "12345678901234567890" << twenty;
        QTest::newRow("StrToDecimal 1,-") << 2 << "1,-" << lone;
        QTest::newRow("StrToDecimal e-") << 2 << "e-" << lone;
        QTest::newRow("StrToDecimal 20 digits") << 2 << "12345678901234567890" << twenty;
        QTest::newRow("StrToDecimal 20 fraction digits") << 2 << "0,12345678901234567890" << twenty;
        QTest::newRow("StrToFloatInvariant 1.-") << 3 << "1.-" << lone;
        QTest::newRow("StrToFloatInvariant 20 digits") << 3 << "12345678901234567890" << twenty;
    }
    void conversionErrors()
    {
        QFETCH(int, parser);
        QFETCH(QString, text);
        QFETCH(QString, message);
        const QString raised = ConvertErrorOf([&] {
            switch (parser) {
            case 0: DigitsToInt64(text); break;
            case 1: DigitsToInt(text); break;
            case 2: StrToDecimal(text); break;
            default: StrToFloatInvariant(text); break;
            }
        });
        QCOMPARE(raised, message);
    }

    void threeParsers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("decimal");
        QTest::addColumn<double>("amount");
        QTest::addColumn<double>("invariant");
        QTest::newRow("empty") << "" << 0.0 << 0.0 << 0.0;
        QTest::newRow("12,5") << "12,5" << 12.5 << 12.5 << 125.0;
        QTest::newRow("12.5") << "12.5" << 125.0 << 125.0 << 12.5;
        QTest::newRow("1 234,56 (blank)") << "1 234,56" << 1234.56 << 1234.56 << 123456.0;
        QTest::newRow("1 234,56 (no-break space)") << "1" + Nbsp + "234,56" << 1234.56 << 1234.56 << 123456.0;
        QTest::newRow("-3,25") << "-3,25" << -3.25 << -3.25 << -325.0;
        QTest::newRow("1,5e3") << "1,5e3" << 1500.0 << 1.53 << 15000.0;
        QTest::newRow("1,5E3") << "1,5E3" << 1500.0 << 1.53 << 15000.0;
        QTest::newRow("0,05") << "0,05" << 0.05 << 0.05 << 5.0;
        QTest::newRow("5-") << "5-" << 5.0 << 0.0 << 5.0;
        QTest::newRow("lone minus") << "-" << 0.0 << 0.0 << 0.0;
        QTest::newRow("--5") << "--5" << 5.0 << 0.0 << 5.0;
        QTest::newRow("1,2,3") << "1,2,3" << 1.023 << 0.0 << 123.0;
        QTest::newRow("abc") << "abc" << 0.0 << 0.0 << 0.0;
        // Further texts a user may type.
        QTest::newRow("zł after the amount") << "12,50 zł" << 12.5 << 12.5 << 1250.0;
        QTest::newRow("lone comma") << "," << 0.0 << 0.0 << 0.0;
        QTest::newRow("comma first") << ",5" << 0.5 << 0.5 << 5.0;
        QTest::newRow("negative exponent") << "25e-1" << 2.5 << 0.0 << 2.5;
        QTest::newRow("zero with a huge exponent") << "0e999" << 0.0 << 999.0 << 0.0;
    }
    void threeParsers()
    {
        QFETCH(QString, text);
        QFETCH(double, decimal);
        QFETCH(double, amount);
        QFETCH(double, invariant);
        // Exactly the doubles named, not merely near ones.
        QCOMPARE(Exact(StrToDecimal(text)), Exact(decimal));
        QCOMPARE(Exact(ParseAmount(text)), Exact(amount));
        QCOMPARE(Exact(StrToFloatInvariant(text)), Exact(invariant));
    }

    void invariantTableNumbers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        QTest::newRow("1.5e3") << "1.5e3" << 1500.0;
        QTest::newRow("blanks around") << "  7.5 " << 7.5;
        QTest::newRow("1e-2") << "1e-2" << 0.01;
        QTest::newRow("45.00") << "45.00" << 45.0;
        QTest::newRow("-0.5") << "-0.5" << -0.5;
        QTest::newRow("blank inside the fraction counts") << "7.5 0" << 7.05;
    }
    void invariantTableNumbers()
    {
        QFETCH(QString, text);
        QFETCH(double, value);
        QCOMPARE(Exact(StrToFloatInvariant(text)), Exact(value));
    }

    void hugeTextsStayNumbers()
    {
        // A fraction or exponent far beyond the double range gives a number,
        // never a failure or an undefined value.
        QCOMPARE(StrToFloatInvariant("1.5" + QString(400, u' ') + "x"), 1.0);
        QCOMPARE(StrToDecimal(QStringLiteral("1e-999999")), 0.0);
        QVERIFY(std::isinf(StrToDecimal(QStringLiteral("1e999999"))));
        QCOMPARE(ParseAmount(QString(400, u'9')), 0.0);
        QCOMPARE(ParseAmount("0," + QString(400, u'0') + "1"), 0.0);
        QCOMPARE(ParseAmount("12345678901234567890"), 12345678901234567890.0);
    }

    // An amount beyond the range of a double is told apart from a text that
    // is no number; both read as 0 by ParseAmount.
    void readAmount_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        QTest::addColumn<bool>("tooLarge");
        QTest::newRow("empty") << "" << 0.0 << false;
        QTest::newRow("1 234,56") << "1 234,56" << 1234.56 << false;
        QTest::newRow("letters") << "abc" << 0.0 << false;
        QTest::newRow("two commas") << "1,2,3" << 0.0 << false;
        QTest::newRow("minus after") << "5-" << 0.0 << false;
        QTest::newRow("308 nines") << QString(308, u'9') << 1e308 << false;
        QTest::newRow("309 nines") << QString(309, u'9') << 0.0 << true;
        QTest::newRow("309 nines, negative") << "-" + QString(309, u'9') << 0.0 << true;
        QTest::newRow("309 nines and grosze") << QString(309, u'9') + ",50 zł" << 0.0 << true;
        QTest::newRow("309 nines, two commas") << QString(309, u'9') + ",5,5" << 0.0 << false;
        QTest::newRow("below the range") << "0," + QString(400, u'0') + "1" << 0.0 << false;
    }
    void readAmount()
    {
        QFETCH(QString, text);
        QFETCH(double, value);
        QFETCH(bool, tooLarge);
        const TAmountReading reading = ReadAmount(text);
        QCOMPARE(Exact(reading.Value), Exact(value));
        QCOMPARE(reading.TooLarge, tooLarge);
        QCOMPARE(Exact(ParseAmount(text)), Exact(value));
    }

    // A typed amount is rounded as its digits were typed and is refused
    // as too large where the field could not show it whole: 15 significant
    // digits are shown, the 16th and 17th would be cut.
    void typedAmount_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("text"); // blanks for the thousands separator; empty: refused
        QTest::addColumn<double>("value");
        QTest::newRow("1,005") << "1,005" << 2 << "1,01" << 1.01;
        QTest::newRow("2,675") << "2,675" << 2 << "2,68" << 2.68;
        QTest::newRow("just below the half") << "1,00499999999999999999" << 2 << "1,00" << 1.0;
        QTest::newRow("1234,565 zł") << "1 234,565 zł" << 2 << "1 234,57" << 1234.57;
        QTest::newRow("carry into a new digit") << "99,995" << 2 << "100,00" << 100.0;
        QTest::newRow("negative, away from zero") << "-1,005" << 2 << "-1,01" << -1.01;
        QTest::newRow("no decimals") << "2,5" << 0 << "3" << 3.0;
        QTest::newRow("no integer digits") << ",5" << 2 << "0,50" << 0.5;
        QTest::newRow("below half a grosz") << "0,004" << 2 << "0,00" << 0.0;
        QTest::newRow("no number") << "1,2,3" << 2 << "0,00" << 0.0;
        QTest::newRow("empty") << "" << 2 << "0,00" << 0.0;
        QTest::newRow("15 digits") << "1234567890123,45" << 2 << "1 234 567 890 123,45" << 1234567890123.45;
        QTest::newRow("15 nines") << QString(15, u'9') << 2 << "999 999 999 999 999,00" << 999999999999999.0;
        QTest::newRow("16 digits") << "12345678901234,56" << 2 << "" << 0.0;
        QTest::newRow("16 nines, rounds to 1e14") << "99999999999999,99" << 2 << "" << 0.0;
        QTest::newRow("17 digits") << "123456789012345,67" << 2 << "" << 0.0;
        QTest::newRow("rounds up to 1e15") << "999999999999999,5" << 0 << "" << 0.0;
        QTest::newRow("1e15") << "1" + QString(15, u'0') << 2 << "" << 0.0;
        QTest::newRow("309 nines") << QString(309, u'9') << 2 << "" << 0.0;
        QTest::newRow("100 000 digits") << QString(100000, u'7') << 2 << "" << 0.0;
    }
    void typedAmount()
    {
        QFETCH(QString, typed);
        QFETCH(int, decimals);
        QFETCH(QString, text);
        QFETCH(double, value);
        const TTypedFigure shown = TypedFigure(typed, decimals);
        QCOMPARE(bool(shown), !text.isEmpty());
        if (shown) {
            QCOMPARE(QString::fromUtf8(shown.Text), QString(text).replace(u' ', Nbsp));
            QCOMPARE(Exact(shown.Value), Exact(value));
            QCOMPARE(Exact(ParseAmount(QString::fromUtf8(shown.Text))), Exact(value));
        } else {
            QCOMPARE(shown.Refusal, TFigureRefusal::TooLarge);
            QVERIFY(shown.Text.isEmpty());
        }
        // The magnitude: the same figure without its sign.
        const TTypedFigure magnitude = TypedFigure(typed, decimals, true);
        QCOMPARE(bool(magnitude), bool(shown));
        QVERIFY(!magnitude.Negative);
        if (magnitude)
            QCOMPARE(Exact(magnitude.Value), Exact(std::fabs(value)));
    }

    // A value field writes back what StrToDecimal reads only where its value
    // text shows that figure exactly; otherwise it names the reason, and a
    // figure too large or with too many digits keeps its sign.
    void typedValue_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("text"); // empty when refused
        QTest::addColumn<int>("refusal");
        QTest::addColumn<bool>("negative");
        const int none = int(TFigureRefusal::None);
        const int large = int(TFigureRefusal::TooLarge);
        const int digits = int(TFigureRefusal::TooManyDigits);
        const int nan = int(TFigureRefusal::NotANumber);
        QTest::newRow("15 digits") << "123456789012345" << "123456789012345" << none << false;
        QTest::newRow("15 digits of a fraction") << "0,123456789012345" << "0,123456789012345" << none << false;
        QTest::newRow("15 digits with a fraction") << "1234567890123,45" << "1234567890123,45" << none << false;
        QTest::newRow("zeros after the digits") << "1 234,5000" << "1234,5" << none << false;
        QTest::newRow("exponent") << "1,5e3" << "1500" << none << false;
        QTest::newRow("1E300") << "1E300" << "1E300" << none << false;
        QTest::newRow("another way to write it") << "113e56" << "1,13E58" << none << false;
        QTest::newRow("small") << "0,00001" << "0,00001" << none << false;
        QTest::newRow("15 digits, small") << "1,23456789012345e-300" << "1,23456789012345E-300" << none << false;
        QTest::newRow("commas") << "1,2,3" << "1,023" << none << false;
        QTest::newRow("two minus signs") << "--5" << "5" << none << false;
        QTest::newRow("minus in the integer") << "--1,5" << "0,5" << none << false;
        QTest::newRow("negative") << "-3,25" << "-3,25" << none << true;
        QTest::newRow("no digits") << "abc" << "0" << none << false;
        QTest::newRow("zero") << "-0,000" << "0" << none << false;
        QTest::newRow("zero to a power of 20 digits") << "0e-10000000000000000000" << "0" << none << false;
        QTest::newRow("16 digits") << "12345678901234,56" << "" << digits << false;
        QTest::newRow("16 nines") << "9999999999999999" << "" << digits << false;
        QTest::newRow("16 nines with grouping") << "99 999 999 999 999,99" << "" << digits << false;
        QTest::newRow("19 fraction digits") << "0,1234567890123456789" << "" << digits << false;
        QTest::newRow("20 fraction digits") << "0,12345678901234567890" << "" << digits << false;
        QTest::newRow("16 digits, negative") << "-12345678901234,56" << "" << digits << true;
        QTest::newRow("17 digits of the largest double") << "1,7976931348623157e308" << "" << digits << false;
        QTest::newRow("below double") << "1e-400" << "" << digits << false;
        QTest::newRow("subnormal") << "1,2345e-320" << "" << digits << false;
        QTest::newRow("smaller power of 20 digits") << "2e-10000000000000000000" << "" << digits << false;
        QTest::newRow("20 digits to a smaller power") << "100000000000000000000e-10" << "" << digits << false;
        QTest::newRow("beyond double") << "1e400" << "" << large << false;
        QTest::newRow("20 digits") << "10000000000000000000" << "" << large << false;
        QTest::newRow("20 digits, negative") << "-10000000000000000000" << "" << large << true;
        QTest::newRow("power of 20 digits") << "2e10000000000000000000" << "" << large << false;
        QTest::newRow("lone minus in the fraction") << "1,-" << "" << nan << false;
        QTest::newRow("lone minus as exponent") << "5e-" << "" << nan << false;
    }
    void typedValue()
    {
        QFETCH(QString, typed);
        QFETCH(QString, text);
        QFETCH(int, refusal);
        QFETCH(bool, negative);
        const TTypedFigure shown = TypedFigure(typed, -1);
        QCOMPARE(int(shown.Refusal), refusal);
        QCOMPARE(shown.Negative, negative);
        QCOMPARE(QString::fromUtf8(shown.Text), text);
        if (shown) {
            // What the field shows reads back as the figure converted.
            QCOMPARE(Exact(StrToDecimal(text)), Exact(shown.Value));
            QCOMPARE(FormatDecimal(ReadDecimalValue(typed), -1), shown.Text);
        }
    }

    // A value too large to read is told from a text that is no number:
    // an infinity of the text's sign, NaN; what StrToDecimal reads stays.
    void readDecimalValue_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        const double inf = std::numeric_limits<double>::infinity();
        const double nan = std::numeric_limits<double>::quiet_NaN();
        QTest::newRow("12,5") << "12,5" << 12.5;
        QTest::newRow("19 digits") << "1000000000000000000" << 1e18;
        QTest::newRow("20 digits") << "10000000000000000000" << inf;
        QTest::newRow("20 digits, negative") << "-10000000000000000000" << -inf;
        QTest::newRow("20 digits and a fraction") << "12345678901234567890,5" << inf;
        QTest::newRow("beyond double") << "1e400" << inf;
        QTest::newRow("exponent of 20 digits") << "2e10000000000000000000" << inf;
        QTest::newRow("zero to an exponent of 20 digits") << "0e10000000000000000000" << 0.0;
        QTest::newRow("smaller power of 20 digits") << "2e-10000000000000000000" << nan;
        QTest::newRow("20 digits to a smaller power") << "10000000000000000000e-5" << nan;
        QTest::newRow("fraction of 20 digits") << "0,12345678901234567890" << nan;
        QTest::newRow("lone minus in the fraction") << "1,-" << nan;
        QTest::newRow("lone minus before 20 digits") << "10000000000000000000e-" << nan;
    }
    void readDecimalValue()
    {
        QFETCH(QString, text);
        QFETCH(double, value);
        const double read = ReadDecimalValue(text);
        if (std::isnan(value))
            QVERIFY2(std::isnan(read), qPrintable(QString::number(read)));
        else
            QCOMPARE(read, value);
    }

    // A figure is shown whole or not at all.
    void formatDecimalWhole_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("text"); // empty: none
        QTest::newRow("1234.5") << 1234.5 << 2 << "1 234,50";
        QTest::newRow("zero") << 0.0 << 2 << "0,00";
        QTest::newRow("1.005 as stored") << 1.005 << 2 << "1,00";
        QTest::newRow("15 digits") << 4999999999999.95 << 2 << "4 999 999 999 999,95";
        QTest::newRow("half of 15 nines") << 499999999999999.5 << 2 << "";
        QTest::newRow("three quarters") << 249999999999999.75 << 2 << "";
        QTest::newRow("16 digits") << 1234567890123456.0 << 0 << "";
        QTest::newRow("many decimals") << 143835616438.35616 << 4 << "";
        QTest::newRow("1e15") << 1e15 << 2 << "";
        QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << 2 << "";
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << 2 << "";
    }
    void formatDecimalWhole()
    {
        QFETCH(double, value);
        QFETCH(int, decimals);
        QFETCH(QString, text);
        const std::optional<AnsiString> shown = FormatDecimalWhole(value, decimals);
        QCOMPARE(shown.has_value(), !text.isEmpty());
        if (shown)
            QCOMPARE(QString::fromUtf8(*shown), QString(text).replace(u' ', Nbsp));
    }

    void formatScaledDigits_data()
    {
        QTest::addColumn<QByteArray>("digits");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("text");
        QTest::newRow("20 digits") << QByteArray("1438356164383562") << 4 << "143 835 616 438,3562";
        QTest::newRow("below one") << QByteArray("543") << 4 << "0,0543";
        QTest::newRow("leading zeros") << QByteArray("000120") << 2 << "1,20";
        QTest::newRow("zero") << QByteArray("0") << 4 << "0,0000";
        QTest::newRow("negative") << QByteArray("-1234567") << 2 << "-12 345,67";
        QTest::newRow("negative zero") << QByteArray("-000") << 2 << "0,00";
        QTest::newRow("no decimals") << QByteArray("1000") << 0 << "1 000";
    }
    void formatScaledDigits()
    {
        QFETCH(QByteArray, digits);
        QFETCH(int, decimals);
        QFETCH(QString, text);
        QCOMPARE(QString::fromUtf8(FormatScaledDigits(digits, decimals)), QString(text).replace(u' ', Nbsp));
    }

    void separatorsReadAtEachCall()
    {
        TLocaleGuard guard;
        QLocale::setDefault(QLocale::c());
        QCOMPARE(StrToDecimal(QStringLiteral("12.5")), 12.5);
        QCOMPARE(ParseAmount(QStringLiteral("12,5")), 125.0);
        QCOMPARE(FormatDecimal(1234.5, 2), QByteArray("1,234.50"));
        QCOMPARE(FormatDecimal(0.1, -1), QByteArray("0.1"));
        QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
        QCOMPARE(StrToDecimal(QStringLiteral("12.5")), 125.0);
        QCOMPARE(FormatDecimal(0.1, -1), QByteArray("0,1"));
    }

    void textToFloat_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<double>("value");
        QTest::newRow("comma") << "1,5" << true << 1.5;
        QTest::newRow("blanks and sign") << "  -1,5 " << true << -1.5;
        QTest::newRow("plus") << "+2" << true << 2.0;
        QTest::newRow("no integer digits") << "-,5" << true << -0.5;
        QTest::newRow("no fraction digits") << "3," << true << 3.0;
        QTest::newRow("exponent") << "1,5E+2" << true << 150.0;
        QTest::newRow("below the range") << "1e-400" << true << 0.0;
        QTest::newRow("point") << "1.5" << false << 0.0;
        QTest::newRow("thousands") << "1" + Nbsp + "234" << false << 0.0;
        QTest::newRow("lone separator") << "," << false << 0.0;
        QTest::newRow("lone minus") << "-" << false << 0.0;
        QTest::newRow("minus after") << "5-" << false << 0.0;
        QTest::newRow("two separators") << "1,2,3" << false << 0.0;
        QTest::newRow("exponent without digits") << "1e" << false << 0.0;
        QTest::newRow("above the range") << "1e400" << false << 0.0;
        QTest::newRow("empty") << "" << false << 0.0;
    }
    void textToFloat()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(double, value);
        double read = -1;
        const QString error = ConvertErrorOf([&] { read = StrToFloat(text, u','); });
        if (valid) {
            QCOMPARE(error, QString());
            QCOMPARE(read, value);
        } else {
            QCOMPARE(error, QStringLiteral("'%1' is not a valid floating point value").arg(text));
        }
    }

    void trim()
    {
        QCOMPARE(Trim(QStringLiteral("\t a b \r\n")), QStringLiteral("a b"));
        QCOMPARE(Trim(QStringLiteral(" \x01 ")), QString());
        QCOMPARE(Trim(Nbsp + "x"), Nbsp + "x");
    }

    void roundHalfAwayFromZero_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<unsigned>("digits");
        QTest::addColumn<double>("rounded");
        QTest::newRow("2.5") << 2.5 << 0u << 3.0;
        QTest::newRow("-2.5") << -2.5 << 0u << -3.0;
        QTest::newRow("0.125") << 0.125 << 2u << 0.13;
        QTest::newRow("2.675") << 2.675 << 2u << 2.68;
        QTest::newRow("-2.675") << -2.675 << 2u << -2.68;
        QTest::newRow("1.005") << 1.005 << 2u << 1.0;
        QTest::newRow("0.285") << 0.285 << 2u << 0.28;
        QTest::newRow("2.4") << 2.4 << 0u << 2.0;
        QTest::newRow("zero") << 0.0 << 2u << 0.0;
        QTest::newRow("whole") << 45.0 << 2u << 45.0;
        // Beyond 2^52 every double is whole: nothing to round, nothing added.
        QTest::newRow("2^52 + 1") << 4503599627370497.0 << 0u << 4503599627370497.0;
        QTest::newRow("huge") << 1e300 << 2u << 1e300;
        QTest::newRow("many digits") << 0.1 << 400u << 0.1;
    }
    void roundHalfAwayFromZero()
    {
        QFETCH(double, value);
        QFETCH(unsigned, digits);
        QFETCH(double, rounded);
        // Exactly the double named, not merely a near one.
        QCOMPARE(Exact(RoundHalfAwayFromZero(value, digits)), Exact(rounded));
    }

    void roundNonFinite()
    {
        QVERIFY(std::isnan(RoundHalfAwayFromZero(std::nan(""), 2)));
        QCOMPARE(RoundHalfAwayFromZero(-std::numeric_limits<double>::infinity(), 2),
                 -std::numeric_limits<double>::infinity());
    }

    void strToRoundedFloat()
    {
        QCOMPARE(StrToRoundedFloat(QStringLiteral("2,675"), 2), 2.68);
        QCOMPARE(StrToRoundedFloat(QStringLiteral("-0,125"), 2), -0.13);
        QCOMPARE(StrToRoundedFloat(QStringLiteral("1 234,567 zł"), 2), 1234.57);
        QCOMPARE(StrToRoundedFloat(QStringLiteral("5-"), 2), 0.0);
        QCOMPARE(StrToRoundedFloat(QStringLiteral("-"), 0), 0.0);
    }

    void formatDecimal_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<bool>("plus");
        QTest::addColumn<QString>("text");
        QTest::newRow("1234.5, 2") << 1234.5 << 2 << false << "1" + Nbsp + "234,50";
        QTest::newRow("0, 2, plus") << 0.0 << 2 << true << "0,00";
        QTest::newRow("3, 0, plus") << 3.0 << 0 << true << "+3";
        QTest::newRow("-3, 0, plus") << -3.0 << 0 << true << "-3";
        QTest::newRow("0.1, general") << 0.1 << -1 << false << "0,1";
        // Number format: groups of three, ties away from zero on the exact
        // decimal expansion of the double.
        QTest::newRow("millions") << -1234567.891 << 2 << false << "-1" + Nbsp + "234" + Nbsp + "567,89";
        QTest::newRow("999, no group") << 999.0 << 2 << false << "999,00";
        QTest::newRow("exact tie 0.125") << 0.125 << 2 << false << "0,13";
        QTest::newRow("exact tie -2.5") << -2.5 << 0 << false << "-3";
        QTest::newRow("2.675 is below the tie") << 2.675 << 2 << false << "2,67";
        QTest::newRow("carry into thousands") << 999.995 + 1e-9 << 2 << false << "1" + Nbsp + "000,00";
        QTest::newRow("small positive, plus") << 0.004 << 2 << true << "+0,00";
        QTest::newRow("small negative shows no minus") << -0.004 << 2 << false << "0,00";
        QTest::newRow("rate, 4 decimals") << 0.0565 * 100 << 4 << false << "5,6500";
        QTest::newRow("fraction only") << 0.05 << 2 << false << "0,05";
        QTest::newRow("15 integer digits") << 999999999999999.0 << 0 << false
                                           << "999" + Nbsp + "999" + Nbsp + "999" + Nbsp + "999" + Nbsp + "999";
        QTest::newRow("beyond 15 digits: general") << 1e15 << 2 << false << "1E15";
        // General format: 15 significant digits, no groups.
        QTest::newRow("general zero") << 0.0 << -1 << true << "0";
        QTest::newRow("general whole") << 1234567.0 << -1 << false << "1234567";
        QTest::newRow("general third") << 1.0 / 3 << -1 << false << "0,333333333333333";
        QTest::newRow("general 15 digits") << 1234567890.123456789 << -1 << false << "1234567890,12346";
        QTest::newRow("general 2.675") << 2.675 << -1 << false << "2,675";
        QTest::newRow("general plus") << 2.5 << -1 << true << "+2,5";
        QTest::newRow("general negative") << -0.75 << -1 << false << "-0,75";
        QTest::newRow("general 0.00001") << 0.00001 << -1 << false << "0,00001";
        QTest::newRow("general below 0.00001") << 0.0000015 << -1 << false << "1,5E-6";
        QTest::newRow("general 16 digits") << 1234567890123456.0 << -1 << false << "1,23456789012346E15";
        QTest::newRow("general 1E20") << 1e20 << -1 << false << "1E20";
        QTest::newRow("general tiny") << 5e-324 << -1 << false << "4,94065645841247E-324";
        QTest::newRow("general largest") << std::numeric_limits<double>::max() << -1 << false
                                         << "1,79769313486232E308";
        QTest::newRow("NaN") << std::nan("") << 2 << true << "NAN";
        QTest::newRow("minus infinity") << -std::numeric_limits<double>::infinity() << -1 << false << "-INF";
    }
    void formatDecimal()
    {
        QFETCH(double, value);
        QFETCH(int, decimals);
        QFETCH(bool, plus);
        QFETCH(QString, text);
        QCOMPARE(FormatDecimal(value, decimals, 1, plus), text.toUtf8());
        // The further integer has no effect.
        QCOMPARE(FormatDecimal(value, decimals, 7, plus), text.toUtf8());
    }

    void formatManyDecimals()
    {
        // Only 15 significant digits carry; the rest are zeros.
        QCOMPARE(FormatDecimal(0.1, 20), QByteArray("0,100000000000000000"));
        QCOMPARE(FormatDecimal(1.0 / 3, 18), QByteArray("0,333333333333333000"));
    }

    void currencyToText()
    {
        QCOMPARE(CurrencyToText(123456, 2), QByteArray("12,35"));
        QCOMPARE(CurrencyToText(-123456, 2), QByteArray("-12,35"));
        QCOMPARE(CurrencyToText(0, 2, 1, true), QByteArray("0,00"));
        QCOMPARE(CurrencyToText(10000, 0, 1, true), QByteArray("+1"));
        QCOMPARE(CurrencyToText(12345678900000, 2), ("1" + Nbsp + "234" + Nbsp + "567" + Nbsp + "890,00").toUtf8());
        QCOMPARE(CurrencyToText(std::numeric_limits<qint64>::min(), 4),
                 ("-922" + Nbsp + "337" + Nbsp + "203" + Nbsp + "685" + Nbsp + "478,0000").toUtf8());
    }
};

PZ_TEST_MAIN(TestZidAppCommonsNumUtils)
#include "tst_ZidAppCommonsNumUtils.moc"
