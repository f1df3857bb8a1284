// A print service that takes connections but answers nothing from the
// program's start (the private scheduler stopped before anything asked it):
// the window's work goes on without it, what needs it tells the user, and
// its printers come back once it answers again.
#include "platform/Application.h"
#include "platform/MessageBox.h"
#include "print/DocPreprocessorBase.h"
#include "print/PageComposer.h"
#include "print/PreviewProgressForm.h"
#include "print/PrintPreviewForm.h"
#include "print/PrintResultsFrm.h"
#include "print/PrintService.h"
#include "print/PrinterSetupForm.h"
#include "print/Printers.h"
#include "print/Printing.h"
#include "tests/support/PrivateCups.h"
#include "tests/support/TestSupport.h"

#include <QComboBox>
#include <QPrinter>
#include <QPushButton>
#include <QTimer>

namespace {

QByteArrayList Script()
{
    return {"<document><head><title>Zestawienie</title></head>",
            "<page width=\"100mm\" height=\"70mm\" fontface=\"Arial\" fontsize=\"12\"/><body>", "<p>Wiersz</p>",
            "</body></document>"};
}

} // namespace

class TestPrintingSilentService : public QObject {
    Q_OBJECT
    TestSupport::TPrivateCups* FService = nullptr;

private Q_SLOTS:
    void initTestCase()
    {
        FService = TestSupport::PrintService();
        // The run has one: without it the test ends before it comes here.
        QVERIFY2(FService, "no private print service");
        InitPageComposer(TestSupport::SharedLibraryPath("libpagecomposer.so"));
        Application->CreateForm(PreviewProgressWnd);
        Application->CreateForm(PrintPreviewWnd);
        // A press waits for a silent service as long as the service may keep
        // silent: here not long.
        SetPrintServiceSilenceMs(2000);
        // Before anything has asked it for its printers.
        FService->Freeze();
    }

    void cleanupTestCase()
    {
        if (FService)
            FService->Thaw();
    }

    // A report's first calculation lays its pages out for A4 at the usual
    // resolution; the window keeps serving its events meanwhile.
    void reportLaidOutWithoutAnswer()
    {
        const TestSupport::TTicks ticks;
        double width = 0;
        double height = 0;
        GetPrintablePageDimensionsMm(width, height);
        QCOMPARE(width, 210.0);
        QCOMPARE(height, 297.0);
        DWORD pixelsWide = 0;
        DWORD pixelsHigh = 0;
        GetPrintablePageDimensionsPx(pixelsWide, pixelsHigh);
        QCOMPARE(pixelsWide, DWORD(9922));
        QCOMPARE(pixelsHigh, DWORD(14032));
        QVERIFY(ticks.Count > 0);
        QVERIFY(!PrinterIfAnswered());
    }

    // Printing and the printer set-up tell the user that the print service
    // does not answer and what to do; no dialog opens.
    void printAndSetUpWithoutAnswer()
    {
        TPrintResultsFrame frame;
        frame.DocumentScript = Script();
        frame.SetEnabled(true);
        const QString advice = QStringLiteral(": usługa drukowania (CUPS) nie odpowiada. Sprawdź, czy serwer wydruku "
                                              "działa i czy komputer ma z nim połączenie (w razie potrzeby zapytaj "
                                              "administratora), a potem spróbuj ponownie.");
        struct TCase {
            QPushButton* Button;
            QString What;
        };
        for (const TCase& press : {TCase{frame.BPrint, QStringLiteral("Nie można drukować")},
                                   TCase{frame.BPrinter, QStringLiteral("Nie można otworzyć ustawień drukarki")}}) {
            MessageBoxSeam::AnswerNext(IDOK);
            press.Button->click();
            const QList<MessageBoxSeam::Shown> shown = MessageBoxSeam::TakeShown();
            QCOMPARE(shown.size(), 1);
            QCOMPARE(shown.constFirst().icon, QStringLiteral("error"));
            QCOMPARE(shown.constFirst().text, press.What + advice);
        }
        QVERIFY(!frame.PrinterSetupDialog);
    }

    // Once the service answers, its default printer is the current printer
    // and the set-up offers its queue.
    void printersComeBack()
    {
        FService->Thaw();
        QVERIFY(TestSupport::WaitUntil([] { return PrinterIfAnswered() != nullptr; }));
        QCOMPARE(Printer()->printerName(), TestSupport::TPrivateCups::QueueName());
        TPrintResultsFrame frame;
        frame.DocumentScript = Script();
        frame.SetEnabled(true);
        bool offered = false;
        TestSupport::OnNextModal([&](QWidget* modal) {
            auto* dialog = qobject_cast<TPrinterSetupWnd*>(modal);
            QVERIFY(dialog);
            offered = dialog->CBPrinter->findText(TestSupport::TPrivateCups::QueueName()) >= 0;
            dialog->BCancel->click();
        });
        frame.BPrinter->click();
        QVERIFY(offered);
    }
};

PZ_TEST_MAIN(TestPrintingSilentService)
#include "tst_PrintingSilentService.moc"
