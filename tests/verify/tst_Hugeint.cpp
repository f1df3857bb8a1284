// Big integers of decimal digits: parsing, the digit sequence, addition,
// division digit by digit, comparisons; checked against arithmetic done
// another way for many random values.
#include "tests/support/TestSupport.h"
#include "verify/Hugeint.h"

#include <QRandomGenerator>

#include <limits>
#include <stdexcept>
#include <string>

namespace {
__extension__ typedef unsigned __int128 TWide;

// The digits of a sequence as a text, "" for none.
QString DigitText(const THugeInt::TSequence& s)
{
    QString text;
    for (int i = 0; i < s.Count(); ++i)
        text += QChar(u'0' + s.At(i));
    return text;
}

THugeInt::TSequence Sequence(const QString& digits)
{
    THugeInt::TSequence s;
    for (QChar c : digits)
        s.Append(uint8_t(c.unicode() - u'0'));
    return s;
}

QString RandomDigits(QRandomGenerator& random, int count)
{
    QString text;
    for (int i = 0; i < count; ++i)
        text += QChar(u'0' + random.bounded(10));
    return text;
}

// Remainder of a digit text by d, taken 18 digits at a time in 128 bits.
uint64_t ChunkedRemainder(const QString& digits, uint64_t d)
{
    TWide rest = 0;
    for (qsizetype start = 0; start < digits.size(); start += 18) {
        const QString chunk = digits.mid(start, 18);
        TWide scale = 1;
        for (qsizetype i = 0; i < chunk.size(); ++i)
            scale *= 10;
        rest = (rest * scale + chunk.toULongLong()) % d;
    }
    return uint64_t(rest);
}

// quotient * d + remainder as a digit text without leading zeros.
QString MultiplyAdd(const QString& quotient, uint64_t d, uint64_t remainder)
{
    std::string out;
    TWide carry = remainder;
    for (qsizetype i = quotient.size() - 1; i >= 0; --i) {
        const TWide v = TWide(quotient.at(i).unicode() - u'0') * d + carry;
        out.insert(out.begin(), char('0' + int(v % 10)));
        carry = v / 10;
    }
    while (carry > 0) {
        out.insert(out.begin(), char('0' + int(carry % 10)));
        carry /= 10;
    }
    const auto first = out.find_first_not_of('0');
    return first == std::string::npos ? QString() : QString::fromStdString(out.substr(first));
}

QString WithoutLeadingZeros(const QString& digits)
{
    qsizetype first = 0;
    while (first < digits.size() && digits.at(first) == u'0')
        ++first;
    return digits.mid(first);
}
} // namespace

class TestHugeint : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void characterHelpers()
    {
        for (char16_t c = u'0'; c <= u'9'; ++c) {
            QVERIFY(IsDigitChar(c));
            QCOMPARE(CharToDigit(c), uint8_t(c - u'0'));
            QCOMPARE(DigitToChar(uint8_t(c - u'0')), c);
        }
        for (char16_t c : {u'/', u':', u'a', u'-', u' ', u'\0', u'\u0661', u'\uFF11', u'\u00B2'}) {
            QVERIFY(!IsDigitChar(c));
            QCOMPARE(CharToDigit(c), uint8_t(0));
        }
        for (uint8_t v : {10, 11, 99, 255})
            QCOMPARE(DigitToChar(v), u'0');
    }

    void setText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("digits");
        QTest::addColumn<bool>("negative");
        QTest::newRow("123") << "123" << "123" << false;
        QTest::newRow("-45") << "-45" << "45" << true;
        QTest::newRow("4-5") << "4-5" << "45" << false;
        QTest::newRow("empty") << "" << "" << false;
        QTest::newRow("007") << "007" << "007" << false;
        QTest::newRow("lone minus") << "-" << "" << true;
        QTest::newRow("1a2") << "1a2" << "12" << false;
        QTest::newRow("plus") << "+12" << "12" << false;
        QTest::newRow("blank before minus") << " -3" << "3" << false;
        QTest::newRow("minus zero") << "-0" << "0" << true;
        QTest::newRow("double minus") << "--7" << "7" << true;
        QTest::newRow("other digits") << QString::fromUtf8("٣１²5") << "5" << false;
        QTest::newRow("letters only") << QString::fromUtf8("ąbc") << "" << false;
    }
    void setText()
    {
        QFETCH(QString, text);
        QFETCH(QString, digits);
        QFETCH(bool, negative);
        const THugeInt value(text);
        QCOMPARE(DigitText(value.Digits), digits);
        QCOMPARE(value.Negative, negative);
        QCOMPARE(value.ToText(), (negative ? QStringLiteral("-") : QString()) + digits);
        // Reading again replaces what was there.
        THugeInt reused(QStringLiteral("-999"));
        reused.SetText(text);
        QVERIFY(reused.Equals(value));
    }

    void setInt64_data()
    {
        QTest::addColumn<qint64>("value");
        QTest::addColumn<QString>("digits");
        QTest::addColumn<bool>("negative");
        QTest::newRow("5000000000") << qint64(5000000000) << "5000000000" << false;
        QTest::newRow("0") << qint64(0) << "0" << false;
        QTest::newRow("-42") << qint64(-42) << "42" << true;
        QTest::newRow("max") << std::numeric_limits<qint64>::max() << "9223372036854775807" << false;
        QTest::newRow("min") << std::numeric_limits<qint64>::min() << "9223372036854775808" << true;
    }
    void setInt64()
    {
        QFETCH(qint64, value);
        QFETCH(QString, digits);
        QFETCH(bool, negative);
        const THugeInt hugeValue{int64_t(value)};
        QCOMPARE(DigitText(hugeValue.Digits), digits);
        QCOMPARE(hugeValue.Negative, negative);
        // The sequence holds the magnitude alone.
        THugeInt::TSequence s;
        s.SetInt64(value);
        QCOMPARE(DigitText(s), digits);
        if (value != std::numeric_limits<qint64>::min())
            QCOMPARE(s.ToInt64(), value < 0 ? -value : value);
    }

    void sequence()
    {
        THugeInt::TSequence s = Sequence(QStringLiteral("123"));
        s.Insert(0, 9);
        s.Insert(s.Count(), 8);
        s.Insert(2, 0);
        QCOMPARE(DigitText(s), QStringLiteral("910238"));
        s.Erase(0);
        s.Erase(s.Count() - 1);
        QCOMPARE(DigitText(s), QStringLiteral("1023"));
        QCOMPARE(s.At(1), uint8_t(0));
        // Indexes outside the sequence raise instead of reading or writing beside it.
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, s.At(4));
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, s.At(-1));
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, s.Insert(5, 1));
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, s.Erase(4));
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, THugeInt::TSequence().Erase(0));
        QCOMPARE(DigitText(s), QStringLiteral("1023"));

        s.Assign(s);
        QCOMPARE(DigitText(s), QStringLiteral("1023"));
        THugeInt::TSequence copy;
        copy.Assign(s);
        QVERIFY(copy.Equals(s));
        copy.Append(0);
        QVERIFY(!copy.Equals(s));
        QCOMPARE(DigitText(s), QStringLiteral("1023"));

        QVERIFY(!Sequence(QStringLiteral("0")).Equals(THugeInt::TSequence()));
        QVERIFY(!Sequence(QStringLiteral("01")).Equals(Sequence(QStringLiteral("1"))));

        THugeInt::TSequence zeros = Sequence(QStringLiteral("000"));
        zeros.TrimLeadingZeros();
        QCOMPARE(zeros.Count(), 0);
        THugeInt::TSequence padded = Sequence(QStringLiteral("00100"));
        padded.TrimLeadingZeros();
        QCOMPARE(DigitText(padded), QStringLiteral("100"));
        s.Clear();
        QCOMPARE(s.Count(), 0);
        QCOMPARE(s.ToInt64(), int64_t(0));
    }

    void toInt64_data()
    {
        QTest::addColumn<QString>("digits");
        QTest::addColumn<qint64>("value");
        const qint64 max = std::numeric_limits<qint64>::max();
        QTest::newRow("leading zeros") << "000123" << qint64(123);
        QTest::newRow("max") << "9223372036854775807" << max;
        QTest::newRow("max with zeros in front") << QString(5000, u'0') + "9223372036854775807" << max;
        QTest::newRow("just beyond") << "9223372036854775808" << max;
        QTest::newRow("twenty digits") << "99999999999999999999" << max;
        // Far more digits than a floating-point power of ten can hold.
        QTest::newRow("one and 6000 zeros") << "1" + QString(6000, u'0') << max;
        QTest::newRow("6000 zeros") << QString(6000, u'0') << qint64(0);
    }
    void toInt64()
    {
        QFETCH(QString, digits);
        QFETCH(qint64, value);
        QCOMPARE(Sequence(digits).ToInt64(), value);
    }

    void equals_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<bool>("equal");
        QTest::newRow("1, 01") << "1" << "01" << false;
        QTest::newRow("-0, 0") << "-0" << "0" << false;
        QTest::newRow("12, 12") << "12" << "12" << true;
        QTest::newRow("-12, -12") << "-12" << "-12" << true;
        QTest::newRow("none, 0") << "" << "0" << false;
        QTest::newRow("none, none") << "" << "" << true;
    }
    void equals()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(bool, equal);
        QCOMPARE(THugeInt(a).Equals(THugeInt(b)), equal);
        QCOMPARE(THugeInt(b).Equals(THugeInt(a)), equal);
        THugeInt copy(a);
        THugeInt assigned;
        assigned.Assign(copy);
        QVERIFY(assigned.Equals(THugeInt(a)));
    }

    void compare_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<bool>("less");
        QTest::addColumn<bool>("greater");
        QTest::newRow("21, 12") << "21" << "12" << false << true;
        QTest::newRow("12, 21") << "12" << "21" << true << false;
        QTest::newRow("5, 10") << "5" << "10" << true << false;
        QTest::newRow("-1, 1") << "-1" << "1" << true << false;
        QTest::newRow("1, -1") << "1" << "-1" << false << true;
        QTest::newRow("7, 7") << "7" << "7" << false << false;
        // The sequences are compared as they stand.
        QTest::newRow("007, 10") << "007" << "10" << false << true;
        QTest::newRow("-5, -10") << "-5" << "-10" << true << false;
        QTest::newRow("none, 0") << "" << "0" << true << false;
    }
    void compare()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(bool, less);
        QFETCH(bool, greater);
        const THugeInt x(a), y(b);
        QCOMPARE(x.Less(y), less);
        QCOMPARE(x.Greater(y), greater);
        const bool equal = x.Equals(y);
        QCOMPARE(x.LessOrEqual(y), less || equal);
        QCOMPARE(x.GreaterOrEqual(y), greater || equal);
    }

    void add_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<QString>("sum");
        QTest::newRow("999 + 1") << "999" << "1" << "1000";
        QTest::newRow("-5 + 3") << "-5" << "3" << "8";
        QTest::newRow("none + none") << "" << "" << "";
        QTest::newRow("007 + 1") << "007" << "1" << "008";
        QTest::newRow("1 + 0099") << "1" << "0099" << "0100";
        QTest::newRow("9s") << QString(300, u'9') << "1" << "1" + QString(300, u'0');
    }
    void add()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(QString, sum);
        const THugeInt x(a), y(b);
        const THugeInt result = x.Add(y);
        QCOMPARE(result.ToText(), sum);
        QCOMPARE(x.ToText(), THugeInt(a).ToText());
        THugeInt accumulated(a);
        accumulated.AddAssign(y);
        QCOMPARE(DigitText(accumulated.Digits), sum);
        QCOMPARE(accumulated.Negative, x.Negative);
    }

    void divide_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<QString>("quotient");
        QTest::addColumn<QString>("remainder");
        QTest::newRow("PL by 97") << "123456760000123456789012252175" << "97" << "1272750103094056255556827342" << "1";
        QTest::newRow("PL by 1") << "123456760000123456789012252175" << "1" << "123456760000123456789012252175"
                                 << "0";
        QTest::newRow("5 by 97") << "5" << "97" << "" << "5";
        QTest::newRow("970 by 97") << "970" << "97" << "10" << "0";
        QTest::newRow("-10 by 3") << "-10" << "3" << "-3" << "1";
        QTest::newRow("10 by -3") << "10" << "-3" << "-3" << "1";
        QTest::newRow("-10 by -3") << "-10" << "-3" << "3" << "1";
        QTest::newRow("by 0") << "123" << "0" << "" << "";
        QTest::newRow("by none") << "123" << "" << "" << "";
        QTest::newRow("-5 by 0") << "-5" << "0" << "-" << "";
        QTest::newRow("0 by 0") << "0" << "0" << "" << "";
        // A dividend of zero: the quotient [0], the remainder left as it was.
        QTest::newRow("000 by 7") << "000" << "7" << "0" << "";
        QTest::newRow("none by 7") << "" << "7" << "0" << "";
        QTest::newRow("leading zeros") << "000100" << "0007" << "14" << "2";
        QTest::newRow("by max") << "9223372036854775807" + QString(20, u'0') << "9223372036854775807"
                                << "1" + QString(20, u'0') << "0";
        QTest::newRow("max plus 5 by max") << "9223372036854775812" << "9223372036854775807" << "1" << "5";
        // Beyond the 64-bit range the divisor is refused like zero.
        QTest::newRow("by 2^63") << "123" << "9223372036854775808" << "" << "";
    }
    void divide()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(QString, quotient);
        QFETCH(QString, remainder);
        const THugeInt x(a), y(b);
        QCOMPARE(x.Divide(y).ToText(), quotient);
        const THugeInt rest = x.Modulo(y);
        QCOMPARE(rest.ToText(), remainder);
        QVERIFY(!rest.Negative);
        QCOMPARE(x.ToText(), THugeInt(a).ToText());
        QCOMPARE(y.ToText(), THugeInt(b).ToText());
        THugeInt inPlace(a);
        inPlace.DivideAssign(y);
        QCOMPARE(inPlace.ToText(), quotient);
    }

    // The caller's remainder is left alone for a zero divisor or dividend.
    void divideDigitsRemainder()
    {
        const THugeInt h;
        THugeInt::TSequence rest = Sequence(QStringLiteral("42"));
        QCOMPARE(DigitText(h.DivideDigits(Sequence("5"), Sequence("0"), rest)), QString());
        QCOMPARE(DigitText(rest), QStringLiteral("42"));
        QCOMPARE(DigitText(h.DivideDigits(Sequence("00"), Sequence("3"), rest)), QStringLiteral("0"));
        QCOMPARE(DigitText(rest), QStringLiteral("42"));
        QCOMPARE(DigitText(h.DivideDigits(Sequence("9"), Sequence("3"), rest)), QStringLiteral("3"));
        QCOMPARE(DigitText(rest), QStringLiteral("0"));
    }

    // The IBAN check's use: the remainder by 97 of a number of up to 66
    // digits equals the one found 9 digits at a time in 64 bits.
    void modulo97AgainstChunks()
    {
        QRandomGenerator random(9701);
        const THugeInt ninetySeven{int64_t(97)};
        for (int round = 0; round < 2000; ++round) {
            const QString digits = RandomDigits(random, 1 + random.bounded(66));
            uint64_t rest = 0;
            for (qsizetype start = 0; start < digits.size(); start += 9) {
                const QString chunk = digits.mid(start, 9);
                uint64_t scale = 1;
                for (qsizetype i = 0; i < chunk.size(); ++i)
                    scale *= 10;
                rest = (rest * scale + chunk.toULongLong()) % 97;
            }
            const THugeInt result = THugeInt(digits).Modulo(ninetySeven);
            if (WithoutLeadingZeros(digits).isEmpty())
                QCOMPARE(result.ToText(), QString()); // a zero dividend leaves the fresh remainder empty
            else
                QCOMPARE(result.ToText(), QString::number(rest));
        }
    }

    // Quotient and remainder of random long numbers by random divisors of
    // every width up to the 64-bit limit: q * d + r gives the number back
    // and r matches a remainder computed in 128-bit chunks.
    void divisionAgainstReference()
    {
        QRandomGenerator random(4242);
        for (int round = 0; round < 3000; ++round) {
            const QString digits = RandomDigits(random, 1 + random.bounded(120));
            const int width = 1 + random.bounded(63);
            uint64_t d = random.generate64() >> (64 - width);
            if (d == 0)
                d = 1;
            const THugeInt n(digits), divisor{int64_t(d)};
            const QString q = n.Divide(divisor).ToText();
            const QString r = n.Modulo(divisor).ToText();
            const QString expectedNumber = WithoutLeadingZeros(digits);
            if (expectedNumber.isEmpty()) {
                QCOMPARE(q, QStringLiteral("0"));
                continue;
            }
            const uint64_t expectedRest = ChunkedRemainder(digits, d);
            QCOMPARE(r, QString::number(expectedRest));
            QVERIFY2(q.isEmpty() || q.at(0) != u'0', qPrintable(q));
            QCOMPARE(MultiplyAdd(q, d, expectedRest), expectedNumber);
        }
    }

    // Sums of random values up to 37 digits against 128-bit arithmetic.
    void additionAgainstReference()
    {
        QRandomGenerator random(77);
        for (int round = 0; round < 3000; ++round) {
            const TWide a = (TWide(random.generate64()) << 58) ^ random.generate64();
            const TWide b = (TWide(random.generate64() >> random.bounded(64)) << random.bounded(58))
                            ^ random.generate64();
            auto text = [](TWide v) {
                std::string s;
                do {
                    s.insert(s.begin(), char('0' + int(v % 10)));
                    v /= 10;
                } while (v > 0);
                return QString::fromStdString(s);
            };
            QCOMPARE(THugeInt(text(a)).Add(THugeInt(text(b))).ToText(), text(a + b));
        }
    }

    // Very long texts are divided without overflow.
    void longDividend()
    {
        const QString digits = QString(20000, u'9');
        QCOMPARE(THugeInt(digits).Modulo(THugeInt(int64_t(97))).ToText(), QString::number(ChunkedRemainder(digits, 97)));
        QCOMPARE(THugeInt(digits).Divide(THugeInt(int64_t(1))).ToText(), digits);
    }
};

PZ_TEST_MAIN(TestHugeint)
#include "tst_Hugeint.moc"
