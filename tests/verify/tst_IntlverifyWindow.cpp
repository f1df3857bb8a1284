// intlverify's main window driven through its controls, and the report it
// leaves for printing.
#include "frame/AboutForm.h"
#include "frame/AppCommons.h"
#include "frame/Charmap.h"
#include "frame/FormLayout.h"
#include "frame/GoOnlineFrm.h"
#include "frame/Pixkit.h"
#include "frame/Shapemathlib.h"
#include "platform/Controls.h"
#include "print/PageComposer.h"
#include "print/PreviewProgressForm.h"
#include "print/PrintPreviewForm.h"
#include "print/PrintResultsFrm.h"
#include "print/Printers.h"
#include "tests/support/TestSupport.h"
#include "verify/intlverify/MainForm.h"

#include <QFile>
#include <QLabel>
#include <QPageSize>
#include <QPrinter>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <memory>

namespace {
const QColor Green(0, 128, 0);
const QColor Red(255, 0, 0);

const char* const Note
    = "*) Weryfikowana jest matematyczna poprawno\xC5\x9B\xC4\x87 numeru rachunku bankowego w formacie IBAN. Nie "
      "s\xC4\x85 sprawdzane ewentualne liczby kontrolne stosowane r\xC3\xB3wnolegle na poziomie krajowym. "
      "Matematyczna poprawno\xC5\x9B\xC4\x87 numeru nie przes\xC4\x85" "dza w \xC5\xBC" "aden spos\xC3\xB3" "b czy i "
      "na jakich zasadach jest on aktualnie przydzielony jakiemukolwiek podmiotowi (osobie).";

// The window as the program opens it.
std::unique_ptr<TKRX300VAL26_IB> ShowWindow()
{
    auto window = std::make_unique<TKRX300VAL26_IB>();
    window->show();
    return window;
}

bool PrintButtonsEnabled(const TKRX300VAL26_IB& w)
{
    const TPrintResultsFrame* f = w.PrintResultsFrame;
    return f->BPrinter->isEnabled() && f->BPreview->isEnabled() && f->BPrint->isEnabled();
}

bool PrintButtonsDisabled(const TKRX300VAL26_IB& w)
{
    const TPrintResultsFrame* f = w.PrintResultsFrame;
    return !f->BPrinter->isEnabled() && !f->BPreview->isEnabled() && !f->BPrint->isEnabled();
}

// The text of a PDF file as pdftotext reads it, one item per non-empty line.
QStringList PdfLines(const QString& file)
{
    const TestSupport::ProcessResult r
        = TestSupport::RunProcess(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
    if (!r.finished || r.exitCode != 0)
        return {QStringLiteral("pdftotext failed: ") + QString::fromUtf8(r.err)};
    QStringList lines;
    for (const QString& line : QString::fromUtf8(r.out).split(u'\n'))
        if (!line.trimmed().isEmpty())
            lines.append(line.simplified());
    return lines;
}

QStringList ValueLabels(const TKRX300VAL26_IB& w)
{
    return {w.LValidValue->text(), w.LCountryValue->text(), w.LLengthValue->text(), w.LSepaValue->text()};
}

// The report's own seven lines, after the page line that opens the body.
QByteArrayList ReportBody(const QByteArrayList& script)
{
    qsizetype body = 0;
    while (body < script.size() && !script[body].endsWith("<body>"))
        ++body;
    return script.mid(body + 1, 7);
}
} // namespace

class TestIntlverifyWindow : public QObject {
    Q_OBJECT

    QTemporaryDir FDir;
    QString FShellLog;
    int FRun = 0;

    // A fresh PDF file for the current printer's next output.
    QString NextPdf()
    {
        const QString file = FDir.filePath(QStringLiteral("iban%1.pdf").arg(++FRun));
        Printer()->setOutputFileName(file);
        return file;
    }

private Q_SLOTS:
    void initTestCase()
    {
        InitCharmap(TestSupport::SharedLibraryPath("libcharmap.so"));
        InitPageComposer(TestSupport::SharedLibraryPath("libpagecomposer.so"));
        InitPixKit(TestSupport::SharedLibraryPath("libpixkit.so"));
        InitShapemathLib(TestSupport::SharedLibraryPath("libshapemath.so"));
        FShellLog = FDir.filePath(QStringLiteral("shell.txt"));
        qputenv("PZ_SHELLEXECUTE_LOG", FShellLog.toLocal8Bit());
        Application->CreateForm(AboutWnd);
        Application->CreateForm(PreviewProgressWnd);
        Application->CreateForm(PrintPreviewWnd);
        Printer()->setOutputFormat(QPrinter::PdfFormat);
        QVERIFY(Printer()->setPageSize(QPageSize(QPageSize::A4)));
    }

    void layoutAsDrawn()
    {
        const auto w = ShowWindow();
        QCOMPARE(w->windowTitle(), QStringLiteral("Weryfikator numeru IBAN"));
        QCOMPARE(w->size(), QSize(359, 431));
        QVERIFY(w->minimumSize() != w->maximumSize());
        // Sizeable, but not below its designed size.
        w->resize(200, 200);
        QCOMPARE(w->size(), QSize(359, 431));
        w->resize(500, 600);
        QCOMPARE(w->size(), QSize(500, 600));
        w->resize(359, 431);
        const Qt::WindowFlags flags = w->windowFlags();
        QVERIFY(flags & Qt::WindowMinimizeButtonHint);
        QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
        QVERIFY(!(flags & Qt::WindowContextHelpButtonHint));

        const QList<std::pair<QWidget*, QRect>> places{
            {w->EIban, {69, 16, 277, 24}},          {w->BVerify, {249, 56, 97, 26}},
            {w->LValidValue, {135, 99, 113, 22}},   {w->LCountryValue, {135, 127, 113, 22}},
            {w->LLengthValue, {135, 155, 113, 22}}, {w->LSepaValue, {135, 183, 113, 22}},
            {w->Label6, {16, 211, 330, 94}},        {w->BHelp, {205, 365, 39, 26}},
            {w->BClose, {249, 365, 97, 26}},
        };
        for (const auto& [control, rect] : places)
            QVERIFY2(control->geometry() == rect, qPrintable(control->objectName()));
        for (QLabel* caption : {w->Label2, w->Label3, w->Label4, w->Label5})
            QCOMPARE(caption->x(), 16);
        QCOMPARE(w->PrintResultsFrame->pos(), QPoint(31, 320));
        QCOMPARE(w->GoOnlineFrame->pos(), QPoint(121, 406));
        QCOMPARE(w->GoOnlineFrame->width(), 225);

        QCOMPARE((QStringList{w->Label1->text(), w->Label2->text(), w->Label3->text(), w->Label4->text(),
                              w->Label5->text(), w->BVerify->text(), w->BHelp->text(), w->BClose->text()}),
                 (QStringList{"IBAN:", "Prawidłowy*:", "Kraj:", "Wymagana długość:", "SEPA:", "WERYFIKUJ", "?...",
                              "Zamknij"}));
        QCOMPARE(w->Label6->text().toUtf8(), QByteArray(Note));
        QVERIFY(w->Label6->wordWrap());

        QCOMPARE(w->font().family(), LayoutFamily(QStringLiteral("Tahoma")));
        QCOMPARE(w->EIban->font().family(), LayoutFamily(QStringLiteral("Courier New")));
        QVERIFY(w->EIban->font().bold());
        QCOMPARE(w->EIban->palette().color(QPalette::Text), QColor(0, 0, 128));
        for (QWidget* arial : std::initializer_list<QWidget*>{w->Label1, w->Label2, w->Label6, w->LValidValue,
                                                              w->LSepaValue, w->BVerify, w->BClose}) {
            QCOMPARE(arial->font().family(), LayoutFamily(QStringLiteral("Arial")));
            QCOMPARE(arial->font().pixelSize(), 11);
        }
        QVERIFY(w->Label1->font().bold() && w->Label2->font().bold() && w->LValidValue->font().bold());
        QVERIFY(!w->Label3->font().bold());
        QCOMPARE(w->GoOnlineFrame->CalcType, cvtIban);
    }

    void tabOrder()
    {
        const auto w = ShowWindow();
        QTest::keyClicks(w->EIban, QStringLiteral("PL61 1090 1014 0000 0712 1981 2874"));
        const auto order = [&] {
            w->EIban->setFocus();
            QStringList names{w->EIban->objectName()};
            for (int i = 0; i < 7; ++i) {
                QTest::keyClick(w->focusWidget(), Qt::Key_Tab);
                names.append(w->focusWidget()->objectName());
            }
            return names;
        };
        // Before the first verification the print buttons take no focus.
        QCOMPARE(order(), (QStringList{"EIban", "BVerify", "BHelp", "BClose", "EIban", "BVerify", "BHelp", "BClose"}));
        QTest::mouseClick(w->BVerify, Qt::LeftButton);
        QCOMPARE(order(), (QStringList{"EIban", "BVerify", "BPrinter", "BPreview", "BPrint", "BHelp", "BClose", "EIban"}));
    }

    void atStart()
    {
        const auto w = ShowWindow();
        QVERIFY(w->EIban->text().isEmpty());
        QVERIFY(!w->BVerify->isEnabled());
        QCOMPARE(ValueLabels(*w), QStringList(4, QString()));
        QVERIFY(PrintButtonsDisabled(*w));
        const QString frameFaults = TestSupport::ResultsFrameFaults(w.get());
        QVERIFY2(frameFaults.isEmpty(), qPrintable(frameFaults));
        // The focus stays where Qt puts it: the first control of the tab order.
        QVERIFY(TestSupport::WaitForActive(w.get()));
        QCOMPARE(w->focusWidget(), static_cast<QWidget*>(w->EIban));
    }

    void verifyButtonFollowsTheText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("blanks") << QStringLiteral("   ") << false;
        QTest::newRow("control characters") << QStringLiteral(" \t\u0001 ") << false;
        QTest::newRow("one character among blanks") << QStringLiteral("  x ") << true;
        QTest::newRow("punctuation only") << QStringLiteral("-") << true;
    }
    void verifyButtonFollowsTheText()
    {
        QFETCH(QString, text);
        QFETCH(bool, enabled);
        const auto w = ShowWindow();
        w->EIban->setText(QStringLiteral("PL"));
        QVERIFY(w->BVerify->isEnabled());
        w->EIban->setText(text);
        QCOMPARE(w->BVerify->isEnabled(), enabled);
    }

    void verification_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QByteArray>("reportIban");

        QTest::newRow("valid, lower case")
            << "gb65wxyz01020312345678" << "gb65 wxyz 0102 0312 3456 78"
            << QStringList{"TAK", "Wielka Brytania", "22", "TAK"} << QByteArray("gb65 wxyz 0102 0312 3456 78");
        QTest::newRow("wrong check digits")
            << "PL75 1234 5676 0000 1234 5678 9013" << "PL75 1234 5676 0000 1234 5678 9013"
            << QStringList{"NIE", "Polska", "28", "TAK"} << QByteArray("PL75123456760000123456789013");
        QTest::newRow("wrong length") << "AD12 3456" << "AD12 3456" << QStringList{"NIE", "Andora", "24", "NIE"}
                                      << QByteArray("AD123456");
        QTest::newRow("unknown country") << "ZZ00" << "ZZ00" << QStringList{"NIE", "", "", ""} << QByteArray("ZZ00");
        QTest::newRow("country without a pattern")
            << "DZ580002100001113000000570" << "DZ58 0002 1000 0111 3000 0005 70"
            << QStringList{"TAK", "Algieria", "26", "NIE"} << QByteArray("DZ58 0002 1000 0111 3000 0005 70");
        QTest::newRow("valid, odd separators")
            << " pl61-1090.1014/0000 0712 1981 2874 " << "pl61 1090 1014 0000 0712 1981 2874"
            << QStringList{"TAK", "Polska", "28", "TAK"} << QByteArray("pl61 1090 1014 0000 0712 1981 2874");
    }
    void verification()
    {
        QFETCH(QString, typed);
        QFETCH(QString, field);
        QFETCH(QStringList, values);
        QFETCH(QByteArray, reportIban);

        const auto w = ShowWindow();
        QTest::keyClicks(w->EIban, typed);
        QTest::mouseClick(w->BVerify, Qt::LeftButton);

        QCOMPARE(w->EIban->text(), field);
        QCOMPARE(ValueLabels(*w), values);
        QCOMPARE(w->LValidValue->palette().color(QPalette::WindowText), values[0] == u"TAK" ? Green : Red);
        QVERIFY(PrintButtonsEnabled(*w));

        const QByteArrayList body = ReportBody(w->PrintResultsFrame->DocumentScript);
        QCOMPARE(body.value(1), "<p fontbold=\"on\">IBAN: " + reportIban + "</p>");
        QCOMPARE(body.value(2), "<p fontbold=\"on\">Prawid\xC5\x82owy*: " + values[0].toUtf8() + "</p>");
        QCOMPARE(body.value(3), "<p>Kraj: " + values[1].toUtf8() + "</p>");
        QCOMPARE(body.value(4), "<p>Wymagana d\xC5\x82ugo\xC5\x9B\xC4\x87: " + values[2].toUtf8() + "</p>");
        QCOMPARE(body.value(5), "<p>SEPA: " + values[3].toUtf8() + "</p>");
    }

    // A long number rewritten in groups is too wide for the field: the
    // field shows its start, the country code, not its end.
    void longNumberShowsItsStart_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("RU") << QStringLiteral("RU0304452522540817810538091310419");
        QTest::newRow("LC") << QStringLiteral("LC55HEMM000100010012001200023015");
    }
    void longNumberShowsItsStart()
    {
        QFETCH(QString, typed);
        const auto w = ShowWindow();
        QTest::keyClicks(w->EIban, typed);
        QTest::mouseClick(w->BVerify, Qt::LeftButton);
        QCOMPARE(w->LValidValue->text(), QStringLiteral("TAK"));
        const QString field = w->EIban->text();
        QVERIFY(field.startsWith(typed.left(4) + u' '));
        QVERIFY2(w->EIban->fontMetrics().horizontalAdvance(field) > w->EIban->contentsRect().width(),
                 "the number fits the field: nothing to show");
        QCOMPARE(w->EIban->cursorPosition(), 0);
        const int cursorLeft = w->EIban->inputMethodQuery(Qt::ImCursorRectangle).toRect().left();
        QVERIFY2(cursorLeft < 10, qPrintable(QString::number(cursorLeft)));
    }

    void wholeReport()
    {
        const auto w = ShowWindow();
        QTest::keyClicks(w->EIban, QStringLiteral("gb65wxyz01020312345678"));
        QTest::mouseClick(w->BVerify, Qt::LeftButton);
        const QByteArrayList& script = w->PrintResultsFrame->DocumentScript;
        QCOMPARE(script.first(), QByteArray("<document><head><title>Weryfikacja IBAN</title>"));
        QCOMPARE(ReportBody(script),
                 (QByteArrayList{
                     "<p class=\"h1\">Weryfikacja IBAN</p>",
                     "<p fontbold=\"on\">IBAN: gb65 wxyz 0102 0312 3456 78</p>",
                     "<p fontbold=\"on\">Prawid\xC5\x82owy*: TAK</p>",
                     "<p>Kraj: Wielka Brytania</p>",
                     "<p>Wymagana d\xC5\x82ugo\xC5\x9B\xC4\x87: 22</p>",
                     "<p>SEPA: TAK</p>",
                     "<p class=\"subtext\">" + QByteArray(Note) + "</p>",
                 }));
        // Then the program's closing lines and the end of the document.
        const qsizetype info = script.indexOf("<p class=\"subtext\">" + QByteArray(Note) + "</p>") + 1;
        QVERIFY(script.value(info).startsWith("<p class=\"subtext\"><text>Weryfikator numeru IBAN wersja 3.0.0.26012"));
        QVERIFY(script.value(info + 1).startsWith("<p class=\"subtext\">Data i czas wygenerowania dokumentu: "));
        QCOMPARE(script.value(info + 2), QByteArray("</body></document>"));
        QCOMPARE(script.size(), info + 3);
    }

    // Typing empties the values but keeps the last report until the next
    // verification replaces it.
    void typingClearsTheValuesOnly()
    {
        const auto w = ShowWindow();
        QTest::keyClicks(w->EIban, QStringLiteral("AD12 3456"));
        QTest::mouseClick(w->BVerify, Qt::LeftButton);
        const QByteArrayList report = w->PrintResultsFrame->DocumentScript;
        QTest::keyClick(w->EIban, Qt::Key_Backspace);
        QCOMPARE(ValueLabels(*w), QStringList(4, QString()));
        QCOMPARE(w->PrintResultsFrame->DocumentScript, report);
        QVERIFY(PrintButtonsEnabled(*w));

        // Showing the window again clears the values as well.
        QTest::mouseClick(w->BVerify, Qt::LeftButton);
        QCOMPARE(w->LCountryValue->text(), QStringLiteral("Andora"));
        w->hide();
        w->show();
        QCOMPARE(ValueLabels(*w), QStringList(4, QString()));
    }

    void escapeVerifies()
    {
        const auto w = ShowWindow();
        QTest::keyClick(w->EIban, Qt::Key_Escape);
        QVERIFY(w->isVisible());
        QCOMPARE(ValueLabels(*w), QStringList(4, QString()));
        QVERIFY(w->PrintResultsFrame->DocumentScript.isEmpty());

        QTest::keyClicks(w->EIban, QStringLiteral("gb65wxyz01020312345678"));
        QTest::keyClick(w->EIban, Qt::Key_Escape);
        QVERIFY(w->isVisible());
        QCOMPARE(w->EIban->text(), QStringLiteral("gb65 wxyz 0102 0312 3456 78"));
        QCOMPARE(w->LValidValue->text(), QStringLiteral("TAK"));
        QVERIFY(!w->PrintResultsFrame->DocumentScript.isEmpty());
    }

    void helpShowsTheAboutBox()
    {
        const auto w = ShowWindow();
        bool shown = false;
        TestSupport::OnNextModal([&](QWidget* modal) {
            shown = modal == AboutWnd;
            QTest::mouseClick(AboutWnd->BClose, Qt::LeftButton);
        });
        QTest::mouseClick(w->BHelp, Qt::LeftButton);
        QVERIFY(shown);
        QVERIFY(w->isVisible());
    }

    void closeButtonClosesTheWindow()
    {
        const auto w = ShowWindow();
        QSignalSpy finished(w.get(), &QDialog::finished);
        QTest::mouseClick(w->BClose, Qt::LeftButton);
        QVERIFY(!w->isVisible());
        QCOMPARE(finished.size(), 1);
    }

    // Printed into a PDF file, the report reads back as its lines.
    void printedReport()
    {
        const auto w = ShowWindow();
        QTest::keyClicks(w->EIban, QStringLiteral("ZZ00"));
        QTest::mouseClick(w->BVerify, Qt::LeftButton);
        const QString pdf = NextPdf();
        QTest::mouseClick(w->PrintResultsFrame->BPrint, Qt::LeftButton);
        const QStringList lines = PdfLines(pdf);
        QCOMPARE(lines.mid(0, 6), (QStringList{"Weryfikacja IBAN", "IBAN: ZZ00", "Prawidłowy*: NIE", "Kraj:",
                                               "Wymagana długość:", "SEPA:"}));
        // The note, wrapped on the page, and the program's lines.
        const QString rest = lines.mid(6).join(u' ');
        QVERIFY2(rest.startsWith(QString::fromUtf8(Note)), qPrintable(rest));
        QVERIFY(rest.contains(QStringLiteral("Weryfikator numeru IBAN wersja 3.0.0.26012")));
        QVERIFY(rest.contains(QStringLiteral("Data i czas wygenerowania dokumentu: ")));
    }

    // The preview shows the report; leaving it with Print prints it. With
    // PZ_SCREENSHOT_DIR set the preview is saved there for a look.
    void previewedReport()
    {
        const auto w = ShowWindow();
        QTest::keyClicks(w->EIban, QStringLiteral("DZ580002100001113000000570"));
        QTest::mouseClick(w->BVerify, Qt::LeftButton);
        const QString pdf = NextPdf();
        bool shown = false;
        TestSupport::OnNextModal([&](QWidget* modal) {
            shown = modal == PrintPreviewWnd;
            const QString dir = qEnvironmentVariable("PZ_SCREENSHOT_DIR");
            if (!dir.isEmpty())
                PrintPreviewWnd->grab().save(dir + QStringLiteral("/intlverify-preview.png"));
            PrintPreviewWnd->BPrint->click();
        });
        QTest::mouseClick(w->PrintResultsFrame->BPreview, Qt::LeftButton);
        QVERIFY(shown);
        const QStringList lines = PdfLines(pdf);
        QCOMPARE(lines.mid(0, 6), (QStringList{"Weryfikacja IBAN", "IBAN: DZ58 0002 1000 0111 3000 0005 70",
                                               "Prawidłowy*: TAK", "Kraj: Algieria", "Wymagana długość: 26",
                                               "SEPA: NIE"}));
    }

    // The result as drawn: the valid flag in green, the field in navy. With
    // PZ_SCREENSHOT_DIR set the window is also saved there for a look.
    void drawnResult()
    {
        const auto w = ShowWindow();
        QTest::keyClicks(w->EIban, QStringLiteral("gb65wxyz01020312345678"));
        QTest::mouseClick(w->BVerify, Qt::LeftButton);
        const QImage window = w->grab().toImage();
        const QString dir = qEnvironmentVariable("PZ_SCREENSHOT_DIR");
        if (!dir.isEmpty())
            QVERIFY(window.save(dir + QStringLiteral("/intlverify.png")));
        const auto holds = [](const QImage& image, const QColor& color) {
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    if (image.pixelColor(x, y) == color)
                        return true;
            return false;
        };
        QVERIFY(holds(window.copy(w->LValidValue->geometry()), Green));
        QVERIFY(holds(window.copy(w->EIban->geometry()), QColor(0, 0, 128)));
    }

    void onlineLinkOpensCalculator15()
    {
        const auto w = ShowWindow();
        QTest::mouseClick(w->GoOnlineFrame->LLink, Qt::LeftButton);
        QFile log(FShellLog);
        QVERIFY(log.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(log.readAll()).split(u'\n', Qt::SkipEmptyParts),
                 QStringList{QStringLiteral("open\thttps://www.pentara.example/runcalc.php?id=15\t")});
    }
};

PZ_TEST_MAIN(TestIntlverifyWindow)
#include "tst_IntlverifyWindow.moc"
