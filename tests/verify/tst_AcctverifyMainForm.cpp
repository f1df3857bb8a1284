// The main window of acctverify driven through its controls against a real
// local HTTPS registry, and its report.
#include "frame/AboutForm.h"
#include "frame/Charmap.h"
#include "frame/FormLayout.h"
#include "frame/GoOnlineFrm.h"
#include "frame/Pixkit.h"
#include "frame/Shapemathlib.h"
#include "frame/RtlUtils.h"
#include "platform/Controls.h"
#include "platform/MessageBox.h"
#include "platform/Screen.h"
#include "platform/WinWindows.h"
#include "print/PageComposer.h"
#include "print/PreviewProgressForm.h"
#include "print/PrintPreviewForm.h"
#include "print/PrintResultsFrm.h"
#include "print/PrinterSetupForm.h"
#include "print/Printers.h"
#include "tests/support/LocalServer.h"
#include "tests/support/PrivateCups.h"
#include "tests/support/TestSupport.h"
#include "tests/verify/NrbTestData.h"
#include "verify/acctverify/CalcDocPreprocessor.h"
#include "verify/acctverify/MainForm.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QLocalSocket>
#include <QPageSize>
#include <QTimer>
#include <QPrinter>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QPushButton>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <thread>

using namespace TestSupport;

using namespace NrbTestData;

namespace {

const QString Note = QStringLiteral(
    "*) Weryfikowana jest matematyczna poprawność polskiego numeru rachunku bankowego (NRB) oraz pobierana z bazy "
    "EWIB informacja o przypisaniu rachunku do instytucji finansowej. Matematyczna poprawność numeru rachunku oraz "
    "rozpoznawalny numer rozliczeniowy instytucji finansowej nie przesądzają czy i na jakich zasadach wskazany "
    "rachunek bankowy jest aktualnie przydzielony jakiemukolwiek podmiotowi (osobie).");
const QString WarningPrefix = QStringLiteral(
    "Błąd połączenia z internetem. Nie można pobrać informacji o instytucji finansowej. Komunikat błędu: ");

const QString LongOwner = QStringLiteral(
    "Powszechna Kasa Oszczędności Bank Polski Spółka Akcyjna – Centrum Operacji Rozliczeniowych w Warszawie");
const QString Branch = QStringLiteral("Oddział 1 w Łodzi");

QByteArray FoundAnswer(const QString& code, const QString& owner, const QString& unit)
{
    return QStringLiteral(R"({"listaWlascicieli":[{"nazwa":"%1","siedziba":{"numeryRozliczeniowe":[)"
                          R"({"numer":"%2","nazwa":"%3"}]}}]})")
        .arg(owner, code, unit)
        .toUtf8();
}

const QString FoundCode = QStringLiteral("12345676");
const QString NotFoundCode = SortCode(QStringLiteral("1930001"));
const QString FailingCode = SortCode(QStringLiteral("1240001"));
const QString NoJsonCode = SortCode(QStringLiteral("1320001"));
// The report's closing program lines; the note before them is part of the body.
const QByteArray ClosingLines = "<p class=\"subtext\"><text>";

QStringList ReportOf(const Nrb::TNrbInfo& info)
{
    Nrb::TNrbInfo copy = info;
    TNrbScript script;
    script.FNrbInfo = &copy;
    script.SetTitle(QStringLiteral("Weryfikacja numeru rachunku bankowego (NRB)"));
    QByteArrayList lines;
    script.Make(lines);
    return ReportBody(lines, ClosingLines);
}

const QString TitleLine = QStringLiteral("<p class=\"h1\">Weryfikacja numeru rachunku bankowego (NRB)</p>");
const QString NoteLine = QStringLiteral("<p class=\"subtext\">") + Note + QStringLiteral("</p>");

} // namespace

// Counts the events of one type that reach an object.
class TEventCounter : public QObject {
public:
    TEventCounter(QObject* target, QEvent::Type type, int* count) : FTarget(target), FType(type), FCount(count)
    {
        target->installEventFilter(this);
    }
    ~TEventCounter() override { FTarget->removeEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == FTarget && event->type() == FType)
            ++*FCount;
        return false;
    }

private:
    QObject* FTarget;
    QEvent::Type FType;
    int* FCount;
};

class TestAcctverifyMainForm : public QObject {
    Q_OBJECT

    std::unique_ptr<TTestCa> FCa;
    TLocalServer FRegistry;
    TKRX300VAL26_NR* W = nullptr;
    QTemporaryDir FDir;

    QList<QPushButton*> PrintButtons() const
    {
        return {W->PrintResultsFrame->BPrinter, W->PrintResultsFrame->BPreview, W->PrintResultsFrame->BPrint};
    }
    bool PrintButtonsEnabled() const
    {
        for (QPushButton* button : PrintButtons())
            if (!button->isEnabled())
                return false;
        return true;
    }
    QStringList Report() const { return ReportBody(W->PrintResultsFrame->DocumentScript, ClosingLines); }

    // The text of a PDF file as one line.
    static QString PdfText(const QString& pdf)
    {
        const ProcessResult r =
            RunProcess(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
        return r.finished && r.exitCode == 0 ? QString::fromUtf8(r.out).simplified() : QString();
    }

    // A text as it reads back from a printed PDF: the print service's
    // PDF queue (PostScript made by pdftocairo, turned into PDF by
    // Ghostscript) draws every letter but keeps no text for some letters
    // beyond ASCII, so with it they match any one character or none.
    static QRegularExpression ReadBack(const QString& text)
    {
        if (!PrintService())
            return QRegularExpression(QRegularExpression::escape(text));
        QString pattern;
        for (const QChar c : text)
            pattern += c.unicode() < 128 ? QRegularExpression::escape(c) : QStringLiteral(".?");
        return QRegularExpression(pattern);
    }

    // Prints the report with "Drukuj..." and gives the PDF it came out as:
    // the queue's file, or the PDF printer's file of that name.
    QString PrintToPdf(const QString& name)
    {
        const QString pdf = FDir.filePath(name);
        if (!PrintService())
            Printer()->setOutputFileName(pdf);
        QTest::mouseClick(W->PrintResultsFrame->BPrint, Qt::LeftButton);
        return PrintedFile(pdf);
    }

    void Type(const QString& text)
    {
        W->EAccountNumber->clear();
        QTest::keyClicks(W->EAccountNumber, text);
    }

    // What the window shows after a verification.
    struct TShown {
        QString Valid;
        QColor Colour;
        QString Number;
        QString Owner;
        QString Unit;
    };
    TShown Shown() const
    {
        return {W->LValidValue->text(), W->LValidValue->palette().color(QPalette::WindowText),
                W->EAccountNumber->text(), W->EOwner->text(), W->EUnit->text()};
    }

    void Screenshot(const QString& name)
    {
        const QString dir = QString::fromLocal8Bit(qgetenv("PZ_SCREENSHOT_DIR"));
        if (!dir.isEmpty())
            QVERIFY(W->grab().save(QDir(dir).filePath(name)));
    }

private Q_SLOTS:
    void initTestCase()
    {
        InitCharmap(TestSupport::SharedLibraryPath("libcharmap.so"));
        InitPageComposer(TestSupport::SharedLibraryPath("libpagecomposer.so"));
        InitPixKit(TestSupport::SharedLibraryPath("libpixkit.so"));
        InitShapemathLib(TestSupport::SharedLibraryPath("libshapemath.so"));
        // Without a printer the PDF printer writes the files; with the print
        // service its queue is the current printer.
        if (!PrintService())
            Printer()->setOutputFormat(QPrinter::PdfFormat);
        else
            QCOMPARE(Printer()->printerName(), TPrivateCups::QueueName());
        QVERIFY(Printer()->setPageSize(QPageSize(QPageSize::A4)));
        qputenv("no_proxy", "127.0.0.1,localhost");
        FCa = std::make_unique<TTestCa>();
        const TTestCa::TServerCert cert = FCa->IssueServerCert(QStringLiteral("registry"));
        QVERIFY2(FCa->IsValid(), qPrintable(FCa->Error()));
        qputenv("PZ_CA_FILE", FCa->CertFile().toLocal8Bit());
        FRegistry.SetTls(cert);
        FRegistry.SetAnswer(RegistryPath(FoundCode), 200, FoundAnswer(FoundCode, LongOwner, Branch), "OK");
        FRegistry.SetAnswer(RegistryPath(NotFoundCode), 404, "{}", "Not Found");
        FRegistry.SetAnswer(RegistryPath(FailingCode), 500, "awaria", "Internal Server Error");
        FRegistry.SetAnswer(RegistryPath(NoJsonCode), 200, "<html>Bank</html>", "OK");
        QVERIFY2(FRegistry.Start(), qPrintable(FRegistry.Error()));

        Application->CreateForm(KRX300VAL26_NR);
        Application->CreateForm(AboutWnd);
        Application->CreateForm(PreviewProgressWnd);
        Application->CreateForm(PrintPreviewWnd);
        W = KRX300VAL26_NR;
        W->show();
        QVERIFY(TestSupport::WaitForActive(W));
    }

    void init() { qputenv("PZ_REGISTRY_HOST", FRegistry.HostPort().toUtf8()); }

    void cleanup() { QCOMPARE(MessageBoxSeam::TakeShown().size(), 0); }

    // The window as it opens: caption, size, fonts, colours, the online link.
    void startState()
    {
        Screenshot(QStringLiteral("acctverify-start.png"));
        QCOMPARE(W->windowTitle(), QStringLiteral("Weryfikator numeru rachunku bankowego (NRB)"));
        QCOMPARE(W->size(), QSize(369, 413));
        QCOMPARE(W->minimumSize(), QSize(369, 413));
        QCOMPARE(W->maximumSize(), QSize(369, 413));
        QVERIFY(!(W->windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(W->windowFlags() & Qt::WindowMinimizeButtonHint);
        QCOMPARE(W->GoOnlineFrame->CalcType, 18);

        QCOMPARE(W->EAccountNumber->text(), QString());
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(W->EAccountNumber));
        QVERIFY(!W->BVerify->isEnabled());
        QCOMPARE(W->LValidValue->text(), QString());
        QCOMPARE(W->EOwner->text(), QString());
        QCOMPARE(W->EUnit->text(), QString());
        for (QPushButton* button : PrintButtons())
            QVERIFY(!button->isEnabled());
        QVERIFY(W->PrintResultsFrame->DocumentScript.isEmpty());
        const QString frameFaults = TestSupport::ResultsFrameFaults(W);
        QVERIFY2(frameFaults.isEmpty(), qPrintable(frameFaults));

        QCOMPARE(W->Label1->text(), QStringLiteral("Nr rachunku:"));
        QCOMPARE(W->Label2->text(), QStringLiteral("Prawidłowy*:"));
        QCOMPARE(W->Label3->text(), QStringLiteral("Instytucja:"));
        QCOMPARE(W->Label4->text(), QStringLiteral("Jednostka:"));
        QCOMPARE(W->Label6->text(), Note);
        QCOMPARE(NrbNote(), Note);
        QCOMPARE(W->BVerify->text(), QStringLiteral("WERYFIKUJ"));
        QCOMPARE(W->BHelp->text(), QStringLiteral("?..."));
        QCOMPARE(W->BClose->text(), QStringLiteral("Zamknij"));

        QCOMPARE(W->font().family(), LayoutFamily(QStringLiteral("Tahoma")));
        QCOMPARE(W->EAccountNumber->font().family(), LayoutFamily(QStringLiteral("Courier New")));
        QVERIFY(W->EAccountNumber->font().bold());
        QCOMPARE(W->EAccountNumber->palette().color(QPalette::Text), QColor(0, 0, 128));
        for (QWidget* widget : std::initializer_list<QWidget*>{W->Label1, W->Label2, W->LValidValue, W->Label3,
                                                               W->Label6, W->BVerify, W->BHelp, W->BClose})
            QCOMPARE(widget->font().family(), LayoutFamily(QStringLiteral("Arial")));
        QVERIFY(W->Label1->font().bold() && W->Label2->font().bold() && W->LValidValue->font().bold());
        QVERIFY(!W->Label3->font().bold());
        // The online link fits its place in full.
        QCOMPARE(W->GoOnlineFrame->LLink->font().family(), LayoutFamily(QStringLiteral("Arial")));
        QVERIFY(W->GoOnlineFrame->LLink->sizeHint().width() <= W->GoOnlineFrame->width());
        for (TEdit* edit : {W->EOwner, W->EUnit}) {
            QVERIFY(edit->isReadOnly() && !edit->hasFrame() && !edit->AutoSelect());
            QCOMPARE(edit->palette().color(QPalette::Base), W->palette().color(QPalette::Window));
        }
    }

    void geometry_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("rect");  // a zero height or width is not checked
        QTest::newRow("number") << "EAccountNumber" << QRect(103, 15, 253, 24);
        QTest::newRow("verify") << "BVerify" << QRect(259, 56, 97, 26);
        QTest::newRow("valid") << "LValidValue" << QRect(103, 99, 74, 0);
        QTest::newRow("owner") << "EOwner" << QRect(103, 127, 253, 0);
        QTest::newRow("unit") << "EUnit" << QRect(103, 155, 253, 0);
        QTest::newRow("note") << "Label6" << QRect(16, 192, 340, 113);
        QTest::newRow("results") << "PrintResultsFrame" << QRect(41, 312, 0, 0);
        QTest::newRow("help") << "BHelp" << QRect(215, 357, 39, 26);
        QTest::newRow("close") << "BClose" << QRect(259, 357, 97, 26);
        QTest::newRow("online") << "GoOnlineFrame" << QRect(131, 392, 225, 0);
    }
    void geometry()
    {
        QFETCH(QString, name);
        QFETCH(QRect, rect);
        auto* widget = W->findChild<QWidget*>(name);
        QVERIFY(widget);
        QCOMPARE(widget->pos(), rect.topLeft());
        if (rect.width())
            QCOMPARE(widget->width(), rect.width());
        if (rect.height())
            QCOMPARE(widget->height(), rect.height());
        QVERIFY(W->rect().contains(widget->geometry()));
    }

    void verifyButtonFollowsText_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("nothing") << "" << false;
        QTest::newRow("a blank") << " " << false;
        QTest::newRow("blanks") << "   " << false;
        QTest::newRow("a digit") << "7" << true;
        QTest::newRow("a dash between blanks") << " - " << true;
    }
    void verifyButtonFollowsText()
    {
        QFETCH(QString, typed);
        QFETCH(bool, enabled);
        Type(typed);
        QCOMPARE(W->BVerify->isEnabled(), enabled);
        QTest::keyClick(W->EAccountNumber, Qt::Key_Backspace);
        QCOMPARE(W->BVerify->isEnabled(), !Trim(W->EAccountNumber->text()).isEmpty());
    }

    // Every registry outcome of a valid number: the number is rewritten
    // grouped, "TAK" in green, and the names or "???".
    void validNumbers_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("grouped");
        QTest::addColumn<QString>("owner");
        QTest::addColumn<QString>("unit");
        QTest::newRow("found") << "pl75-1234-5676-0000-1234-5678-9012" << "75 1234 5676 0000 1234 5678 9012"
                               << LongOwner << Branch;
        const auto grouped = [](const QString& code) { return Nrb::FormatNrb(NrbOf(code)); };
        QTest::newRow("404") << NrbOf(NotFoundCode) << grouped(NotFoundCode) << "" << "";
        QTest::newRow("500") << "PL" + NrbOf(FailingCode) << grouped(FailingCode) << "???" << "???";
        QTest::newRow("not JSON") << grouped(NoJsonCode) << grouped(NoJsonCode) << "???" << "???";
    }
    void validNumbers()
    {
        QFETCH(QString, typed);
        QFETCH(QString, grouped);
        QFETCH(QString, owner);
        QFETCH(QString, unit);
        const qsizetype before = FRegistry.Requests().size();
        Type(typed);
        QTest::mouseClick(W->BVerify, Qt::LeftButton);
        QCOMPARE(FRegistry.Requests().size(), before + 1);
        QCOMPARE(Screen.Cursor(), crDefault);
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);

        const TShown shown = Shown();
        QCOMPARE(shown.Valid, QStringLiteral("TAK"));
        QCOMPARE(shown.Colour, QColor(0, 128, 0));
        QCOMPARE(shown.Number, grouped);
        QCOMPARE(shown.Owner, owner);
        QCOMPARE(shown.Unit, unit);
        QVERIFY(PrintButtonsEnabled());
        QCOMPARE(Report().mid(1, 5),
                 (QStringList{"<p fontbold=\"on\">Numer rachunku: " + grouped + "</p>",
                              QStringLiteral("<p fontbold=\"on\">Prawidłowy*: TAK</p>"),
                              "<p>Instytucja: " + owner + "</p>",
                              "<p>Jednostka: " + unit + "</p>", NoteLine}));
        // Both names are shown from their first character, also when the
        // field is reached with the Tab key.
        for (TEdit* edit : {W->EOwner, W->EUnit}) {
            QCOMPARE(edit->cursorPosition(), 0);
            QVERIFY(!edit->hasSelectedText());
        }
        if (QTest::currentDataTag() == QLatin1String("found")) {
            Screenshot(QStringLiteral("acctverify-verified.png"));
            QVERIFY(W->EOwner->fontMetrics().horizontalAdvance(LongOwner) > W->EOwner->width());
            W->BVerify->setFocus();
            QTest::keyClick(W, Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(W->EOwner));
            QCOMPARE(W->EOwner->cursorPosition(), 0);
            QVERIFY(!W->EOwner->hasSelectedText());
        }
    }

    // An invalid number: "NIE" in red, no request, the field as typed.
    void invalidNumbers_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("reported");
        QTest::newRow("sort code check fails") << "PL25123456780000123456789012"
                                               << "25 1234 5678 0000 1234 5678 9012";
        QTest::newRow("short") << "12345" << "12345";
    }
    void invalidNumbers()
    {
        QFETCH(QString, typed);
        QFETCH(QString, reported);
        const qsizetype before = FRegistry.Requests().size();
        Type(typed);
        QTest::mouseClick(W->BVerify, Qt::LeftButton);
        QCOMPARE(FRegistry.Requests().size(), before);
        QVERIFY(PrintButtonsEnabled());
        QCOMPARE(Report(), (QStringList{TitleLine, "<p fontbold=\"on\">Numer rachunku: " + reported + "</p>",
                                        QStringLiteral("<p fontbold=\"on\">Prawidłowy*: NIE</p>"), NoteLine}));
        const TShown shown = Shown();
        QCOMPARE(shown.Valid, QStringLiteral("NIE"));
        QCOMPARE(shown.Colour, QColor(255, 0, 0));
        QCOMPARE(shown.Number, typed);
        QCOMPARE(shown.Owner, QString());
        QCOMPARE(shown.Unit, QString());
    }

    // Typing after a verification clears what it showed; the report stays
    // printable until the next verification.
    void typingClearsResult()
    {
        Type(QStringLiteral("PL75123456760000123456789012"));
        QTest::mouseClick(W->BVerify, Qt::LeftButton);
        QCOMPARE(W->EOwner->text(), LongOwner);
        QTest::keyClick(W->EAccountNumber, Qt::Key_End);
        QTest::keyClick(W->EAccountNumber, Qt::Key_Backspace);
        QCOMPARE(W->LValidValue->text(), QString());
        QCOMPARE(W->EOwner->text(), QString());
        QCOMPARE(W->EUnit->text(), QString());
        QVERIFY(W->BVerify->isEnabled());
        QVERIFY(PrintButtonsEnabled());
        QCOMPARE(Report().value(3), "<p>Instytucja: " + LongOwner + "</p>");
    }

    // The registry out of reach: the results first, then exactly one warning
    // with the client's message, in Polish.
    void registryUnreachable_data()
    {
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QString>("message");
        QTest::newRow("connection refused")
            << true << "Nie można połączyć się z serwerem 127.0.0.1: serwer nie przyjmuje połączeń.";
        QTest::newRow("certificate not trusted") << false << "Certyfikat serwera 127.0.0.1 nie jest zaufany.";
    }
    void registryUnreachable()
    {
        QFETCH(bool, refused);
        QFETCH(QString, message);
        const quint16 port = UnusedPort();
        QVERIFY(port != 0);
        // A CA of its own that did not sign the registry's certificate: a
        // small file read at once, where the system's store would take its
        // time on a busy machine.
        TTestCa stranger(QStringLiteral("Stranger CA"));
        QVERIFY2(stranger.IsValid(), qPrintable(stranger.Error()));
        if (refused)
            qputenv("PZ_REGISTRY_HOST", QStringLiteral("127.0.0.1:%1").arg(port).toUtf8());
        else
            qputenv("PZ_CA_FILE", stranger.CertFile().toLocal8Bit());
        const auto restoreCa = qScopeGuard([this] { qputenv("PZ_CA_FILE", FCa->CertFile().toLocal8Bit()); });
        Type(QStringLiteral("75 1234 5676 0000 1234 5678 9012"));

        QList<TShown> atBox;
        const auto previous = MessageBoxSeam::SetUnexpectedHandler([&](const MessageBoxSeam::Shown&) {
            atBox.append(Shown());
            return IDOK;
        });
        QTest::mouseClick(W->BVerify, Qt::LeftButton);
        MessageBoxSeam::SetUnexpectedHandler(previous);

        const QList<MessageBoxSeam::Shown> boxes = MessageBoxSeam::TakeShown();
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].icon, QStringLiteral("warning"));
        QCOMPARE(boxes[0].caption, QStringLiteral("Weryfikator numeru rachunku bankowego (NRB)"));
        QCOMPARE(boxes[0].text, WarningPrefix + message);
        QCOMPARE(boxes[0].overrideCursor, -1);

        QCOMPARE(atBox.size(), 1);
        QCOMPARE(atBox[0].Valid, QStringLiteral("TAK"));
        QCOMPARE(atBox[0].Colour, QColor(0, 128, 0));
        QCOMPARE(atBox[0].Owner, QStringLiteral("???"));
        QCOMPARE(atBox[0].Unit, QStringLiteral("???"));
        QCOMPARE(Shown().Owner, QStringLiteral("???"));
        QCOMPARE(Report().mid(2, 3), (QStringList{QStringLiteral("<p fontbold=\"on\">Prawidłowy*: TAK</p>"),
                                                  QStringLiteral("<p>Instytucja: \?\?\?</p>"),
                                                  QStringLiteral("<p>Jednostka: \?\?\?</p>")}));
    }

    // A registry that stalls: the request ends in a warning within its
    // limits, and meanwhile the window keeps painting under the hourglass and
    // answers another program's window request. An answer of 2 MiB is
    // refused the same way.
    void registryStalls_data()
    {
        QTest::addColumn<int>("mode");  // 0 a byte every 5 s, 1 never accepts, 2 too long
        QTest::addColumn<QString>("messagePart");
        QTest::newRow("drips a byte every 5 s") << 0 << "Serwer nie przesłał odpowiedzi w ciągu 35000 ms.";
        QTest::newRow("never accepts") << 1 << "Nie udało się połączyć z serwerem w ciągu 10000 ms.";
        QTest::newRow("answer of 2 MiB") << 2 << "Odpowiedź serwera przekracza 1048576 bajtów.";
    }
    void registryStalls()
    {
        QFETCH(int, mode);
        QFETCH(QString, messagePart);
        TLocalServer registry;
        if (mode == 1)
            registry.SetMode(TLocalServer::TMode::Unaccepting);
        const QByteArray answer = FoundAnswer(FoundCode, LongOwner, Branch);
        registry.SetAnswer(RegistryPath(FoundCode), 200,
                           mode == 2 ? answer + QByteArray(2 * 1024 * 1024, ' ') : QByteArray(100, ' ') + answer,
                           "OK");
        if (mode == 0)
            registry.SetTrickle(RegistryPath(FoundCode), 5000);
        registry.SetTls(FCa->IssueServerCert(QStringLiteral("stalling")));
        QVERIFY2(registry.Start(), qPrintable(registry.Error()));
        qputenv("PZ_REGISTRY_HOST", registry.HostPort().toUtf8());
        QVERIFY(RegisterWindowClass(W, QStringLiteral("TKRX300VAL26_NR")) ||
                FindWindowA("TKRX300VAL26_NR", nullptr));
        Type(QStringLiteral("75 1234 5676 0000 1234 5678 9012"));

        // While the request runs: repaints, the hourglass, and a title
        // request on the window's socket, as another program sends it.
        int paints = 0;
        int ticks = 0;
        int hourglass = 0;
        QByteArray reply;
        TEventCounter counter(W, QEvent::Paint, &paints);
        QLocalSocket peer;
        QObject::connect(&peer, &QLocalSocket::readyRead, [&] { reply += peer.readAll(); });
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, [&] {
            if (ticks++ == 2)
                if (peer.setSocketDescriptor(TestSupport::ConnectToWindowSocket(QStringLiteral("TKRX300VAL26_NR"))))
                    peer.write("title\n");
            if (QGuiApplication::overrideCursor() && QGuiApplication::overrideCursor()->shape() == Qt::WaitCursor)
                ++hourglass;
            W->update();
        });
        timer.start(200);
        const auto previous = MessageBoxSeam::SetUnexpectedHandler([](const MessageBoxSeam::Shown&) { return IDOK; });
        QTest::mouseClick(W->BVerify, Qt::LeftButton);
        MessageBoxSeam::SetUnexpectedHandler(previous);
        timer.stop();

        const QList<MessageBoxSeam::Shown> boxes = MessageBoxSeam::TakeShown();
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].text, WarningPrefix + messagePart);
        QCOMPARE(Shown().Valid, QStringLiteral("TAK"));
        QCOMPARE(Shown().Owner, QStringLiteral("???"));
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
        if (mode == 2)
            return;  // over at once
        QVERIFY(ticks > 3);
        QCOMPARE(hourglass, ticks);
        QVERIFY(paints > 3);
        QCOMPARE(reply, W->windowTitle().toUtf8() + '\n');
    }

    // Esc presses "WERYFIKUJ" while it is enabled, and does nothing otherwise.
    void escVerifies()
    {
        Type(QString());
        QTest::keyClick(W->EAccountNumber, Qt::Key_Escape);
        QCOMPARE(W->LValidValue->text(), QString());
        QVERIFY(W->isVisible());

        const qsizetype before = FRegistry.Requests().size();
        Type(QStringLiteral("PL75123456760000123456789012"));
        QTest::keyClick(W->EAccountNumber, Qt::Key_Escape);
        QCOMPARE(W->LValidValue->text(), QStringLiteral("TAK"));
        QCOMPARE(W->EAccountNumber->text(), QStringLiteral("75 1234 5676 0000 1234 5678 9012"));
        QCOMPARE(FRegistry.Requests().size(), before + 1);
        QVERIFY(W->isVisible());
    }

    void tabOrder()
    {
        Type(QStringLiteral("12345"));
        QTest::mouseClick(W->BVerify, Qt::LeftButton);
        QVERIFY(PrintButtonsEnabled());
        W->EAccountNumber->setFocus();
        QStringList order;
        for (int i = 0; i < 10; ++i) {
            order.append(QApplication::focusWidget()->objectName());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        QCOMPARE(order, (QStringList{"EAccountNumber", "BVerify", "EOwner", "EUnit", "BPrinter", "BPreview",
                                     "BPrint", "BHelp", "BClose", "EAccountNumber"}));
    }

    // The read-only institution and branch fields show a mark while they
    // have the focus, empty as after typing and filled after a look-up,
    // and none once the focus has gone on.
    void readOnlyFieldsShowFocus()
    {
        for (const bool verified : {false, true}) {
            Type(QStringLiteral("pl75-1234-5676-0000-1234-5678-9012"));
            if (verified)
                QTest::mouseClick(W->BVerify, Qt::LeftButton);
            QCOMPARE(W->EOwner->text().isEmpty(), !verified);
            W->BVerify->setFocus();
            const QImage owner = W->EOwner->grab().toImage();
            const QImage unit = W->EUnit->grab().toImage();
            QTest::keyClick(W->BVerify, Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(W->EOwner));
            if (verified)
                Screenshot(QStringLiteral("acctverify-focused-owner.png"));
            QVERIFY(W->EOwner->grab().toImage() != owner);
            QTest::keyClick(W->EOwner, Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(W->EUnit));
            QCOMPARE(W->EOwner->grab().toImage(), owner);
            QVERIFY(W->EUnit->grab().toImage() != unit);
            QTest::keyClick(W->EUnit, Qt::Key_Tab);
            QCOMPARE(W->EUnit->grab().toImage(), unit);
        }
    }

    // The verified report printed into a PDF file and read back.
    void printReport()
    {
        Type(QStringLiteral("pl75-1234-5676-0000-1234-5678-9012"));
        QTest::mouseClick(W->BVerify, Qt::LeftButton);
        const QString pdf = PrintToPdf(QStringLiteral("raport.pdf"));
        QVERIFY(!pdf.isEmpty());
        const QString text = PdfText(pdf);
        for (const QString& part : QStringList
             {QStringLiteral("Weryfikacja numeru rachunku bankowego (NRB)"),
              QStringLiteral("Numer rachunku: 75 1234 5676 0000 1234 5678 9012"), QStringLiteral("Prawidłowy*: TAK"),
              "Instytucja: " + LongOwner, "Jednostka: " + Branch, Note,
              QStringLiteral("Weryfikator numeru rachunku bankowego (NRB) wersja 3.0.0.26012"),
              QStringLiteral("(C) Pentara Zadozoz 2008-2026 - www.pentara.example/zadozoz"),
              QStringLiteral("Data i czas wygenerowania dokumentu: ")})
            QVERIFY2(text.contains(ReadBack(part)), qPrintable(part + u'\n' + text));
        QVERIFY(text.indexOf(ReadBack(QStringLiteral("Prawidłowy*"))) < text.indexOf(QStringLiteral("Instytucja")));
    }

    // The preview shows the report and prints nothing when closed.
    void previewReport()
    {
        Type(QStringLiteral("pl75-1234-5676-0000-1234-5678-9012"));
        QTest::mouseClick(W->BVerify, Qt::LeftButton);
        const QString pdf = FDir.filePath(QStringLiteral("podglad.pdf"));
        if (!PrintService())
            Printer()->setOutputFileName(pdf);
        bool shown = false;
        OnNextModal([&](QWidget* modal) {
            shown = modal == PrintPreviewWnd;
            const QString dir = QString::fromLocal8Bit(qgetenv("PZ_SCREENSHOT_DIR"));
            if (!dir.isEmpty())
                PrintPreviewWnd->grab().save(QDir(dir).filePath(QStringLiteral("acctverify-preview.png")));
            PrintPreviewWnd->BClose->click();
        });
        QTest::mouseClick(W->PrintResultsFrame->BPreview, Qt::LeftButton);
        QVERIFY(shown);
        QVERIFY(!QFile::exists(pdf));
        if (PrintService())
            QCOMPARE(PrintService()->TakeOutput(), QStringList());
    }

    // A5 chosen in the printer set-up and confirmed with OK:
    // the report prints on A5 sheets.
    void printerSetupPaper()
    {
        Type(QStringLiteral("pl75-1234-5676-0000-1234-5678-9012"));
        QTest::mouseClick(W->BVerify, Qt::LeftButton);
        QString printerShown;
        bool paperChosen = false;
        OnNextModal([&](QWidget* modal) {
            auto* setup = qobject_cast<TPrinterSetupWnd*>(modal);
            QVERIFY(setup);
            auto cancel = qScopeGuard([setup] { setup->BCancel->click(); });
            printerShown = setup->CBPrinter->currentText();
            const int a5 = setup->CBPaper->findText(QStringLiteral("A5"), Qt::MatchStartsWith);
            QVERIFY(a5 >= 0);
            setup->CBPaper->setCurrentIndex(a5);
            paperChosen = true;
            cancel.dismiss();
            QTest::mouseClick(setup->BOK, Qt::LeftButton);
        });
        QTest::mouseClick(W->PrintResultsFrame->BPrinter, Qt::LeftButton);
        const auto restore = qScopeGuard([] { Printer()->setPageSize(QPageSize(QPageSize::A4)); });
        QVERIFY(paperChosen);
        QCOMPARE(printerShown, PrintService() ? TPrivateCups::QueueName() : QStringLiteral("Drukuj do pliku (PDF)"));
        QCOMPARE(Printer()->pageLayout().pageSize().id(), QPageSize::A5);

        const QString pdf = PrintToPdf(QStringLiteral("a5.pdf"));
        QVERIFY(!pdf.isEmpty());
        const ProcessResult info = RunProcess(QStringLiteral("pdfinfo"), {pdf});
        QVERIFY2(info.out.contains("(A5)"), info.out.constData());
        QVERIFY2(PdfText(pdf).contains(QStringLiteral("Numer rachunku: 75 1234 5676 0000 1234 5678 9012")),
                 qPrintable(PdfText(pdf)));
    }

    void helpShowsAboutBox()
    {
        bool shown = false;
        OnNextModal([&](QWidget* modal) {
            shown = modal == AboutWnd;
            QTest::mouseClick(AboutWnd->BClose, Qt::LeftButton);
        });
        QTest::mouseClick(W->BHelp, Qt::LeftButton);
        QVERIFY(shown);
        QVERIFY(W->isVisible());
    }

    // The report's body for each kind of result; the names pass through the
    // mark-up's escaping.
    void reportLines_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<bool>("answered");
        QTest::addColumn<QString>("owner");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QStringList>("lines");
        const QString tak = QStringLiteral("<p fontbold=\"on\">Prawidłowy*: TAK</p>");
        const QString nie = QStringLiteral("<p fontbold=\"on\">Prawidłowy*: NIE</p>");
        const QString grouped = QStringLiteral("<p fontbold=\"on\">Numer rachunku: 75 1234 5676 0000 1234 5678 9012</p>");
        QTest::newRow("found") << "pl75-1234-5676-0000-1234-5678-9012" << true << true << "Bank <A> & \"syn\""
                               << Branch
                               << QStringList{TitleLine, grouped, tak,
                                              "<p>Instytucja: Bank &lt;A&gt; &amp; &quot;syn&quot;</p>",
                                              "<p>Jednostka: " + Branch + "</p>", NoteLine};
        QTest::newRow("404") << "PL75123456760000123456789012" << true << true << "" << ""
                             << QStringList{TitleLine, grouped, tak, "<p>Instytucja: </p>", "<p>Jednostka: </p>",
                                            NoteLine};
        QTest::newRow("no answer") << "75 1234 5676 0000 1234 5678 9012" << true << false << "" << ""
                                   << QStringList{TitleLine, grouped, tak, "<p>Instytucja: \?\?\?</p>",
                                                  "<p>Jednostka: \?\?\?</p>", NoteLine};
        QTest::newRow("invalid, grouped") << "PL25123456780000123456789012" << false << false << "" << ""
                                          << QStringList{TitleLine,
                                                         "<p fontbold=\"on\">Numer rachunku: 25 1234 5678 0000 "
                                                         "1234 5678 9012</p>",
                                                         nie, NoteLine};
        QTest::newRow("invalid, short") << "12345" << false << false << "" << ""
                                        << QStringList{TitleLine, "<p fontbold=\"on\">Numer rachunku: 12345</p>",
                                                       nie, NoteLine};
        QTest::newRow("invalid with stale names") << "1<2" << false << true << "X" << "Y"
                                                  << QStringList{TitleLine,
                                                                 "<p fontbold=\"on\">Numer rachunku: 12</p>", nie,
                                                                 NoteLine};
    }
    void reportLines()
    {
        QFETCH(QString, number);
        QFETCH(bool, valid);
        QFETCH(bool, answered);
        QFETCH(QString, owner);
        QFETCH(QString, unit);
        QFETCH(QStringList, lines);
        Nrb::TNrbInfo info;
        info.Number = number;
        info.Valid = valid;
        info.Lookup.Answered = answered;
        info.Lookup.Owner = owner;
        info.Lookup.Unit = unit;
        QCOMPARE(ReportOf(info), lines);
    }

    // A close while the registry has not even finished the TLS handshake:
    // the request ends with the window, nothing more is shown, and the
    // user's input to the other controls meanwhile is dropped.
    void closeDuringLookUp_data()
    {
        QTest::addColumn<int>("how");  // 0 the close button, 1 the close box, 2 another program's close command
        QTest::newRow("close button") << 0;
        QTest::newRow("window's close box") << 1;
        QTest::newRow("close command of another program") << 2;
    }
    void closeDuringLookUp()
    {
        QFETCH(int, how);
        TLocalServer registry;
        registry.SetMode(TLocalServer::TMode::Silent);
        registry.SetTls(FCa->IssueServerCert(QStringLiteral("silent")));
        QVERIFY2(registry.Start(), qPrintable(registry.Error()));
        qputenv("PZ_REGISTRY_HOST", registry.HostPort().toUtf8());
        QVERIFY(RegisterWindowClass(W, QStringLiteral("TKRX300VAL26_NR")) ||
                FindWindowA("TKRX300VAL26_NR", nullptr));
        const QString typed = QStringLiteral("75 1234 5676 0000 1234 5678 9012");
        Type(typed);

        // Once the look-up is under way (the hourglass shows), whenever
        // that is on a busy machine.
        std::thread launcher;
        QTimer underWay;
        QObject::connect(&underWay, &QTimer::timeout, W, [&] {
            const QCursor* cursor = QGuiApplication::overrideCursor();
            if (!cursor || cursor->shape() != Qt::WaitCursor)
                return;
            underWay.stop();
            QTest::keyClicks(W->EAccountNumber, QStringLiteral("9"));
            if (how == 0)
                QTest::mouseClick(W->BClose, Qt::LeftButton);
            else if (how == 1)
                W->close();
            else
                launcher = std::thread([] {
                    SendMessageW(FindWindowA("TKRX300VAL26_NR", nullptr), WM_SYSCOMMAND, SC_CLOSE, 0);
                });
        });
        underWay.start(20);
        const auto previous = MessageBoxSeam::SetUnexpectedHandler([](const MessageBoxSeam::Shown&) { return IDOK; });
        QTest::mouseClick(W->BVerify, Qt::LeftButton);
        MessageBoxSeam::SetUnexpectedHandler(previous);
        if (launcher.joinable())
            launcher.join();

        QVERIFY(!W->isVisible());
        QCOMPARE(MessageBoxSeam::TakeShown().size(), 0);
        QCOMPARE(Shown().Valid, QString());
        QCOMPARE(Shown().Number, typed);
        W->show();
        QVERIFY(TestSupport::WaitForExposed(W));
    }

    void closeButtonClosesWindow()
    {
        QTest::mouseClick(W->BClose, Qt::LeftButton);
        QVERIFY(!W->isVisible());
    }
};

PZ_TEST_MAIN(TestAcctverifyMainForm)
#include "tst_AcctverifyMainForm.moc"
