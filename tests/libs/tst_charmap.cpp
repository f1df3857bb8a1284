// The charmap library, loaded from the built suite through its binding.
#include "frame/Charmap.h"
#include "platform/SysUtils.h"
#include "tests/support/TestSupport.h"

#include <QFileInfo>
#include <QRandomGenerator>
#include <QXmlStreamReader>

#include <dlfcn.h>

#include <functional>
#include <vector>

namespace {
const QString Polish = QStringLiteral("ąćęłńóśźż ĄĆĘŁŃÓŚŹŻ");
// The same letters in code page 1250.
const QByteArray PolishCp1250("\xB9\xE6\xEA\xB3\xF1\xF3\x9C\x9F\xBF \xA5\xC6\xCA\xA3\xD1\xD3\x8C\x8F\xAF");

QString LibraryPath() { return TestSupport::SuiteDir() + QStringLiteral("/Shared/libcharmap.so"); }

bool AnyEntryBound()
{
    return Charmap_UTF8ToUnicode || Charmap_UnicodeToUTF8 || Charmap_CharsetToCode || Charmap_CodeToCharset
        || Charmap_FindCharset || Charmap_AsciiToUnicode || Charmap_UnicodeToAscii || Charmap_ConvertToUnicode
        || Charmap_ConvertFromUnicode || Charmap_CSVEncodeValues || Charmap_CSVDecodeValues
        || Charmap_FilterEntitiesOut || Charmap_FilterEntitiesIn || Charmap_EncodeHttpPost || Charmap_Base64Encode
        || Charmap_Base64Decode || Charmap_GetBase64EncodeOutputSize || Charmap_FreeMemory;
}

QString InitError(const AnsiString& path)
{
    try {
        InitCharmap(path);
    } catch (const Exception& e) {
        return e.Message();
    }
    return QString();
}

// Calls an entry into a caller's buffer of `size` characters that lies in a
// larger, guard-filled one; fails when anything past `size` changed or no NUL
// was written within it. Returns the text up to the NUL.
template <class C>
std::basic_string<C> CallBounded(DWORD size, const std::function<void(C*&, DWORD)>& entry)
{
    constexpr C guard = C(0x5A);
    std::vector<C> buffer(size + 16, guard);
    C* p = buffer.data();
    entry(p, size);
    [&] {
        QVERIFY2(p == buffer.data(), "the entry replaced the caller's buffer");
        for (std::size_t i = size; i < buffer.size(); ++i)
            QVERIFY2(buffer[i] == guard, qPrintable(QStringLiteral("written past the buffer at %1").arg(i)));
    }();
    if (size == 0)
        return {};
    std::size_t n = 0;
    while (n < size && buffer[n] != 0)
        ++n;
    [&] { QVERIFY2(n < size, "no NUL within the buffer"); }();
    return std::basic_string<C>(buffer.data(), n < size ? n : 0);
}

QString FromU16(const std::u16string& s) { return QString::fromUtf16(s.data(), qsizetype(s.size())); }

bool ReadsBackAsXml(const QString& filtered, const QString& expected)
{
    const QString doc = QStringLiteral("<p a=\"%1\">%1</p>").arg(filtered);
    QXmlStreamReader reader(doc);
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            if (reader.attributes().value(QStringLiteral("a")) != expected)
                return false;
            return reader.readElementText() == expected && !reader.hasError();
        }
    }
    return false;
}
} // namespace

class TestCharmap : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(QFileInfo::exists(LibraryPath()));
        InitCharmap(LibraryPath().toUtf8());
        QVERIFY(CharmapLibrary);
    }

    void failedInitRaisesAndReleases()
    {
        // A missing file.
        QCOMPARE(InitError("/nonexistent/libcharmap.so"), QStringLiteral("Cannot initialize libcharmap.so"));
        QVERIFY(!CharmapLibrary);
        QVERIFY(!AnyEntryBound());

        // A library lacking Charmap_FreeMemory, beside the test program
        // (the relative path is looked for in the program's folder).
        const QString broken = ExtractFilePath(ParamStr(0)) + QStringLiteral("charmap-nofree/libcharmap.so");
        QVERIFY(QFileInfo::exists(broken));
        void* probe = ::dlopen(broken.toUtf8().constData(), RTLD_NOW | RTLD_NOLOAD);
        QVERIFY(!probe);
        QCOMPARE(InitError("charmap-nofree/libcharmap.so"), QStringLiteral("Cannot initialize libcharmap.so"));
        QVERIFY(!CharmapLibrary);
        QVERIFY(!AnyEntryBound());
        probe = ::dlopen(broken.toUtf8().constData(), RTLD_NOW | RTLD_NOLOAD);
        if (probe)
            ::dlclose(probe);
        QVERIFY2(!probe, "the broken library stayed loaded");

        // The real one binds every entry again.
        InitCharmap(LibraryPath().toUtf8());
        QVERIFY(CharmapLibrary);
        QVERIFY(Charmap_UTF8ToUnicode && Charmap_FreeMemory && Charmap_Base64Decode);
    }

    void utf8RoundTrip()
    {
        const AnsiString utf8 = Polish.toUtf8();
        const UnicodeString wide = UTF8ToUnicode_2(utf8);
        QCOMPARE(wide, Polish);
        QCOMPARE(wide.size(), Polish.size());
        QCOMPARE(UnicodeToUTF8_2(wide), utf8);

        const QString astral = QStringLiteral("x\U0001F600y"); // a surrogate pair
        QCOMPARE(UTF8ToUnicode_2(astral.toUtf8()), astral);
        QCOMPARE(UnicodeToUTF8_2(astral), astral.toUtf8());

        QCOMPARE(UTF8ToUnicode_2(AnsiString()), UnicodeString());
        QCOMPARE(UnicodeToUTF8_2(UnicodeString()), AnsiString());
        // A lone surrogate becomes U+FFFD, so the result is valid UTF-8.
        QCOMPARE(UnicodeToUTF8_2(QString(QChar(0xD800)) + u'a'), AnsiString("\xEF\xBF\xBD" "a"));
    }

    void malformedUtf8_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QString>("expected");
        const QString r(QChar(0xFFFD));
        QTest::newRow("cut two-byte") << QByteArray("a\xC5") << QString(u'a' + r);
        QTest::newRow("cut three-byte") << QByteArray("\xE2\x82") << r;
        QTest::newRow("cut before ASCII") << QByteArray("\xE2\x82z") << QString(r + u'z');
        QTest::newRow("lone continuation") << QByteArray("\x80\xBF") << QString(r + r);
        QTest::newRow("overlong") << QByteArray("\xC0\xAF") << QString(r + r);
        QTest::newRow("surrogate") << QByteArray("\xED\xA0\x80") << QString(r + r + r);
        QTest::newRow("above U+10FFFF") << QByteArray("\xF4\x90\x80\x80") << QString(r + r + r + r);
        QTest::newRow("invalid byte") << QByteArray("\xFF\xFE") << QString(r + r);
        QTest::newRow("valid euro") << QByteArray("\xE2\x82\xAC") << QStringLiteral("€");
        // The NUL ends the input: the byte after it is never taken.
        QTest::newRow("NUL inside a sequence") << QByteArray("\xE2\x82\0\xAC", 4) << r;
    }
    void malformedUtf8()
    {
        QFETCH(QByteArray, input);
        QFETCH(QString, expected);
        const std::u16string text = CallBounded<char16_t>(DWORD(input.size() + 1), [&](char16_t*& p, DWORD n) {
            Charmap_UTF8ToUnicode(input.constData(), p, n);
        });
        QCOMPARE(FromU16(text), expected);
        QCOMPARE(UTF8ToUnicode_2(input), expected);
    }

    // A caller's buffer of every size from 0 up: nothing written past it,
    // always a NUL within it, and the text a whole-piece prefix of the full one.
    void callerBufferNeverOverrun()
    {
        const QByteArray utf8 = (Polish + QStringLiteral("\U0001F600<&>")).toUtf8();
        const QString wide = Polish + QStringLiteral("\U0001F600<&>\"'");
        const std::u16string fullWide = UTF8ToUnicode_2(utf8).toStdU16String();
        const QString fullIn = FilterEntitiesIn_2(wide, 0);
        const QByteArray fullPost = EncodeHttpPost_2(utf8);
        for (DWORD size = 0; size < 120; ++size) {
            const QString tag = QStringLiteral("size %1").arg(size);
            const std::u16string a = CallBounded<char16_t>(size, [&](char16_t*& p, DWORD n) {
                Charmap_UTF8ToUnicode(utf8.constData(), p, n);
            });
            QVERIFY2(fullWide.compare(0, a.size(), a) == 0, qPrintable(tag));
            if (!a.empty())
                QVERIFY2(!QChar::isHighSurrogate(a.back()), qPrintable(tag));

            const std::string b = CallBounded<char>(size, [&](char*& p, DWORD n) {
                Charmap_UnicodeToUTF8(reinterpret_cast<const char16_t*>(wide.utf16()), p, n);
            });
            QVERIFY2(QString::fromUtf8(b.data(), qsizetype(b.size())).toUtf8() == QByteArray::fromStdString(b),
                     qPrintable(tag)); // no sequence cut
            QVERIFY2(wide.toUtf8().startsWith(QByteArray::fromStdString(b)), qPrintable(tag));

            const std::u16string c = CallBounded<char16_t>(size, [&](char16_t*& p, DWORD n) {
                Charmap_FilterEntitiesIn(reinterpret_cast<const char16_t*>(wide.utf16()), p, n, 0);
            });
            QVERIFY2(fullIn.startsWith(FromU16(c)), qPrintable(tag));
            QVERIFY2(FromU16(c).count(u'&') == FromU16(c).count(u';'), qPrintable(tag)); // no entity cut

            const std::u16string d = CallBounded<char16_t>(size, [&](char16_t*& p, DWORD n) {
                Charmap_FilterEntitiesOut(reinterpret_cast<const char16_t*>(fullIn.utf16()), p, n);
            });
            QVERIFY2(wide.startsWith(FromU16(d)), qPrintable(tag));

            const std::string e = CallBounded<char>(size, [&](char*& p, DWORD n) {
                Charmap_EncodeHttpPost(utf8.constData(), p, n);
            });
            QVERIFY2(fullPost.startsWith(QByteArray::fromStdString(e)) && !QByteArray::fromStdString(e).endsWith('%'),
                     qPrintable(tag));

            CallBounded<char>(size, [&](char*& p, DWORD n) {
                Charmap_ConvertFromUnicode(reinterpret_cast<const char16_t*>(wide.utf16()), p, n, CharsetToCode("windows-1250"));
            });
            CallBounded<char16_t>(size, [&](char16_t*& p, DWORD n) {
                Charmap_AsciiToUnicode(PolishCp1250.constData(), p, n, CharsetToCode("windows-1250"));
            });
            const char* fields[] = {"a,b", "ąę", "\"q\""};
            CallBounded<char>(size, [&](char*& p, DWORD n) { Charmap_CSVEncodeValues(fields[0], 3, p, n, u','); });

            const std::string f = CallBounded<char>(size, [&](char*& p, DWORD n) {
                const int written = Charmap_Base64Encode("foobar", 6, p, n);
                QVERIFY(written == (n >= 9 ? 8 : -1));
            });
            QVERIFY2(f == (size >= 9 ? "Zm9vYmFy" : ""), qPrintable(tag));
            if (size < 10) {
                std::vector<char> out(size + 8, 'G');
                const int decoded = Charmap_Base64Decode("Zm9vYmFy", out.data(), size);
                QCOMPARE(decoded, size >= 6 ? 6 : -1);
                for (std::size_t i = size; i < out.size(); ++i)
                    QCOMPARE(out[i], 'G');
            }
            if (QTest::currentTestFailed())
                return;
        }
    }

    // Random bytes (biased towards UTF-8 lead and continuation bytes and the
    // mark-up characters) through every text entry with random buffer sizes.
    void randomInput()
    {
        QRandomGenerator random(4180);
        const QByteArray alphabet("\x80\xBF\xC2\xC5\xDF\xE0\xED\xEF\xF0\xF4\xF5\xFF&<>\"';,=%# a\r\n");
        for (int round = 0; round < 3000; ++round) {
            QByteArray bytes;
            const int length = int(random.bounded(24));
            for (int i = 0; i < length; ++i)
                bytes += alphabet[int(random.bounded(int(alphabet.size())))];
            const DWORD size = DWORD(random.bounded(12));
            const QString wide = UTF8ToUnicode_2(bytes);
            QCOMPARE(QString::fromUtf8(UnicodeToUTF8_2(wide)), wide); // always valid UTF-8
            if (QString::fromUtf8(bytes).toUtf8() == bytes)
                QCOMPARE(UnicodeToUTF8_2(wide), bytes); // valid input comes back unchanged
            const auto* u = reinterpret_cast<const char16_t*>(wide.utf16());
            CallBounded<char16_t>(size, [&](char16_t*& p, DWORD n) { Charmap_UTF8ToUnicode(bytes.constData(), p, n); });
            CallBounded<char>(size, [&](char*& p, DWORD n) { Charmap_UnicodeToUTF8(u, p, n); });
            CallBounded<char16_t>(size, [&](char16_t*& p, DWORD n) { Charmap_FilterEntitiesIn(u, p, n, 3); });
            CallBounded<char16_t>(size, [&](char16_t*& p, DWORD n) { Charmap_FilterEntitiesOut(u, p, n); });
            CallBounded<char>(size, [&](char*& p, DWORD n) { Charmap_EncodeHttpPost(bytes.constData(), p, n); });
            CallBounded<char>(size, [&](char*& p, DWORD n) { Charmap_UnicodeToAscii(u, p, n, 4); });
            CallBounded<char16_t>(size, [&](char16_t*& p, DWORD n) {
                Charmap_ConvertToUnicode(bytes.constData(), p, n, 9);
            });
            QCOMPARE(FilterEntitiesOut_2(FilterEntitiesIn_2(wide, 0)), wide);
            std::vector<char> decoded(size + 4, 'G');
            const int n = Charmap_Base64Decode(bytes.constData(), decoded.data(), size);
            QVERIFY(n <= int(size));
            for (std::size_t i = size; i < decoded.size(); ++i)
                QCOMPARE(decoded[i], 'G');
            if (QTest::currentTestFailed())
                return;
        }
    }

    void libraryBuffer()
    {
        char16_t* p = nullptr;
        Charmap_UTF8ToUnicode(Polish.toUtf8().constData(), p, 0);
        QVERIFY(p);
        QCOMPARE(QString::fromUtf16(p), Polish);
        // Handing the kept text back is allowed and does not free it twice.
        Charmap_FreeMemory(p);
        char16_t* q = nullptr;
        Charmap_UTF8ToUnicode("abc", q, 0);
        QCOMPARE(QString::fromUtf16(q), QStringLiteral("abc"));
        Charmap_FreeMemory(nullptr);
    }

    void entities()
    {
        const QString text = QStringLiteral("a & b < c > \"d\" 'e' &amp; ") + Polish;
        const QString filtered = FilterEntitiesIn_2(text, 0);
        QCOMPARE(filtered,
                 QStringLiteral("a &amp; b &lt; c &gt; &quot;d&quot; &apos;e&apos; &amp;amp; ") + Polish);
        QVERIFY(ReadsBackAsXml(filtered, text));
        QCOMPARE(FilterEntitiesOut_2(filtered), text);
        QCOMPARE(FilterEntitiesIn_2(QString(), 0), QString());

        // Characters XML cannot carry at all become U+FFFD, so the document still parses.
        const QString control = QStringLiteral("a") + QChar(0x01) + QStringLiteral("b");
        QCOMPARE(FilterEntitiesIn_2(control, 0), QStringLiteral("a\uFFFDb"));
        QVERIFY(ReadsBackAsXml(FilterEntitiesIn_2(QStringLiteral("x\ty\nz"), 2), QStringLiteral("x\ty\nz")));
        QCOMPARE(FilterEntitiesIn_2(QStringLiteral("ą\U0001F600"), 1), QStringLiteral("&#261;&#128512;"));

        QCOMPARE(FilterEntitiesOut_2(QStringLiteral("&#261;&#x105;&#128512;&lt;")), QStringLiteral("ąą\U0001F600<"));
        // What is no entity this filter knows stays as it stands.
        const QString kept = QStringLiteral("& &nbsp; &#0; &#xD800; &#; &amp &#1114112; &lt");
        QCOMPARE(FilterEntitiesOut_2(kept), kept);
    }

    void csvEncode()
    {
        AnsiString result = "untouched";
        CSVEncodeValues(QStringList(), result, u',');
        QCOMPARE(result, AnsiString("untouched"));

        const QStringList values = {QStringLiteral("a"), QStringLiteral("b,c"), QStringLiteral("he said \"hi\""),
                                    QStringLiteral("two\r\nlines"), QString(), Polish};
        CSVEncodeValues(values, result, u',');
        QCOMPARE(result, (QStringLiteral("a,\"b,c\",\"he said \"\"hi\"\"\",\"two\r\nlines\",,") + Polish).toUtf8());
        CSVEncodeValues(values.mid(0, 2), result, u';');
        QCOMPARE(result, AnsiString("a;b,c"));
    }

    void csvDecode()
    {
        const QStringList lines = {QStringLiteral("a,\"b,c\",\"x \"\"y\"\"\""), QStringLiteral("\"multi"),
                                   QStringLiteral("line\",,ż"), QString(), QStringLiteral("\"open")};
        QStringList result = {QStringLiteral("old")};
        int pos = 0;
        CSVDecodeValues(lines, pos, result, u',');
        QCOMPARE(result, QStringList({"a", "b,c", "x \"y\""}));
        QCOMPARE(pos, 1);
        CSVDecodeValues(lines, pos, result, u',');
        QCOMPARE(result, QStringList({"multi\r\nline", "", "ż"}));
        QCOMPARE(pos, 3);
        CSVDecodeValues(lines, pos, result, u',');
        QCOMPARE(result, QStringList({""}));
        QCOMPARE(pos, 4);
        CSVDecodeValues(lines, pos, result, u',');
        QCOMPARE(result, QStringList({"open"})); // an unclosed quote ends with the input
        QCOMPARE(pos, 5);
        CSVDecodeValues(lines, pos, result, u',');
        QCOMPARE(result, QStringList());
        QCOMPARE(pos, 5);

        QStringList unchanged = {QStringLiteral("keep")};
        CSVDecodeValues(QStringList(), pos, unchanged, u',');
        QCOMPARE(unchanged, QStringList({"keep"}));

        // What the encoder writes, the decoder reads back.
        const QStringList values = {QStringLiteral("a;b"), QStringLiteral("\"q\""), Polish, QString()};
        AnsiString record;
        CSVEncodeValues(values, record, u';');
        pos = 0;
        CSVDecodeValues(QStringList({QString::fromUtf8(record)}), pos, result, u';');
        QCOMPARE(result, values);
    }

    void base64_data()
    {
        QTest::addColumn<QByteArray>("plain");
        QTest::addColumn<QByteArray>("encoded");
        // RFC 4648, section 10.
        QTest::newRow("f") << QByteArray("f") << QByteArray("Zg==");
        QTest::newRow("fo") << QByteArray("fo") << QByteArray("Zm8=");
        QTest::newRow("foo") << QByteArray("foo") << QByteArray("Zm9v");
        QTest::newRow("foob") << QByteArray("foob") << QByteArray("Zm9vYg==");
        QTest::newRow("fooba") << QByteArray("fooba") << QByteArray("Zm9vYmE=");
        QTest::newRow("foobar") << QByteArray("foobar") << QByteArray("Zm9vYmFy");
        QTest::newRow("high bytes") << QByteArray("\xFB\xFF\xBF") << QByteArray("+/+/");
    }
    void base64()
    {
        QFETCH(QByteArray, plain);
        QFETCH(QByteArray, encoded);
        QCOMPARE(Charmap_Base64Encode_2(plain), encoded);
        QCOMPARE(Charmap_Base64Decode_2(encoded), plain);
        QCOMPARE(Charmap_GetBase64EncodeOutputSize(DWORD(plain.size())), int(encoded.size()) + 1);
    }

    void base64Edges()
    {
        QCOMPARE(Charmap_Base64Encode_2(AnsiString()), AnsiString());
        QCOMPARE(Charmap_Base64Decode_2(AnsiString()), AnsiString());
        QCOMPARE(Charmap_GetBase64EncodeOutputSize(0), 1);
        QCOMPARE(Charmap_Base64Decode_2("Zm9v\r\nYmFy"), AnsiString("foobar"));
        QCOMPARE(Charmap_Base64Decode_2("Zg"), AnsiString("f")); // padding left out
        for (const char* bad : {"Zm9v!", "Zg=", "Z", "Zg==Zg==", "=Zg=", "Zm9vY"})
            QVERIFY2(Charmap_Base64Decode_2(bad).isEmpty(), bad);
        char out[8];
        QCOMPARE(Charmap_Base64Decode("Zg=x", out, sizeof out), -1);
        // Decoded bytes are cut at the first NUL.
        QCOMPARE(Charmap_Base64Decode_2("YQBi"), AnsiString("a"));
        QCOMPARE(Charmap_GetBase64EncodeOutputSize(0xFFFFFFFFu), -1);
    }

    void httpPost()
    {
        QCOMPARE(EncodeHttpPost_2("a b&c=d/e*-._~"), AnsiString("a+b%26c%3Dd%2Fe*-._%7E"));
        QCOMPARE(EncodeHttpPost_2(QStringLiteral("żółw").toUtf8()), AnsiString("%C5%BC%C3%B3%C5%82w"));
        QCOMPARE(EncodeHttpPost_2(AnsiString()), AnsiString());
        AnsiString out = "x";
        EncodeHttpPost("+%", out);
        QCOMPARE(out, AnsiString("%2B%25"));
    }

    void charsets()
    {
        const BYTE cp1250 = CharsetToCode("windows-1250");
        QVERIFY(cp1250 != 0);
        QCOMPARE(CharsetToCode(" CP1250 "), cp1250);
        QCOMPARE(CodeToCharset(cp1250), AnsiString("windows-1250"));
        QCOMPARE(CharsetToCode("no-such-charset"), BYTE(0));
        QCOMPARE(CharsetToCode(AnsiString()), BYTE(0));
        QCOMPARE(CodeToCharset(0), AnsiString());
        QCOMPARE(CodeToCharset(200), AnsiString());
        const BYTE latin2 = CharsetToCode("ISO-8859-2");
        QVERIFY(latin2 != 0 && latin2 != cp1250);
        QCOMPARE(CharsetToCode("latin2"), latin2);
        QCOMPARE(FindCharset("text/html; Charset=iso-8859-2"), latin2);
        QCOMPARE(FindCharset("<?xml version=\"1.0\" encoding=\"windows-1250\"?>"), cp1250);
        QCOMPARE(FindCharset("utf-8"), CharsetToCode("UTF-8"));
        QCOMPARE(FindCharset("charset=unknown"), BYTE(0));
        QCOMPARE(FindCharset(AnsiString()), BYTE(0));
        // Every code the library names maps back to itself.
        for (int code = 1; code < 256; ++code) {
            const AnsiString name = CodeToCharset(BYTE(code));
            if (!name.isEmpty())
                QCOMPARE(int(CharsetToCode(name)), code);
        }
    }

    void codePages()
    {
        const BYTE cp1250 = CharsetToCode("windows-1250");
        QCOMPARE(AsciiToUnicode_2(PolishCp1250, cp1250), Polish);
        QCOMPARE(ConvertToUnicode_2(PolishCp1250, cp1250), Polish);
        AnsiString out;
        QVERIFY(UnicodeToAscii(Polish, out, cp1250));
        QCOMPARE(out, PolishCp1250);
        QVERIFY(ConvertFromUnicode(Polish, out, cp1250));
        QCOMPARE(out, PolishCp1250);
        QCOMPARE(UnicodeToAscii_2(Polish, CharsetToCode("ISO-8859-2")),
                 AnsiString("\xB1\xE6\xEA\xB3\xF1\xF3\xB6\xBC\xBF \xA1\xC6\xCA\xA3\xD1\xD3\xA6\xAC\xAF"));

        // A character the code page lacks.
        QVERIFY(!UnicodeToAscii(QStringLiteral("a✓b"), out, cp1250));
        QCOMPARE(out, AnsiString("a?b"));
        QVERIFY(!ConvertFromUnicode(QStringLiteral("a✓b"), out, cp1250));
        QCOMPARE(out, AnsiString("a&#10003;b"));
        QCOMPARE(AsciiToUnicode_2("a\x81" "b", cp1250), QStringLiteral("a\uFFFDb")); // undefined in 1250

        // Code 0 is the system's code page, UTF-8 here.
        QCOMPARE(ConvertToUnicode_2(Polish.toUtf8(), 0), Polish);
        QCOMPARE(ConvertFromUnicode_2(Polish, 0), Polish.toUtf8());
        QVERIFY(!UnicodeToAscii(QString(), out, cp1250));
        QCOMPARE(out, AnsiString());
        QCOMPARE(AsciiToUnicode_2("abc", 222), QString()); // no charset has that code
    }
};

PZ_TEST_MAIN(TestCharmap)
#include "tst_charmap.moc"
