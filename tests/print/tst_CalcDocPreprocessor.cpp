// The calculator report base: page set-up, style classes and closing lines,
// made by a program whose name and copyright hold the mark-up's special
// characters and Polish letters.
#include "frame/AppCommons.h"
#include "frame/Charmap.h"
#include "frame/RtlUtils.h"
#include "print/CalcDocPreprocessor.h"
#include "print/Printers.h"
#include "tests/support/TestSupport.h"

#include <QDateTime>
#include <QPageSize>
#include <QPrinter>
#include <QXmlStreamReader>

namespace {
// A report as every calculator writes one: its title paragraph, a result
// line, the closing lines.
class TTestReport : public TCalcDocScript {
public:
    const double* FResult = nullptr;
    void GenerateBody() override
    {
        FOutput->append("<p class=\"h1\">" + StrForRenderW(FTitle) + "</p>");
        FOutput->append("<p>" + StrForRenderW(QString::number(*FResult)) + "</p>");
        GenerateProgramInfo();
    }
};

const char* const DatePrefix = "<p class=\"subtext\">Data i czas wygenerowania dokumentu: ";

// The report's lines, and the moments just before and after it was made.
struct TMade {
    QByteArrayList Lines;
    QDateTime Before;
    QDateTime After;
};

TMade MakeReport(const QString& title)
{
    const double result = 42;
    TTestReport report;
    report.FResult = &result;
    report.SetTitle(title);
    TMade made;
    made.Before = QDateTime::currentDateTime();
    report.Make(made.Lines);
    made.After = QDateTime::currentDateTime();
    return made;
}
} // namespace

class TestCalcDocPreprocessor : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        qputenv("PZ_VENDOR_HOST", "rachunki.example");
        InitCharmap(TestSupport::SharedLibraryPath("libcharmap.so"));
        QVERIFY(Printer()->setPageSize(QPageSize(QPageSize::A4)));
        QCOMPARE(MyApp()->ProductName(), QStringLiteral("Kalkulator <próbny> & łódzki"));
    }

    void wholeReportOnA4()
    {
        const TMade made = MakeReport(QStringLiteral("Opłata & <odsetki>"));
        const QByteArrayList& lines = made.Lines;
        QCOMPARE(lines.size(), 12);
        QCOMPARE(lines.mid(0, 10),
                 (QByteArrayList{
                     "<document><head><title>Op\xC5\x82" "ata &amp; &lt;odsetki&gt;</title>",
                     "<style>",
                     R"(<class name="h1" fontsize="15pt" fontbold="on" margin-bottom="1ln" />)",
                     R"(<class name="table" margin-bottom="1ln" cellpadding="2mm" border-top="0.1mm" )"
                     R"(border-right="0.1mm" cellborder-left="0.1mm" cellborder-bottom="0.1mm" />)",
                     R"(<class name="subtext" fontsize="10pt" margin-top="1ln" />)",
                     "</style>",
                     R"(</head><page autodimensions="off" adjustpadding="off" width="210mm" height="297mm" )"
                     R"(padding-left="20mm" padding-top="20mm" padding-right="20mm" padding-bottom="20mm" )"
                     R"(interln="100%" fontface="Arial" fontsize="12" fontcolor="#000000" fontbold="off" )"
                     R"(fontitalic="off" fontunderline="off"/><body>)",
                     "<p class=\"h1\">Op\xC5\x82" "ata &amp; &lt;odsetki&gt;</p>",
                     "<p>42</p>",
                     "<p class=\"subtext\"><text>Kalkulator &lt;pr\xC3\xB3" "bny&gt; &amp; \xC5\x82\xC3\xB3"
                     "dzki wersja 3.0.0.26012</text><text>(C) Sp\xC3\xB3\xC5\x82ka &quot;Pentara&quot; "
                     "&lt;Zadozoz&gt; &amp; wsp\xC3\xB3lnicy 2008-2026 - rachunki.example/zadozoz</text></p>",
                 }));
        QCOMPARE(lines[11], AnsiString("</body></document>"));

        // The moment is written as DateTimeToStr writes it: some second
        // between the start and the end of Make.
        const AnsiString dateLine = lines[10];
        QVERIFY2(dateLine.startsWith(DatePrefix) && dateLine.endsWith("</p>"), dateLine.constData());
        QStringList moments;
        for (QDateTime t = made.Before.addMSecs(-made.Before.time().msec()); t <= made.After; t = t.addSecs(1))
            moments.append(DateTimeToStr(t));
        const QString written = QString::fromUtf8(dateLine.mid(qstrlen(DatePrefix)).chopped(4));
        QVERIFY2(moments.contains(written), qPrintable(written + u" / " + moments.join(u", ")));
        QVERIFY(QDateTime::fromString(written, QStringLiteral("dd.MM.yyyy HH:mm:ss")).isValid()
                || QDate::fromString(written, QStringLiteral("dd.MM.yyyy")).isValid());
    }

    void hostileTitleKeepsStructure_data()
    {
        QTest::addColumn<QString>("title");
        QTest::newRow("plain") << QStringLiteral("Raport");
        QTest::newRow("closing elements") << QStringLiteral("</p></body></document><document>");
        QTest::newRow("attribute") << QStringLiteral("\" class=\"h1");
        QTest::newRow("entities and Polish") << QStringLiteral("&quot; &#60; Żółw");
    }
    void hostileTitleKeepsStructure()
    {
        QFETCH(QString, title);
        const TMade made = MakeReport(title);
        QXmlStreamReader xml(StringListGetText(made.Lines));
        QStringList elements;
        QStringList titles;
        while (!xml.atEnd()) {
            xml.readNext();
            if (!xml.isStartElement())
                continue;
            QString entry = xml.name().toString();
            for (const QXmlStreamAttribute& a : xml.attributes())
                entry += u' ' + a.name().toString() + u'=' + a.value().toString();
            elements.append(entry);
            if (xml.name() == u"title" || (xml.name() == u"p" && xml.attributes().value(QStringLiteral("class")) == u"h1"))
                titles.append(xml.readElementText());
        }
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
        QCOMPARE(titles, (QStringList{title, title}));
        const QString page = elements.value(7);
        QVERIFY(page.startsWith(u"page autodimensions=off"));
        QCOMPARE(elements,
                 (QStringList{QStringLiteral("document"), QStringLiteral("head"), QStringLiteral("title"),
                              QStringLiteral("style"),
                              QStringLiteral("class name=h1 fontsize=15pt fontbold=on margin-bottom=1ln"),
                              QStringLiteral("class name=table margin-bottom=1ln cellpadding=2mm border-top=0.1mm "
                                             "border-right=0.1mm cellborder-left=0.1mm cellborder-bottom=0.1mm"),
                              QStringLiteral("class name=subtext fontsize=10pt margin-top=1ln"),
                              page, QStringLiteral("body"), QStringLiteral("p class=h1"), QStringLiteral("p"),
                              QStringLiteral("p class=subtext"), QStringLiteral("text"), QStringLiteral("text"),
                              QStringLiteral("p class=subtext")}));
    }
};

PZ_TEST_MAIN(TestCalcDocPreprocessor)
#include "tst_CalcDocPreprocessor.moc"
