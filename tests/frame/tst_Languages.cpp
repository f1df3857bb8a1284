// The language codes, and the language records and lists over the real
// glossa library.
#include "frame/Guiglossa.h"
#include "frame/Languages.h"
#include "tests/frame/GlossaShells.h"
#include "tests/support/TestSupport.h"

namespace {

using GlossaShells::DataFile;
using GlossaShells::Dump;

// Activates the record's shell only for the dump and then reactivates whatever shell was active
// before. Callers therefore see no change in the active shell, which verifyResource relies on when
// it checks the active shell after its calls.
QString DumpOf(const TLanguageRecord& record)
{
    const int active = ULX_GetActiveShell();
    ULX_ActivateShell(DWORD(record.DLLIndex()));
    const QString dump = Dump();
    ULX_ActivateShell(DWORD(active));
    return dump;
}

// A record of a new shell, filled from the text of a language file.
std::unique_ptr<TLanguageRecord> ShellOf(const QByteArray& text)
{
    // The record gets a fresh glossa shell, which is made active just long enough to load the text
    // from memory. The shell that was active before is then restored. When glossa rejects the
    // text, the record is dropped and null is returned, which is why callers check both results
    // before use.
    auto record = std::make_unique<TLanguageRecord>();
    record->SetDLLIndex(int(ULX_CreateNewShell()));
    const int active = ULX_GetActiveShell();
    record->Activate();
    const bool loaded = ULX_LoadShellMem(text.constData(), DWORD(text.size()));
    ULX_ActivateShell(DWORD(active));
    return loaded ? std::move(record) : nullptr;
}

// A TObject that is not a TLanguageRecord, placed in a container to show that its typed accessors
// raise EInvalidCast when they meet it.
class TOtherObject : public TObject {};

} // namespace

class TestLanguages : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Every test below works on the real library loaded here, and cleanupTestCase releases it.
    void initTestCase() { InitGUIGlossa(TestSupport::SharedLibraryPath("libglossa.so")); }
    void cleanupTestCase() { FreeGUIGlossa(); }

    // Matching ignores case and trims surrounding blanks and control characters, so " pl " gives 0
    // and "\tfr\r\n" gives 8. Anything that is not exactly one of the nine two-letter codes after
    // trimming gives -1. The numbers run PL 0, EN 1, DE 2, IT 3, SE 4, NL 5, ES 6, FI 7, FR 8.
    void stringToLanguageCode_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("code");
        QTest::newRow("en") << QByteArray("en") << 1;
        QTest::newRow("pl with blanks") << QByteArray(" pl ") << 0;
        QTest::newRow("Se") << QByteArray("Se") << 4;
        QTest::newRow("ES") << QByteArray("ES") << 6;
        QTest::newRow("NL") << QByteArray("NL") << 5;
        QTest::newRow("control characters") << QByteArray("\tfr\r\n") << 8;
        QTest::newRow("de it fi") << QByteArray("dE") << 2;
        QTest::newRow("empty") << QByteArray() << -1;
        // GB is a plausible two-letter code but not one of the nine, so it is refused.
        QTest::newRow("GB") << QByteArray("GB") << -1;
        QTest::newRow("three letters") << QByteArray("PLN") << -1;
        QTest::newRow("blank inside") << QByteArray("P L") << -1;
        // Only a-z count as letters: the dotless ı does not make "it".
        QTest::newRow("non-ASCII letter") << QByteArray("\xC4\xB1t") << -1;
    }
    void stringToLanguageCode()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, code);
        QCOMPARE(StringToLanguageCode(text), code);
    }

    // texts is indexed by the code itself, so the loop relies on LANG_PL being 0 and the codes up
    // to LANG_FR being consecutive. Each code also survives the round trip back through
    // StringToLanguageCode. Codes outside that range, such as 9 or LANG_NONE, give an empty array.
    void languageCodeToString()
    {
        const char* const texts[] = {"PL", "EN", "DE", "IT", "SE", "NL", "ES", "FI", "FR"};
        for (int code = LANG_PL; code <= LANG_FR; ++code) {
            QCOMPARE(LanguageCodeToString(code), QByteArray(texts[code]));
            QCOMPARE(StringToLanguageCode(LanguageCodeToString(code)), code);
        }
        QCOMPARE(LanguageCodeToString(5), QByteArray("NL"));
        QCOMPARE(LanguageCodeToString(6), QByteArray("ES"));
        QCOMPARE(LanguageCodeToString(9), QByteArray());
        QCOMPARE(LanguageCodeToString(LANG_NONE), QByteArray());
    }

    // With no file names and no resource IDs, the plain accessors return empty or zero and both
    // kinds of load fail. Indexed accessors asked for a missing position (0 with nothing added, or
    // -1) also return empty or zero rather than failing.
    void complexRecordWithoutParts()
    {
        TComplexLanguageRecord record;
        QCOMPARE(record.FileName(), QByteArray());
        QCOMPARE(record.ResID(), 0);
        QCOMPARE(record.FileNameCount(), 0);
        QVERIFY(!record.Load());
        QVERIFY(!record.LoadHeader());
        QVERIFY(record.Name().isEmpty());
        QVERIFY(record.ISOCode().isEmpty());
        QCOMPARE(record.FileNames(0), QByteArray());
        QCOMPARE(record.ResIDs(-1), 0);
    }

    void recordsLoadFromFilesAndResources()
    {
        // All shells are freed first, so the loads below start from a known shell state.
        ULX_FreeAllShells();
        TLanguageRecord fromFile;
        const QByteArray en = DataFile("en.lng").toUtf8();
        fromFile.SetFileName(en);
        fromFile.SetResID(20001); // the file comes first
        // The load fills the record from the header of en.lng and also fills the active shell,
        // which is why the lookup by section and key then yields the English text.
        QVERIFY(fromFile.Load());
        QCOMPARE(fromFile.ISOCode(), QByteArray("EN"));
        QCOMPARE(fromFile.Name(), QStringLiteral("English"));
        QCOMPARE(fromFile.FileName(), en);
        QCOMPARE(ULX_LngStrW("Przyciski", "Anuluj"), QStringLiteral("Cancel"));

        // A failed load leaves the record as it was.
        TLanguageRecord broken;
        // Resource 20004 is one glossa refuses, so neither the full load nor the header read
        // succeeds and the name stays empty.
        broken.SetResID(20004);
        QVERIFY(!broken.Load());
        QVERIFY(broken.Name().isEmpty());
        QVERIFY(!broken.LoadHeader());
        // The second load fails on a missing file, yet the ISO code read by the earlier load is
        // kept.
        fromFile.SetFileName(DataFile("missing.lng").toUtf8());
        QVERIFY(!fromFile.Load());
        QCOMPARE(fromFile.ISOCode(), QByteArray("EN"));

        // FileName() and ResID() report the first entry of each list, and FileNames(1) reports the
        // second. Loading reads both files into the active shell, so the lookup afterwards finds
        // the value "Monday|Tuesday".
        TComplexLanguageRecord parts;
        parts.AddFileName(en);
        parts.AddFileName(DataFile("en-extra.lng").toUtf8());
        parts.AddResID(20001); // files come first
        QCOMPARE(parts.FileName(), en);
        QCOMPARE(parts.ResID(), 20001);
        QCOMPARE(parts.FileNames(1), DataFile("en-extra.lng").toUtf8());
        QVERIFY(parts.Load());
        QCOMPARE(parts.ISOCode(), QByteArray("EN"));
        QCOMPARE(ULX_LngStrW("Komunikaty", "Dni"), QStringLiteral("Monday|Tuesday"));

        // Built from resources only. The header read already supplies the name, while FileName
        // stays empty. Strings can also be fetched by number: entry 101 with the argument "7"
        // gives "Wynik: 7 zł", with the argument placed into the stored text.
        TComplexLanguageRecord resources;
        resources.AddResID(20001);
        resources.AddResID(20003);
        QVERIFY(resources.LoadHeader());
        QCOMPARE(resources.Name(), QStringLiteral("Polski"));
        QVERIFY(resources.Load());
        QCOMPARE(resources.ISOCode(), QByteArray("PL"));
        QCOMPARE(resources.FileName(), QByteArray());
        QCOMPARE(ULX_LngStrW(100), QStringLiteral("The quick brown fox"));
        QCOMPARE(ULX_LngStrW(101, QStringLiteral("7")), QStringLiteral("Wynik: 7 zł"));
    }

    void containerAccessors()
    {
        TLanguageContainer list;
        // An empty container owns its items, so the records created with new below are freed by
        // the list.
        QVERIFY(list.Owns());
        QVERIFY(!list.getFirst());
        QVERIFY(!list.GetActive());
        auto* first = new TLanguageRecord;
        first->SetCode(LANG_DE);
        first->SetDLLIndex(-1);
        auto* second = new TLanguageRecord;
        second->SetCode(LANG_DE);
        second->SetDLLIndex(0);
        list.Add(first);
        list.Add(second);
        // Both records carry LANG_DE, and the search returns the first one added.
        QCOMPARE(list.FindByCode(LANG_DE), first);
        QCOMPARE(list.FindByCode(LANG_FR), nullptr);
        QCOMPARE(list.FindByDLLIndex(0), second);
        QCOMPARE(list.getLast(), second);
        // Position 2 is past the two records, so the result is null rather than an error.
        QCOMPARE(list.getPointer(2), nullptr);
        QVERIFY(ULX_ActivateShell(0));
        QCOMPARE(list.GetActive(), second); // a negative index is never the active shell

        // Once a non-record is the last item, getLast raises. FindByCode for a code no record has
        // also reaches that item and raises.
        list.Add(new TOtherObject);
        QVERIFY_THROWS_EXCEPTION(EInvalidCast, list.getLast());
        QVERIFY_THROWS_EXCEPTION(EInvalidCast, list.FindByCode(LANG_FR));
    }

    // The lists, switching between document and interface languages. The
    // lists live as long as the process, so this is one story in order.
    void interfaceAndDocumentLanguages()
    {
        // No shells are loaded, so nothing is registered as active yet.
        ULX_FreeAllShells();
        // Nothing registered: no language to activate or switch from.
        QVERIFY(!ActivateGUILang(LANG_PL));
        QVERIFY(!SwitchToGUILang(LANG_PL));
        // With nothing saved, the way back leaves shell 0 active.
        BackToDocLang();
        QCOMPARE(ULX_GetActiveShell(), 0);

        // The interface languages are registered by resource: PL from one resource and EN from
        // two. Only headers are read, so the section count below stays 0 until getFirst()->Load()
        // loads PL.
        LoadEmbeddedGUILang(LANG_PL, 20001);
        LoadEmbeddedGUILang(LANG_EN, std::vector<int>{20002, 20003});
        QCOMPARE(GUILanguages()->Count(), 2);
        TLanguageRecord* en = GUILanguages()->FindByCode(LANG_EN);
        QVERIFY(en);
        QCOMPARE(en->DLLIndex(), 0);
        QCOMPARE(en->ISOCode(), QByteArray("EN")); // the header of the first resource
        QCOMPARE(ULX_GetSectionCount(), 0u);      // headers only: nothing loaded
        QVERIFY(ActivateGUILang(LANG_EN));
        // FI was never registered, so it cannot be activated.
        QVERIFY(!ActivateGUILang(LANG_FI));
        QVERIFY(GUILanguages()->getFirst()->Load());

        // Each document language gets its own new shell and is activated on loading: EN takes
        // shell 1 and DE takes shell 2. FR is still added with shell 3 even though its load fails,
        // which makes the count 3.
        QVERIFY(LoadEmbeddedDocLang(LANG_EN, 20002));
        TLanguageRecord* docEn = DocLanguages()->getLast();
        QCOMPARE(docEn->DLLIndex(), 1);
        QCOMPARE(ULX_GetActiveShell(), 1);
        QCOMPARE(ULX_LngStrW("Przyciski", "Anuluj"), QStringLiteral("Cancel"));
        QVERIFY(LoadEmbeddedDocLang(LANG_DE, std::vector<int>{20002, 20003}));
        QCOMPARE(ULX_GetActiveShell(), 2);
        QVERIFY(!LoadEmbeddedDocLang(LANG_FR, 20004)); // registered, but glossa refuses it
        QCOMPARE(DocLanguages()->Count(), 3);
        QCOMPARE(DocLanguages()->getLast()->DLLIndex(), 3);

        // With an interface language active no document language is:
        // switching saves nothing, and the way back does nothing.
        QVERIFY(!ActivateDocLang(LANG_IT));
        QVERIFY(ActivateGUILang(LANG_PL));
        QVERIFY(!DocLanguages()->GetActive());
        QVERIFY(!SwitchToGUILang(LANG_EN));
        BackToDocLang();
        QCOMPARE(ULX_GetActiveShell(), 0);

        // A worked round trip. EN is active on shell 1; switching to PL saves shell 1 and
        // activates shell 0; the way back restores shell 1.
        QVERIFY(ActivateDocLang(LANG_EN));
        QVERIFY(SwitchToGUILang(LANG_PL));
        QCOMPARE(ULX_GetActiveShell(), 0);
        QCOMPARE(ULX_LngStrW("Przyciski", "OK"), QStringLiteral("Zatwierdź"));
        BackToDocLang();
        QCOMPARE(ULX_GetActiveShell(), 1);
        QVERIFY(ActivateGUILang(LANG_PL));
        BackToDocLang(); // the saved language was used up
        QCOMPARE(ULX_GetActiveShell(), 0);

        // An interface language that does not exist still saves the
        // document language, and the way back works.
        QVERIFY(ActivateDocLang(LANG_DE));
        // FI does not exist, so the switch returns false, but shell 2 stays active and is still
        // saved for the way back at the end.
        QVERIFY(!SwitchToGUILang(LANG_FI));
        QCOMPARE(ULX_GetActiveShell(), 2);
        QVERIFY(ActivateGUILang(LANG_PL));
        BackToDocLang();
        QCOMPARE(ULX_GetActiveShell(), 2);
    }

    // The target is reshaped to match the reference. Sections and values are matched by name
    // ignoring case, keeping the target's own spelling and values (see "[a] X=jeden"). Missing
    // ones are added with the reference's values, and surplus ones are removed. changed is true
    // whenever anything was added or removed. In "missing and surplus at once", t and [C] go, z=3
    // joins [B], and the missing [A] is appended after it.
    void verifyResource_data()
    {
        QTest::addColumn<QByteArray>("reference");
        QTest::addColumn<QByteArray>("target");
        QTest::addColumn<bool>("changed");
        QTest::addColumn<QString>("result");

        const QByteArray full = "glossa 1\n[A]\nx=1\ny=2\n[B]\nz=3\n";
        QTest::newRow("equal shells") << full << QByteArray("glossa 1\n[a]\nX=jeden\nY=dwa\n[B]\nz=trzy\n") << false
                                      << QStringLiteral("[a] X=jeden Y=dwa [B] z=trzy");
        QTest::newRow("empty target") << full << QByteArray("glossa 1\n") << true
                                      << QStringLiteral("[A] x=1 y=2 [B] z=3");
        QTest::newRow("surplus sections and values, the last of each list included")
            << full
            << QByteArray("glossa 1\n[Old]\nq=0\n[A]\nw=0\nx=jeden\nv=0\ny=dwa\nu=0\n[Mid]\n[B]\nz=trzy\nt=0\n[End]\ns=0\n")
            << true << QStringLiteral("[A] x=jeden y=dwa [B] z=trzy");
        QTest::newRow("missing and surplus at once")
            << full << QByteArray("glossa 1\n[B]\nt=0\n[C]\n") << true << QStringLiteral("[B] z=3 [A] x=1 y=2");
        // An empty reference removes every section of the target, so the dump is empty.
        QTest::newRow("empty reference empties the target")
            << QByteArray("glossa 1\n") << QByteArray("glossa 1\n[A]\nx=1\n[B]\n[C]\ny=2\n") << true << QString();
        QTest::newRow("both empty: the removing pass ends at once")
            << QByteArray("glossa 1\n") << QByteArray("glossa 1\n") << false << QString();
    }
    void verifyResource()
    {
        QFETCH(QByteArray, reference);
        QFETCH(QByteArray, target);
        QFETCH(bool, changed);
        QFETCH(QString, result);
        ULX_FreeAllShells();
        // Both shells are built while shell 0 stays active, because ShellOf restores the active
        // shell.
        const std::unique_ptr<TLanguageRecord> ref = ShellOf(reference);
        const std::unique_ptr<TLanguageRecord> tgt = ShellOf(target);
        QVERIFY(ref && tgt);
        const QString referenceBefore = DumpOf(*ref);
        // A third shell is made active, so the checks below can show that VerifyResource restores
        // whatever shell was active and not simply shell 0.
        const DWORD other = ULX_CreateNewShell();
        QVERIFY(ULX_ActivateShell(other));

        QCOMPARE(VerifyResource(ref.get(), tgt.get()), changed);
        QCOMPARE(DumpOf(*tgt), result);
        QCOMPARE(DumpOf(*ref), referenceBefore);
        QCOMPARE(ULX_GetActiveShell(), int(other));
        // A second pass over an already matching target changes nothing and returns false.
        QVERIFY(!VerifyResource(ref.get(), tgt.get()));
    }

    // The active shell comes back also when a step raises.
    void verifyResourceRestoresTheShellOnAnError()
    {
        ULX_FreeAllShells();
        const std::unique_ptr<TLanguageRecord> ref = ShellOf("glossa 1\n[A]\nx=1\n");
        const std::unique_ptr<TLanguageRecord> tgt = ShellOf("glossa 1\n");
        QVERIFY(ref && tgt);
        // The library entry is swapped for one that throws, and the real entry is put back
        // afterwards so later tests use the library again.
        const TULX_GetValueCount entry = ULX_GetValueCount;
        ULX_GetValueCount = [](DWORD) -> DWORD { throw Exception(QStringLiteral("przerwane")); };
        QVERIFY_THROWS_EXCEPTION(Exception, VerifyResource(ref.get(), tgt.get()));
        ULX_GetValueCount = entry;
        // Shell 0 was active before the call, because ShellOf restores the shell that was active
        // when it was called.
        QCOMPARE(ULX_GetActiveShell(), 0);
    }
};

PZ_TEST_MAIN(TestLanguages)
#include "tst_Languages.moc"
