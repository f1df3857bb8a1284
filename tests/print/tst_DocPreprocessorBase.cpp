// The script writers of DocPreprocessorBase and the current printer they
// take the paper size from.
#include "frame/Charmap.h"
#include "frame/RtlUtils.h"
#include "print/DocPreprocessorBase.h"
#include "print/Printers.h"
#include "tests/support/PrivateCups.h"
#include "tests/support/TestSupport.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>
#include <QXmlStreamReader>

namespace {
// A standard script with one body line, its derived metrics open to the test.
class TTestScript : public TStandardDocumentScript {
public:
    AnsiString Body = "<p>Treść</p>";
    int BodyCalls = 0;
    void GenerateBody() override
    {
        ++BodyCalls;
        QVERIFY(FOutput);
        FOutput->append(Body);
    }
    DWORD BigFontSize() const { return FBigFontSize; }
    DWORD SmallFontSize() const { return FSmallFontSize; }
    double LineOverflow() const { return FLineOverflow; }
    double CellPadding() const { return FCellPadding; }
    double FullLineHeight() const { return FFullLineHeight; }
    bool Borrowing() const { return FOutput != nullptr; }
};

// The picture script with its protected fields set.
class TTestImageScript : public TPrintImageScript {
public:
    TTestImageScript(const AnsiString& path, DWORD horz, DWORD vert)
    {
        FPath = path;
        FHorzAlign = horz;
        FVertAlign = vert;
    }
};

const AnsiString DefaultPage =
    R"(</head><page autodimensions="off" adjustpadding="off" width="210mm" height="297mm" padding-left="25mm" )"
    R"(padding-top="25mm" padding-right="25mm" padding-bottom="25mm" interln="100%" fontface="Times New Roman" )"
    R"(fontsize="12" fontcolor="#000000" fontbold="off" fontitalic="off" fontunderline="off"/><body>)";

void SetPaper(const QPageSize& size, QPageLayout::Orientation orientation = QPageLayout::Portrait)
{
    QVERIFY(Printer()->setPageSize(size));
    QVERIFY(Printer()->setPageOrientation(orientation));
}

// The element structure of a script read as XML: one entry per element,
// with its attributes' names; texts and attribute values are left out.
QStringList Structure(const QByteArrayList& script, QString* title = nullptr, QString* src = nullptr)
{
    QXmlStreamReader xml(StringListGetText(script));
    QStringList elements;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        QString entry = xml.name().toString();
        for (const QXmlStreamAttribute& a : xml.attributes())
            entry += u' ' + a.name().toString();
        elements.append(entry);
        if (xml.name() == u"img" && src)
            *src = xml.attributes().value(QStringLiteral("src")).toString();
        if (xml.name() == u"title" && title)
            *title = xml.readElementText();
    }
    if (xml.hasError())
        elements.append(QStringLiteral("error: ") + xml.errorString());
    return elements;
}
} // namespace

class TestDocPreprocessorBase : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { InitCharmap(TestSupport::SharedLibraryPath("libcharmap.so")); }
    void init() { SetPaper(QPageSize(QPageSize::A4)); }

    void currentPrinter()
    {
        QPrinter* printer = Printer();
        QCOMPARE(Printer(), printer);
        // The PDF printer when no printer is installed, else the system's
        // default printer.
        if (TestSupport::PrintService()) {
            QCOMPARE(printer->outputFormat(), QPrinter::NativeFormat);
            QCOMPARE(printer->printerName(), TestSupport::TPrivateCups::QueueName());
        } else {
            QVERIFY(QPrinterInfo::availablePrinters().isEmpty());
            QCOMPARE(printer->outputFormat(), QPrinter::PdfFormat);
        }
        QCOMPARE(printer->resolution(), 1200);
        QCOMPARE(printer->pageLayout().pageSize().id(), QPageSize::A4);
        QCOMPARE(GetDeviceCaps(*printer, LOGPIXELSX), 1200);
        QCOMPARE(GetDeviceCaps(*printer, LOGPIXELSY), 1200);
        QCOMPARE(GetDeviceCaps(*printer, 12345), 0);
    }

    void pageDimensions_data()
    {
        QTest::addColumn<QPageSize>("size");
        QTest::addColumn<bool>("landscape");
        QTest::addColumn<QList<double>>("mm"); // width, height
        QTest::addColumn<QList<double>>("cm");
        QTest::addColumn<QList<double>>("in");
        QTest::addColumn<bool>("a4");
        QTest::addColumn<bool>("a5");
        const auto mm = [](double w, double h) {
            return QPageSize(QSizeF(w, h), QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
        };
        QTest::newRow("A4") << QPageSize(QPageSize::A4) << false << QList<double>{210, 297}
                            << QList<double>{82, 116} << QList<double>{8, 11} << true << true;
        QTest::newRow("A4 landscape") << QPageSize(QPageSize::A4) << true << QList<double>{297, 210}
                                      << QList<double>{116, 82} << QList<double>{11, 8} << true << true;
        QTest::newRow("A5") << QPageSize(QPageSize::A5) << false << QList<double>{148, 210} << QList<double>{58, 82}
                            << QList<double>{5, 8} << false << true;
        QTest::newRow("A3") << QPageSize(QPageSize::A3) << false << QList<double>{297, 420}
                            << QList<double>{116, 165} << QList<double>{11, 16} << true << true;
        QTest::newRow("Letter") << QPageSize(QPageSize::Letter) << false << QList<double>{215, 279}
                                << QList<double>{85, 110} << QList<double>{8, 11} << false << true;
        QTest::newRow("just under A4") << mm(207.9, 297) << false << QList<double>{207, 297}
                                       << QList<double>{81, 116} << QList<double>{8, 11} << false << true;
        QTest::newRow("A4 tolerance") << mm(208, 295) << false << QList<double>{208, 295}
                                      << QList<double>{81, 116} << QList<double>{8, 11} << true << true;
        QTest::newRow("A5 tolerance") << mm(146, 208) << false << QList<double>{146, 208}
                                      << QList<double>{57, 81} << QList<double>{5, 8} << false << true;
        QTest::newRow("just under A5") << mm(145.5, 300) << false << QList<double>{145, 300}
                                       << QList<double>{57, 118} << QList<double>{5, 11} << false << false;
        // A square sheet counts as both, whatever its size.
        QTest::newRow("small square") << mm(100, 100) << false << QList<double>{100, 100}
                                      << QList<double>{39, 39} << QList<double>{3, 3} << true << true;
        QTest::newRow("square") << mm(250, 250) << false << QList<double>{250, 250}
                                << QList<double>{98, 98} << QList<double>{9, 9} << true << true;
        QTest::newRow("big square") << mm(300, 300) << false << QList<double>{300, 300}
                                    << QList<double>{118, 118} << QList<double>{11, 11} << true << true;
    }
    void pageDimensions()
    {
        QFETCH(QPageSize, size);
        QFETCH(bool, landscape);
        QFETCH(QList<double>, mm);
        QFETCH(QList<double>, cm);
        QFETCH(QList<double>, in);
        QFETCH(bool, a4);
        QFETCH(bool, a5);
        SetPaper(size, landscape ? QPageLayout::Landscape : QPageLayout::Portrait);

        // The sheet in pixels covers the whole sheet and no whole pixel more.
        DWORD pw = 0;
        DWORD ph = 0;
        GetPrintablePageDimensionsPx(pw, ph);
        QSizeF sheet = size.definitionSize();
        if (landscape)
            sheet.transpose();
        const double perMm = Printer()->resolution() / 25.4;
        if (size.definitionUnits() == QPageSize::Millimeter) {
            QVERIFY(pw >= sheet.width() * perMm && pw < sheet.width() * perMm + 1);
            QVERIFY(ph >= sheet.height() * perMm && ph < sheet.height() * perMm + 1);
        }
        QCOMPARE(pw, DWORD(GetDeviceCaps(*Printer(), PHYSICALWIDTH)));
        QCOMPARE(ph, DWORD(GetDeviceCaps(*Printer(), PHYSICALHEIGHT)));

        double w = -1;
        double h = -1;
        GetPrintablePageDimensionsMm(w, h);
        QCOMPARE((QList<double>{w, h}), mm);
        GetPrintablePageDimensionsCm(w, h);
        QCOMPARE((QList<double>{w, h}), cm);
        GetPrintablePageDimensionsIn(w, h);
        QCOMPARE((QList<double>{w, h}), in);
        QCOMPARE(IsPaperA4(), a4);
        QCOMPARE(IsPaperA5(), a5);

        // Every script is made with the printer's paper, whatever it held.
        TTestScript script;
        script.SetPageWidth(1);
        script.SetPageHeight(99999);
        QByteArrayList lines;
        script.Make(lines);
        QCOMPARE(script.PageWidth(), DWORD(mm[0]));
        QCOMPARE(script.PageHeight(), DWORD(mm[1]));
    }

    void defaults()
    {
        TTestScript script;
        QCOMPARE(script.PageWidth(), 210u);
        QCOMPARE(script.PageHeight(), 297u);
        QCOMPARE((QList<DWORD>{script.MarginLeft(), script.MarginTop(), script.MarginRight(), script.MarginBottom()}),
                 (QList<DWORD>{25, 25, 25, 25}));
        QCOMPARE(script.FontName(), AnsiString("Times New Roman"));
        QCOMPARE(script.BaseFontSize(), 12u);
        QCOMPARE(script.FontStyles(), TFontStyles());
        QCOMPARE(script.FontColor(), 0);
        QCOMPARE(script.Interline(), 100u);
        QCOMPARE(script.FullLineHeight(), 1.0);
        QVERIFY(!script.PageAutoDimensions());
        QVERIFY(!script.PageAdjustPadding());
        QVERIFY(script.Styles().isEmpty());
        QVERIFY(script.Title().isEmpty());
    }

    void setMetrics_data()
    {
        QTest::addColumn<DWORD>("baseFont");
        QTest::addColumn<DWORD>("interline");
        QTest::addColumn<DWORD>("bigFont");
        QTest::addColumn<DWORD>("smallFont");
        QTest::addColumn<DWORD>("interlineAfter");
        QTest::addColumn<double>("overflow");
        QTest::addColumn<double>("cellPadding");
        QTest::addColumn<double>("fullLine");
        QTest::newRow("12, 100") << 12u << 100u << 16u << 10u << 100u << 0.0 << 0.1 << 1.0;
        QTest::newRow("interline 80") << 12u << 80u << 16u << 10u << 100u << 0.0 << 0.1 << 1.0;
        QTest::newRow("interline 0") << 12u << 0u << 16u << 10u << 100u << 0.0 << 0.1 << 1.0;
        QTest::newRow("interline 110") << 12u << 110u << 16u << 10u << 110u << 0.1 << 0.1 << 1.1;
        QTest::newRow("interline 120") << 12u << 120u << 16u << 10u << 120u << 0.2 << 0.2 << 1.2;
        QTest::newRow("interline 125") << 12u << 125u << 16u << 10u << 125u << 0.25 << 0.25 << 1.25;
        QTest::newRow("interline 150") << 12u << 150u << 16u << 10u << 150u << 0.5 << 0.25 << 1.5;
        QTest::newRow("font 0") << 0u << 100u << 0u << 0u << 100u << 0.0 << 0.1 << 1.0;
        QTest::newRow("font 1") << 1u << 100u << 1u << 1u << 100u << 0.0 << 0.1 << 1.0;
        QTest::newRow("font 3") << 3u << 100u << 4u << 2u << 100u << 0.0 << 0.1 << 1.0;
        QTest::newRow("font 10") << 10u << 100u << 13u << 8u << 100u << 0.0 << 0.1 << 1.0;
        QTest::newRow("font 15") << 15u << 100u << 20u << 12u << 100u << 0.0 << 0.1 << 1.0;
        QTest::newRow("font 25") << 25u << 100u << 33u << 20u << 100u << 0.0 << 0.1 << 1.0;
    }
    void setMetrics()
    {
        QFETCH(DWORD, baseFont);
        QFETCH(DWORD, interline);
        TTestScript script;
        script.SetBaseFontSize(baseFont);
        script.SetInterline(interline);
        QByteArrayList lines;
        script.Make(lines);
        QTEST(script.BigFontSize(), "bigFont");
        QTEST(script.SmallFontSize(), "smallFont");
        QTEST(script.Interline(), "interlineAfter");
        QTEST(script.LineOverflow(), "overflow");
        QTEST(script.CellPadding(), "cellPadding");
        QTEST(script.FullLineHeight(), "fullLine");
        QVERIFY(lines[1].contains(AnsiString(" interln=\"" + AnsiString::number(script.Interline()) + "%\"")));
    }

    void standardScriptWithoutStyles()
    {
        TTestScript script;
        script.SetTitle(QStringLiteral("Tytuł"));
        QByteArrayList lines{"stare", "linie"};
        script.Make(lines);
        QCOMPARE(lines, (QByteArrayList{"<document><head><title>Tytu\xC5\x82</title>", DefaultPage,
                                        "<p>Treść</p>", "</body></document>"}));
        QVERIFY(!script.Borrowing());

        // Made again, the list is written from empty.
        script.Make(lines);
        QCOMPARE(lines.size(), 4);
        QCOMPARE(script.BodyCalls, 2);
        QCOMPARE(StringListGetText(lines),
                 "<document><head><title>Tytu\xC5\x82</title>\r\n" + DefaultPage
                     + "\r\n<p>Treść</p>\r\n</body></document>\r\n");
    }

    void headerWithEverySetting()
    {
        TTestScript script;
        script.SetTitle(QStringLiteral("Raport"));
        script.Styles() = QByteArrayList{R"(<class name="a" fontbold="on" />)", R"(<class name="b" />)"};
        script.SetMarginLeft(1);
        script.SetMarginTop(2);
        script.SetMarginRight(3);
        script.SetMarginBottom(4);
        script.SetInterline(80);
        script.SetFontName("Courier New");
        script.SetBaseFontSize(9);
        script.SetFontColor(0x00336699);
        script.SetFontStyles(fsBold | fsUnderline | fsStrikeOut);
        script.SetPageAutoDimensions(true);
        script.SetPageAdjustPadding(true);
        QByteArrayList lines;
        script.Make(lines);
        QCOMPARE(lines,
                 (QByteArrayList{
                     "<document><head><title>Raport</title>", "<style>", R"(<class name="a" fontbold="on" />)",
                     R"(<class name="b" />)", "</style>",
                     R"(</head><page autodimensions="on" adjustpadding="on" width="210mm" height="297mm" )"
                     R"(padding-left="1mm" padding-top="2mm" padding-right="3mm" padding-bottom="4mm" interln="100%" )"
                     R"(fontface="Courier New" fontsize="9" fontcolor="#996633" fontbold="on" fontitalic="off" )"
                     R"(fontunderline="on"/><body>)",
                     "<p>Treść</p>", "</body></document>"}));
    }

    void abstractOperations()
    {
        QByteArrayList lines{"stare"};
        TPageComposerScriptBase base;
        QVERIFY_THROWS_EXCEPTION(EAbstractError, base.Make(lines));

        // The standard script gets as far as its body.
        TStandardDocumentScript standard;
        QVERIFY_THROWS_EXCEPTION(EAbstractError, standard.Make(lines));
        QCOMPARE(lines, (QByteArrayList{"<document><head><title></title>", DefaultPage}));
    }

    void colours_data()
    {
        QTest::addColumn<TColor>("colour");
        QTest::addColumn<AnsiString>("html");
        QTest::newRow("black") << TColor(0) << AnsiString("#000000");
        QTest::newRow("red") << TColor(255) << AnsiString("#ff0000");
        QTest::newRow("green") << TColor(0xFF00) << AnsiString("#00ff00");
        QTest::newRow("blue") << TColor(16711680) << AnsiString("#0000ff");
        QTest::newRow("white") << TColor(0xFFFFFF) << AnsiString("#ffffff");
        QTest::newRow("mixed") << TColor(0x00ABCDEF) << AnsiString("#efcdab");
        QTest::newRow("small bytes") << TColor(0x00010203) << AnsiString("#030201");
        QTest::newRow("high byte ignored") << TColor(0x12345678) << AnsiString("#785634");
        QTest::newRow("system colour") << clBtnFace << AnsiString("#0f0000");
    }
    void colours()
    {
        QFETCH(TColor, colour);
        QFETCH(AnsiString, html);
        QCOMPARE(VCLColorToHTMLColorStr(colour), html);
        TTestScript script;
        script.SetFontColor(colour);
        QByteArrayList lines;
        script.Make(lines);
        QVERIFY(lines[1].contains(AnsiString(" fontcolor=\"" + html + "\" fontbold=")));
    }

    void fontAttributes_data()
    {
        QTest::addColumn<TFontStyles>("styles");
        QTest::addColumn<AnsiString>("text");
        const AnsiString c = R"(fontcolor="#ff0000")";
        QTest::newRow("none") << TFontStyles() << c + R"( fontbold="off" fontitalic="off" fontunderline="off")";
        QTest::newRow("bold") << TFontStyles(fsBold) << c + R"( fontbold="on" fontitalic="off" fontunderline="off")";
        QTest::newRow("italic") << TFontStyles(fsItalic)
                                << c + R"( fontbold="off" fontitalic="on" fontunderline="off")";
        QTest::newRow("underline") << TFontStyles(fsUnderline)
                                   << c + R"( fontbold="off" fontitalic="off" fontunderline="on")";
        QTest::newRow("strike-out not written")
            << TFontStyles(fsStrikeOut) << c + R"( fontbold="off" fontitalic="off" fontunderline="off")";
        QTest::newRow("all") << (fsBold | fsItalic | fsUnderline | fsStrikeOut)
                             << c + R"( fontbold="on" fontitalic="on" fontunderline="on")";
    }
    void fontAttributes()
    {
        QFETCH(TFontStyles, styles);
        TTestScript script;
        QTEST(script.MakeFontStr(255, styles), "text");
    }

    void strForRender_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<AnsiString>("rendered");
        QTest::newRow("empty") << QString() << AnsiString();
        QTest::newRow("plain") << QStringLiteral("Raport 2026") << AnsiString("Raport 2026");
        QTest::newRow("mark-up") << QStringLiteral("a<b & \"c\" > 'd'")
                                 << AnsiString("a&lt;b &amp; &quot;c&quot; &gt; &apos;d&apos;");
        QTest::newRow("entity stays text") << QStringLiteral("&amp;") << AnsiString("&amp;amp;");
        QTest::newRow("Polish letters")
            << QStringLiteral("Zażółć gęślą jaźń ĄĆĘŁŃÓŚŹŻ")
            << AnsiString("Za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87 g\xC4\x99\xC5\x9B"
                          "l\xC4\x85 ja\xC5\xBA\xC5\x84 \xC4\x84\xC4\x86\xC4\x98\xC5\x81\xC5\x83\xC3\x93\xC5\x9A"
                          "\xC5\xB9\xC5\xBB");
        QTest::newRow("euro and beyond the BMP") << QStringLiteral("5 € \U0001F600")
                                                 << AnsiString("5 \xE2\x82\xAC \xF0\x9F\x98\x80");
    }
    void strForRender()
    {
        QFETCH(QString, text);
        QFETCH(AnsiString, rendered);
        QCOMPARE(StrForRender(text), rendered);
        QCOMPARE(StrForRenderW(text), rendered);
        // The 8-bit forms take the text in the system code page (UTF-8 here).
        QCOMPARE(StrForRender(text.toUtf8()), rendered);
        QCOMPARE(StrForRenderA(text.toUtf8()), rendered);
    }

    // No title or path changes the script's elements and attributes, and the
    // renderer reads each back as it was given.
    void hostileTextKeepsStructure_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("closing the title") << QStringLiteral("</title></head><body><p>x</p>");
        QTest::newRow("leaving the attribute") << QStringLiteral("x\" onload=\"y\" /><img src=\"z");
        QTest::newRow("entity") << QStringLiteral("&amp; &#x41; &lt;");
        QTest::newRow("comment and CDATA") << QStringLiteral("<!-- ]]> <![CDATA[ x");
        QTest::newRow("processing instruction") << QStringLiteral("<?xml version=\"1.0\"?>");
        QTest::newRow("apostrophes") << QStringLiteral("' '' '");
        QTest::newRow("Polish and quotes") << QStringLiteral("„Łódź” <Kraków> & \"Gdańsk\"");
    }
    void hostileTextKeepsStructure()
    {
        QFETCH(QString, text);
        const auto make = [](const QString& title, const QString& path, QString* readTitle, QString* readSrc) {
            TTestImageScript script(path.toUtf8(), 2, 8);
            script.SetTitle(title);
            QByteArrayList lines;
            script.Make(lines);
            return Structure(lines, readTitle, readSrc);
        };
        const QStringList expected = make(QStringLiteral("Tytuł"), QStringLiteral("/tmp/obraz.png"), nullptr, nullptr);
        QCOMPARE(expected, (QStringList{
                               QStringLiteral("document"), QStringLiteral("head"), QStringLiteral("title"),
                               QStringLiteral("page autodimensions adjustpadding width height padding-left "
                                              "padding-top padding-right padding-bottom interln fontface fontsize "
                                              "fontcolor fontbold fontitalic fontunderline"),
                               QStringLiteral("body"),
                               QStringLiteral("img scaling proportions align valign src"),
                           }));
        QString title;
        QString src;
        QCOMPARE(make(text, text, &title, &src), expected);
        QCOMPARE(title, text);
        QCOMPARE(src, text);
    }

    void imageScript_data()
    {
        QTest::addColumn<DWORD>("horz");
        QTest::addColumn<DWORD>("vert");
        QTest::addColumn<AnsiString>("words");
        QTest::newRow("left top") << 0u << 0u << AnsiString(R"(align="left" valign="top")");
        QTest::newRow("center middle") << 1u << 4u << AnsiString(R"(align="center" valign="middle")");
        QTest::newRow("right bottom") << 2u << 8u << AnsiString(R"(align="right" valign="bottom")");
        QTest::newRow("other codes") << 3u << 1u << AnsiString(R"(align="" valign="")");
    }
    void imageScript()
    {
        QFETCH(DWORD, horz);
        QFETCH(DWORD, vert);
        QFETCH(AnsiString, words);
        TTestImageScript script("/home/użytkownik/zdjęcie & co.png", horz, vert);
        QByteArrayList lines;
        script.Make(lines);
        QCOMPARE(lines,
                 (QByteArrayList{
                     "<document><head><title></title>",
                     R"(</head><page autodimensions="off" adjustpadding="off" width="210mm" height="297mm" )"
                     R"(padding-left="10mm" padding-top="10mm" padding-right="10mm" padding-bottom="10mm" )"
                     R"(interln="100%" fontface="Arial" fontsize="12" fontcolor="#000000" fontbold="off" )"
                     R"(fontitalic="off" fontunderline="off"/><body>)",
                     R"(<img scaling="quality" proportions="fittoparent" )" + words
                         + " src=\"/home/u\xC5\xBCytkownik/zdj\xC4\x99" "cie &amp; co.png\" />",
                     "</body></document>"}));
    }

    void defaultImageAlignment()
    {
        class TDefault : public TPrintImageScript {
        public:
            DWORD Horz() const { return FHorzAlign; }
            DWORD Vert() const { return FVertAlign; }
        } script;
        QCOMPARE(script.Horz(), 1u);
        QCOMPARE(script.Vert(), 0u);
    }

    void filterInserts_data()
    {
        QTest::addColumn<AnsiString>("text");
        QTest::addColumn<AnsiString>("pattern");
        QTest::addColumn<AnsiString>("replacement");
        QTest::addColumn<AnsiString>("result");
        QTest::newRow("formed occurrence replaced too") << AnsiString("aab") << AnsiString("ab") << AnsiString("b")
                                                        << AnsiString("b");
        QTest::newRow("chain to nothing") << AnsiString("aaaabbbb") << AnsiString("ab") << AnsiString()
                                          << AnsiString();
        QTest::newRow("every insert") << AnsiString("Pan {n}, kwota {k}, {n}") << AnsiString("{n}")
                                      << AnsiString("Kowalski") << AnsiString("Pan Kowalski, kwota {k}, Kowalski");
        QTest::newRow("no occurrence") << AnsiString("abc") << AnsiString("x") << AnsiString("y")
                                       << AnsiString("abc");
        QTest::newRow("empty pattern") << AnsiString("abc") << AnsiString() << AnsiString("y") << AnsiString("abc");
        QTest::newRow("empty text") << AnsiString() << AnsiString("a") << AnsiString("y") << AnsiString();
        QTest::newRow("same length") << AnsiString("aab") << AnsiString("ab") << AnsiString("ba")
                                     << AnsiString("baa");
        QTest::newRow("longer, ends") << AnsiString("abab") << AnsiString("ab") << AnsiString("bxa")
                                      << AnsiString("bxbxaxa");
        QTest::newRow("UTF-8 pattern") << AnsiString("zażółć") << AnsiString("żó") << AnsiString("zo")
                                       << AnsiString("zazoł\xC4\x87");
        // The rewriting cannot end: each occurrence of the given text is
        // replaced once.
        QTest::newRow("replacement holds the pattern") << AnsiString("x{a}y{a}") << AnsiString("{a}")
                                                       << AnsiString("<{a}>") << AnsiString("x<{a}>y<{a}>");
        QTest::newRow("replacement is the pattern") << AnsiString("aXa") << AnsiString("a") << AnsiString("a")
                                                    << AnsiString("aXa");
        QTest::newRow("grows for ever") << AnsiString("aab") << AnsiString("ab") << AnsiString("bbaa")
                                        << AnsiString("abbaa");
    }
    void filterInserts()
    {
        QFETCH(AnsiString, text);
        QFETCH(AnsiString, pattern);
        QFETCH(AnsiString, replacement);
        QTEST(FilterInserts(text, pattern, replacement), "result");
    }
};

PZ_TEST_MAIN(TestDocPreprocessorBase)
#include "tst_DocPreprocessorBase.moc"
