// The results frame in a window: its buttons, its script, and its three
// handlers driven through the real preview window and printing into a PDF
// file on the current printer.
#include "frame/Pixkit.h"
#include "frame/Shapemathlib.h"
#include "platform/Application.h"
#include "print/PageComposer.h"
#include "print/PreviewProgressForm.h"
#include "print/PrintPreviewForm.h"
#include "print/PrintResultsFrm.h"
#include "print/Printers.h"
#include "tests/support/TestSupport.h"

#include <QFile>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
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

} // namespace

class TestPrintResultsFrm : public QObject {
    Q_OBJECT
    QTemporaryDir FDir;
    QString FPdf;
    int FRun = 0;
    std::unique_ptr<QWidget> FWindow;
    TPrintResultsFrame* FFrame = nullptr;

private Q_SLOTS:
    void initTestCase()
    {
        // The renderer, and the imaging and geometry libraries of the preview.
        InitPageComposer(TestSupport::SharedLibraryPath("libpagecomposer.so"));
        InitPixKit(TestSupport::SharedLibraryPath("libpixkit.so"));
        InitShapemathLib(TestSupport::SharedLibraryPath("libshapemath.so"));
        Application->CreateForm(PreviewProgressWnd);
        Application->CreateForm(PrintPreviewWnd);
        Printer()->setOutputFormat(QPrinter::PdfFormat);
        QVERIFY(Printer()->setPageSize(QPageSize(QPageSize::A4)));
    }

    void init()
    {
        FWindow = std::make_unique<QWidget>();
        FFrame = new TPrintResultsFrame(FWindow.get());
        FWindow->resize(400, 100);
        FWindow->show();
        FPdf = FDir.filePath(QStringLiteral("wynik%1.pdf").arg(++FRun));
        Printer()->setOutputFileName(FPdf);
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
            QCOMPARE(buttons[i]->font().family(), QStringLiteral("Arial"));
        }
        // Anchored to the right and bottom edges.
        FFrame->resize(400, 40);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(buttons[i]->pos(), QPoint(lefts[i] + 80, 17));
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
        QCOMPARE(PdfPages(FPdf), 3);
        // The same result prints again.
        QVERIFY(QFile::remove(FPdf));
        FFrame->BPrint->click();
        QCOMPARE(PdfPages(FPdf), 3);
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
        QCOMPARE(PdfPages(FPdf), pages);
        QVERIFY(PreviewProgressWnd->isHidden());
    }

    // The set-up dialog works on the current printer and belongs to the
    // frame's window; a second click shows the same dialog again.
    void printerClick()
    {
        FFrame->SetEnabled(true);
        QPrintDialog* dialog = nullptr;
        TestSupport::OnNextModal([&](QWidget* modal) {
            dialog = qobject_cast<QPrintDialog*>(modal);
            modal->close();
        });
        FFrame->BPrinter->click();
        QVERIFY(dialog);
        QCOMPARE(dialog, FFrame->PrinterSetupDialog);
        QCOMPARE(dialog->printer(), Printer());
        QCOMPARE(dialog->window()->parentWidget()->window(), FWindow.get());

        QPrintDialog* again = nullptr;
        TestSupport::OnNextModal([&](QWidget* modal) {
            again = qobject_cast<QPrintDialog*>(modal);
            modal->close();
        });
        FFrame->BPrinter->click();
        QCOMPARE(again, dialog);
    }
};

PZ_TEST_MAIN(TestPrintResultsFrm)
#include "tst_PrintResultsFrm.moc"
