// The application object: the version block of the program file, folders
// and names, in this process and in program files copied elsewhere.
#include "frame/AppCommons.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {
// Runs a helper program and parses each stdout line "key=value" at its first '=' into a map. A
// line with no '=' or with '=' first is skipped, so keys are never empty and values may contain
// '='. For example "Title=Próbnik" becomes Title -> Próbnik.
QMap<QString, QString> RunProbe(const QString& program, const QProcessEnvironment& env = TestSupport::ProgramEnvironment())
{
    const TestSupport::ProcessResult run = TestSupport::RunProcess(program, {}, env);
    QMap<QString, QString> values;
    // A failed or crashed run yields an empty map, so later lookups read empty strings; the
    // contains() checks in the tests tell this apart from an empty value that was really printed.
    if (run.exitCode != 0 || run.crashed)
        return values;
    for (const QByteArray& line : run.out.split('\n')) {
        const qsizetype eq = line.indexOf('=');
        if (eq > 0)
            values.insert(QString::fromUtf8(line.left(eq)), QString::fromUtf8(line.mid(eq + 1)));
    }
    return values;
}

// The helper probe programs are expected to sit in the same folder as this test binary.
QString ProbePath(const char* name) { return QCoreApplication::applicationDirPath() + u'/' + QLatin1String(name); }

QByteArray Utf16(const QString& text)
{
    // Gives the raw UTF-16 code units, two bytes per QChar in the machine's byte order and with no
    // terminator, so text stored that way in a program file can be found with a plain byte search.
    return QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
}

// Where the version block starts in a program file: its magic followed by
// the translation entry (the magic alone also stands among the constants).
qsizetype BlockStart(const QByteArray& file)
{
    const QByteArray path = Utf16(QStringLiteral("\\VarFileInfo\\Translation"));
    // Every occurrence of the magic is tried, each search starting one byte after the last, and
    // the first one followed by the translation path 16 bytes later is taken; -1 if none matches.
    for (qsizetype at = file.indexOf("PZVI"); at >= 0; at = file.indexOf("PZVI", at + 1))
        if (file.mid(at + 16, path.size()) == path)
            return at;
    return -1;
}
} // namespace

class TestAppCommons : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void readsOwnVersionBlock()
    {
        const TMyApplication* app = MyApp();
        // Two calls must return the same object, so the application data is shared for the whole
        // process.
        QCOMPARE(app, MyApp());
        QCOMPARE(app->ProductName(), QStringLiteral("Kalkulator próbny łódzki"));
        QCOMPARE(app->Title(), app->ProductName());
        QCOMPARE(app->FileVersion(), QStringLiteral("3.0.0.26012"));
        QCOMPARE(app->ProductVersion(), QStringLiteral("3.0"));
        QCOMPARE(app->Copyright(), QStringLiteral("Pentara Zadozoz 2008-2026"));
        QCOMPARE(app->ShortName(), QStringLiteral("Kalkulator próbny łódzki 3.0"));
        QCOMPARE(app->VersionSign(), QStringLiteral("KRX300VAL26"));
        QCOMPARE(app->PublisherWebsite(), QStringLiteral("https://www.pentara.example/zadozoz/"));
        // This program reports AppId 0 and leaves the suffix, email and help file empty.
        QCOMPARE(app->AppId(), 0);
        QVERIFY(app->VersionSuffix().isEmpty());
        QVERIFY(app->PublisherEmail().isEmpty());
        QVERIFY(app->HelpFile().isEmpty());

        // The directory is the program's own folder with a trailing '/', and the hints folder is
        // its "Hints/" subfolder.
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
        // The folder name has a space and a Polish letter, so path handling is checked with
        // non-ASCII text.
        const QString folder = dir.path() + QStringLiteral("/Inny folder ż");
        QVERIFY(QDir().mkpath(folder));
        const QString copy = folder + QStringLiteral("/probe");
        QVERIFY(QFile::copy(ProbePath("pz_appinfo_probe"), copy));

        QProcessEnvironment env = TestSupport::ProgramEnvironment();
        env.insert(QStringLiteral("PZ_VENDOR_HOST"), QStringLiteral("vendor.test"));
        const auto values = RunProbe(copy, env);
        // The folder plus exactly one '/', not two, even though the copy's path was built with its
        // own separator.
        QCOMPARE(values.value(QStringLiteral("Directory")), folder + u'/');
        QCOMPARE(values.value(QStringLiteral("HintsDirectory")), folder + QStringLiteral("/Hints/"));
        // The copy reports the probe's own title and sign, not those of this test binary.
        QCOMPARE(values.value(QStringLiteral("Title")), QStringLiteral("Próbnik"));
        QCOMPARE(values.value(QStringLiteral("ShortName")), QStringLiteral("Próbnik 3.0"));
        QCOMPARE(values.value(QStringLiteral("VersionSign")), QStringLiteral("KRX300TEM26"));
        QCOMPARE(values.value(QStringLiteral("PublisherWebsite")), QStringLiteral("https://vendor.test/zadozoz/"));
    }

    // A program file whose version block was damaged: the copyright, its
    // last value, reads as empty, the values before it stay whole.
    void damagedVersionBlock_data()
    {
        QTest::addColumn<bool>("cut");
        QTest::newRow("last text without its zero") << false;
        QTest::newRow("block cut short") << true;
    }
    void damagedVersionBlock()
    {
        QFETCH(bool, cut);
        QTemporaryDir dir;
        QFile probe(ProbePath("pz_appinfo_probe"));
        QVERIFY(probe.open(QIODevice::ReadOnly));
        QByteArray file = probe.readAll();
        const qsizetype start = BlockStart(file);
        QVERIFY(start >= 0);
        const QByteArray copyright = Utf16(QStringLiteral("Pentara Zadozoz 2008-2026")) + QByteArray(2, '\0');
        const qsizetype value = file.indexOf(copyright, start);
        // The value must lie after the block start; a match at the start itself would mean the
        // wrong bytes were found.
        QVERIFY(value > start);
        // The end points one byte past the terminator, that is, past the last value of the block.
        const qsizetype end = value + copyright.size();
        if (cut) {
            const quint32 total = quint32(end - start - 8);
            for (int i = 0; i < 4; ++i)
                file[start + 4 + i] = char((total >> (8 * i)) & 0xFF);
        } else {
            // Overwrites the first byte of the terminator, so the last value no longer ends in a
            // zero code unit.
            file[end - 2] = 'X';
        }
        const QString copy = dir.filePath(QStringLiteral("probe"));
        QFile out(copy);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(file);
        out.close();
        // The copy is written as a plain file, so the owner's execute bit is added before it can
        // be run.
        QVERIFY(out.setPermissions(out.permissions() | QFileDevice::ExeOwner));

        const auto values = RunProbe(copy);
        // The key must be present so an empty value comes from the probe's own output and not from
        // a failed run.
        QVERIFY(values.contains(QStringLiteral("Copyright")));
        QCOMPARE(values.value(QStringLiteral("Copyright")), QString());
        QCOMPARE(values.value(QStringLiteral("Title")), QStringLiteral("Próbnik"));
        QCOMPARE(values.value(QStringLiteral("ProductVersion")), QStringLiteral("3.0"));
    }

    // Without a version block every field read from it stays empty and
    // nothing is reported.
    void programWithoutVersionBlock()
    {
        const auto values = RunProbe(ProbePath("pz_appinfo_probe_noblock"));
        // The Directory key shows the probe ran, so the empty fields below are real results.
        QVERIFY(values.contains(QStringLiteral("Directory")));
        for (const char* key : {"Title", "ProductName", "ProductVersion", "FileVersion", "Copyright"})
            QVERIFY2(values.value(QLatin1String(key)).isEmpty(), key);
        // The short name is the title and product version joined by a space; with both empty only
        // the space remains.
        QCOMPARE(values.value(QStringLiteral("ShortName")), QStringLiteral(" "));
    }
};

PZ_TEST_MAIN(TestAppCommons)
#include "tst_AppCommons.moc"
