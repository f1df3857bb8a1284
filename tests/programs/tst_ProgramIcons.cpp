// Every program of the suite, run as a real process on an X server: its
// window carries the program's own icon, at each size the program holds, as
// the menu entry shows it. The programs are taken from PZ_SUITE_DIR, so that
// the same test runs against the package's unpacked tree.
#include "platform/WinWindows.h"
#include "tests/support/TestSupport.h"
#include "tests/support/XServer.h"

#include <QImage>
#include <QMap>
#include <QProcess>
#include <QScopeGuard>

using TestSupport::TXServer;

namespace {

// The icons of a window's _NET_WM_ICON, by their size.
QMap<int, QImage> WindowIcons(const TXServer& x, quint64 window)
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

} // namespace

class TestProgramIcons : public QObject {
    Q_OBJECT

    TXServer FX;

private Q_SLOTS:
    void initTestCase() { QVERIFY2(FX.Start(QSize(1280, 1024)), qPrintable(FX.Error())); }

    void windowCarriesItsIcon_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QByteArray>("className");
        QTest::addColumn<QString>("caption");
        QTest::newRow("launchpad") << "launchpad" << QByteArray("TKRX300VAL26") << "Pentara Zadozoz";
        QTest::newRow("acctverify") << "acctverify" << QByteArray("TKRX300VAL26_NR")
                                    << "Weryfikator numeru rachunku bankowego (NRB)";
        QTest::newRow("intlverify") << "intlverify" << QByteArray("TKRX300VAL26_IB") << "Weryfikator numeru IBAN";
        QTest::newRow("weightconv") << "weightconv" << QByteArray("TKRX300VAL26_MU") << "Konwerter jednostek masy";
        QTest::newRow("lengthconv") << "lengthconv" << QByteArray("TKRX300VAL26_DU")
                                    << "Konwerter jednostek odległości";
        QTest::newRow("areaconv") << "areaconv" << QByteArray("TKRX300VAL26_AU") << "Konwerter jednostek powierzchni";
        QTest::newRow("volumeconv") << "volumeconv" << QByteArray("TKRX300VAL26_VU")
                                    << "Konwerter jednostek objętości";
        QTest::newRow("extfee") << "extfee" << QByteArray("TKRX300VAL26_PF") << "Kalkulator opłaty prolongacyjnej";
        QTest::newRow("foreigndiem") << "foreigndiem" << QByteArray("TKRX300VAL26_AA")
                                     << "Kalkulator diet zagranicznych";
        QTest::newRow("homeallow") << "homeallow" << QByteArray("TKRX300VAL26_DA") << "Kalkulator diet krajowych";
        QTest::newRow("lodgeflat") << "lodgeflat" << QByteArray("TKRX300VAL26_ST") << "Kalkulator ryczałtu za noclegi";
        QTest::newRow("townfare") << "townfare" << QByteArray("TKRX300VAL26_LT")
                                  << "Kalkulator ryczałtu za przejazdy miejscowe";
    }
    void windowCarriesItsIcon()
    {
        QFETCH(QString, program);
        QFETCH(QByteArray, className);
        QFETCH(QString, caption);

        QProcess process;
        process.setProcessEnvironment(FX.Environment());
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
        QVERIFY(TestSupport::WaitUntil([&] { return (window = FX.FindWindow(caption)) != 0; }));
        QMap<int, QImage> icons;
        QVERIFY(TestSupport::WaitUntil([&] { return !(icons = WindowIcons(FX, window)).isEmpty(); }));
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
        QCOMPARE(process.exitCode(), 0);
    }
};

PZ_TEST_MAIN(TestProgramIcons)
#include "tst_ProgramIcons.moc"
