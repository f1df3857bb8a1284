// The application object: the version block of the program file, folders
// and names, in this process and in program files copied elsewhere.
#include "frame/AppCommons.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {
QMap<QString, QString> RunProbe(const QString& program, const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment())
{
    const TestSupport::ProcessResult run = TestSupport::RunProcess(program, {}, env);
    QMap<QString, QString> values;
    if (run.exitCode != 0 || run.crashed)
        return values;
    for (const QByteArray& line : run.out.split('\n')) {
        const qsizetype eq = line.indexOf('=');
        if (eq > 0)
            values.insert(QString::fromUtf8(line.left(eq)), QString::fromUtf8(line.mid(eq + 1)));
    }
    return values;
}

QString ProbePath(const char* name) { return QCoreApplication::applicationDirPath() + u'/' + QLatin1String(name); }
} // namespace

class TestAppCommons : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void readsOwnVersionBlock()
    {
        const TMyApplication* app = MyApp();
        QCOMPARE(app, MyApp());
        QCOMPARE(app->ProductName(), QStringLiteral("Kalkulator próbny łódzki"));
        QCOMPARE(app->Title(), app->ProductName());
        QCOMPARE(app->FileVersion(), QStringLiteral("3.0.0.26012"));
        QCOMPARE(app->ProductVersion(), QStringLiteral("3.0"));
        QCOMPARE(app->Copyright(), QStringLiteral("Pentara Zadozoz 2008-2026"));
        QCOMPARE(app->ShortName(), QStringLiteral("Kalkulator próbny łódzki 3.0"));
        QCOMPARE(app->VersionSign(), QStringLiteral("KRX300VAL26"));
        QCOMPARE(app->PublisherWebsite(), QStringLiteral("https://www.pentara.example/zadozoz/"));
        QCOMPARE(app->AppId(), 0);
        QVERIFY(app->VersionSuffix().isEmpty());
        QVERIFY(app->PublisherEmail().isEmpty());
        QVERIFY(app->HelpFile().isEmpty());

        const QString folder = QCoreApplication::applicationDirPath() + u'/';
        QCOMPARE(app->Directory(), folder);
        QCOMPARE(app->HintsDirectory(), folder + QStringLiteral("Hints/"));
    }

    // A program file copied into another folder reports that folder, with
    // exactly one trailing separator, and its own version block.
    void copiedProgramReportsItsFolder()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString folder = dir.path() + QStringLiteral("/Inny folder ż");
        QVERIFY(QDir().mkpath(folder));
        const QString copy = folder + QStringLiteral("/probe");
        QVERIFY(QFile::copy(ProbePath("pz_appinfo_probe"), copy));

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PZ_VENDOR_HOST"), QStringLiteral("vendor.test"));
        const auto values = RunProbe(copy, env);
        QCOMPARE(values.value(QStringLiteral("Directory")), folder + u'/');
        QCOMPARE(values.value(QStringLiteral("HintsDirectory")), folder + QStringLiteral("/Hints/"));
        QCOMPARE(values.value(QStringLiteral("Title")), QStringLiteral("Próbnik"));
        QCOMPARE(values.value(QStringLiteral("ShortName")), QStringLiteral("Próbnik 3.0"));
        QCOMPARE(values.value(QStringLiteral("VersionSign")), QStringLiteral("KRX300TEM26"));
        QCOMPARE(values.value(QStringLiteral("PublisherWebsite")), QStringLiteral("https://vendor.test/zadozoz/"));
    }

    // Without a version block every field read from it stays empty and
    // nothing is reported.
    void programWithoutVersionBlock()
    {
        const auto values = RunProbe(ProbePath("pz_appinfo_probe_noblock"));
        QVERIFY(values.contains(QStringLiteral("Directory")));
        for (const char* key : {"Title", "ProductName", "ProductVersion", "FileVersion", "Copyright"})
            QVERIFY2(values.value(QLatin1String(key)).isEmpty(), key);
        QCOMPARE(values.value(QStringLiteral("ShortName")), QStringLiteral(" "));
    }
};

PZ_TEST_MAIN(TestAppCommons)
#include "tst_AppCommons.moc"
