// Every program of the suite, run as a real process: it shows its main
// window under its class name with the caption from its version block and
// the program's own icon, and closing that window ends the process with exit
// code 0.
#include "platform/WinWindows.h"
#include "tests/support/TestSupport.h"
#include "tests/support/XServer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLibraryInfo>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <cstring>
#include <functional>
#include <memory>

#include <signal.h>

namespace {

QString WindowText(HWND window)
{
    char16_t buffer[256];
    const int n = GetWindowTextW(window, buffer, 256);
    return QString::fromUtf16(buffer, n);
}

// Every program of the suite with the class name of its main window and
// that window's caption.
void ProgramRows()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QByteArray>("className");
    QTest::addColumn<QString>("caption");
    QTest::newRow("acctverify") << "acctverify" << QByteArray("TKRX300VAL26_NR")
                                << "Weryfikator numeru rachunku bankowego (NRB)";
    QTest::newRow("intlverify") << "intlverify" << QByteArray("TKRX300VAL26_IB") << "Weryfikator numeru IBAN";
    QTest::newRow("weightconv") << "weightconv" << QByteArray("TKRX300VAL26_MU") << "Konwerter jednostek masy";
    QTest::newRow("lengthconv") << "lengthconv" << QByteArray("TKRX300VAL26_DU") << "Konwerter jednostek odległości";
    QTest::newRow("areaconv") << "areaconv" << QByteArray("TKRX300VAL26_AU") << "Konwerter jednostek powierzchni";
    QTest::newRow("volumeconv") << "volumeconv" << QByteArray("TKRX300VAL26_VU") << "Konwerter jednostek objętości";
    QTest::newRow("extfee") << "extfee" << QByteArray("TKRX300VAL26_PF") << "Kalkulator opłaty prolongacyjnej";
    QTest::newRow("foreigndiem") << "foreigndiem" << QByteArray("TKRX300VAL26_AA") << "Kalkulator diet zagranicznych";
    QTest::newRow("homeallow") << "homeallow" << QByteArray("TKRX300VAL26_DA") << "Kalkulator diet krajowych";
    QTest::newRow("lodgeflat") << "lodgeflat" << QByteArray("TKRX300VAL26_ST") << "Kalkulator ryczałtu za noclegi";
    QTest::newRow("townfare") << "townfare" << QByteArray("TKRX300VAL26_LT")
                              << "Kalkulator ryczałtu za przejazdy miejscowe";
    // launchpad sets no application title, but its window carries the product name.
    QTest::newRow("launchpad") << "launchpad" << QByteArray("TKRX300VAL26") << "Pentara Zadozoz";
}

// The icons of a window's _NET_WM_ICON, by their size.
QMap<int, QImage> WindowIcons(const TestSupport::TXServer& x, quint64 window)
{
    const QByteArray out =
        x.Tool(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(window), QStringLiteral("-notype"),
                                         QStringLiteral("-f"), QStringLiteral("_NET_WM_ICON"), QStringLiteral("32c"),
                                         QStringLiteral(" $0+\\n"), QStringLiteral("_NET_WM_ICON")});
    QList<quint32> values;
    const qsizetype at = out.indexOf(' ');
    for (const QByteArray& part : out.mid(at + 1).split(',')) {
        bool ok = false;
        const quint32 n = part.trimmed().toUInt(&ok);
        if (!ok)
            return {};
        values << n;
    }
    QMap<int, QImage> icons;
    for (qsizetype i = 0; i + 2 <= values.size();) {
        const int width = int(values[i]), height = int(values[i + 1]);
        i += 2;
        if (width <= 0 || height <= 0 || i + qsizetype(width) * height > values.size())
            return {};
        QImage image(width, height, QImage::Format_ARGB32);
        for (int y = 0; y < height; ++y)
            for (int x0 = 0; x0 < width; ++x0)
                image.setPixel(x0, y, values[i++]);
        icons.insert(width, image);
    }
    return icons;
}

// The largest difference of one colour channel between two pictures of one
// size, or 256 when their sizes differ.
int Difference(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return 256;
    int most = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            for (int shift : {0, 8, 16, 24})
                most = qMax(most, qAbs(int((p >> shift) & 0xff) - int((q >> shift) & 0xff)));
        }
    return most;
}

// A window's picture as xwd dumps it (ZPixmap of 32 bits a pixel, the
// TrueColor visual of Xvfb); null for anything else.
QImage XwdImage(const QByteArray& dump)
{
    const auto field = [&](int index) -> quint32 {
        const qsizetype at = qsizetype(index) * 4;
        if (dump.size() < at + 4)
            return 0;
        const auto* b = reinterpret_cast<const uchar*>(dump.constData() + at);
        return quint32(b[0]) << 24 | quint32(b[1]) << 16 | quint32(b[2]) << 8 | b[3];
    };
    const quint32 headerSize = field(0), format = field(2), width = field(4), height = field(5);
    const quint32 byteOrder = field(7), bitsPerPixel = field(11), bytesPerLine = field(12), colours = field(19);
    const qsizetype start = qsizetype(headerSize) + qsizetype(colours) * 12;
    if (format != 2 || bitsPerPixel != 32 || byteOrder != 0 || width == 0 || height == 0 ||
        bytesPerLine < width * 4 || dump.size() < start + qsizetype(bytesPerLine) * height)
        return {};
    QImage image(int(width), int(height), QImage::Format_RGB32);
    for (quint32 y = 0; y < height; ++y)
        std::memcpy(image.scanLine(int(y)), dump.constData() + start + qsizetype(y) * bytesPerLine, width * 4);
    return image;
}

// The number of pixels in which two pictures differ; all of them when
// their sizes differ.
qsizetype DifferentPixels(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return qMax(qsizetype(a.width()) * a.height(), qsizetype(b.width()) * b.height());
    qsizetype count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            count += a.pixel(x, y) != b.pixel(x, y);
    return count;
}

} // namespace

class TestPrograms : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void startsAndCloses_data() { ProgramRows(); }
    void startsAndCloses()
    {
        QFETCH(QString, program);
        QFETCH(QByteArray, className);
        QFETCH(QString, caption);

        // Started from another current folder: the libraries are found
        // beside the program all the same.
        QProcess process;
        process.setProcessEnvironment(TestSupport::ProgramEnvironment());
        process.setWorkingDirectory(QDir::tempPath());
        process.start(TestSupport::ProgramPath(program), {});
        QVERIFY2(TestSupport::WaitForStarted(process), qPrintable(process.errorString()));
        HWND window = TestSupport::WaitForWindow(className.constData(), &process);
        QVERIFY2(window, process.readAllStandardError().constData());
        QCOMPARE(WindowText(window), caption);
        QVERIFY(SetForegroundWindow(window));
        // No program loads glossa.
        auto mapped = [&process] {
            QFile maps(QStringLiteral("/proc/%1/maps").arg(process.processId()));
            return maps.open(QIODevice::ReadOnly) ? maps.readAll() : QByteArray();
        };
        QVERIFY(!mapped().contains("libglossa.so"));
        // Once the window has drawn its texts, the only faces the program
        // has opened are the metric twins its layouts ask for: none other
        // for the default font.
        QVERIFY(TestSupport::WaitUntil([&] { return mapped().contains("LiberationSans-Regular"); }));
        // The program paints on its GUI thread, which also answers the
        // registry: once it has answered again, the paint that opened the
        // face is over.
        QCOMPARE(WindowText(window), caption);
        static const QRegularExpression fontFile(QStringLiteral("/[^ \n]+\\.(ttf|otf|pfb|pcf(\\.gz)?)\n"));
        for (const QRegularExpressionMatch& face : fontFile.globalMatch(QString::fromLocal8Bit(mapped())))
            QVERIFY2(face.captured().contains(u"/liberation"), qPrintable(face.captured()));

        SendMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);
        QVERIFY(TestSupport::WaitForFinished(process));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 0);
        QVERIFY(!FindWindowA(className.constData(), nullptr));
    }

    // Started as the tests start it, a program asks the resolver for no
    // name: the hosts are a closed port of 127.0.0.1 held by the test.
    // launchpad's update check, which begins after the first paint, tries
    // that port and nothing else.
    void asksForNoName_data() { ProgramRows(); }
    void asksForNoName()
    {
        QFETCH(QString, program);
        QFETCH(QByteArray, className);
        QTemporaryDir dir;
        const QString log = dir.filePath(QStringLiteral("resolver.txt"));
        QProcessEnvironment env = TestSupport::ProgramEnvironment();
        env.insert(QStringLiteral("LD_PRELOAD"), QCoreApplication::applicationDirPath() +
                                                     QStringLiteral("/libpz_resolver_log.so"));
        env.insert(QStringLiteral("PZ_RESOLVER_LOG"), log);
        QProcess process;
        process.setProcessEnvironment(env);
        process.start(TestSupport::ProgramPath(program), {});
        QVERIFY2(TestSupport::WaitForStarted(process), qPrintable(process.errorString()));
        HWND window = TestSupport::WaitForWindow(className.constData(), &process);
        QVERIFY2(window, process.readAllStandardError().constData());
        auto lines = [&log] {
            QFile file(log);
            return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts)
                                                  : QStringList();
        };
        const QString host = env.value(QStringLiteral("PZ_VENDOR_HOST"));
        const QString closedPort = QStringLiteral("connect 127.0.0.1 ") + host.section(u':', 1);
        if (program == u"launchpad")
            QVERIFY2(TestSupport::WaitUntil([&] {
                         const QStringList seen = lines();
                         return seen.contains(closedPort) || !seen.filter(QRegularExpression(QStringLiteral("^name "))).isEmpty();
                     }),
                     "launchpad's update check did not begin");
        SendMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);
        QVERIFY(TestSupport::WaitForFinished(process));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 0);
        const QStringList seen = lines();
        for (const QString& line : seen)
            QVERIFY2(!line.startsWith(u"name "), qPrintable(line));
        if (program == u"launchpad")
            QVERIFY2(seen.contains(closedPort), qPrintable(seen.join(u"; ")));
    }

    // Every calculator carries the glossa binding and the language records,
    // linked in though never initialised; launchpad carries neither.
    void calculatorsCarryTheLanguageUnits_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<bool>("carries");
        for (const char* calculator : {"acctverify", "intlverify", "weightconv", "lengthconv", "areaconv",
                                       "volumeconv", "extfee", "foreigndiem", "homeallow", "lodgeflat", "townfare"})
            QTest::newRow(calculator) << QString::fromLatin1(calculator) << true;
        QTest::newRow("launchpad") << QStringLiteral("launchpad") << false;
    }
    void calculatorsCarryTheLanguageUnits()
    {
        QFETCH(QString, program);
        QFETCH(bool, carries);
        const auto nm = TestSupport::RunProcess(
            QStringLiteral("nm"), {QStringLiteral("-C"), QStringLiteral("--defined-only"), TestSupport::ProgramPath(program)});
        QVERIFY2(nm.finished && nm.exitCode == 0, nm.err.constData());
        for (const char* symbol : {" InitGUIGlossa(", " ULX_LngStrW(", " GUILanguages()", " VerifyResource("})
            QVERIFY2(nm.out.contains(symbol) == carries, symbol);
    }

    // A program that died leaves nothing behind that counts as its window.
    void staleWindowOfDeadProgram()
    {
        QProcess process;
        process.setProcessEnvironment(TestSupport::ProgramEnvironment());
        process.start(TestSupport::ProgramPath(QStringLiteral("intlverify")), {});
        QVERIFY(TestSupport::WaitForStarted(process));
        QVERIFY(TestSupport::WaitForWindow("TKRX300VAL26_IB", &process));
        process.kill();
        QVERIFY(TestSupport::WaitForFinished(process));

        QVERIFY(!FindWindowA("TKRX300VAL26_IB", nullptr));
        QVERIFY(!SetForegroundWindow(nullptr));
    }

    // A program that stopped (SIGSTOP) still holds its socket but answers
    // nothing: finding it by its title, bringing it to the front, reading its
    // title and sending it the close command all give up at the deadline.
    void stoppedProgramHoldsNobodyUp()
    {
        // In a group of its own, or a group left orphaned would hang it up
        // while it is stopped.
        TestSupport::TCalculator calculator;
        QProcess& process = calculator.Process;
        process.start(TestSupport::ProgramPath(QStringLiteral("intlverify")), {});
        QVERIFY(TestSupport::WaitForStarted(process));
        HWND window = TestSupport::WaitForWindow("TKRX300VAL26_IB", &process);
        QVERIFY(window);
        const QString title = WindowText(window);
        QVERIFY(!title.isEmpty());
        QCOMPARE(::kill(pid_t(process.processId()), SIGSTOP), 0);

        QCOMPARE(FindWindowA("TKRX300VAL26_IB", title.toUtf8().constData()), nullptr);
        QCOMPARE(SetForegroundWindow(window), FALSE);
        QCOMPARE(WindowText(window), QString());
        SendMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);

        // Running again, it serves what waited on its socket, or the close
        // command sent now, and ends as usual.
        QCOMPARE(::kill(pid_t(process.processId()), SIGCONT), 0);
        SendMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);
        QVERIFY(TestSupport::WaitForFinished(process));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 0);
    }

    // A failure while the windows are created is shown once, captioned with
    // the title, and the program ends with exit code 0 without a window.
    void startupFailureIsShownAndEnds_data()
    {
        QTest::addColumn<QByteArray>("kind");
        QTest::addColumn<QString>("line");
        QTest::newRow("exception") << QByteArray("exception")
                                   << QStringLiteral("Próbnik startu\terror\tNie udało się utworzyć okna");
        QTest::newRow("not an exception") << QByteArray("other") << QStringLiteral("Próbnik startu\terror\t");
    }
    void startupFailureIsShownAndEnds()
    {
        QFETCH(QByteArray, kind);
        QFETCH(QString, line);
        QTemporaryDir dir;
        const QString log = dir.filePath(QStringLiteral("boxes.txt"));
        QProcessEnvironment env = TestSupport::ProgramEnvironment();
        env.insert(QStringLiteral("PZ_MSGBOX_LOG"), log);
        env.insert(QStringLiteral("PZ_PROBE_THROW"), QString::fromLatin1(kind));
        const auto run = TestSupport::RunProcess(QCoreApplication::applicationDirPath() +
                                                     QStringLiteral("/pz_startup_failure_probe"),
                                                 {}, env);
        QVERIFY(run.finished);
        QVERIFY(!run.crashed);
        QCOMPARE(run.exitCode, 0);
        QFile file(log);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(file.readAll()), line + u'\n');
    }

    // Started where no display can be reached, a program ends with a short
    // Polish message and an exit status that tells of the failure, not with
    // Qt's abort; a graphics platform that cannot be loaded is named as such.
    void withoutDisplay_data()
    {
        const QString noDisplay = QStringLiteral("Nie można uruchomić programu: brak połączenia z ekranem graficznym.\n");
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("display");
        QTest::addColumn<QString>("platform");
        QTest::addColumn<QString>("message");
        for (const char* program : {"acctverify", "homeallow", "launchpad"})
            QTest::addRow("%s, no DISPLAY", program) << QString::fromLatin1(program) << QString() << QString() << noDisplay;
        // A display that names a server that is not there.
        QTest::newRow("intlverify, display gone") << QStringLiteral("intlverify") << QStringLiteral(":4711") << QString()
                                                  << noDisplay;
        QTest::newRow("X platform named, display gone")
            << QStringLiteral("weightconv") << QStringLiteral(":4711") << QStringLiteral("xcb") << noDisplay;
        QTest::newRow("unknown platform")
            << QStringLiteral("weightconv") << QStringLiteral(":4711") << QStringLiteral("brak")
            << QStringLiteral("Nie można uruchomić programu: nie można wczytać wtyczki platformy graficznej „brak”.\n");
    }
    void withoutDisplay()
    {
        QFETCH(QString, program);
        QFETCH(QString, display);
        QFETCH(QString, platform);
        QFETCH(QString, message);
        QProcessEnvironment env = TestSupport::ProgramEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE"})
            env.remove(QString::fromLatin1(name));
        if (!display.isEmpty())
            env.insert(QStringLiteral("DISPLAY"), display);
        if (!platform.isEmpty())
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
        const auto run = TestSupport::RunProcess(TestSupport::ProgramPath(program), {}, env);
        QVERIFY(run.finished);
        QVERIFY2(!run.crashed, run.err.constData());
        QVERIFY(run.exitCode != 0);
        QCOMPARE(QString::fromUtf8(run.err), message);
    }
    // On an X server, a program's window carries the program's own icon at
    // each size the program holds, as its menu entry shows it. With
    // PZ_SUITE_DIR set to the package's unpacked tree, the same test checks
    // the package's programs (tools/check-package.sh).
    void windowCarriesItsIcon_data() { ProgramRows(); }
    void windowCarriesItsIcon()
    {
        QFETCH(QString, program);
        QFETCH(QByteArray, className);
        QFETCH(QString, caption);
        QVERIFY2(!X().Display().isEmpty(), "no X server");
        const TestSupport::TOnDisplay onDisplay(X().Display());

        QProcess process;
        process.setProcessEnvironment(X().Environment());
        process.start(TestSupport::ProgramPath(program), {});
        QVERIFY2(TestSupport::WaitForStarted(process), qPrintable(process.errorString()));
        auto closing = qScopeGuard([&] {
            if (HWND window = FindWindowA(className.constData(), nullptr))
                SendMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);
            if (!TestSupport::WaitForFinished(process)) {
                process.kill();
                TestSupport::WaitForFinished(process);
            }
        });

        quint64 window = 0;
        QVERIFY(TestSupport::WaitUntil([&] { return (window = X().FindWindow(caption)) != 0; }));
        QMap<int, QImage> icons;
        QVERIFY(TestSupport::WaitUntil([&] { return !(icons = WindowIcons(X(), window)).isEmpty(); }));
        QCOMPARE(icons.keys(), QList<int>({16, 32, 48, 64}));
        for (auto icon = icons.cbegin(); icon != icons.cend(); ++icon) {
            const QString file = TestSupport::SourceDir() +
                                 QStringLiteral("/resources/pictures/icons/%1/%2.png").arg(icon.key()).arg(program);
            QImage drawn(file);
            QVERIFY2(!drawn.isNull(), qPrintable(file));
            // Qt keeps the icon premultiplied, which rounds the colour of
            // the pixels at the badge's edge.
            drawn = drawn.convertToFormat(QImage::Format_ARGB32_Premultiplied).convertToFormat(QImage::Format_ARGB32);
            QVERIFY2(Difference(icon.value(), drawn) <= 2, qPrintable(file));
        }

        closing.dismiss();
        SendMessageW(FindWindowA(className.constData(), nullptr), WM_SYSCOMMAND, SC_CLOSE, 0);
        QVERIFY(TestSupport::WaitForFinished(process));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 0);
    }

    // Under a dark desktop theme, given through Qt's GTK platform theme,
    // every window looks exactly as under the light one: the suite draws
    // its own colours on its own light palette, so no text of a layout ends
    // up white on white or navy on black. A plain Qt dialog beside them
    // shows that the dark theme is in force.
    void sameUnderADarkTheme_data()
    {
        ProgramRows();
        QTest::newRow("message box") << QStringLiteral("message box") << QByteArray() << QStringLiteral("Próbnik startu");
    }
    void sameUnderADarkTheme()
    {
        QFETCH(QString, program);
        QFETCH(QString, caption);
        if (!QFileInfo::exists(QLibraryInfo::path(QLibraryInfo::PluginsPath) +
                               QStringLiteral("/platformthemes/libqgtk3.so")))
            QSKIP("Qt's GTK platform theme (qt6-gtk-platformtheme) is not installed");
        QVERIFY2(!X().Display().isEmpty(), "no X server");
        const TestSupport::TOnDisplay onDisplay(X().Display());
        const QString peer = QCoreApplication::applicationDirPath() + QStringLiteral("/../bench-bin/pz_bench_peer");
        const QString peerCaption = QStringLiteral("Okno porównawcze");
        // The caret does not blink, so that two pictures of one window agree.
        QTemporaryDir config;
        QVERIFY(QDir().mkpath(config.filePath(QStringLiteral("gtk-3.0"))));
        QFile settings(config.filePath(QStringLiteral("gtk-3.0/settings.ini")));
        QVERIFY(settings.open(QIODevice::WriteOnly));
        settings.write("[Settings]\ngtk-cursor-blink=false\n");
        settings.close();

        // The picture of a program's first window under a GTK theme.
        const auto picture = [&](const QString& path, const QStringList& arguments, const QString& title,
                                 const QString& theme, const QByteArray& probe = {}) {
            QProcessEnvironment env = X().Environment();
            env.insert(QStringLiteral("QT_QPA_PLATFORMTHEME"), QStringLiteral("gtk3"));
            env.insert(QStringLiteral("GTK_THEME"), theme);
            env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
            env.remove(QStringLiteral("PZ_MSGBOX_LOG"));
            if (!probe.isEmpty())
                env.insert(QStringLiteral("PZ_PROBE_THROW"), QString::fromLatin1(probe));
            QProcess process;
            process.setProcessEnvironment(env);
            process.start(path, arguments);
            QImage image;
            if (TestSupport::WaitForStarted(process)) {
                quint64 window = 0;
                // Painted once two pictures in a row agree.
                QImage last;
                TestSupport::WaitUntil([&] {
                    if (!window && !(window = X().FindWindow(title)))
                        return false;
                    const QImage now = XwdImage(X().Tool(QStringLiteral("xwd"),
                                                         {QStringLiteral("-id"), QString::number(window),
                                                          QStringLiteral("-silent")}));
                    const bool settled = !now.isNull() && now == last;
                    last = now;
                    image = now;
                    return settled;
                });
            }
            process.kill();
            TestSupport::WaitForFinished(process);
            return image;
        };
        const QImage peerLight = picture(peer, {}, peerCaption, QStringLiteral("Adwaita"));
        const QImage peerDark = picture(peer, {}, peerCaption, QStringLiteral("Adwaita:dark"));
        QVERIFY2(!peerLight.isNull() && !peerDark.isNull(), "no picture of a plain Qt dialog");
        if (DifferentPixels(peerLight, peerDark) == 0)
            QSKIP("the dark GTK theme changes no colour of Qt's here");

        const bool box = program == u"message box";
        const QString path = box ? QCoreApplication::applicationDirPath() + QStringLiteral("/pz_startup_failure_probe")
                                 : TestSupport::ProgramPath(program);
        const QByteArray probe = box ? QByteArray("exception") : QByteArray();
        const QImage light = picture(path, {}, caption, QStringLiteral("Adwaita"), probe);
        const QImage dark = picture(path, {}, caption, QStringLiteral("Adwaita:dark"), probe);
        QVERIFY2(!light.isNull() && !dark.isNull(), "no picture of the window");
        const qsizetype different = DifferentPixels(light, dark);
        if (different != 0) {
            const QString stem = QDir::tempPath() + QStringLiteral("/pz-theme-") + program.section(u' ', 0, 0);
            light.save(stem + QStringLiteral("-light.png"));
            dark.save(stem + QStringLiteral("-dark.png"));
            QFAIL(qPrintable(QStringLiteral("%1 pixels differ under the dark theme; pictures in %2-*.png")
                                 .arg(different)
                                 .arg(stem)));
        }
    }

    // The online link of a calculator on a desktop that cannot start a
    // browser (no xdg-open, no browser on the path): one error box tells the
    // user why nothing opens. With an opener there, the link goes to it and
    // no box comes.
    void onlineLinkWithoutABrowser()
    {
        QVERIFY2(!X().Display().isEmpty(), "no X server");
        const TestSupport::TOnDisplay onDisplay(X().Display());
        // The programs the tests start know the vendor by a closed local port.
        const QString address = QStringLiteral("https://") +
                                X().Environment().value(QStringLiteral("PZ_VENDOR_HOST")) +
                                QStringLiteral("/runcalc.php?id=25");
        QTemporaryDir bin;
        const QString boxes = bin.filePath(QStringLiteral("boxes.txt"));
        const QString opened = bin.filePath(QStringLiteral("opened.txt"));

        // Starts weightconv with only `bin` on the path, clicks its link
        // (the navy underline at the foot of the window) and waits until
        // `done` holds.
        const auto clickLink = [&](const std::function<bool()>& done) {
            QProcessEnvironment env = X().Environment();
            env.insert(QStringLiteral("PATH"), bin.path());
            env.insert(QStringLiteral("PZ_MSGBOX_LOG"), boxes);
            for (const char* name : {"PZ_SHELLEXECUTE_LOG", "BROWSER", "DEFAULT_BROWSER", "XDG_CURRENT_DESKTOP",
                                     "DESKTOP_SESSION", "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID"})
                env.remove(QString::fromLatin1(name));
            QProcess process;
            process.setProcessEnvironment(env);
            process.start(TestSupport::ProgramPath(QStringLiteral("weightconv")), {});
            auto closing = qScopeGuard([&] {
                process.kill();
                TestSupport::WaitForFinished(process);
            });
            QVERIFY(TestSupport::WaitForStarted(process));
            quint64 window = 0;
            QRect underline;
            QVERIFY(TestSupport::WaitUntil([&] {
                if (!window && !(window = X().FindWindow(QStringLiteral("Konwerter jednostek masy"))))
                    return false;
                const QImage image = XwdImage(X().Tool(
                    QStringLiteral("xwd"), {QStringLiteral("-id"), QString::number(window), QStringLiteral("-silent")}));
                underline = {};
                for (int y = image.height() / 2; y < image.height(); ++y)
                    for (int x = 0; x < image.width(); ++x)
                        if (image.pixel(x, y) == qRgb(0, 0, 128))
                            underline |= QRect(x, y, 1, 1);
                return underline.width() > 50;
            }));
            const QPoint at = X().ClientGeometry(window).topLeft() + underline.center();
            X().Tool(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(at.x()),
                                                 QString::number(at.y()), QStringLiteral("click"), QStringLiteral("1")});
            QVERIFY(TestSupport::WaitUntil(done));
        };

        clickLink([&] { return QFileInfo(boxes).size() > 0; });
        QCOMPARE(TestSupport::TakeLogLines(boxes),
                 QStringList{QStringLiteral("Konwerter jednostek masy\terror\tNie można otworzyć strony ") + address +
                             QStringLiteral(": nie udało się uruchomić przeglądarki internetowej.")});

        QFile opener(bin.filePath(QStringLiteral("xdg-open")));
        QVERIFY(opener.open(QIODevice::WriteOnly));
        opener.write("#!/bin/sh\necho \"$1\" > \"" + QFile::encodeName(opened) + "\"\n");
        opener.close();
        QVERIFY(opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        clickLink([&] { return QFileInfo(opened).size() > 0; });
        QFile result(opened);
        QVERIFY(result.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(result.readAll().trimmed()), address);
        QVERIFY(!QFileInfo::exists(boxes));
    }

private:
    // The X server of the tests that need one, started at the first.
    const TestSupport::TXServer& X()
    {
        if (!FX) {
            FX = std::make_unique<TestSupport::TXServer>();
            if (!FX->Start(QSize(1280, 1024)))
                qWarning("%s", qPrintable(FX->Error()));
        }
        return *FX;
    }
    std::unique_ptr<TestSupport::TXServer> FX;
};

PZ_TEST_MAIN(TestPrograms)
#include "tst_Programs.moc"
