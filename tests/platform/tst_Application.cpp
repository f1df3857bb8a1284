// What the application object sets up for every program: Qt's Polish
// catalogue, read only once a text is asked of it, and the platform's style,
// whose group frames are drawn on the painting thread.
#include "platform/Application.h"

#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QPainter>
#include <QProxyStyle>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>

#include <memory>
#include <thread>

namespace {

bool Mapped(const char* fileName)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(fileName);
}

int Threads() { return int(QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size()); }

// A group box of a calculator's size drawn in the given style.
QImage DrawnGroup(QStyle* style)
{
    QGroupBox group(QStringLiteral("Należna opłata prolongacyjna:"));
    group.setStyle(style);
    group.resize(400, 420);
    QImage image(group.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    group.render(&image);
    return image;
}

} // namespace

class TestApplication : public QObject {
    Q_OBJECT
    int FArgc = 1;
    char FName[12] = "aplikacja";
    char* FArgv[2] = {FName, nullptr};
    std::unique_ptr<TApplication> FApp;

private Q_SLOTS:
    void initTestCase() { FApp = std::make_unique<TApplication>(FArgc, FArgv); }
    void cleanupTestCase() { FApp.reset(); }

    // Installed at start, read at the first text asked of it (here from a
    // worker thread), and Polish from then on; the page runs from left to
    // right all along.
    void catalogueReadOnFirstText()
    {
        QCoreApplication::processEvents();
        QCOMPARE(QGuiApplication::layoutDirection(), Qt::LeftToRight);
        QVERIFY(!Mapped("qtbase_pl.qm"));
        QString cancel;
        std::thread([&] { cancel = QCoreApplication::translate("QPlatformTheme", "Cancel"); }).join();
        QCOMPARE(cancel, QStringLiteral("Anuluj"));
        QVERIFY(Mapped("qtbase_pl.qm"));
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Anuluj"));
        QCOMPARE(QGuiApplication::layoutDirection(), Qt::LeftToRight);
    }

    // A tall group frame: the pixels of the platform's own style, and no
    // worker thread started to draw them.
    void groupFrameDrawnOnThePaintingThread()
    {
        const auto* style = qobject_cast<QProxyStyle*>(QApplication::style());
        QVERIFY(style && style->baseStyle());
        std::unique_ptr<QStyle> platform(QStyleFactory::create(style->baseStyle()->name()));
        QVERIFY(platform);
        const int before = Threads();
        const QImage ours = DrawnGroup(QApplication::style());
        QCOMPARE(Threads(), before);
        QCOMPARE(ours, DrawnGroup(platform.get()));
    }
};

int main(int argc, char** argv)
{
    TestApplication test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_Application.moc"
