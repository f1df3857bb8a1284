// The table writer of DocPreprocessorBase in its three forms: the exact
// lines of each, what XML readers (xmllint, Qt) make of them, and a long
// table laid out and printed by the suite's renderer into a PDF file that
// poppler reads back.
#include "frame/Charmap.h"
#include "frame/RtlUtils.h"
#include "print/DocPreprocessorBase.h"
#include "print/PageComposer.h"
#include "print/PreviewProgressForm.h"
#include "print/Printers.h"
#include "print/Printing.h"
#include "tests/support/TestSupport.h"

#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>

namespace {

// Parameters of a table of `cells` in `cols` columns written into `output`,
// with the defaults for A4 paper.
TTableScriptParams Params(QByteArrayList& cells, DWORD cols, QByteArrayList& output, TTableScriptType form)
{
    TTableScriptParams p;
    p.Fields = &cells;
    p.ColCount = cols;
    p.Output = &output;
    p.OutputForm = form;
    InitTableScriptParams(p);
    return p;
}

QString Run(const QString& tool, const QStringList& args, int* exitCode = nullptr)
{
    const TestSupport::ProcessResult r = TestSupport::RunProcess(tool, args);
    if (exitCode)
        *exitCode = r.finished ? r.exitCode : -1;
    return QString::fromUtf8(r.out + r.err);
}

// A table's lines saved as a file, as the suite saves script lists.
QString Save(const QTemporaryDir& dir, const QString& name, const QByteArrayList& lines)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(StringListGetText(lines)) < 0)
        return {};
    return path;
}

// The texts of every element with the given local name, in document order,
// or the reader's error.
QStringList Texts(const QByteArrayList& lines, const QString& element)
{
    QXmlStreamReader xml(StringListGetText(lines));
    QStringList texts;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == element)
            texts << xml.readElementText(QXmlStreamReader::IncludeChildElements);
    }
    if (xml.hasError())
        return {QStringLiteral("error: ") + xml.errorString()};
    return texts;
}

// An attribute of every element with the given local name.
QStringList Attributes(const QByteArrayList& lines, const QString& element, const QString& attribute)
{
    QXmlStreamReader xml(StringListGetText(lines));
    QStringList values;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == element)
            values << xml.attributes().value(attribute).toString();
    }
    if (xml.hasError())
        return {QStringLiteral("error: ") + xml.errorString()};
    return values;
}

const QByteArrayList DocOpening = {
    R"(<?xml version="1.0" encoding="UTF-8"?>)",
    "<document>",
};
const AnsiString DocPage =
    R"(<page autodimensions="off" adjustpadding="on" fontface="Arial" fontsize="10pt" width="210mm" height="297mm" )"
    R"(padding-left="20mm" padding-top="20mm" padding-right="20mm" padding-bottom="20mm"/>)";
const AnsiString DocTable = R"(<table transparent="on" cellpadding="2pt" border-right="0.10mm" border-top="0.10mm" )"
                            R"(cellborder-bottom="0.10mm" cellborder-left="0.10mm"><columns>)";

const QByteArrayList HtmlOpening = {
    R"(<?xml version="1.0" encoding="utf-8"?>)",
    R"(<!DOCTYPE html PUBLIC "-//W3C//DTD XHTML 1.0 Transitional//EN" "DTD/xhtml1-transitional.dtd">)",
    R"(<html xmlns="http://www.w3.org/1999/xhtml" xml:lang="pl" lang="pl">)",
    "<head>",
    R"(<meta http-equiv="Content-type" content="text/html; charset=utf-8" />)",
};

const QByteArrayList XlsOpening = {
    R"(<?xml version="1.0" encoding="UTF-8"?>)",
    R"(<Workbook xmlns="urn:schemas-microsoft-com:office:spreadsheet")",
    R"(xmlns:x="urn:schemas-microsoft-com:office:excel")",
    R"(xmlns:ss="urn:schemas-microsoft-com:office:spreadsheet")",
    R"(xmlns:html="http://www.w3.org/TR/REC-html40">)",
    "<Styles>",
    R"(<Style ss:ID="hdr" ss:Name="Header">)",
    R"(<Font ss:Bold="1"/>)",
    "</Style>",
    R"(<Style ss:ID="LongDateStr">)",
    R"(<NumberFormat ss:Format="Long Date"/>)",
    "</Style>",
    R"(<Style ss:ID="LongTimeStr">)",
    R"(<NumberFormat ss:Format="Long Time"/>)",
    "</Style>",
    R"(<Style ss:ID="GeneralDateStr">)",
    R"(<NumberFormat ss:Format="General Date"/>)",
    "</Style>",
    "</Styles>",
};

} // namespace

class TestTableScript : public QObject {
    Q_OBJECT
    QTemporaryDir FDir;

private Q_SLOTS:
    void initTestCase()
    {
        InitCharmap(TestSupport::SharedLibraryPath("libcharmap.so"));
        InitPageComposer(TestSupport::SharedLibraryPath("libpagecomposer.so"));
        Application->CreateForm(PreviewProgressWnd);
        Printer()->setOutputFormat(QPrinter::PdfFormat);
    }
    void init()
    {
        QVERIFY(Printer()->setPageSize(QPageSize(QPageSize::A4)));
        QVERIFY(Printer()->setPageOrientation(QPageLayout::Portrait));
    }

    void initParams()
    {
        QByteArrayList cells{"a"}, output;
        TTableScriptParams p;
        p.Fields = &cells;
        p.ColCount = 1;
        p.ColWidths = {3};
        p.HasHeadingRow = true;
        p.HasSummary = true;
        p.Title = "Tytuł";
        p.Header = QStringLiteral("Nagłówek");
        p.Footer = QStringLiteral("Stopka");
        p.Output = &output;
        p.OutputForm = tsXLS;
        QVERIFY(Printer()->setPageOrientation(QPageLayout::Landscape));
        InitTableScriptParams(p);
        QCOMPARE(p.FontName, AnsiString("Arial"));
        QCOMPARE(p.FontSize, 10);
        QCOMPARE(p.PageWidth, 297);
        QCOMPARE(p.PageHeight, 210);
        QCOMPARE(p.BorderWidth, 0.1);
        QCOMPARE((QList<int>{p.PageMargins.Left, p.PageMargins.Top, p.PageMargins.Right, p.PageMargins.Bottom}),
                 (QList<int>{20, 20, 20, 20}));
        QCOMPARE((QList<int>{p.HeaderLeft, p.HeaderTop, int(p.HeaderAlign)}), (QList<int>{0, 10, 1}));
        QCOMPARE((QList<int>{p.FooterLeft, p.FooterTop, int(p.FooterAlign)}), (QList<int>{0, -10, 1}));
        QVERIFY(!p.HasHeadingRow);
        // What the caller set stays.
        QCOMPARE(p.Fields, &cells);
        QCOMPARE(p.ColCount, 1u);
        QCOMPARE(p.ColWidths, TTableScriptColWidths{3});
        QVERIFY(p.HasSummary);
        QCOMPARE(p.Title, AnsiString("Tytuł"));
        QCOMPARE(p.Header, QStringLiteral("Nagłówek"));
        QCOMPARE(p.Footer, QStringLiteral("Stopka"));
        QCOMPARE(p.Output, &output);
        QCOMPARE(p.OutputForm, tsXLS);
    }

    // Tables the writer refuses leave the output as it was.
    void refused_data()
    {
        QTest::addColumn<qint64>("cols");
        QTest::addColumn<int>("cells");
        QTest::addColumn<bool>("withOutput");
        QTest::newRow("3 columns, 7 cells") << qint64(3) << 7 << true;
        QTest::newRow("3 columns, 2 cells") << qint64(3) << 2 << true;
        QTest::newRow("no columns") << qint64(0) << 3 << true;
        QTest::newRow("no columns, no cells") << qint64(0) << 0 << true;
        QTest::newRow("no output list") << qint64(1) << 1 << false;
        // Wider than any spreadsheet program's sheet.
        QTest::newRow("16385 columns, no cells") << qint64(16385) << 0 << true;
        QTest::newRow("4294967295 columns, no cells") << qint64(4294967295) << 0 << true;
    }
    void refused()
    {
        QFETCH(qint64, cols);
        QFETCH(int, cells);
        QFETCH(bool, withOutput);
        for (TTableScriptType form : {tsHTML, tsPageComposer, tsXLS, tsPDF}) {
            QByteArrayList fields, output{"zostaje"};
            for (int i = 0; i < cells; ++i)
                fields << "a&b";
            TTableScriptParams p = Params(fields, DWORD(cols), output, form);
            if (!withOutput)
                p.Output = nullptr;
            QVERIFY(!MakeTableScript(p));
            QCOMPARE(output, QByteArrayList{"zostaje"});
            QCOMPARE(fields, QByteArrayList(cells, "a&b"));
        }
    }

    // 3 columns and no cells: the opening, an empty table and the closing,
    // appended after what the list held.
    void emptyTable_data()
    {
        QTest::addColumn<int>("form");
        QTest::addColumn<QByteArrayList>("lines");
        const QByteArrayList cols{R"(<col width="100%" textalign="left" />)",
                                  R"(<col width="100%" textalign="left" />)",
                                  R"(<col width="100%" textalign="left" />)"};
        const QByteArrayList doc = DocOpening + QByteArrayList{"<head><title></title></head>", DocPage, "<body>", DocTable}
                                   + cols + QByteArrayList{"</columns>", "</table>", "</body></document>"};
        QTest::newRow("document script") << int(tsPageComposer) << doc;
        QTest::newRow("PDF") << int(tsPDF) << doc;
        QTest::newRow("XHTML") << int(tsHTML)
                               << HtmlOpening
                                      + QByteArrayList{"<title></title>", "</head>", "<body>",
                                                       R"(<span style="font-face:Arial;font-size:10pt">)",
                                                       R"(<table width="100%" border="1" cellspacing="1" cellpadding="1">)",
                                                       "</table>", "</span></body></html>"};
        QTest::newRow("spreadsheet")
            << int(tsXLS)
            << XlsOpening
                   + QByteArrayList{R"(<Worksheet ss:Name="Arkusz1">)", "<Table>",
                                    R"(<Column ss:Index="2" ss:AutoFitWidth="0" ss:Width="110"/>)",
                                    R"(<Column ss:Index="3" ss:AutoFitWidth="0" ss:Width="110"/>)",
                                    R"(<Column ss:Index="4" ss:AutoFitWidth="0" ss:Width="110"/>)",
                                    "</Table></Worksheet></Workbook>"};
    }
    void emptyTable()
    {
        QFETCH(int, form);
        QFETCH(QByteArrayList, lines);
        QByteArrayList cells, output{"przed"};
        QVERIFY(MakeTableScript(Params(cells, 3, output, TTableScriptType(form))));
        QCOMPARE(output, QByteArrayList{"przed"} + lines);
    }

    // One small table with everything the document-script form writes.
    void documentScript()
    {
        QByteArrayList cells{"Lp.", "Nazwa", "1", "Ala & <Ola>", "", "Razem"}, output;
        TTableScriptParams p = Params(cells, 2, output, tsPageComposer);
        p.ColWidths = {1, 3};
        p.ColAligns = {2};
        p.HasHeadingRow = true;
        p.HasSummary = true;
        p.Title = "Zestawienie \"łódzkie\"";
        p.Header = QStringLiteral("#pagenum#");
        p.Footer = QStringLiteral("Strona");
        p.BorderWidth = 0.255;
        p.PageMargins = TRect{10, 15, 25, 30};
        p.HeaderLeft = 5;
        p.FooterAlign = 2;
        QVERIFY(MakeTableScript(p));
        QCOMPARE(output,
                 (DocOpening
                  + QByteArrayList{
                      "<head><title>Zestawienie &quot;łódzkie&quot;</title></head>",
                      R"(<page autodimensions="off" adjustpadding="on" fontface="Arial" fontsize="10pt" width="210mm" )"
                      R"(height="297mm" padding-left="10mm" padding-top="15mm" padding-right="25mm" )"
                      R"(padding-bottom="30mm"/>)",
                      "<body>",
                      R"(<textfield position="absolute" filltype="pagenum" left="5mm" top="10mm" textalign="center" />)",
                      R"(<text position="absolute" left="0mm" top="-10mm" textalign="right">Strona</text>)",
                      R"(<p fontbold="on" textalign="center">Zestawienie &quot;łódzkie&quot;</p>)",
                      R"(<table transparent="on" cellpadding="2pt" border-right="0.26mm" border-top="0.26mm" )"
                      R"(cellborder-bottom="0.26mm" cellborder-left="0.26mm"><columns>)",
                      R"(<col width="100%" textalign="left" />)",
                      R"(<col width="300%" textalign="left" />)",
                      "</columns>",
                      "<trow>",
                      R"(<tcell fontbold="on">Lp.</tcell>)",
                      R"(<tcell fontbold="on">Nazwa</tcell>)",
                      "</trow>",
                      "<trow>",
                      "<tcell >1</tcell>",
                      "<tcell >Ala &amp; &lt;Ola&gt;</tcell>",
                      "</trow>",
                      "<trow>",
                      R"(<tcell fontbold="on"></tcell>)",
                      R"(<tcell fontbold="on">Razem</tcell>)",
                      "</trow>",
                      "</table>",
                      "</body></document>"}));
        // The cells are rendered in place; the caller's scalars stay.
        QCOMPARE(cells, (QByteArrayList{"Lp.", "Nazwa", "1", "Ala &amp; &lt;Ola&gt;", "", "Razem"}));
        QCOMPARE(p.Title, AnsiString("Zestawienie \"łódzkie\""));
        QCOMPARE(p.ColWidths, (TTableScriptColWidths{1, 3}));
        QCOMPARE(p.ColAligns, TTableScriptColAligns{2});
    }

    // Widths: padded to all ones when too few, non-positive ones made 1,
    // scaled to add up to 100 % in XHTML only.
    void widths_data()
    {
        QTest::addColumn<TTableScriptColWidths>("widths");
        QTest::addColumn<QStringList>("html");
        QTest::addColumn<QStringList>("doc");
        QTest::newRow("1 1 2") << TTableScriptColWidths{1, 1, 2} << QStringList{"25%", "25%", "50%"}
                               << QStringList{"100%", "100%", "200%"};
        QTest::newRow("too few") << TTableScriptColWidths{5, 1} << QStringList{"33%", "33%", "33%"}
                                 << QStringList{"100%", "100%", "100%"};
        QTest::newRow("none") << TTableScriptColWidths{} << QStringList{"33%", "33%", "33%"}
                              << QStringList{"100%", "100%", "100%"};
        QTest::newRow("zero and negative") << TTableScriptColWidths{0, -2, 2} << QStringList{"25%", "25%", "50%"}
                                           << QStringList{"100%", "100%", "200%"};
        QTest::newRow("fractions") << TTableScriptColWidths{0.5, 0.25, 0.25} << QStringList{"50%", "25%", "25%"}
                                   << QStringList{"50%", "25%", "25%"};
        // Widths whose per cent no integer holds count as missing ones.
        QTest::newRow("infinite and too large") << TTableScriptColWidths{qInf(), 1e17, 2}
                                                << QStringList{"25%", "25%", "50%"}
                                                << QStringList{"100%", "100%", "200%"};
        QTest::newRow("large") << TTableScriptColWidths{1e16, 1e16, 2e16} << QStringList{"25%", "25%", "50%"}
                               << QStringList{"1000000000000000000%", "1000000000000000000%", "2000000000000000000%"};
    }
    void widths()
    {
        QFETCH(TTableScriptColWidths, widths);
        QByteArrayList cells{"a", "b", "c", "d", "e", "f"};
        QByteArrayList htmlLines, doc;
        TTableScriptParams p = Params(cells, 3, htmlLines, tsHTML);
        p.ColWidths = widths;
        QVERIFY(MakeTableScript(p));
        p.Output = &doc;
        p.OutputForm = tsPageComposer;
        QVERIFY(MakeTableScript(p));
        QCOMPARE(p.ColWidths, widths);

        // XHTML: the widths stand in the first row's cells only.
        QStringList htmlWidths;
        for (const QString& style : Attributes(htmlLines, QStringLiteral("td"), QStringLiteral("style")))
            htmlWidths << QRegularExpression(QStringLiteral("width:(.*)$")).match(style).captured(1);
        QFETCH(QStringList, html);
        QCOMPARE(htmlWidths, html + QStringList(3, QString()));
        QTEST(Attributes(doc, QStringLiteral("col"), QStringLiteral("width")), "doc");
    }

    // Alignment codes: a code without a word takes the word before it.
    void aligns_data()
    {
        QTest::addColumn<TTableScriptColAligns>("aligns");
        QTest::addColumn<QStringList>("words");
        QTest::newRow("each word") << TTableScriptColAligns{2, 1, 0} << QStringList{"right", "center", "left"};
        QTest::newRow("unknown repeats") << TTableScriptColAligns{2, 7, 1} << QStringList{"right", "right", "center"};
        QTest::newRow("unknown first") << TTableScriptColAligns{9, 3, 1} << QStringList{"", "", "center"};
        QTest::newRow("too few") << TTableScriptColAligns{2, 2} << QStringList{"left", "left", "left"};
    }
    void aligns()
    {
        QFETCH(TTableScriptColAligns, aligns);
        QFETCH(QStringList, words);
        QByteArrayList cells{"a", "b", "c"}, html, doc;
        TTableScriptParams p = Params(cells, 3, doc, tsPageComposer);
        p.ColAligns = aligns;
        QVERIFY(MakeTableScript(p));
        QCOMPARE(Attributes(doc, QStringLiteral("col"), QStringLiteral("textalign")), words);
        p.Output = &html;
        p.OutputForm = tsHTML;
        QVERIFY(MakeTableScript(p));
        QStringList htmlWords;
        for (const QString& style : Attributes(html, QStringLiteral("td"), QStringLiteral("style")))
            htmlWords << QRegularExpression(QStringLiteral("text-align:([a-z]*)")).match(style).captured(1);
        QCOMPARE(htmlWords, words);
    }

    // The header line of the document-script form; placeholders are matched
    // exactly.
    void header_data()
    {
        QTest::addColumn<QString>("header");
        QTest::addColumn<QByteArray>("line");
        const QByteArray at = R"(left="0mm" top="10mm" textalign="center")";
        for (const char* field : {"pagenum", "pagecount", "date", "time", "datetime"})
            QTest::newRow(field) << QStringLiteral("#%1#").arg(QLatin1String(field))
                                 << "<textfield position=\"absolute\" filltype=\"" + QByteArray(field) + "\" " + at
                                        + " />";
        QTest::newRow("text") << QStringLiteral("Strona") << "<text position=\"absolute\" " + at + ">Strona</text>";
        QTest::newRow("capitals") << QStringLiteral("#PAGENUM#")
                                  << "<text position=\"absolute\" " + at + ">#PAGENUM#</text>";
        QTest::newRow("blank after") << QStringLiteral("#pagenum# ")
                                     << "<text position=\"absolute\" " + at + ">#pagenum# </text>";
        QTest::newRow("mark-up") << QStringLiteral("Biuro \"Łąka\" <a&b>")
                                 << "<text position=\"absolute\" " + at
                                        + ">Biuro &quot;Łąka&quot; &lt;a&amp;b&gt;</text>";
    }
    void header()
    {
        QFETCH(QString, header);
        QFETCH(QByteArray, line);
        QByteArrayList cells, output;
        TTableScriptParams p = Params(cells, 1, output, tsPDF);
        p.Header = header;
        QVERIFY(MakeTableScript(p));
        QCOMPARE(output.value(4), QByteArray("<body>"));
        QCOMPARE(output.value(5), line);
        // The footer takes its own position.
        output.clear();
        p.Header.clear();
        p.Footer = header;
        QVERIFY(MakeTableScript(p));
        QCOMPARE(output.value(5), QByteArray(line).replace(R"(top="10mm")", R"(top="-10mm")"));
        QVERIFY(output.value(6).startsWith("<table "));
    }

    // The spreadsheet's worksheet name from the title.
    void sheetName_data()
    {
        QTest::addColumn<AnsiString>("title");
        QTest::addColumn<QString>("name");
        QTest::newRow("colon and slash") << AnsiString("Raport: 1/2") << QStringLiteral("Raport_ 1_2");
        QTest::newRow("every forbidden") << AnsiString("a*b/c:d?e[f\\g]h") << QStringLiteral("a_b_c_d_e_f_g_h");
        QTest::newRow("30 bytes") << AnsiString("Zestawienie kosztów podróży służbowych")
                                  << QStringLiteral("Zestawienie kosztów podróży");
        QTest::newRow("mark-up") << AnsiString("A & B <C>") << QStringLiteral("A & B <C>");
        // The cut would fall inside "&amp;": the entity goes whole.
        QTest::newRow("entity at the cut") << AnsiString("Przychody i rozchody 2026 & 2027")
                                           << QStringLiteral("Przychody i rozchody 2026 ");
        // Names that spreadsheet programs refuse (and replace by one of
        // their own): a name of the first sheet's kind, the apostrophes at
        // the ends left out.
        QTest::newRow("empty") << AnsiString() << QStringLiteral("Arkusz1");
        QTest::newRow("apostrophes only") << AnsiString("'''") << QStringLiteral("Arkusz1");
        QTest::newRow("apostrophe first") << AnsiString("'Zestawienie' 'A'") << QStringLiteral("Zestawienie' ");
        QTest::newRow("apostrophe last") << AnsiString("Koszty 'delegacji'") << QStringLiteral("Koszty 'delegacji");
        // The cut would fall inside "ń": the letter goes whole.
        QTest::newRow("letter at the cut") << AnsiString("12345678901234567890123456789ńabc")
                                           << QStringLiteral("12345678901234567890123456789");
    }
    void sheetName()
    {
        QFETCH(AnsiString, title);
        QByteArrayList cells{"x"}, output;
        TTableScriptParams p = Params(cells, 1, output, tsXLS);
        p.Title = title;
        QVERIFY(MakeTableScript(p));
        QTEST(Attributes(output, QStringLiteral("Worksheet"), QStringLiteral("ss:Name")).value(0), "name");
        // The file as a reader of XML sees it.
        const QString file = Save(FDir, QStringLiteral("arkusz.xml"), output);
        int exitCode = -1;
        const QString read = Run(QStringLiteral("xmllint"),
                                 {QStringLiteral("--nonet"), QStringLiteral("--xpath"),
                                  QStringLiteral("string(//*[local-name()='Worksheet']/@*[local-name()='Name'])"), file},
                                 &exitCode);
        QCOMPARE(exitCode, 0);
        QTEST(read.endsWith(u'\n') ? read.chopped(1) : read, "name");
    }

    // The heading row's cells are strings; the others take their column's
    // type, but for empty cells, which are empty texts.
    void spreadsheetTypes()
    {
        QByteArrayList cells{"Tak/Nie", "Kwota", "Liczba", "Chwila", "Dzień", "Godzina", "Opis", "Inny",
                             "1",       "12.5",  "3",      "2026-01-02T10:00:00", "2026-01-02T00:00:00",
                             "1899-12-31T08:30:00", "tekst", "x"},
            output;
        cells += QByteArrayList(8, QByteArray());
        TTableScriptParams p = Params(cells, 8, output, tsXLS);
        p.ColTypes = {1, 2, 5, 7, 8, 9, 0, 6};
        p.HasHeadingRow = true;
        p.HasSummary = true; // no style of its own in this form
        QVERIFY(MakeTableScript(p));
        const qsizetype table = output.indexOf("<Table>");
        QVERIFY(table > 0);
        QCOMPARE(output.mid(table + 9),
                 (QByteArrayList{R"(<Row ss:StyleID="hdr">)",
                                 R"(<Cell ><Data ss:Type="String">Tak/Nie</Data></Cell>)",
                                 R"(<Cell ><Data ss:Type="String">Kwota</Data></Cell>)",
                                 R"(<Cell ><Data ss:Type="String">Liczba</Data></Cell>)",
                                 R"(<Cell ><Data ss:Type="String">Chwila</Data></Cell>)",
                                 R"(<Cell ><Data ss:Type="String">Dzień</Data></Cell>)",
                                 R"(<Cell ><Data ss:Type="String">Godzina</Data></Cell>)",
                                 R"(<Cell ><Data ss:Type="String">Opis</Data></Cell>)",
                                 R"(<Cell ><Data ss:Type="String">Inny</Data></Cell>)",
                                 "</Row>",
                                 "<Row>",
                                 R"(<Cell ><Data ss:Type="Boolean">1</Data></Cell>)",
                                 R"(<Cell ><Data ss:Type="Number">12.5</Data></Cell>)",
                                 R"(<Cell ><Data ss:Type="Number">3</Data></Cell>)",
                                 R"(<Cell  ss:StyleID="GeneralDateStr"><Data ss:Type="DateTime">2026-01-02T10:00:00</Data></Cell>)",
                                 R"(<Cell  ss:StyleID="LongDateStr"><Data ss:Type="DateTime">2026-01-02T00:00:00</Data></Cell>)",
                                 R"(<Cell  ss:StyleID="LongTimeStr"><Data ss:Type="DateTime">1899-12-31T08:30:00</Data></Cell>)",
                                 R"(<Cell ><Data ss:Type="String">tekst</Data></Cell>)",
                                 R"(<Cell ><Data ss:Type="String">x</Data></Cell>)",
                                 "</Row>",
                                 "<Row>"}
                  + QByteArrayList(8, R"(<Cell ><Data ss:Type="String"></Data></Cell>)")
                  + QByteArrayList{"</Row>", "</Table></Worksheet></Workbook>"}));
    }

    // Texts with the mark-up's characters and Polish letters, in every form:
    // well-formed for xmllint, the XHTML page in its namespace, and every
    // text read back as it was given.
    void escaping_data()
    {
        QTest::addColumn<int>("form");
        QTest::addColumn<QString>("cell");   // the element of a cell
        QTest::addColumn<QString>("title");  // the element that holds the title
        QTest::newRow("document script") << int(tsPageComposer) << QStringLiteral("tcell") << QStringLiteral("p");
        QTest::newRow("XHTML") << int(tsHTML) << QStringLiteral("td") << QStringLiteral("p");
        QTest::newRow("spreadsheet") << int(tsXLS) << QStringLiteral("Data") << QString();
    }
    void escaping()
    {
        QFETCH(int, form);
        QFETCH(QString, cell);
        QFETCH(QString, title);
        const QStringList texts{QStringLiteral("a < b & c > d"), QStringLiteral("\"cudzysłów\" i 'apostrof'"),
                                QStringLiteral("Zażółć gęślą jaźń ŹĆŃĄŚŁĘÓŻ"), QStringLiteral("&amp; </td>]]>")};
        QByteArrayList cells, output;
        for (const QString& text : texts)
            cells << text.toUtf8();
        TTableScriptParams p = Params(cells, 2, output, TTableScriptType(form));
        p.Title = "Raport \"<Łódź>\" & 'spółka'";
        p.HasHeadingRow = true;
        QVERIFY(MakeTableScript(p));

        const QString file = Save(FDir, QStringLiteral("escaping%1.xml").arg(form), output);
        int exitCode = -1;
        const QString lint = Run(QStringLiteral("xmllint"), {QStringLiteral("--noout"), QStringLiteral("--nonet"), file},
                                 &exitCode);
        QVERIFY2(exitCode == 0, qPrintable(lint));
        if (form == tsHTML)
            QCOMPARE(Run(QStringLiteral("xmllint"),
                         {QStringLiteral("--nonet"), QStringLiteral("--xpath"), QStringLiteral("namespace-uri(/*)"), file}).trimmed(),
                     QStringLiteral("http://www.w3.org/1999/xhtml"));

        QCOMPARE(Texts(output, cell), texts);
        if (!title.isEmpty())
            QCOMPARE(Texts(output, title), QStringList{QString::fromUtf8(p.Title)});
        QCOMPARE(Texts(output, QStringLiteral("title")).value(0),
                 form == tsXLS ? QString() : QString::fromUtf8(p.Title));
        if (form == tsXLS)
            QCOMPARE(Attributes(output, QStringLiteral("Worksheet"), QStringLiteral("ss:Name")),
                     QStringList{QStringLiteral("Raport \"<Łódź>")});
    }

    // The document-script form of a long table laid out and printed by the
    // renderer: every row on the pages in order, a page number on each, and
    // the columns at the shares of their widths.
    void printedTable()
    {
        QByteArrayList cells{"Pozycja", "Opis", "Kwota"}, output;
        for (int row = 1; row <= 200; ++row)
            cells << "P" + QByteArray::number(row) << "Opłata żółta " + QByteArray::number(row)
                  << QByteArray::number(row * 10) + ",00";
        TTableScriptParams p = Params(cells, 3, output, tsPDF);
        p.ColWidths = {1, 1, 2};
        p.HasHeadingRow = true;
        p.Title = "Zestawienie opłat";
        p.Header = QStringLiteral("#pagenum#");
        p.HeaderAlign = 2;
        QVERIFY(MakeTableScript(p));

        const QString pdf = FDir.filePath(QStringLiteral("tabela.pdf"));
        Printer()->setOutputFileName(pdf);
        QVERIFY(PrintDocument(output, false, 0, 0));

        // Every row once, in order, across several pages.
        const QStringList pages = Run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")})
                                      .split(u'\f', Qt::SkipEmptyParts);
        QVERIFY2(pages.size() >= 4, qPrintable(QString::number(pages.size())));
        int next = 1;
        for (qsizetype page = 0; page < pages.size(); ++page) {
            const QStringList lines = pages[page].split(u'\n');
            // The page number stands above everything else, at the right.
            QString first;
            for (const QString& line : lines)
                if (first.isEmpty() && !line.trimmed().isEmpty())
                    first = line;
            QCOMPARE(first.trimmed(), QString::number(page + 1));
            QVERIFY(first.startsWith(QStringLiteral("     ")));
            for (const QString& line : lines) {
                const QRegularExpressionMatch m =
                    QRegularExpression(QStringLiteral("^\\s*P(\\d+)\\s+Opłata żółta (\\d+)\\s+(\\d+),00$")).match(line);
                if (!m.hasMatch())
                    continue;
                QCOMPARE(m.captured(1).toInt(), next);
                QCOMPARE(m.captured(2).toInt(), next);
                QCOMPARE(m.captured(3).toInt(), next * 10);
                ++next;
            }
        }
        QCOMPARE(next, 201);
        QVERIFY(pages[0].contains(QStringLiteral("Zestawienie opłat")));

        // The columns start at 20, 62.5 and 105 mm: 170 mm shared 1 : 1 : 2,
        // each cell's text 2 pt inside its column.
        const QString boxes = Run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-f"),
                                                                 QStringLiteral("1"), QStringLiteral("-l"),
                                                                 QStringLiteral("1"), pdf, QStringLiteral("-")});
        const auto left = [&](const QString& word) {
            const QRegularExpressionMatch m =
                QRegularExpression(QStringLiteral("<word xMin=\"([0-9.]+)\"[^>]*>%1</word>").arg(word)).match(boxes);
            return m.hasMatch() ? m.captured(1).toDouble() / 72 * 25.4 : -1.0;
        };
        const double padding = 2 / 72.0 * 25.4;
        QVERIFY2(qAbs(left(QStringLiteral("Pozycja")) - (20 + padding)) < 1, qPrintable(boxes.left(2000)));
        QVERIFY(qAbs(left(QStringLiteral("Opis")) - (62.5 + padding)) < 1);
        QVERIFY(qAbs(left(QStringLiteral("Kwota")) - (105 + padding)) < 1);
    }
};

PZ_TEST_MAIN(TestTableScript)
#include "tst_TableScript.moc"
