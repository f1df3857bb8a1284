// The results frame in a window: its buttons, its script, and its three
// handlers driven through the real preview window and printing into a PDF
// file on the current printer.
#include "frame/Charmap.h"
#include "frame/FormLayout.h"
#include "frame/Pixkit.h"
#include "frame/Shapemathlib.h"
#include "platform/Application.h"
#include "platform/Graphics.h"
#include "print/CalcDocPreprocessor.h"
#include "print/PageComposer.h"
#include "print/PreviewProgressForm.h"
#include "print/PrintPreviewForm.h"
#include "print/PrintResultsFrm.h"
#include "print/PrinterSetupForm.h"
#include "print/Printers.h"
#include "tests/support/PrivateCups.h"
#include "tests/support/TestSupport.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPageSize>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QTemporaryDir>

#include <memory>

namespace {

// A report of `pages` pages of six lines.
QByteArrayList Script(int pages)
{
    QByteArrayList lines{"<document><head><title>Wynik</title></head>",
                         "<page width=\"100mm\" height=\"70mm\" padding-left=\"10mm\" padding-right=\"10mm\" "
                         "padding-top=\"20mm\" padding-bottom=\"20mm\" fontface=\"Arial\" fontsize=\"12\"/><body>"};
    for (int line = 1; line <= pages * 6; ++line)
        lines << "<p>Wiersz " + QByteArray::number(line) + "</p>";
    lines << "</body></document>";
    return lines;
}

int PdfPages(const QString& file)
{
    const TestSupport::ProcessResult r = TestSupport::RunProcess(QStringLiteral("pdfinfo"), {file});
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(QString::fromUtf8(r.out));
    return r.finished && r.exitCode == 0 && m.hasMatch() ? m.captured(1).toInt() : -1;
}

// A long report as the calculators write one: sixty paragraphs of about
// two lines each, numbered.
class TLongReport : public TCalcDocScript {
public:
    void GenerateBody() override
    {
        FOutput->append("<p class=\"h1\">" + StrForRenderW(FTitle) + "</p>");
        for (int i = 1; i <= 60; ++i)
            FOutput->append("<p>" + StrForRenderW(QStringLiteral("Akapit %1: kwota należności wraz z odsetkami "
                                                                 "za zwłokę, naliczona od dnia terminu płatności.")
                                                      .arg(i)) +
                            "</p>");
        GenerateProgramInfo();
    }
};

QByteArrayList LongReport()
{
    TLongReport report;
    report.SetTitle(QStringLiteral("Zestawienie należności"));
    QByteArrayList lines;
    report.Make(lines);
    return lines;
}

QString PdfText(const QStringList& args)
{
    const TestSupport::ProcessResult r = TestSupport::RunProcess(QStringLiteral("pdftotext"), args);
    return r.finished && r.exitCode == 0 ? QString::fromUtf8(r.out) : QString();
}

// Chooses the PDF printer with the given file in the printer set-up.
void SetUpPrintToFile(TPrinterSetupWnd* dialog, const QString& file)
{
    const int pdf = dialog->CBPrinter->findText(QStringLiteral("Drukuj do pliku (PDF)"));
    QVERIFY(pdf >= 0);
    dialog->CBPrinter->setCurrentIndex(pdf);
    QVERIFY(dialog->EFile->isEnabled());
    dialog->EFile->setText(file);
}

} // namespace

class TestPrintResultsFrm : public QObject {
    Q_OBJECT
    QTemporaryDir FDir;
    QString FPdf;
    int FRun = 0;
    std::unique_ptr<QWidget> FWindow;
    TPrintResultsFrame* FFrame = nullptr;

    QString Printed() const { return TestSupport::PrintedFile(FPdf); }

    // The printer of this run again, after a test chose another in the set-up.
    void RestorePrinter()
    {
        if (TestSupport::PrintService())
            Printer()->setPrinterName(TestSupport::TPrivateCups::QueueName());
        else
            Printer()->setOutputFormat(QPrinter::PdfFormat);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The renderer, and the imaging and geometry libraries of the preview.
        InitPageComposer(TestSupport::SharedLibraryPath("libpagecomposer.so"));
        InitPixKit(TestSupport::SharedLibraryPath("libpixkit.so"));
        InitShapemathLib(TestSupport::SharedLibraryPath("libshapemath.so"));
        InitCharmap(TestSupport::SharedLibraryPath("libcharmap.so"));
        Application->CreateForm(PreviewProgressWnd);
        Application->CreateForm(PrintPreviewWnd);
        if (!TestSupport::PrintService())
            Printer()->setOutputFormat(QPrinter::PdfFormat);
        else
            QCOMPARE(Printer()->printerName(), TestSupport::TPrivateCups::QueueName());
    }

    void init()
    {
        FWindow = std::make_unique<QWidget>();
        FFrame = new TPrintResultsFrame(FWindow.get());
        FWindow->resize(400, 100);
        FWindow->show();
        FPdf = FDir.filePath(QStringLiteral("wynik%1.pdf").arg(++FRun));
        if (!TestSupport::PrintService())
            Printer()->setOutputFileName(FPdf);
        // The small pages of the test scripts.
        QVERIFY(Printer()->setPageSize(QPageSize(QSizeF(100, 70), QPageSize::Millimeter)));
    }

    void cleanup() { FWindow.reset(); }

    void newFrame()
    {
        QCOMPARE(FFrame->size(), QSize(320, 23));
        QVERIFY(FFrame->DocumentScript.isEmpty());
        const QList<QPushButton*> buttons{FFrame->BPrinter, FFrame->BPreview, FFrame->BPrint};
        const QStringList captions{QStringLiteral("Drukarka..."), QStringLiteral("Podgląd..."),
                                   QStringLiteral("Drukuj...")};
        // The buttons fit inside the frame, and the last ends 5 pixels short
        // of its right edge, on the line the windows' fields end on.
        const QList<int> lefts{33, 129, 225};
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(buttons[i]->text(), captions[i]);
            QCOMPARE(buttons[i]->geometry(), QRect(lefts[i], 0, 90, 23));
            QVERIFY(FFrame->rect().contains(buttons[i]->geometry()));
            QVERIFY(!buttons[i]->isEnabled());
            QCOMPARE(buttons[i]->font().family(), LayoutFamily(QStringLiteral("Arial")));
        }
        // Anchored to the right and bottom edges; a frame narrower than the
        // layout's keeps the row inside, nearer to its right edge.
        const QList<QPair<QSize, int>> sizes{{{400, 40}, 113}, {{290, 23}, 3}, {{285, 23}, 0}, {{282, 23}, 0}};
        for (const auto& [size, left] : sizes) {
            FFrame->resize(size);
            for (int i = 0; i < 3; ++i) {
                QCOMPARE(buttons[i]->pos(), QPoint(left + 96 * i, size.height() - 23));
                QVERIFY(FFrame->rect().contains(buttons[i]->geometry()));
            }
        }
    }

    void enabledAndCleared()
    {
        FFrame->DocumentScript = Script(1);
        FFrame->SetEnabled(true);
        for (QPushButton* b : {FFrame->BPrinter, FFrame->BPreview, FFrame->BPrint})
            QVERIFY(b->isEnabled());
        FFrame->SetEnabled(false);
        for (QPushButton* b : {FFrame->BPrinter, FFrame->BPreview, FFrame->BPrint})
            QVERIFY(!b->isEnabled());
        // The script stays until it is cleared.
        QCOMPARE(FFrame->DocumentScript, Script(1));
        FFrame->SetEnabled(true);
        FFrame->ClearScript();
        QVERIFY(FFrame->DocumentScript.isEmpty());
        for (QPushButton* b : {FFrame->BPrinter, FFrame->BPreview, FFrame->BPrint})
            QVERIFY(!b->isEnabled());
    }

    void printClick()
    {
        FFrame->DocumentScript = Script(3);
        FFrame->SetEnabled(true);
        FFrame->BPrint->click();
        QCOMPARE(PdfPages(Printed()), 3);
        // The same result prints again.
        QFile::remove(FPdf);
        FFrame->BPrint->click();
        QCOMPARE(PdfPages(Printed()), 3);
    }

    // Leaving the preview with Print prints the whole document, whatever
    // range the preview holds; Close, Esc and the close box print nothing.
    void previewClick_data()
    {
        QTest::addColumn<QString>("leave");
        QTest::addColumn<int>("pages");
        QTest::newRow("Drukuj") << QStringLiteral("print") << 5;
        QTest::newRow("Zamknij") << QStringLiteral("close") << -1;
        QTest::newRow("Esc") << QStringLiteral("esc") << -1;
        QTest::newRow("close box") << QStringLiteral("box") << -1;
    }
    void previewClick()
    {
        QFETCH(QString, leave);
        QFETCH(int, pages);
        FFrame->DocumentScript = Script(5);
        FFrame->SetEnabled(true);
        bool shown = false;
        TestSupport::OnNextModal([&](QWidget* modal) {
            shown = modal == PrintPreviewWnd;
            if (leave == QStringLiteral("print"))
                PrintPreviewWnd->BPrint->click();
            else if (leave == QStringLiteral("close"))
                PrintPreviewWnd->BClose->click();
            else if (leave == QStringLiteral("esc"))
                QTest::keyClick(PrintPreviewWnd, Qt::Key_Escape);
            else
                PrintPreviewWnd->close();
        });
        FFrame->BPreview->click();
        QVERIFY(shown);
        QCOMPARE(PdfPages(Printed()), pages);
        QVERIFY(PreviewProgressWnd->isHidden());
    }

    // A report written on A4 and then previewed and printed after the paper
    // became A5 is laid out for A5: the pages of a report written on A5,
    // every paragraph on them, no line past the right margin.
    void paperChangedAfterReport()
    {
        QVERIFY(Printer()->setPageSize(QPageSize(QPageSize::A5)));
        FFrame->DocumentScript = LongReport();
        FFrame->SetEnabled(true);
        FFrame->BPrint->click();
        const int a5Pages = PdfPages(Printed());
        QVERIFY(a5Pages > 3);
        QFile::remove(FPdf);

        QVERIFY(Printer()->setPageSize(QPageSize(QPageSize::A4)));
        FFrame->DocumentScript = LongReport();
        QVERIFY(FFrame->DocumentScript.join().contains(R"(width="210mm" height="297mm")"));
        QVERIFY(Printer()->setPageSize(QPageSize(QPageSize::A5)));
        int previewPages = -1;
        TestSupport::OnNextModal([&](QWidget*) {
            previewPages = int(PageComp_GetPageCount(PrintPreviewWnd->RendObj()));
            PrintPreviewWnd->BPrint->click();
        });
        FFrame->BPreview->click();
        const QString printed = Printed();
        QCOMPARE(previewPages, a5Pages);
        QCOMPARE(PdfPages(printed), a5Pages);
        const TestSupport::ProcessResult info = TestSupport::RunProcess(QStringLiteral("pdfinfo"), {printed});
        QVERIFY2(info.out.contains("(A5)"), info.out.constData());

        const QString text = PdfText({printed, QStringLiteral("-")});
        QSet<int> found;
        const QRegularExpression paragraph(QStringLiteral("Akapit (\\d+): kwota"));
        for (auto m = paragraph.globalMatch(text); m.hasNext();)
            found << m.next().captured(1).toInt();
        QCOMPARE(found.size(), 60);
        QVERIFY(text.contains(QStringLiteral("Data i czas wygenerowania dokumentu")));

        // The right margin of 20 mm on a sheet 148 mm wide, in points.
        const double rightEdge = (148 - 20) / 25.4 * 72;
        double widest = 0;
        const QRegularExpression word(QStringLiteral("<word xMin=\"[\\d.]+\" yMin=\"[\\d.]+\" xMax=\"([\\d.]+)\""));
        for (auto m = word.globalMatch(PdfText({QStringLiteral("-bbox"), printed, QStringLiteral("-")})); m.hasNext();)
            widest = std::max(widest, m.next().captured(1).toDouble());
        QVERIFY2(widest > rightEdge - 40 && widest <= rightEdge + 0.5, qPrintable(QString::number(widest)));
    }

    // Printing to a file chosen in the printer set-up asks for no file: the
    // job goes into the file typed there. The job after it asks again (in
    // that file's folder), so that the printout is not overwritten unasked.
    void printToFileChosenInSetUp()
    {
        auto restore = qScopeGuard([this] { RestorePrinter(); });
        FFrame->DocumentScript = Script(2);
        FFrame->SetEnabled(true);
        const QString typed = FDir.filePath(QStringLiteral("zestawienie-%1.pdf").arg(FRun));
        bool chosen = false;
        TestSupport::OnNextModal([&](QWidget* modal) {
            auto* dialog = qobject_cast<TPrinterSetupWnd*>(modal);
            QVERIFY(dialog);
            auto cancel = qScopeGuard([dialog] { dialog->BCancel->click(); });
            SetUpPrintToFile(dialog, typed);
            cancel.dismiss();
            chosen = true;
            dialog->BOK->click();
        });
        FFrame->BPrinter->click();
        QVERIFY(chosen);
        QVERIFY(IsPdfPrinter(*Printer()));

        // No dialog: the watchdog fails the test on one.
        FFrame->BPrint->click();
        QVERIFY(PdfText({typed, QStringLiteral("-")}).contains(QStringLiteral("Wiersz 12")));

        QString proposedFolder;
        TestSupport::OnNextModal([&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            QVERIFY(dialog);
            proposedFolder = dialog->directory().absolutePath();
            dialog->reject();
        });
        QFile::remove(typed);
        FFrame->BPrint->click();
        QCOMPARE(proposedFolder, QFileInfo(typed).absolutePath());
        QVERIFY(!QFile::exists(typed));
    }

    // Another paper chosen in the preview's own printer set-up: the preview
    // shows the document laid out for it, as it is then printed.
    void paperChangedInThePreview()
    {
        auto restore = qScopeGuard([this] { RestorePrinter(); });
        QVERIFY(Printer()->setPageSize(QPageSize(QPageSize::A5)));
        FFrame->DocumentScript = LongReport();
        FFrame->SetEnabled(true);
        FFrame->BPrint->click();
        const int a5Pages = PdfPages(Printed());
        QFile::remove(FPdf);

        QVERIFY(Printer()->setPageSize(QPageSize(QPageSize::A4)));
        FFrame->DocumentScript = LongReport();
        int a4Pages = -1;
        int previewPages = -1;
        QSize a4Page, a5Page;
        QString label;
        TestSupport::OnNextModal([&](QWidget*) {
            TPrintPreviewWnd* w = PrintPreviewWnd;
            a4Pages = int(PageComp_GetPageCount(w->RendObj()));
            a4Page = QSize(w->PageWidth(), w->PageHeight());
            w->BNextClick();
            TestSupport::OnNextModal([&](QWidget* modal) {
                auto* dialog = qobject_cast<TPrinterSetupWnd*>(modal);
                QVERIFY(dialog);
                auto cancel = qScopeGuard([dialog] { dialog->BCancel->click(); });
                const int a5 = dialog->CBPaper->findText(QPageSize(QPageSize::A5).name());
                QVERIFY(a5 >= 0);
                dialog->CBPaper->setCurrentIndex(a5);
                cancel.dismiss();
                dialog->BOK->click();
            });
            w->BPrinterClick();
            previewPages = int(PageComp_GetPageCount(w->RendObj()));
            a5Page = QSize(w->PageWidth(), w->PageHeight());
            label = w->LPageNumber->text();
            // The page drawn is the new page, at 100 %.
            QCOMPARE(w->Image->size(), a5Page);
            w->BPrint->click();
        });
        FFrame->BPreview->click();
        QVERIFY(a5Pages > a4Pages && a4Pages > 0);
        QCOMPARE(previewPages, a5Pages);
        QCOMPARE(label, QStringLiteral("Strona 1 z %1").arg(a5Pages));
        // A5 is as high as A4 is wide.
        QVERIFY(a5Page.width() < a4Page.width());
        QVERIFY(qAbs(a5Page.height() - a4Page.width()) <= 1);
        const QString printed = Printed();
        QCOMPARE(PdfPages(printed), a5Pages);
        QVERIFY(TestSupport::RunProcess(QStringLiteral("pdfinfo"), {printed}).out.contains("(A5)"));
    }

    // The set-up dialog works on the current printer and belongs to the
    // frame's window; a second click shows the same dialog again.
    void printerClick()
    {
        FFrame->SetEnabled(true);
        TPrinterSetupWnd* dialog = nullptr;
        TestSupport::OnNextModal([&](QWidget* modal) {
            dialog = qobject_cast<TPrinterSetupWnd*>(modal);
            modal->close();
        });
        FFrame->BPrinter->click();
        QVERIFY(dialog);
        QCOMPARE(dialog, FFrame->PrinterSetupDialog);
        QCOMPARE(dialog->CBPrinter->currentText(),
                 IsPdfPrinter(*Printer()) ? PdfPrinterName() : Printer()->printerName());
        QCOMPARE(dialog->window()->parentWidget()->window(), FWindow.get());

        TPrinterSetupWnd* again = nullptr;
        TestSupport::OnNextModal([&](QWidget* modal) {
            again = qobject_cast<TPrinterSetupWnd*>(modal);
            modal->close();
        });
        FFrame->BPrinter->click();
        QCOMPARE(again, dialog);
    }
};

PZ_TEST_MAIN(TestPrintResultsFrm)
#include "tst_PrintResultsFrm.moc"
