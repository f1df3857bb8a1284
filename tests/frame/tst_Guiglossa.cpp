// The glossa library through its binding, loaded from the built suite: the
// binding's load failures and wrappers, and the library's shells, language
// files, resources and refusals of bad input.
#include "frame/Guiglossa.h"
#include "tests/frame/GlossaShells.h"
#include "tests/frame/SharedLibraryChecks.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

using GlossaShells::DataFile;
using GlossaShells::Dump;

// Every test binds this file; each test that frees the library or makes a bind fail binds it again
// before it ends, so the next test finds the library bound.
QString LibraryFile() { return SharedLibraryChecks::SharedDir() + QStringLiteral("libglossa.so"); }

// Looked for beside the test executable, not in the shared directory;
// fileWithoutAnEntryIsRefusedAndReleased expects binding it to fail.
QString WithoutEntryFile() { return ExtractFilePath(ParamStr(0)) + QStringLiteral("libglossa_without_entry.so"); }

bool AllPointersClear()
{
    // The X-macro expands CHECK_CLEAR once per entry in GLOSSA_ENTRIES, so the result is true only
    // when every listed entry pointer is null, and a new entry is checked with no change here.
    bool clear = true;
#define CHECK_CLEAR(name) clear = clear && name == nullptr;
    GLOSSA_ENTRIES(CHECK_CLEAR)
#undef CHECK_CLEAR
    return clear;
}

QString InitFailure(const QString& path)
{
    // A failed bind comes back as its message for QCOMPARE; a bind that succeeds gives "no
    // exception", so a comparison against an error text fails with a readable value and leaves the
    // library bound.
    try {
        InitGUIGlossa(path.toUtf8());
    } catch (const Exception& e) {
        return e.Message();
    }
    return QStringLiteral("no exception");
}

// The size is passed as a DWORD, so a block must fit that type.
bool LoadMem(const QByteArray& bytes) { return ULX_LoadShellMem(bytes.constData(), DWORD(bytes.size())); }

// A shell as the bytes of its language file.
QByteArray Saved(DWORD shell)
{
    // The first call, with no buffer and size 0, gives the size; the second fills the buffer. If
    // the two sizes differ, the marker "size changed" is returned so any comparison with it fails.
    QByteArray bytes(qsizetype(ULX_SaveShellMem_2(shell, nullptr, 0)), '\0');
    if (ULX_SaveShellMem_2(shell, bytes.data(), DWORD(bytes.size())) != DWORD(bytes.size()))
        return "size changed";
    return bytes;
}

// A snapshot of the active shell, compared before and after a refused load to show that nothing
// changed.
QByteArray Active() { return Saved(DWORD(ULX_GetActiveShell())); }

// The three header fields the tests compare, copied into Qt types so that QCOMPARE can print them.
struct THeader {
    QByteArray Symbol;
    QString Name;
    QByteArray FileName;
};

// Name is read from UTF-16; Symbol and FileName are taken as bytes.
THeader Header(const TLangHeader& hdr) { return {hdr.Symbol, QString::fromUtf16(hdr.Name), hdr.FileName}; }

THeader ActiveHeader()
{
    auto hdr = std::make_unique<TLangHeader>();
    // When no header can be read, the Symbol becomes "no header", so a comparison of the symbol
    // fails instead of reading stale fields.
    if (!ULX_GetLangHeader(hdr.get()))
        return {"no header", {}, {}};
    return Header(*hdr);
}

QByteArray Utf8(const QString& s) { return s.toUtf8(); }
// The pointer borrows the string's storage. It stays valid only while s lives, which for a
// temporary argument, as in the ULX_AddValue calls, means to the end of that full expression.
const char16_t* Wide(const QString& s) { return reinterpret_cast<const char16_t*>(s.utf16()); }

// A stream decoder for the tests: the bytes are stored XOR 0x5A behind "ENC:".
bool XorDecoder(TULXStream* sd)
{
    // Input shorter than the four-byte marker, or without it, is refused. streamDecoder relies on
    // this to show that an installed decoder rejects plain text.
    if (sd->Size < 4 || QByteArrayView(sd->Data, 4) != "ENC:")
        return false;
    // Each decoded byte is written four places before the byte it came from, so writing never
    // overtakes reading. For example, the first byte after the marker, 0x3D, becomes 0x3D ^ 0x5A =
    // 'g' at index 0.
    for (DWORD i = 4; i < sd->Size; ++i)
        sd->Data[i - 4] = sd->Data[i] ^ 0x5A;
    // The four marker bytes are gone, so the decoded data is four bytes shorter.
    sd->Size -= 4;
    return true;
}

// The baseline shell used by many tests: a header with Symbol and a non-ASCII Name, two sections,
// and a text with the placeholder %1.
const QByteArray Polish = "glossa 1\nSymbol=PL\nName=Polski – język\n"
                          "[Przyciski]\nOK=Zatwierdź\n[Komunikaty]\nPytanie=Czy zapisać %1?\n";

} // namespace

// The library stays bound for the whole run: initTestCase binds it, init resets the shells before
// each test, and cleanupTestCase releases it.
class TestGuiglossa : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        InitGUIGlossa(LibraryFile().toUtf8());
        QVERIFY(GUIGlossaLibrary);
    }
    // Each test starts with one empty shell, index 0 and active, as shellsAndHeaders and
    // sectionsAndValues confirm.
    void init() { ULX_FreeAllShells(); }
    void cleanupTestCase() { FreeGUIGlossa(); }

    void exportsExactlyTheEntries()
    {
        QStringList expected;
#define ENTRY_NAME(name) expected << QStringLiteral(#name);
        GLOSSA_ENTRIES(ENTRY_NAME)
#undef ENTRY_NAME
        QCOMPARE(expected.size(), 76);
        // The lists are compared in order, so the expected names are sorted to match the order
        // ExportedNames gives.
        expected.sort();
        QCOMPARE(SharedLibraryChecks::ExportedNames(LibraryFile()), expected);
    }

    void missingFileIsRefused()
    {
        // The library is released first, so the failed bind starts from an unbound state.
        FreeGUIGlossa();
        // The message names libglossa.so whatever path was tried.
        QCOMPARE(InitFailure(SharedLibraryChecks::SharedDir() + QStringLiteral("no-such-library.so")),
                 QStringLiteral("Cannot initialize libglossa.so."));
        QVERIFY(!GUIGlossaLibrary);
        // A failed bind leaves neither a handle nor any entry pointer set.
        QVERIFY(AllPointersClear());
        InitGUIGlossa(LibraryFile().toUtf8());
    }

    void fileWithoutAnEntryIsRefusedAndReleased()
    {
        const QString file = WithoutEntryFile();
        // The path is printed on failure, so a missing build product is told apart from a refused
        // bind.
        QVERIFY2(QFile::exists(file), qPrintable(file));
        // A failed load also releases the library that was bound before.
        QCOMPARE(InitFailure(file), QStringLiteral("Cannot initialize libglossa.so."));
        QVERIFY(!GUIGlossaLibrary);
        QVERIFY(AllPointersClear());
        // The library that failed to bind is also unloaded from the process, not only forgotten.
        QVERIFY(!SharedLibraryChecks::IsLoaded(file));
        InitGUIGlossa(LibraryFile().toUtf8());
    }

    void freeUnloadsAndClears()
    {
        // The entry pointers are set before the release, so the clear check below proves that
        // FreeGUIGlossa cleared them.
        QVERIFY(ULX_SetValueFromRawW != nullptr);
        QVERIFY(SharedLibraryChecks::IsLoaded(LibraryFile()));
        FreeGUIGlossa();
        QVERIFY(!GUIGlossaLibrary);
        QVERIFY(AllPointersClear());
        QVERIFY(!SharedLibraryChecks::IsLoaded(LibraryFile()));
        FreeGUIGlossa(); // a second release does nothing
        InitGUIGlossa(LibraryFile().toUtf8());
        // Binding again sets the pointers once more, so a release does not prevent a later bind.
        QVERIFY(ULX_SetAppObject != nullptr);
    }

    // Saved and loaded again, a shell holds the same header, sections and
    // texts, also texts that need the format's escapes.
    void savedShellLoadsTheSame()
    {
        QVERIFY(LoadMem(Polish));
        // The section name holds '=', brackets, ';', a backslash and inner spaces, all of which
        // the writer has to escape so they read back.
        const int extra = ULX_AddSection("Znaki = [specjalne]; \\");
        QVERIFY(extra >= 0);
        // The value name starts with ';' and holds '=', brackets and a backslash; the text has
        // spaces at both ends, a line break, CR, a literal backslash-n, a tab and a placeholder.
        QVERIFY(ULX_AddValue(DWORD(extra), ";a=b[c]\\", Wide(QStringLiteral("  dwa wiersze:\nŁódź\r\\n\t%1 "))) >= 0);
        // A null text is accepted and stored as an empty value.
        QVERIFY(ULX_AddValue(DWORD(extra), "pusty", nullptr) >= 0);
        const QString before = Dump();

        QTemporaryDir dir;
        // The file name is not ASCII and is passed to the library as UTF-8.
        const QByteArray file = Utf8(dir.filePath(QStringLiteral("żółw.lng")));
        QVERIFY(ULX_SaveShell(file.constData()));

        // The new shell gets index 1 and is not active yet, so it is activated before the load
        // reads into it.
        QCOMPARE(ULX_CreateNewShell(), 1u);
        QVERIFY(ULX_ActivateShell(1));
        QVERIFY(ULX_LoadShell(file.constData()));
        QCOMPARE(Dump(), before);
        const THeader header = ActiveHeader();
        QCOMPARE(header.Symbol, QByteArray("PL"));
        QCOMPARE(header.Name, QStringLiteral("Polski – język"));
        // A shell loaded from disk records the path it came from as its FileName.
        QCOMPARE(header.FileName, file);
        QCOMPARE(ULX_LngStrW("Komunikaty", "Pytanie", QStringLiteral("raport.pdf")), QStringLiteral("Czy zapisać raport.pdf?"));
        QCOMPARE(ULX_LngStr("Przyciski", "OK"), Utf8(QStringLiteral("Zatwierdź")));
        // Both shells save to the same bytes, so a second save of the loaded file gives the first
        // file back.
        QCOMPARE(Saved(0), Saved(1));
    }

    // A disk that fills while the shell is written: false, and the file
    // that was there as it was, nothing beside it.
    void fullDiskKeepsTheFile()
    {
        QVERIFY(LoadMem(Polish));
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("pl.lng"));
        QVERIFY(ULX_SaveShell(Utf8(path).constData()));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray before = file.readAll();
        file.close();
        // The added section makes the new content longer than the saved file, so the write cannot
        // finish under a size limit of the old file's length.
        const int section = ULX_AddSection("Dodatkowe");
        QVERIFY(section >= 0);
        QVERIFY(ULX_AddValue(DWORD(section), "Tekst", Wide(QStringLiteral("Zażółć gęślą jaźń"))) >= 0);
        bool saved = true;
        {
            // The limit is scoped, so it no longer applies when the file is read back below.
            const TestSupport::TFileSizeLimit full(before.size());
            saved = ULX_SaveShell(Utf8(path).constData());
        }
        QVERIFY(!saved);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), before);
        // Only the original file is in the folder: a failed save leaves no temporary or partial
        // file beside it.
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("pl.lng")});
    }

    // The one-argument forms store their argument alone: the other eight
    // stored arguments become empty, and a placeholder without an argument
    // stays as it is.
    void oneArgumentReplacesTheStoredList()
    {
        QVERIFY(LoadMem("glossa 1\n[S]\nF=<%1|%2|%3>\n[StringTable]\n7=(%1,%2)\n"));
        // The builder returns a reference to the library's stored list, so later calls that change
        // that list show through wide.
        const TULXStrArgsW& wide = ULX_StrArgsW(QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"));
        QCOMPARE(ULX_LngStrW("S", "F", wide, 3), QStringLiteral("<a|b|c>"));
        // Only %1 gets an argument; %2 and %3 have none and stay as written.
        QCOMPARE(ULX_LngStrW("S", "F", QStringLiteral("x")), QStringLiteral("<x|%2|%3>"));
        QCOMPARE(wide[0], QStringLiteral("x"));
        for (std::size_t i = 1; i < wide.size(); ++i)
            QVERIFY(wide[i].isEmpty());
        // With a count of 3, the empty stored strings count as arguments and replace %2 and %3
        // with nothing, unlike the missing arguments above, which leave the placeholders.
        QCOMPARE(ULX_LngStrW("S", "F", wide, 3), QStringLiteral("<x||>"));

        const TULXStrArgsA& narrow = ULX_StrArgsA("1", "2", "3", "4", "5", "6", "7", "8", "9");
        // The number form reads the entry named 7 in the section StringTable.
        QCOMPARE(ULX_LngStr(7, "ą"), QByteArray("(ą,%2)"));
        QCOMPARE(narrow[0], QByteArray("ą"));
        // The narrow list holds nine strings, and the one-argument call emptied the last one too.
        QVERIFY(narrow[8].isEmpty());
        QCOMPARE(ULX_LngStr(7, narrow, 2), QByteArray("(ą,)"));
        // The list handed to a wrapper becomes the stored list.
        TULXStrArgsA own{"p", "q"};
        QCOMPARE(ULX_LngStr("S", "F", own, 2), QByteArray("<p|q|%3>"));
        // The list own was copied into the stored list, so narrow, which refers to that list, now
        // shows "q".
        QCOMPARE(narrow[1], QByteArray("q"));
        // An argument is not searched for placeholders.
        QCOMPARE(ULX_LngStr("S", "F", ULX_StrArgsA("%2", "%1"), 2), QByteArray("<%2|%1|%3>"));
        // With no arguments at all, every placeholder is left as it is.
        QCOMPARE(ULX_LngStr("S", "F"), QByteArray("<%1|%2|%3>"));
    }

    void textsAndListsOfTheShells()
    {
        // Shell 0 gets the Polish texts from resource 20001 and shell 1 gets the English file.
        QVERIFY(ULX_LoadShellRes(20001));
        QCOMPARE(ULX_CreateNewShell(), 1u);
        QVERIFY(ULX_ActivateShell(1));
        QVERIFY(ULX_LoadShell(Utf8(DataFile("en.lng")).constData()));
        // Shell 0 is made active again, so the forms without a shell number read the Polish texts.
        QVERIFY(ULX_ActivateShell(0));

        // Names without regard to letter case; the _2 forms read the shell given.
        QCOMPARE(ULX_LngStrW("przyciski", "ANULUJ"), QStringLiteral("Anuluj"));
        QCOMPARE(ULX_LngStrW_2(1, "przyciski", "ANULUJ"), QStringLiteral("Cancel"));
        QCOMPARE(ULX_LngStr_2(1, "Komunikaty", "Pytanie", ULX_StrArgsA("a.txt", "/tmp"), 2),
                 QByteArray("Save file a.txt in folder /tmp?"));
        // The number forms look up an entry of the section StringTable by its number.
        QCOMPARE(ULX_LngStrW(100), QStringLiteral("Zażółć gęślą jaźń"));
        QCOMPARE(ULX_LngStrW(101, QStringLiteral("12,50")), QStringLiteral("Wynik: 12,50 zł"));
        // The English shell has no entry 100, so an empty string comes back.
        QCOMPARE(ULX_LngStrW_2(1, 100), QString());
        QCOMPARE(ULX_LngStrW_2(7, "Przyciski", "OK"), QString()); // no such shell
        // A missing value also gives an empty string, not an error.
        QCOMPARE(ULX_LngStr("Przyciski", "Brak"), QByteArray());

        // A list: a separator at the end gives no empty last item.
        QCOMPARE(ULX_GetListItemCount("Komunikaty", "Dni"), 5u);
        // Item indexes start at 0: item 2 is the third day.
        QCOMPARE(ULX_GetListItemW2("Komunikaty", "Dni", 2), QStringLiteral("środa"));
        QCOMPARE(ULX_GetListItem2("Komunikaty", "Dni", 4), Utf8(QStringLiteral("piątek")));
        // Indexes past the last item or below zero give an empty string.
        QCOMPARE(ULX_GetListItem2("Komunikaty", "Dni", 5), QByteArray());
        QCOMPARE(ULX_GetListItem2("Komunikaty", "Dni", -1), QByteArray());
        QCOMPARE(ULX_GetListItemIndexW("Komunikaty", "Dni", u"czwartek"), 3);
        // The item search matches letter case exactly, unlike the search for section and value
        // names.
        QCOMPARE(ULX_GetListItemIndex("Komunikaty", "Dni", "Czwartek"), -1);
        QCOMPARE(ULX_GetListItemCount_2(1, "Komunikaty", "Dni"), 0u);
        // A value without a separator reads as a one-item list, with its placeholders left
        // unfilled.
        QCOMPARE(ULX_GetListItemW2(1, "Komunikaty", "Pytanie", 0), QStringLiteral("Save file %1 in folder %2?"));
    }

    // A text longer than the wrappers' buffer comes back cut to the buffer,
    // never in the middle of a character.
    void longTextsAreCutAtTheBuffer()
    {
        // The text is 100 letters longer than the wrappers' buffer, so it has to be cut.
        const QString text = QString(ULX_BUFFER_SIZE + 100, u'ż');
        QVERIFY(LoadMem("glossa 1\n[S]\nF=" + Utf8(text) + "\nE=\n"));
        // One slot of the buffer holds the terminator, so at most ULX_BUFFER_SIZE - 1 letters come
        // back.
        QCOMPARE(ULX_LngStrW("S", "F"), text.left(ULX_BUFFER_SIZE - 1));
        // Two bytes a letter in UTF-8: 4095 letters fit in 8191 bytes.
        QCOMPARE(ULX_LngStr("S", "F"), Utf8(text.left((ULX_BUFFER_SIZE - 1) / 2)));
        // The index form reads value 0 of section 0, the same text F, with the same limit.
        QCOMPARE(ULX_GetValueW2(0, 0).size(), qsizetype(ULX_BUFFER_SIZE - 1));
        QCOMPARE(ULX_LngStrW("S", "E"), QString());
        QCOMPARE(ULX_GetValue2(0, 1), QByteArray());

        // The library never writes past the size it is given.
        char small[8];
        // The buffer is filled with 'X' first, so any byte the library writes beyond the size it
        // was given shows up.
        std::fill(std::begin(small), std::end(small), 'X');
        QVERIFY(ULX_GetValue(0, 0, small, 6));
        QCOMPARE(QByteArray(small), Utf8(QStringLiteral("żż"))); // 4 bytes, the third letter would not fit
        // The byte just past the six given is untouched.
        QCOMPARE(small[6], 'X');
    }

    void sectionsAndValues()
    {
        // In the empty shell from init, sections get indexes in the order they are added.
        QCOMPARE(ULX_AddSection("Pierwsza"), 0);
        QCOMPARE(ULX_AddSection("Druga"), 1);
        QCOMPARE(ULX_AddSection("PIERWSZA"), 0); // already there
        // Section names are found without regard to letter case.
        QCOMPARE(ULX_GetSectionIndex("druga"), 1);
        QCOMPARE(ULX_GetSectionIndex("trzecia"), -1);
        // Names that cannot be names.
        for (const char* bad : {"", " lead", "trail ", "tab\there", "line\nbreak"})
            QCOMPARE(ULX_AddSection(bad), -1);
        QCOMPARE(ULX_AddSection("\xC5"), -1); // not UTF-8
        // Renaming is refused when another section already has the name in any letter case.
        QVERIFY(!ULX_SetSectionName(1, "pierwsza"));
        QVERIFY(ULX_SetSectionName(1, "Trzecia"));
        // Moving section 1 to position 0 shifts the other section down, so Pierwsza is now at
        // index 1.
        QVERIFY(ULX_SetSectionIndex(1, 0));
        QCOMPARE(ULX_GetSectionName2(0), QByteArray("Trzecia"));
        QCOMPARE(ULX_GetSectionIndex("pierwsza"), 1);

        QCOMPARE(ULX_AddValue(0, "a", u"1"), 0);
        QCOMPARE(ULX_AddValue(0, "b", u"2"), 1);
        QCOMPARE(ULX_AddValue(0, "A", u"jeden"), 0); // a value of that name takes the text
        // There is no section 5, so the value cannot be added.
        QCOMPARE(ULX_AddValue(5, "c", u"3"), -1);
        // A high surrogate with no low surrogate after it is invalid UTF-16, so every form that
        // takes this text refuses it.
        const char16_t lone[] = {u'x', char16_t(0xD800), 0};
        QCOMPARE(ULX_AddValue(0, "c", lone), -1);
        QVERIFY(!ULX_SetValueW(0, 0, lone));
        QVERIFY(!ULX_SetValue(0, 0, "\xFF"));
        QVERIFY(ULX_SetValueFromRaw(0, 1, "dwa\\nwiersze \\= \\\\"));
        QVERIFY(!ULX_SetValueFromRawW(0, 1, u"zła \\q"));
        // Both an unknown escape and a backslash at the very end make the raw form refuse the
        // text.
        QVERIFY(!ULX_SetValueFromRaw(0, 1, "koniec \\"));
        QVERIFY(ULX_SetValueName(0, 1, "B2"));
        // A value cannot be renamed to a name that another value of its section has.
        QVERIFY(!ULX_SetValueName(0, 1, "a"));
        QVERIFY(ULX_SetValueIndex(0, 1, 0));
        // The section and its values are dumped in index order, with escapes already turned into
        // their characters.
        QCOMPARE(Dump(), QStringLiteral("[Trzecia] B2=dwa\nwiersze = \\ a=jeden [Pierwsza]"));
        QCOMPARE(ULX_GetValueIndex(0, "b2"), 0);
        QVERIFY(ULX_DeleteValue(0, 0));
        // After the deletion only one value is left, so index 1 no longer exists.
        QVERIFY(!ULX_DeleteValue(0, 1));
        QVERIFY(ULX_DeleteSection(0));
        // In the same way, only one section is left after the deletion, so index 1 fails.
        QVERIFY(!ULX_DeleteSection(1));
        QCOMPARE(Dump(), QStringLiteral("[Pierwsza]"));
    }

    void shellsAndHeaders()
    {
        QCOMPARE(ULX_GetShellCount(), 1u);
        QCOMPARE(ULX_GetActiveShell(), 0);
        QVERIFY(ULX_LoadShellRes(20001));
        QCOMPARE(ULX_CreateNewShell(), 1u);
        QCOMPARE(ULX_GetActiveShell(), 0); // a new shell is not activated
        // Only shells 0 and 1 exist, so activating 2 fails and the active shell stays 0.
        QVERIFY(!ULX_ActivateShell(2));
        QCOMPARE(ULX_GetActiveShell(), 0);

        auto hdr = std::make_unique<TLangHeader>();
        QVERIFY(ULX_GetShellHdr(0, hdr.get()));
        QCOMPARE(Header(*hdr).Name, QStringLiteral("Polski"));
        // A shell read from a resource has no file name.
        QCOMPARE(Header(*hdr).FileName, QByteArray());
        QVERIFY(ULX_GetShellHdr(1, hdr.get()));
        // A newly created shell has an empty header.
        QCOMPARE(Header(*hdr).Symbol, QByteArray());
        QVERIFY(!ULX_GetShellHdr(2, hdr.get()));

        const QByteArray en = Utf8(DataFile("en.lng"));
        QVERIFY(ULX_LoadShellHdr(en.constData(), hdr.get()));
        QCOMPARE(Header(*hdr).Symbol, QByteArray("EN"));
        QCOMPARE(Header(*hdr).FileName, en);
        QVERIFY(ULX_LoadShellHdrRes(20002, hdr.get()));
        QCOMPARE(Header(*hdr).Name, QStringLiteral("English"));
        QVERIFY(ULX_LoadShellHdrMem(Polish.constData(), DWORD(Polish.size()), hdr.get()));
        QCOMPARE(Header(*hdr).Name, QStringLiteral("Polski – język"));
        // Neither resource 20004, which other tests also see refused, nor 29999 gives a header,
        // and both report false.
        QVERIFY(!ULX_LoadShellHdrRes(20004, hdr.get()));
        QVERIFY(!ULX_LoadShellHdrRes(29999, hdr.get()));
        QCOMPARE(ActiveHeader().Symbol, QByteArray("PL")); // reading headers loads nothing

        // Freeing a shell empties it; the others keep their indexes.
        QVERIFY(ULX_FreeShell(0));
        // Shell 0 stays active and counted but has no sections.
        QCOMPARE(ULX_GetSectionCount(), 0u);
        QCOMPARE(ULX_GetShellCount(), 2u);
        QVERIFY(!ULX_FreeShell(2));
        // Freeing all shells leaves one empty shell, as at the start of each test.
        ULX_FreeAllShells();
        QCOMPARE(ULX_GetShellCount(), 1u);
    }

    // The parts of a shell are read in order: the first gives the header, a
    // later text of the same name wins; a part that does not load leaves the
    // shell as it was.
    void multiPartShells()
    {
        const QByteArray en = Utf8(DataFile("en.lng"));
        const QByteArray extra = Utf8(DataFile("en-extra.lng"));
        const char* files[] = {en.constData(), extra.constData()};
        // The expected text shows the extra file's Pytanie replacing the English one and adding
        // Dni and StringTable, which en.lng alone lacks.
        QVERIFY(ULX_LoadMultiPartShell(files, 2));
        const QString expected = QStringLiteral("[Przyciski] OK=OK Anuluj=Cancel [Komunikaty] "
                                                "Pytanie=Save the file %1 in %2? Dni=Monday|Tuesday "
                                                "[StringTable] 100=The quick brown fox");
        QCOMPARE(Dump(), expected);
        QCOMPARE(ActiveHeader().Symbol, QByteArray("EN"));
        QCOMPARE(ActiveHeader().FileName, en);

        const QByteArray missing = Utf8(DataFile("missing.lng"));
        const char* withMissing[] = {en.constData(), missing.constData()};
        // A snapshot, so the three refused loads below can be checked to leave the shell
        // untouched.
        const QByteArray before = Active();
        // One part that cannot be read makes the whole load fail.
        QVERIFY(!ULX_LoadMultiPartShell(withMissing, 2));
        // A list of zero parts is refused too.
        QVERIFY(!ULX_LoadMultiPartShell(files, 0));
        const int broken[] = {20002, 20004};
        QVERIFY(!ULX_LoadMultiPartShellRes(broken, 2));
        QCOMPARE(Active(), before);

        const int resources[] = {20002, 20003};
        // These two resources give the same content as the two files.
        QVERIFY(ULX_LoadMultiPartShellRes(resources, 2));
        QCOMPARE(Dump(), expected);
        QCOMPARE(ActiveHeader().FileName, QByteArray());

        const QByteArray first = "glossa 1\nSymbol=A\n[S]\nx=1\n";
        const QByteArray second = "glossa 1\nSymbol=B\n[S]\ny=2\n";
        const void* blocks[] = {first.constData(), second.constData()};
        const DWORD sizes[] = {DWORD(first.size()), DWORD(second.size())};
        QVERIFY(ULX_LoadMultiPartShellMem(blocks, sizes, 2));
        QCOMPARE(Dump(), QStringLiteral("[S] x=1 y=2"));
        // The header comes from the first block only; the second block's Symbol B is ignored.
        QCOMPARE(ActiveHeader().Symbol, QByteArray("A"));
    }

    // A language file or memory block of any content loads or is refused
    // with false, and a refused one changes nothing.
    void badInputIsRefused_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("loads");
        QTest::newRow("empty") << QByteArray() << false;
        QTest::newRow("byte-order mark only") << QByteArray("\xEF\xBB\xBF") << false;
        // The length is given explicitly because the data contains zero bytes that would otherwise
        // end the literal.
        QTest::newRow("binary") << QByteArray("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16) << false;
        QTest::newRow("no mark") << QByteArray("[S]\nx=1\n") << false;
        QTest::newRow("other version") << QByteArray("glossa 2\n") << false;
        QTest::newRow("section line without its end") << QByteArray("glossa 1\n[S\nx=1\n") << false;
        QTest::newRow("empty section name") << QByteArray("glossa 1\n[ ]\n") << false;
        QTest::newRow("value before a section") << QByteArray("glossa 1\nOK=1\n") << false;
        QTest::newRow("line without =") << QByteArray("glossa 1\n[S]\nOK\n") << false;
        QTest::newRow("empty value name") << QByteArray("glossa 1\n[S]\n=1\n") << false;
        QTest::newRow("unknown escape") << QByteArray("glossa 1\n[S]\nx=a\\qb\n") << false;
        QTest::newRow("escape at the end") << QByteArray("glossa 1\n[S]\nx=ab\\") << false;
        // 19 bytes keep the zero byte and what follows it: 9 for the mark line, 4 for the section
        // line, 3 for "x=a", 1 for the zero byte and 2 for "b\n".
        QTest::newRow("zero byte") << QByteArray("glossa 1\n[S]\nx=a\0b\n", 19) << false;
        // 0xC3 starts a two-byte sequence, but 0x28 is not a continuation byte.
        QTest::newRow("invalid UTF-8") << QByteArray("glossa 1\n[S]\nx=\xC3\x28\n") << false;
        QTest::newRow("UTF-8 cut off") << QByteArray("glossa 1\n[S]\nx=\xC5") << false;
        // This is the UTF-8 form of a surrogate code point, which UTF-8 does not allow.
        QTest::newRow("encoded surrogate") << QByteArray("glossa 1\n[S]\nx=\xED\xA0\x80\n") << false;
        // The mark line alone, even without a line break, is a valid shell with no sections.
        QTest::newRow("mark only") << QByteArray("glossa 1") << true;
        QTest::newRow("CR LF, BOM, comments, blanks")
            << QByteArray("\xEF\xBB\xBFglossa 1\r\n; uwaga\r\n  [ S ]  \r\n\r\n  x = a \r\n") << true;
        // Large rows check that size alone does not cause a refusal.
        QTest::newRow("a value of megabytes") << QByteArray("glossa 1\n[S]\nx=" + QByteArray(3 * 1024 * 1024, 'a'))
                                              << true;
        QByteArray many = "glossa 1\n[S]\n";
        for (int i = 0; i < 100000; ++i)
            many += "x" + QByteArray::number(i) + "=" + QByteArray::number(i) + "\n";
        QTest::newRow("a hundred thousand values") << many << true;
    }
    void badInputIsRefused()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, loads);
        QVERIFY(LoadMem(Polish));
        const QByteArray before = Active();
        // Copied into a buffer of its own size, so that a read past its end
        // shows under the sanitizers.
        std::unique_ptr<char[]> exact(new char[std::size_t(std::max<qsizetype>(bytes.size(), 1))]);
        std::copy(bytes.begin(), bytes.end(), exact.get());
        QCOMPARE(ULX_LoadShellMem(exact.get(), DWORD(bytes.size())), loads);
        if (!loads)
            QCOMPARE(Active(), before);

        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("x.lng")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        // A memory load that succeeded replaced the shell, so Polish is loaded again to make
        // before valid for the file load.
        QVERIFY(LoadMem(Polish));
        QCOMPARE(ULX_LoadShell(Utf8(file.fileName()).constData()), loads);
        if (!loads)
            QCOMPARE(Active(), before);
    }

    void readerDetails()
    {
        // Header keys are read in any letter case, spaces around names and around '=' are trimmed,
        // and [s] adds to the section S, where X replaces x.
        QVERIFY(LoadMem("\xEF\xBB\xBFglossa 1\r\nsymbol=SE\r\nNAME=Svenska\r\n  [ S ]  \r\n  x = a \r\nX=b\r\n"
                        "[s]\ny\\=z=\\[c\\;\n"));
        // The escaped '=' stays part of the value name, and \[ and \; become plain characters in
        // the text.
        QCOMPARE(Dump(), QStringLiteral("[S] x=b y=z=[c;"));
        QCOMPARE(ActiveHeader().Symbol, QByteArray("SE"));
        QCOMPARE(ActiveHeader().Name, QStringLiteral("Svenska"));
        // A null block with a size greater than zero is refused.
        QVERIFY(!ULX_LoadShellMem(nullptr, 5));
        QVERIFY(!ULX_LoadShell(nullptr));
        QVERIFY(!ULX_LoadShell("/nonexistent/x.lng"));
        // A folder path is refused like a missing file.
        QVERIFY(!ULX_LoadShell(Utf8(QDir::tempPath()).constData())); // a folder
    }

    void streamDecoder()
    {
        QByteArray enciphered = "ENC:";
        for (char c : Polish)
            enciphered += char(c ^ 0x5A);
        // Without a decoder the encoded bytes do not start with the mark, so they are refused.
        QVERIFY(!LoadMem(enciphered));
        ULX_SetStreamDecoder(&XorDecoder);
        QVERIFY(LoadMem(enciphered));
        QCOMPARE(ULX_LngStr("Przyciski", "OK"), Utf8(QStringLiteral("Zatwierdź")));
        QVERIFY(!LoadMem(Polish)); // the decoder refuses it
        // Removing the decoder makes plain data load again.
        ULX_SetStreamDecoder(nullptr);
        QVERIFY(LoadMem(Polish));
    }

    void saveBackupRestoreAndUpdate()
    {
        QTemporaryDir dir;
        const QByteArray file = Utf8(dir.filePath(QStringLiteral("pl.lng")));
        // The bytes of resource 20001 are written to the file, which is then loaded so that the
        // shell has a file name.
        QVERIFY(ULX_RestoreLngFile(20001, file.constData()));
        QVERIFY(ULX_LoadShell(file.constData()));
        // With a null path the backup goes beside the shell's own file, with ".bak" added.
        QVERIFY(ULX_BackupShell(nullptr));
        QVERIFY(QFile::exists(QString::fromUtf8(file) + QStringLiteral(".bak")));
        const QString original = Dump();

        QVERIFY(ULX_DeleteSection(0));
        QVERIFY(ULX_SaveShell(nullptr)); // to its own file
        QVERIFY(ULX_RestoreShell(nullptr));
        QCOMPARE(Dump(), original);
        QCOMPARE(ActiveHeader().FileName, file);
        QVERIFY(ULX_LoadShell(file.constData()));
        QCOMPARE(ULX_GetSectionIndex("Przyciski"), -1);

        // Brought in line with the English reference: the missing section
        // comes with the reference's texts; what English lacks goes.
        // Added: the section Przyciski and its two values; removed: Dni and the
        // section StringTable.
        QCOMPARE(ULX_UpdateMeRes(20002), 5);
        QCOMPARE(Dump(), QStringLiteral("[Komunikaty] Pytanie=Czy zapisać plik %1 w folderze %2? "
                                        "[Przyciski] OK=OK Anuluj=Cancel"));
        // A second update against the same reference finds nothing to change.
        QCOMPARE(ULX_UpdateMeRes(20002), 0);
        QVERIFY(ULX_LoadShell(file.constData())); // the update was written back
        QCOMPARE(ULX_GetSectionCount(), 2u);
        // A reference that cannot be read gives -1.
        QCOMPARE(ULX_UpdateMe(Utf8(DataFile("missing.lng")).constData()), -1);

        QCOMPARE(ULX_CreateNewShell(), 1u);
        // Shell 0 gains Dni, StringTable and 100 and loses Przyciski; the empty
        // shell 1 gains two sections and three values.
        QCOMPARE(ULX_UpdateAll(Utf8(DataFile("en-extra.lng")).constData()), 4 + 5);
        QVERIFY(ULX_ActivateShell(1));
        // The new shell takes its names as they are spelled in the reference file.
        QCOMPARE(Dump(), QStringLiteral("[komunikaty] Dni=Monday|Tuesday PYTANIE=Save the file %1 in %2? "
                                        "[StringTable] 100=The quick brown fox"));

        // Shell 1 was never loaded from a file, so it has no file to save to or back up.
        QVERIFY(!ULX_SaveShell(nullptr)); // a shell of no file
        QVERIFY(!ULX_BackupShell_2(1, nullptr));
        QVERIFY(ULX_SaveShell_2(0, nullptr));
        // There is no shell 9, so the save fails even with a path given.
        QVERIFY(!ULX_SaveShell_2(9, file.constData()));
        QVERIFY(!ULX_RestoreLngFile(20004, file.constData())); // a broken resource is not written
        // The file still loads, so the refused restore did not damage it.
        QVERIFY(ULX_LoadShell(file.constData()));
    }

    void defaultFileAndAvailableShells()
    {
        QTemporaryDir dir;
        const QByteArray program = Utf8(dir.filePath(QStringLiteral("kalkulator")));
        // The default language file is the program path with ".lng" added.
        ULX_SetAppObject(program.constData());
        char name[GLOSSA_PATH_SIZE];
        QVERIFY(ULX_GetDefaultFileName(name, sizeof name));
        QCOMPARE(QByteArray(name), program + ".lng");
        QVERIFY(ULX_RestoreDefaultLngFile(20001));
        QFile written(QString::fromUtf8(name));
        QVERIFY(written.open(QIODevice::ReadOnly));
        QFile resource(QStringLiteral(":/rcdata/20001"));
        QVERIFY(resource.open(QIODevice::ReadOnly));
        // The restored file has the same bytes as the Qt resource :/rcdata/20001.
        QCOMPARE(written.readAll(), resource.readAll());

        QVERIFY(QFile::copy(DataFile("en.lng"), dir.filePath(QStringLiteral("a-en.lng"))));
        QVERIFY(QFile::copy(DataFile("broken.lng"), dir.filePath(QStringLiteral("b-broken.lng"))));
        // With a null folder, the scan counts two shells: a-en.lng and the default file, but not
        // the copy of broken.lng.
        QCOMPARE(ULX_LoadAvailableShellsHdrs(nullptr), 2u);
        QCOMPARE(ULX_GetAvailableShellsCount(), 2u);
        auto hdr = std::make_unique<TLangHeader>();
        // Index 0 is a-en.lng and index 1 is the default file.
        QVERIFY(ULX_GetAvailableShellHdr_Indx(0, hdr.get()));
        QCOMPARE(Header(*hdr).Symbol, QByteArray("EN"));
        QVERIFY(ULX_GetAvailableShellHdr_Indx(1, hdr.get()));
        QCOMPARE(Header(*hdr).FileName, QByteArray(name));
        QVERIFY(!ULX_GetAvailableShellHdr_Indx(2, hdr.get()));
        const QByteArray defaultFile = program + ".lng";
        QVERIFY(ULX_GetAvailableShellHdr_File(defaultFile.constData(), hdr.get()));
        QCOMPARE(Header(*hdr).Symbol, QByteArray("PL"));
        // The broken file is not among the available shells, so looking it up by name fails.
        QVERIFY(!ULX_GetAvailableShellHdr_File(Utf8(dir.filePath(QStringLiteral("b-broken.lng"))).constData(),
                                               hdr.get()));
        QCOMPARE(ULX_LoadAvailableShellsHdrs("/nonexistent"), 0u);
        // The program path is reset, so later tests are not affected by it.
        ULX_SetAppObject(nullptr);
    }

    void resourceRoot()
    {
        // Under this resource root, id 20001 is not found and id 1 holds an English shell.
        ULX_SetResourceModule(":/glossa-alt");
        QVERIFY(!ULX_LoadShellRes(20001));
        QVERIFY(ULX_LoadShellRes(1));
        QCOMPARE(ActiveHeader().Symbol, QByteArray("EN"));
        // A null root brings back the resources the other tests use.
        ULX_SetResourceModule(nullptr);
        QVERIFY(ULX_LoadShellRes(20001));
    }
};

PZ_TEST_MAIN(TestGuiglossa)
#include "tst_Guiglossa.moc"
