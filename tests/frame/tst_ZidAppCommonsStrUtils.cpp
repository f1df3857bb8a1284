// Splitting, joining, pattern tests, text resources and MD5 digests.
#include "frame/RtlUtils.h"
#include "frame/ZidAppCommonsStrUtils.h"
#include "tests/support/TestSupport.h"

#include <vector>

Q_DECLARE_METATYPE(std::vector<QString>)

class TestZidAppCommonsStrUtils : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void splitString_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("fields");
        QTest::newRow("two") << "a,b" << QStringList{"a", "b"};
        QTest::newRow("adjacent") << "a,,b" << QStringList{"a", "", "b"};
        QTest::newRow("trailing") << "a," << QStringList{"a"};
        QTest::newRow("leading") << ",a" << QStringList{"", "a"};
        QTest::newRow("lone separator") << "," << QStringList{""};
        QTest::newRow("two separators") << ",," << QStringList{"", ""};
        QTest::newRow("empty") << "" << QStringList{};
        QTest::newRow("no separator") << "źdźbło" << QStringList{"źdźbło"};
        QTest::newRow("row of five") << "1,EUR,45.00,,x," << QStringList{"1", "EUR", "45.00", "", "x"};
    }
    void splitString()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, fields);
        // The vector is appended to, not cleared.
        std::vector<QString> v{QStringLiteral("before")};
        const size_t n = SplitString(u',', text, v);
        QCOMPARE(n, size_t(fields.size() + 1));
        QCOMPARE(v.size(), n);
        QCOMPARE(QStringList(v.begin() + 1, v.end()), fields);
    }

    void joinStrings()
    {
        const QStringList three{"ab", "", "c"};
        QCOMPARE(JoinStrings(three, u' '), QStringLiteral("ab  c"));
        QCOMPARE(JoinStrings(three, QStringLiteral(", ")), QStringLiteral("ab, , c"));
        QCOMPARE(JoinStrings(std::vector<QString>{"ab", "", "c"}, QStringLiteral("--")), QStringLiteral("ab----c"));
        QCOMPARE(JoinStrings(QStringList{"x"}, u';'), QStringLiteral("x"));
        QCOMPARE(JoinStrings(QStringList{}, u';'), QString());
        QCOMPARE(JoinStrings(std::vector<QString>{}, QStringLiteral(";")), QString());
    }

    void splitIntoChunks_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("n");
        QTest::addColumn<QStringList>("pieces");
        QTest::newRow("A to J by 4") << "ABCDEFGHIJ" << 4 << QStringList{"ABCD", "EFGH", "IJ"};
        QTest::newRow("exact") << "ABCDEFGH" << 4 << QStringList{"ABCD", "EFGH"};
        QTest::newRow("shorter than n") << "AB" << 4 << QStringList{"AB"};
        QTest::newRow("by 1") << "ABC" << 1 << QStringList{"A", "B", "C"};
        QTest::newRow("empty") << "" << 4 << QStringList{};
        QTest::newRow("n of 0 keeps the text whole") << "ABC" << 0 << QStringList{"ABC"};
        QTest::newRow("negative n") << "ABC" << -2 << QStringList{"ABC"};
    }
    void splitIntoChunks()
    {
        QFETCH(QString, text);
        QFETCH(int, n);
        QFETCH(QStringList, pieces);
        QStringList list{"before"};
        SplitIntoChunks(text, list, n);
        QCOMPARE(list, QStringList{"before"} + pieces);
    }

    void regexMatch_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("subject");
        QTest::addColumn<bool>("matches");
        QTest::addColumn<QStringList>("groups");
        QTest::newRow("alphanumeric") << "[A-Za-z0-9]" << "q" << true << QStringList{"q"};
        QTest::newRow("diacritic is not alphanumeric") << "[A-Za-z0-9]" << "ś" << false << QStringList{};
        QTest::newRow("digit") << "[0-9]" << "7" << true << QStringList{"7"};
        QTest::newRow("no digit") << "[0-9]" << "-" << false << QStringList{};
        QTest::newRow("case-insensitive") << "ABC" << "xxabcxx" << true << QStringList{"abc"};
        QTest::newRow("Polish letters fold") << "ŻÓŁW" << "żółw" << true << QStringList{"żółw"};
        QTest::newRow("dot takes line breaks") << "a.b" << "a\nb" << true << QStringList{"a\nb"};
        QTest::newRow("first match, groups in order")
            << "(\\d+)-(x)?(\\d+)" << "tel 12-34 i 56-78" << true << QStringList{"12-34", "12", "", "34"};
        QTest::newRow("empty subject") << "a" << "" << false << QStringList{};
        QTest::newRow("empty pattern") << "" << "abc" << true << QStringList{""};
        QTest::newRow("invalid pattern") << "([" << "([" << false << QStringList{};
        QTest::newRow("invalid quantifier") << "*a" << "a" << false << QStringList{};
        QTest::newRow("lone surrogate in subject") << "." << QString(QChar(0xD800)) << false << QStringList{};
        QTest::newRow("runaway backtracking") << "(a*)*(b)" << QString(40, u'a') << false << QStringList{};
    }
    void regexMatch()
    {
        QFETCH(QString, pattern);
        QFETCH(QString, subject);
        QFETCH(bool, matches);
        QFETCH(QStringList, groups);
        QCOMPARE(RegexMatch(pattern, subject), matches);
        QStringList list{"before"};
        QCOMPARE(RegexMatch(pattern, subject, &list), matches);
        QCOMPARE(list, QStringList{"before"} + groups);
    }

    void stringListText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("mixed breaks") << "a\r\nb\nc\rd" << QStringList{"a", "b", "c", "d"};
        QTest::newRow("closing break") << "a\r\n" << QStringList{"a"};
        QTest::newRow("empty lines kept") << "a\n\nb\r\r\nc" << QStringList{"a", "", "b", "", "c"};
        QTest::newRow("lone break") << "\n" << QStringList{""};
        QTest::newRow("empty") << "" << QStringList{};
    }
    void stringListText()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, lines);
        QStringList list{"old"};
        StringListSetText(list, text);
        QCOMPARE(list, lines);
    }

    void loadResourceStrings_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("table after its BOM")
            << QByteArray("TABLE")
            << QStringList{"PL,Polska,", QStringLiteral("BA,Bośnia i Hercegowina,"), "", "X", "Y"};
        QTest::newRow("name in any case") << QByteArray("table") << QStringList{"PL,Polska,", QStringLiteral("BA,Bośnia i Hercegowina,"), "", "X", "Y"};
        QTest::newRow("only a BOM") << QByteArray("BOMONLY") << QStringList{};
        // Two bytes are too short for a BOM: both are read as text, each
        // an invalid UTF-8 byte on its own.
        QTest::newRow("two bytes of a BOM") << QByteArray("BOMCUT") << QStringList{QString(2, QChar(0xFFFD))};
        QTest::newRow("missing") << QByteArray("NOSUCHTABLE") << QStringList{};
        QTest::newRow("empty name") << QByteArray() << QStringList{};
    }
    void loadResourceStrings()
    {
        QFETCH(QByteArray, name);
        QFETCH(QStringList, lines);
        QStringList list{"old"};
        LoadResourceStrings(list, name);
        QCOMPARE(list, lines);
        // The fields give back the table's UTF-8 bytes.
        if (name == "TABLE")
            QCOMPARE(list.at(1).toUtf8(), QByteArray("BA,Bo\xC5\x9Bnia i Hercegowina,"));
    }

    void loadResourceStringsById()
    {
        QStringList list{"old"};
        LoadResourceStrings(list, quint16(10001));
        QCOMPARE(list, (QStringList{"pierwsza", "ostatnia"}));
        LoadResourceStrings(list, quint16(10002));
        QVERIFY(list.isEmpty());
    }

    void md5_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("digest");
        // RFC 1321, appendix A.5.
        QTest::newRow("empty") << QByteArray() << "d41d8cd98f00b204e9800998ecf8427e";
        QTest::newRow("a") << QByteArray("a") << "0cc175b9c0f1b6a831c399e269772661";
        QTest::newRow("abc") << QByteArray("abc") << "900150983cd24fb0d6963f7d28e17f72";
        QTest::newRow("digits")
            << QByteArray("12345678901234567890123456789012345678901234567890123456789012345678901234567890")
            << "57edf4a22be3c955ac49da2e2107b67a";
        QTest::newRow("NUL inside") << QByteArray("a\0b", 3) << "70350f6027bce3713f6b76473084309b";
    }
    void md5()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, digest);
        QCOMPARE(MD5HexDigest(bytes), digest);
        QCOMPARE(MD5HexDigest(bytes.constData(), bytes.size()), digest);
    }

    void md5OfNoBytes()
    {
        const QString empty = QStringLiteral("d41d8cd98f00b204e9800998ecf8427e");
        QCOMPARE(MD5HexDigest(nullptr, 10), empty);
        QCOMPARE(MD5HexDigest("abc", -1), empty);
    }
};

PZ_TEST_MAIN(TestZidAppCommonsStrUtils)
#include "tst_ZidAppCommonsStrUtils.moc"
