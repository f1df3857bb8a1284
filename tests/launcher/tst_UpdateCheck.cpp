// The update check against a local HTTPS server: in-process through the
// worker and the update window, and launchpad as a real process.
#include "frame/ZidAppCommonsStrUtils.h"
#include "launcher/Calcupdate.h"
#include "launcher/UpdateMessageBoxForm.h"
#include "launcher/UpdateThread.h"
#include "launcher/launchpad/MainForm.h"
#include "platform/Controls.h"
#include "platform/WinWindows.h"
#include "tests/support/LocalServer.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

#include <memory>

using namespace TestSupport;

namespace {

const QString Query = QStringLiteral("/updatecalc.php?versign=KRX300VAL26");
const QString LaunchpadQuery = QStringLiteral("/updatecalc.php?versign=KRX300TEM26");
const QByteArray Link = "https://www.pentara.example/zadozoz/pobierz.php?wersja=3.1";

QByteArray Md5(const QByteArray& text) { return MD5HexDigest(text).toLatin1(); }

QByteArray ValidAnswer() { return "  3.1.0.27001  \r\n" + Link + "\r\n" + Md5(Link).toUpper() + "\r\n"; }

} // namespace

class TestUpdateCheck : public QObject {
    Q_OBJECT

    std::unique_ptr<TTestCa> FCa;
    TTestCa::TServerCert FCert;
    QTemporaryDir FDir;
    QString FShellLog;

    // A server with one answer to the update question.
    std::unique_ptr<TLocalServer> Server(int status, const QByteArray& body, const QString& query = Query,
                                         const QMap<QString, QString>& headers = {})
    {
        auto server = std::make_unique<TLocalServer>();
        server->SetTls(FCert);
        server->SetAnswer(query, status, body, QByteArray(), headers);
        if (!server->Start())
            qWarning() << server->Error();
        return server;
    }

    void PointAt(const QString& hostPort) { qputenv("PZ_VENDOR_HOST", hostPort.toUtf8()); }

    void Screenshot(QWidget* widget, const QString& name)
    {
        const QString dir = QString::fromLocal8Bit(qgetenv("PZ_SCREENSHOT_DIR"));
        if (!dir.isEmpty())
            QVERIFY(widget->grab().save(QDir(dir).filePath(name)));
    }

    // One check through the worker; true when the update window showed.
    bool RunCheck()
    {
        StartUpdateThread();
        if (!WaitUntil([] { return !UpdateThreadRunning(); }))
            return false;
        // The worker hands a result over before it ends.
        QCoreApplication::processEvents();
        return UpdateMessageBoxWnd->isVisible();
    }

    // A failed request: the exception's text.
    QString FailedCheck()
    {
        TCalcUpdate update;
        TCalcUpdate::TAppUpdateInfo info;
        try {
            update.CheckForUpdate(info);
        } catch (const Exception& e) {
            return e.Message().isEmpty() ? QStringLiteral("?") : e.Message();
        }
        return QString();
    }

private Q_SLOTS:
    void initTestCase()
    {
        qputenv("no_proxy", "127.0.0.1,localhost");
        FCa = std::make_unique<TTestCa>();
        QVERIFY2(FCa->IsValid(), qPrintable(FCa->Error()));
        FCert = FCa->IssueServerCert(QStringLiteral("vendor"));
        QVERIFY2(FCa->IsValid(), qPrintable(FCa->Error()));
        qputenv("PZ_CA_FILE", FCa->CertFile().toLocal8Bit());
        FShellLog = FDir.filePath(QStringLiteral("shell.txt"));
        qputenv("PZ_SHELLEXECUTE_LOG", FShellLog.toLocal8Bit());

        // Shown by the first test, which starts the check before that.
        Application->CreateForm(KRX300VAL26);
        Application->CreateForm(UpdateMessageBoxWnd);
    }

    void init()
    {
        if (QTest::currentTestFunction() != QLatin1String("asksOnlyOncePainted")) {
            KRX300VAL26->show();
            QVERIFY(WaitForExposed(KRX300VAL26));
        }
    }

    void cleanup() { UpdateMessageBoxWnd->hide(); }

    // Started before the main window is shown, the worker neither asks nor
    // loads libcurl until the window has been painted.
    void asksOnlyOncePainted()
    {
        auto server = Server(200, ValidAnswer());
        PointAt(server->HostPort());
        auto curlLoaded = [] {
            QFile maps(QStringLiteral("/proc/self/maps"));
            return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libcurl");
        };
        QVERIFY(!KRX300VAL26->isVisible());
        StartUpdateThread();
        // No event proves that the worker keeps waiting: a worker that did
        // not wait would ask within this time on an idle machine. A busy one
        // can only let such a fault pass, never fail a sound program.
        QTest::qWait(500);
        QVERIFY(server->Requests().isEmpty());
        QVERIFY(!curlLoaded());
        QVERIFY(UpdateThreadRunning());

        KRX300VAL26->show();
        QVERIFY(WaitUntil([] { return !UpdateThreadRunning(); }));
        QVERIFY(WaitUntil([] { return UpdateMessageBoxWnd->isVisible(); }));
        QCOMPARE(server->Requests().size(), 1);
        QVERIFY(curlLoaded());
    }

    // The window shows for a valid answer only.
    void windowForValidAnswerOnly_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("shown");
        QTest::newRow("valid") << ValidAnswer() << true;
        QTest::newRow("valid, a fourth line") << QByteArray(ValidAnswer() + "4\r\n") << true;
        QTest::newRow("FAIL") << QByteArray("FAIL") << false;
        QTest::newRow("Fail CR LF") << QByteArray("Fail\r\n") << false;
        QTest::newRow(" fail") << QByteArray(" fail") << false;
        QTest::newRow("two lines") << QByteArray("3.1\r\n" + Link) << false;
        QTest::newRow("digest of the first line") << QByteArray("3.1\r\n" + Link + "\r\n" + Md5("3.1")) << false;
        QTest::newRow("file link") << QByteArray("3.1\r\nfile:///etc/passwd\r\n" + Md5("file:///etc/passwd"))
                                   << false;
        QTest::newRow("javascript link")
            << QByteArray("3.1\r\njavascript:alert(1)\r\n" + Md5("javascript:alert(1)")) << false;
    }
    void windowForValidAnswerOnly()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, shown);
        auto server = Server(200, body);
        QVERIFY2(server->Error().isEmpty(), qPrintable(server->Error()));
        PointAt(server->HostPort());
        TakeLogLines(FShellLog);
        QCOMPARE(RunCheck(), shown);
        QCOMPARE(server->Requests().size(), 1);
        QCOMPARE(server->Requests().first().Path, Query);
        QVERIFY(TakeLogLines(FShellLog).isEmpty());
        if (!shown)
            return;

        QCOMPARE(UpdateMessageBoxWnd->windowTitle(), QStringLiteral("Dostępna nowsza wersja programu"));
        QCOMPARE(UpdateMessageBoxWnd->size(), QSize(516, 144));
        QCOMPARE(UpdateMessageBoxWnd->MessageLabel->text(),
                 QStringLiteral("Znaleziono nowszą aniżeli zainstalowana wersję programu (3.1.0.27001). Kliknij "
                                "link poniżej, aby uzyskać więcej informacji."));
        QCOMPARE(UpdateMessageBoxWnd->LLink->text(), QString::fromLatin1(Link));
        QCOMPARE(UpdateMessageBoxWnd->MessageLabel->textFormat(), Qt::PlainText);
        QCOMPARE(UpdateMessageBoxWnd->LLink->textFormat(), Qt::PlainText);
        QVERIFY(!UpdateMessageBoxWnd->IconImage->pixmap().isNull());
        QCOMPARE(UpdateMessageBoxWnd->MessagePanel->geometry(), QRect(70, 13, 436, 40));

        // The link goes to the shell; the window stays. OK closes it.
        QTest::mouseClick(UpdateMessageBoxWnd->LLink, Qt::LeftButton);
        QCOMPARE(TakeLogLines(FShellLog), QStringList{"open\t" + QString::fromLatin1(Link) + "\t"});
        QVERIFY(UpdateMessageBoxWnd->isVisible());
        QTest::mouseClick(UpdateMessageBoxWnd->BOK, Qt::LeftButton);
        QVERIFY(!UpdateMessageBoxWnd->isVisible());
    }

    // Long texts are shown whole: the message wraps and the window grows to
    // hold it, within the screen. The link reads as the address that is
    // opened, its letters beyond ASCII (Polish ones) as letters and every
    // other escape kept; it wraps within the window's width, and a very
    // long one ends after three lines with "…". A click opens it whole.
    void longTextsShownWhole_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("opened");
        const QString longVersion = QStringLiteral("3.1.0.27001 (wydanie dla biur rachunkowych z tabelami stawek "
                                                   "diet zagranicznych i kursów walut obowiązującymi od 1 stycznia "
                                                   "2027 roku oraz poprawkami weryfikatorów numerów rachunków)");
        const QString link = QString::fromLatin1(Link);
        QTest::newRow("usual") << QStringLiteral("3.1.0.27001") << link << link << link;
        QTest::newRow("long version") << longVersion << link << link << link;
        QTest::newRow("version without blanks")
            << QStringLiteral("3.1.0.27001-wydanie-dla-biur-rachunkowych-z-tabelami-stawek-diet-zagranicznych") << link
            << link << link;
        const QString longLink = link + QStringLiteral("&plik=") + QString(600, u'x');
        QTest::newRow("long link") << QStringLiteral("3.1") << longLink << QString() << longLink;
        const QString twoLines = link + QStringLiteral("&plik=") + QString(60, u'x');
        QTest::newRow("link of two lines") << QStringLiteral("3.1") << twoLines << twoLines << twoLines;
        const QString value = QStringLiteral("http://www.pentara.example/zadozoz/aktualizacje/pobierz.php?"
                                             "produkt=pentara-zadozoz-biuro&wersja=3.1");
        QTest::newRow("value at a line's end") << QStringLiteral("3.1") << value << value << value;
        QTest::newRow("Polish letters")
            << QStringLiteral("3.1") << QStringLiteral("https://www.pentara.example/zadozoz/pobierz.php?plik=zażółć-gęślą")
            << QStringLiteral("https://www.pentara.example/zadozoz/pobierz.php?plik=zażółć-gęślą")
            << QStringLiteral("https://www.pentara.example/zadozoz/pobierz.php?plik=za%C5%BC%C3%B3%C5%82%C4%87-g%C4%99%C5%9Bl%C4%85");
        QTest::newRow("Polish letters, encoded")
            << QStringLiteral("3.1") << QStringLiteral("https://www.pentara.example/zadozoz/%C5%82%C3%B3d%C5%BA?a=b%20c")
            << QStringLiteral("https://www.pentara.example/zadozoz/łódź?a=b%20c")
            << QStringLiteral("https://www.pentara.example/zadozoz/%C5%82%C3%B3d%C5%BA?a=b%20c");
        QTest::newRow("Polish host")
            << QStringLiteral("3.1") << QStringLiteral("https://księgowość.example/zadozoz/")
            << QStringLiteral("https://księgowość.example/zadozoz/")
            << QStringLiteral("https://xn--ksigowo-c5a1nq1a.example/zadozoz/");
        QTest::newRow("right-to-left mark")
            << QStringLiteral("3.1") << QStringLiteral("https://www.pentara.example/\u200Fphp.zpi/zadozoz")
            << QStringLiteral("https://www.pentara.example/%E2%80%8Fphp.zpi/zadozoz")
            << QStringLiteral("https://www.pentara.example/%E2%80%8Fphp.zpi/zadozoz");
        QTest::newRow("look-alike letter")
            << QStringLiteral("3.1") << QStringLiteral("https://www.pent\u0430ra.example/zadozoz/")
            << QStringLiteral("https://www.xn--pentra-6nf.example/zadozoz/")
            << QStringLiteral("https://www.xn--pentra-6nf.example/zadozoz/");
    }
    void longTextsShownWhole()
    {
        QFETCH(QString, version);
        QFETCH(QString, link);
        QFETCH(QString, shown);
        QFETCH(QString, opened);
        TUpdateMessageBoxWnd* w = UpdateMessageBoxWnd;
        w->FVersion = version;
        w->FLink = link;
        w->ShowUpdateMessage();
        QVERIFY(WaitForExposed(w));
        if (QTest::currentDataTag() == QLatin1String("usual")) {
            QCOMPARE(w->size(), QSize(516, 144));
            QCOMPARE(w->LLink->geometry(), QRect(70, 57, 436, 20));
        }

        QVERIFY(w->screen()->availableGeometry().contains(w->frameGeometry()));
        QLabel* message = w->MessageLabel;
        const QRect needed = message->fontMetrics().boundingRect(QRect(0, 0, message->width(), 1 << 20),
                                                                 Qt::TextWordWrap, message->text());
        QVERIFY2(needed.width() <= message->width() && needed.height() <= message->height(),
                 qPrintable(QStringLiteral("%1x%2 in %3x%4").arg(needed.width()).arg(needed.height())
                                .arg(message->width()).arg(message->height())));
        QVERIFY(message->text().endsWith(QStringLiteral("Kliknij link poniżej, aby uzyskać więcej informacji.")));

        const QString text = w->LLink->text();
        if (shown.isEmpty()) {
            // Cut short: its start and "…", in three lines.
            QCOMPARE(text.count(u'\n'), 2);
            QVERIFY(text.endsWith(QChar(0x2026)));
            QVERIFY(link.startsWith(QString(text).remove(u'\n').chopped(1)));
        } else {
            QCOMPARE(QString(text).remove(u'\n'), shown);
            // Lines end after a "/" or before a "?" or an "&": never
            // within a name or a value.
            const QStringList lines = text.split(u'\n');
            for (qsizetype i = 1; i < lines.size(); ++i)
                QVERIFY2(lines[i - 1].endsWith(u'/') || lines[i].startsWith(u'?') || lines[i].startsWith(u'&'),
                         qPrintable(text));
        }
        // A link never widens the window: it wraps within the message's width.
        if (!version.contains(QLatin1String("-wydanie")))
            QCOMPARE(w->width(), 516);
        for (const QString& line : text.split(u'\n'))
            QVERIFY(w->LLink->fontMetrics().horizontalAdvance(line) <= w->LLink->width());
        QVERIFY(w->LLink->fontMetrics().boundingRect(QRect(0, 0, w->LLink->width(), 1 << 20), 0, text).height() <=
                w->LLink->height());
        QVERIFY(w->LLink->geometry().right() < w->width());
        QVERIFY(w->LLink->y() >= w->MessagePanel->geometry().bottom());
        QVERIFY(w->ButtonsPanel->y() > w->LLink->geometry().bottom());
        QCOMPARE(w->ButtonsPanel->geometry().bottom(), w->height() - 1);
        QVERIFY(w->rect().contains(w->BOK->geometry().translated(w->ButtonsPanel->pos())));
        Screenshot(w, QStringLiteral("update-%1.png").arg(QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-')));

        TakeLogLines(FShellLog);
        QTest::mouseClick(w->LLink, Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(TakeLogLines(FShellLog), QStringList{"open\t" + opened + "\t"});
    }

    // The result is dropped when the main window has closed during the
    // request (the answer comes a byte every 10 ms).
    void droppedAfterMainWindowClosed()
    {
        auto server = Server(200, ValidAnswer());
        server->SetTrickle(Query, 10);
        QVERIFY2(server->Start(), qPrintable(server->Error()));
        PointAt(server->HostPort());
        StartUpdateThread();
        QVERIFY(WaitUntil([&] { return !server->Requests().isEmpty(); }));
        KRX300VAL26->hide();
        QVERIFY(WaitUntil([] { return !UpdateThreadRunning(); }));
        // The worker hands a result over before it ends.
        QCoreApplication::processEvents();
        QVERIFY(!UpdateMessageBoxWnd->isVisible());
    }

    void noServerShowsNothing()
    {
        PointAt(QStringLiteral("127.0.0.1:") + QString::number(UnusedPort()));
        QVERIFY(!RunCheck());
        QVERIFY(!FailedCheck().isEmpty());
    }

    // Every failed request raises; none is taken for an answer.
    void failedRequests_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("trusted");
        QTest::newRow("not found") << 404 << ValidAnswer() << true;
        QTest::newRow("server error") << 500 << ValidAnswer() << true;
        QTest::newRow("redirect, not followed") << 302 << ValidAnswer() << true;
        QTest::newRow("answer too large") << 200 << QByteArray(ValidAnswer() + QByteArray(20000, ' ')) << true;
        QTest::newRow("certificate not trusted") << 200 << ValidAnswer() << false;
    }
    void failedRequests()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, trusted);
        auto server = Server(status, body, Query, {{QStringLiteral("Location"), Query}});
        PointAt(server->HostPort());
        if (!trusted)
            qunsetenv("PZ_CA_FILE");
        const QString message = FailedCheck();
        qputenv("PZ_CA_FILE", FCa->CertFile().toLocal8Bit());
        QVERIFY(!message.isEmpty());
        QVERIFY(message != QLatin1String("Invalid response."));
        QCOMPARE(server->Requests().size(), trusted ? 1 : 0);
    }

    // A server that says nothing ends the request by the read time-out.
    void silentServerEndsByTimeout()
    {
        TLocalServer server;
        server.SetTls(FCert);
        server.SetMode(TLocalServer::TMode::Silent);
        QVERIFY2(server.Start(), qPrintable(server.Error()));
        PointAt(server.HostPort());
        QVERIFY(!FailedCheck().isEmpty());
    }

    // A server that keeps dripping a valid answer is cut off by the
    // request's deadline before the answer is complete.
    void drippingServerEndsByDeadline()
    {
        TLocalServer server;
        server.SetTls(FCert);
        server.SetAnswer(Query, 200, ValidAnswer());
        server.SetTrickle(Query, 1000);
        QVERIFY2(server.Start(), qPrintable(server.Error()));
        PointAt(server.HostPort());
        const QString message = FailedCheck();
        QVERIFY(!message.isEmpty());
        QVERIFY(message != QLatin1String("Invalid response."));
    }

    // launchpad as a real process asks with its own version sign, and stays
    // usable whatever the site does; closed, it ends at once.
    void launchpadStaysUsable_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("valid answer") << "valid";
        QTest::newRow("no server") << "none";
        QTest::newRow("never answers") << "silent";
        QTest::newRow("drips a byte a second") << "drip";
        QTest::newRow("closed as soon as found") << "close";
    }
    void launchpadStaysUsable()
    {
        QFETCH(QString, kind);
        TLocalServer server;
        server.SetTls(FCert);
        if (kind == QLatin1String("silent"))
            server.SetMode(TLocalServer::TMode::Silent);
        server.SetAnswer(LaunchpadQuery, 200, ValidAnswer());
        if (kind == QLatin1String("drip"))
            server.SetTrickle(LaunchpadQuery, 1000);
        QString host = QStringLiteral("127.0.0.1:") + QString::number(UnusedPort());
        if (kind != QLatin1String("none")) {
            QVERIFY2(server.Start(), qPrintable(server.Error()));
            host = server.HostPort();
        }
        QProcessEnvironment env = TestSupport::ProgramEnvironment();
        env.insert(QStringLiteral("PZ_VENDOR_HOST"), host);
        QProcess launchpad;
        launchpad.setProcessEnvironment(env);
        launchpad.start(ProgramPath(QStringLiteral("launchpad")), {});
        if (kind == QLatin1String("close")) {
            // Closed before its window has been painted, or at most just
            // after: the worker ends whether it has asked or not.
            HWND window = nullptr;
            for (int i = 0; i < 30000 && !window; ++i) {
                window = FindWindowA("TKRX300VAL26", nullptr);
                if (!window)
                    QTest::qSleep(1);
            }
            QVERIFY(window);
            SendMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);
            QVERIFY(WaitForFinished(launchpad));
            QCOMPARE(launchpad.exitStatus(), QProcess::NormalExit);
            QCOMPARE(launchpad.exitCode(), 0);
            return;
        }
        QVERIFY(WaitForWindow("TKRX300VAL26", &launchpad));
        // A silent server takes the connection but never reads the request.
        const bool asked = kind == QLatin1String("valid") || kind == QLatin1String("drip");
        if (asked)
            QVERIFY(WaitUntil([&] { return !server.Requests().isEmpty(); }));
        HWND window = FindWindowA("TKRX300VAL26", nullptr);
        char16_t title[64];
        QCOMPARE(QString::fromUtf16(title, GetWindowTextW(window, title, 64)), QStringLiteral("Pentara Zadozoz"));
        if (asked)
            QCOMPARE(server.Requests().first().Path, LaunchpadQuery);
        SendMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);
        QVERIFY(WaitForFinished(launchpad));
        QCOMPARE(launchpad.exitStatus(), QProcess::NormalExit);
        QCOMPARE(launchpad.exitCode(), 0);
        QVERIFY(TakeLogLines(FShellLog).isEmpty());
    }
};

PZ_TEST_MAIN(TestUpdateCheck)
#include "tst_UpdateCheck.moc"
