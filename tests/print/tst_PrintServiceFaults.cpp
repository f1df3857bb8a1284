// A print server on another machine that is down, restarting, failing,
// silent or slow: a private scheduler on a port of 127.0.0.1 (and its
// socket), stopped, killed and started again on the same port, servers that
// close every connection or answer HTTP 500, and a proxy that answers late.
// The user is told what is wrong, never switched to a file unasked, and
// gets the service's printers back at the next press once it answers.
#include "platform/Application.h"
#include "platform/MessageBox.h"
#include "print/DocPreprocessorBase.h"
#include "print/PageComposer.h"
#include "print/PreviewProgressForm.h"
#include "print/PrintPreviewForm.h"
#include "print/PrintResultsFrm.h"
#include "print/PrinterSetupForm.h"
#include "print/Printers.h"
#include "print/Printing.h"
#include "tests/support/PrivateCups.h"
#include "tests/support/TestSupport.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QScreen>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QTimer>

#include <memory>

namespace {

// A report titled ATitle: the print service's PDF queue names its file
// after it.
QByteArrayList Script(const QByteArray& ATitle = "Zestawienie")
{
    return {"<document><head><title>" + ATitle + "</title></head>",
            "<page width=\"100mm\" height=\"70mm\" fontface=\"Arial\" fontsize=\"12\"/><body>", "<p>Wiersz</p>",
            "</body></document>"};
}

// One of tests/support/print_server_faults.py, ended with the object.
struct TFaultServer {
    QProcess Process;
    int Port = 0;
    explicit TFaultServer(const QStringList& arguments)
    {
        Process.start(QStringLiteral("python3"),
                      QStringList{TestSupport::SourceDir() + QStringLiteral("/tests/support/print_server_faults.py")} +
                          arguments);
        if (TestSupport::WaitForLine(Process))
            Port = Process.readLine().trimmed().toInt();
    }
    ~TFaultServer()
    {
        Process.closeWriteChannel();
        if (!TestSupport::WaitForFinished(Process, 5000))
            Process.kill();
        TestSupport::WaitForFinished(Process);
    }
    QString Address() const { return QStringLiteral("127.0.0.1:%1").arg(Port); }
    // The requests announced since the last call.
    int TakeRequests()
    {
        int count = 0;
        while (Process.canReadLine())
            count += Process.readLine().trimmed() == "request";
        return count;
    }
};

void UseServer(const QString& AServer) { qputenv("CUPS_SERVER", AServer.toLocal8Bit()); }

const QString Advice = QStringLiteral(". Sprawdź, czy serwer wydruku działa i czy komputer ma z nim połączenie (w razie "
                                      "potrzeby zapytaj administratora), a potem spróbuj ponownie.");

// The one message shown since the last call.
QString TakeMessage()
{
    const QList<MessageBoxSeam::Shown> shown = MessageBoxSeam::TakeShown();
    return shown.size() == 1 ? shown.constFirst().text : QStringLiteral("%1 messages").arg(shown.size());
}

} // namespace

class TestPrintServiceFaults : public QObject {
    Q_OBJECT
    std::unique_ptr<TestSupport::TPrivateCups> FService;
    std::unique_ptr<TPrintResultsFrame> FFrame;

    void Press(QPushButton* AButton)
    {
        MessageBoxSeam::AnswerNext(IDOK);
        AButton->click();
    }

private Q_SLOTS:
    void initTestCase()
    {
        FService = std::make_unique<TestSupport::TPrivateCups>(true);
        if (!FService->Start() || FService->Port() == 0) {
            // In CI the print service must start: there its tests fail
            // rather than skip.
            if (TestSupport::InContinuousIntegration())
                QFAIL(qPrintable(QStringLiteral("no private print service: ") + FService->Error()));
            QSKIP(qPrintable(FService->Error()));
        }
        InitPageComposer(TestSupport::SharedLibraryPath("libpagecomposer.so"));
        Application->CreateForm(PreviewProgressWnd);
        Application->CreateForm(PrintPreviewWnd);
        SetPrintServiceSilenceMs(3000);
        FFrame = std::make_unique<TPrintResultsFrame>();
        FFrame->DocumentScript = Script();
        FFrame->SetEnabled(true);
        // The server is down before anything has asked it.
        FService->Stop();
        UseServer(FService->Address());
    }

    void cleanupTestCase()
    {
        FFrame.reset();
        FService.reset();
    }

    // A server that is down, closes the connection or fails is named in the
    // message of both buttons; no dialog opens (the guard fails the test on
    // one) and no printer is made of it.
    void refusedServerIsNamed_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("fault");
        QTest::newRow("nothing listens") << QString() << QStringLiteral("nie przyjmuje połączeń");
        QTest::newRow("closes") << QStringLiteral("close") << QStringLiteral("zerwała połączenie");
        QTest::newRow("HTTP 500") << QStringLiteral("500") << QStringLiteral("zgłosiła błąd (HTTP 500)");
    }
    void refusedServerIsNamed()
    {
        QFETCH(QString, mode);
        QFETCH(QString, fault);
        std::unique_ptr<TFaultServer> server;
        if (!mode.isEmpty()) {
            server = std::make_unique<TFaultServer>(QStringList{mode});
            QVERIFY(server->Port > 0);
            UseServer(server->Address());
        }
        auto back = qScopeGuard([this] { UseServer(FService->Address()); });
        for (const auto& [button, what] :
             {std::pair{FFrame->BPrinter, QStringLiteral("Nie można otworzyć ustawień drukarki")},
              std::pair{FFrame->BPrint, QStringLiteral("Nie można drukować")}}) {
            Press(button);
            const QString text = TakeMessage();
            QCOMPARE(text, what + QStringLiteral(": usługa drukowania (CUPS) ") + fault + Advice);
        }
        QVERIFY(!PrinterIfAnswered());
        QVERIFY(!FFrame->PrinterSetupDialog);
    }

    // Making the printer for a report waits about a second: the report is
    // laid out while the service is still silent, although the service is
    // let answer only at a late deadline.
    void reportLaidOutWhileSilent()
    {
        QVERIFY(FService->StartScheduler());
        // The question itself is not given up before the deadline.
        SetPrintServiceSilenceMs(120000);
        auto silence = qScopeGuard([] { SetPrintServiceSilenceMs(3000); });
        FService->Freeze();
        bool thawed = false;
        QTimer late;
        late.setSingleShot(true);
        QObject::connect(&late, &QTimer::timeout, [&] {
            thawed = true;
            FService->Thaw();
        });
        late.start(30000);
        double width = 0;
        double height = 0;
        GetPrintablePageDimensionsMm(width, height);
        const bool laidOutWhileSilent = !thawed;
        late.stop();
        FService->Thaw();
        QVERIFY(laidOutWhileSilent);
        QCOMPARE(width, 210.0);
    }

    // The first press once the service answers again prints on its default
    // printer: neither a file dialog (the guard) nor a message.
    void comesBackOnTheSamePort()
    {
        Press(FFrame->BPrint);
        QCOMPARE(MessageBoxSeam::TakeShown().size(), 0);
        QCOMPARE(Printer()->printerName(), TestSupport::TPrivateCups::QueueName());
        QCOMPARE(FService->TakeOutput().size(), 1);
    }

    // Killed, over TCP and over its socket (which it leaves behind): the
    // set-up names the refusal, a print is refused with the printer named;
    // once started again on the same port and socket both work again.
    void killedAndStartedAgain_data()
    {
        QTest::addColumn<bool>("socket");
        QTest::newRow("tcp") << false;
        QTest::newRow("socket") << true;
    }
    void killedAndStartedAgain()
    {
        QFETCH(bool, socket);
        UseServer(socket ? FService->Socket() : FService->Address());
        auto back = qScopeGuard([this] { UseServer(FService->Address()); });
        FService->Kill();
        Press(FFrame->BPrinter);
        QCOMPARE(TakeMessage(), QStringLiteral("Nie można otworzyć ustawień drukarki: usługa drukowania (CUPS) nie "
                                               "przyjmuje połączeń") +
                                    Advice);
        Press(FFrame->BPrint);
        QVERIFY2(TakeMessage().startsWith(QStringLiteral("Drukarka „%1” nie przyjęła wydruku „Zestawienie”")
                                              .arg(TestSupport::TPrivateCups::QueueName())),
                 "no refusal");
        QVERIFY(FService->StartScheduler());
        bool offered = false;
        TestSupport::OnNextModal([&](QWidget* modal) {
            auto* dialog = qobject_cast<TPrinterSetupWnd*>(modal);
            QVERIFY(dialog);
            offered = dialog->CBPrinter->findText(TestSupport::TPrivateCups::QueueName()) >= 0;
            // With PZ_SCREENSHOT_DIR set (and a display) the set-up is kept
            // there for a look.
            const QString shots = QString::fromLocal8Bit(qgetenv("PZ_SCREENSHOT_DIR"));
            if (!shots.isEmpty() && socket && TestSupport::WaitForExposed(dialog)) {
                QTest::qWait(300);
                QGuiApplication::primaryScreen()->grabWindow(0).save(shots + QStringLiteral("/printer-setup.png"));
            }
            dialog->BCancel->click();
        });
        Press(FFrame->BPrinter);
        QVERIFY(offered);
        // A title of its own: the scheduler killed may print its last job
        // again, into the file of that job's title.
        FFrame->DocumentScript = Script(socket ? "Po gniazdie" : "Po porcie");
        auto script = qScopeGuard([this] { FFrame->DocumentScript = Script(); });
        Press(FFrame->BPrint);
        QCOMPARE(MessageBoxSeam::TakeShown().size(), 0);
        QCOMPARE(FService->TakeOutput().size(), 1);
    }

    // Behind a proxy that answers every request late: the set-up opens with
    // the window served meanwhile, a change of printer or paper in it asks
    // the service nothing, and the printer chosen is the printer of the
    // next print.
    void choiceAsksNothingOfASlowServer()
    {
        TFaultServer proxy({QStringLiteral("late"), QString::number(FService->Port()), QStringLiteral("1")});
        QVERIFY(proxy.Port > 0);
        UseServer(proxy.Address());
        auto back = qScopeGuard([this] { UseServer(FService->Address()); });
        SetPrintServiceSilenceMs(60000);
        auto silence = qScopeGuard([] { SetPrintServiceSilenceMs(3000); });
        const TestSupport::TTicks ticks;
        int askedWhileChoosing = -1;
        TestSupport::OnNextModal([&](QWidget* modal) {
            auto* dialog = qobject_cast<TPrinterSetupWnd*>(modal);
            QVERIFY(dialog);
            auto cancel = qScopeGuard([dialog] { dialog->BCancel->click(); });
            proxy.TakeRequests();
            const int other = dialog->CBPrinter->findText(TestSupport::TPrivateCups::PasswordQueueName());
            QVERIFY(other >= 0);
            dialog->CBPrinter->setCurrentIndex(dialog->CBPrinter->findText(PdfPrinterName()));
            dialog->CBPaper->setCurrentIndex(dialog->CBPaper->findText(QPageSize(QPageSize::A5).name()));
            dialog->CBPrinter->setCurrentIndex(other);
            // A request made on the GUI thread would have reached the proxy
            // before the change returned.
            QCoreApplication::processEvents();
            askedWhileChoosing = proxy.TakeRequests();
            cancel.dismiss();
            dialog->BOK->click();
        });
        Press(FFrame->BPrinter);
        QCOMPARE(askedWhileChoosing, 0);
        QCOMPARE(MessageBoxSeam::TakeShown().size(), 0);
        QVERIFY(ticks.Count > 0);
        QCOMPARE(Printer()->printerName(), TestSupport::TPrivateCups::PasswordQueueName());
        // The queue asks for a password, which the suite declines: the print
        // went to the printer chosen.
        Press(FFrame->BPrint);
        QCOMPARE(TakeMessage(), QStringLiteral("Drukarka „%1” nie przyjęła wydruku „Zestawienie”: brak uprawnień do "
                                               "drukarki.")
                                    .arg(TestSupport::TPrivateCups::PasswordQueueName()));
    }

    // The service falls silent while the set-up is open: choosing another
    // printer does not wait on it, and confirming it is given up with the
    // message, the current printer unchanged.
    void choiceWhileSilent()
    {
        QPrinter* const before = Printer();
        const QString name = before->printerName();
        TestSupport::OnNextModal([&](QWidget* modal) {
            auto* dialog = qobject_cast<TPrinterSetupWnd*>(modal);
            QVERIFY(dialog);
            FService->Freeze();
            dialog->CBPrinter->setCurrentIndex(dialog->CBPrinter->findText(TestSupport::TPrivateCups::QueueName()));
            dialog->BOK->click();
        });
        Press(FFrame->BPrinter);
        FService->Thaw();
        QCOMPARE(TakeMessage(),
                 QStringLiteral("Nie można zmienić drukarki: usługa drukowania (CUPS) nie odpowiada") + Advice);
        QCOMPARE(Printer(), before);
        QCOMPARE(Printer()->printerName(), name);
    }
};

PZ_TEST_MAIN(TestPrintServiceFaults)
#include "tst_PrintServiceFaults.moc"
