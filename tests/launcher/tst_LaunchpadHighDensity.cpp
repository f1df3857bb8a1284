// launchpad on a screen at 150 % (run with QT_SCALE_FACTOR=1.5): its
// pictures are drawn from their variants twice as large, at the screen's
// own pixels, rather than enlarged with steps at their edges.
#include "launcher/launchpad/MainForm.h"
#include "platform/Application.h"
#include "platform/WinResources.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QImage>
#include <QImageReader>
#include <QLabel>

class TestLaunchpadHighDensity : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        Application->CreateForm(KRX300VAL26);
        KRX300VAL26->show();
        QVERIFY(TestSupport::WaitForExposed(KRX300VAL26));
        QCOMPARE(KRX300VAL26->devicePixelRatio(), 1.5);
    }

    // The banner, the six group pictures and the bullets of the entries, and
    // the about box's logo: each keeps its size in the layout and has as
    // many pixels as the screen gives it, drawn from the large variant.
    void picturesAtScreenResolution()
    {
        QList<QPixmap> pictures;
        for (QLabel* label : KRX300VAL26->findChildren<QLabel*>())
            if (!label->pixmap().isNull())
                pictures << label->pixmap();
        QCOMPARE(pictures.size(), 1 + 6 + 23);
        pictures << LoadBitmapResource(QStringLiteral("IDB_ABOUT_LOGO"));
        QSet<QSize> sizes;
        for (const QPixmap& picture : pictures) {
            QCOMPARE(picture.devicePixelRatio(), 1.5);
            const QSize layout = picture.deviceIndependentSize().toSize();
            QCOMPARE(picture.size(), (QSizeF(layout) * 1.5).toSize());
            sizes << layout;
        }
        QCOMPARE(sizes, (QSet<QSize>{QSize(455, 52), QSize(72, 72), QSize(9, 10), QSize(64, 64)}));

        // Not the small picture enlarged: the round edge of a group picture
        // has the shades of the large one.
        const QImage shown = LoadPicture(QStringLiteral(":/pictures/group-travels.png")).toImage();
        const QImage enlarged = QImage(QStringLiteral(":/pictures/group-travels.png"))
                                    .scaled(shown.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation)
                                    .convertToFormat(shown.format());
        QVERIFY(shown != enlarged);
    }

    // Every picture of the suite has its variant twice as large.
    void everyPictureHasADoubleSizeVariant()
    {
        const QDir pictures(TestSupport::SourceDir() + QStringLiteral("/resources/pictures"));
        const QStringList names = pictures.entryList({QStringLiteral("*.png")}, QDir::Files);
        QVERIFY(names.size() > 20);
        QStringList missing;
        for (const QString& name : names) {
            if (name.endsWith(QLatin1String("@2x.png")))
                continue;
            const QSize small = QImageReader(pictures.filePath(name)).size();
            const QString large = name.chopped(4) + QStringLiteral("@2x.png");
            if (QImageReader(pictures.filePath(large)).size() != small * 2)
                missing << large;
        }
        QCOMPARE(missing, QStringList());
    }
};

PZ_TEST_MAIN(TestLaunchpadHighDensity)
#include "tst_LaunchpadHighDensity.moc"
