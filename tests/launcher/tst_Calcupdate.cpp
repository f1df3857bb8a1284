// The reading of the update check's answer, line by line as the site
// sends it.
#include "frame/ZidAppCommonsStrUtils.h"
#include "launcher/Calcupdate.h"
#include "tests/support/TestSupport.h"

namespace {

const QByteArray Link = "https://www.pentara.example/zadozoz/pobierz.php?wersja=3.1";

QByteArray Md5(const QByteArray& text) { return MD5HexDigest(text).toLatin1(); }

} // namespace

class TestCalcupdate : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void readAnswer_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("outcome");  // "fail", "valid" or "invalid"
        QTest::addColumn<QByteArray>("version");
        QTest::addColumn<QByteArray>("link");

        const QByteArray digest = Md5(Link);
        const QByteArray upper = digest.toUpper();
        QTest::newRow("FAIL") << QByteArray("FAIL") << "fail" << QByteArray() << QByteArray();
        QTest::newRow("Fail CR LF") << QByteArray("Fail\r\n") << "fail" << QByteArray() << QByteArray();
        QTest::newRow("blank before fail") << QByteArray(" fail") << "invalid" << QByteArray() << QByteArray();
        QTest::newRow("fail and a NUL") << QByteArray("fail\0", 5) << "invalid" << QByteArray() << QByteArray();
        QTest::newRow("empty body") << QByteArray() << "invalid" << QByteArray() << QByteArray();
        QTest::newRow("one empty line") << QByteArray("\r\n") << "invalid" << QByteArray() << QByteArray();
        QTest::newRow("another word") << QByteArray("brak") << "invalid" << QByteArray() << QByteArray();
        QTest::newRow("two lines") << QByteArray("3.1\r\n" + Link + "\r\n") << "invalid" << QByteArray()
                                   << QByteArray();
        QTest::newRow("upper-case digest, blanks around")
            << QByteArray("  3.1.0.27001 \t\r\n " + Link + " \r\n\t" + upper + "  \r\n") << "valid"
            << QByteArray("3.1.0.27001") << Link;
        QTest::newRow("LF only, lower-case digest")
            << QByteArray("3.1\n" + Link + "\n" + digest) << "valid" << QByteArray("3.1") << Link;
        QTest::newRow("a fourth and fifth line")
            << QByteArray("3.1\r\n" + Link + "\r\n" + upper + "\r\nfail\r\nwhatever") << "valid"
            << QByteArray("3.1") << Link;
        QTest::newRow("digest of the first line")
            << QByteArray("3.1\r\n" + Link + "\r\n" + Md5("3.1")) << "invalid" << QByteArray() << QByteArray();
        QTest::newRow("digest one digit short")
            << QByteArray("3.1\r\n" + Link + "\r\n" + digest.left(31)) << "invalid" << QByteArray() << QByteArray();
        QTest::newRow("UTF-8 byte-order mark")
            << QByteArray("\xEF\xBB\xBF" "3.1 źródło\r\n" + Link + "\r\n" + digest) << "valid"
            << QByteArray("3.1 źródło") << Link;
        QTest::newRow("UTF-16 text with its mark")
            << QByteArray("\xFF\xFE") +
                   QByteArray(reinterpret_cast<const char*>(
                                  QString::fromLatin1(QByteArray("3.1\r\n" + Link + "\r\n" + digest)).utf16()),
                              (Link.size() + 39) * 2)
            << "valid" << QByteArray("3.1") << Link;

        // The link goes to the shell: only a web address is taken.
        for (const QByteArray& other : {QByteArray("file:///etc/passwd"), QByteArray("javascript:alert(1)"),
                                        QByteArray("/zadozoz/pobierz.php"), QByteArray("https://"),
                                        QByteArray("ftp://www.pentara.example/nowa.zip")})
            QTest::newRow(other.constData()) << QByteArray("3.1\r\n" + other + "\r\n" + Md5(other)) << "invalid"
                                             << QByteArray() << QByteArray();

        QTest::newRow("blanks and control characters only")
            << QByteArray(" \t\x01\r\n\x02 \r\n \x7f\x03") << "invalid" << QByteArray() << QByteArray();
        QTest::newRow("invalid UTF-8")
            << QByteArray("3.1\r\nhttps://www.pentara.example/\xC3\x28\r\n" +
                          Md5("https://www.pentara.example/\xC3\x28"))
            << "invalid" << QByteArray() << QByteArray();
        QTest::newRow("binary") << QByteArray("\x00\xff\x89PNG\r\n\x1a\n\x00\x00", 12) << "invalid" << QByteArray()
                                << QByteArray();
        QTest::newRow("a megabyte line") << QByteArray(1 << 20, 'f') << "invalid" << QByteArray() << QByteArray();
    }
    void readAnswer()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, outcome);
        QFETCH(QByteArray, version);
        QFETCH(QByteArray, link);
        TCalcUpdate::TAppUpdateInfo info;
        QString result;
        try {
            result = ReadUpdateAnswer(body, info) ? QStringLiteral("valid") : QStringLiteral("fail");
        } catch (const Exception& e) {
            QCOMPARE(e.Message(), QStringLiteral("Invalid response."));
            result = QStringLiteral("invalid");
        }
        QCOMPARE(result, outcome);
        if (outcome == QLatin1String("valid")) {
            QCOMPARE(info.Version, version);
            QCOMPARE(info.Link, link);
        }
    }
};

PZ_TEST_MAIN(TestCalcupdate)
#include "tst_Calcupdate.moc"
