// The version block of a program file, read through the version functions.
#include "platform/SysUtils.h"
#include "platform/WinVersion.h"
#include "tests/support/TestSupport.h"

#include <QTemporaryDir>

#include <vector>

namespace {
std::u16string Path(const QString& s) { return s.toStdU16String(); }

QString Query(const std::vector<unsigned char>& block, const char16_t* path, bool* found = nullptr)
{
    LPVOID value = nullptr;
    UINT length = 0;
    const bool ok = VerQueryValueW(block.data(), path, &value, &length);
    if (found)
        *found = ok;
    return ok ? QString::fromUtf16(static_cast<const char16_t*>(value), qsizetype(length) - 1) : QString();
}

std::vector<unsigned char> ReadBlock(const QString& file)
{
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeW(Path(file).c_str(), &handle);
    std::vector<unsigned char> block(size);
    if (size && !GetFileVersionInfoW(Path(file).c_str(), handle, size, block.data()))
        block.clear();
    return block;
}
} // namespace

class TestWinVersion : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void readsOwnBlock()
    {
        const std::vector<unsigned char> block = ReadBlock(ParamStr(0));
        QVERIFY(!block.empty());

        LPVOID value = nullptr;
        UINT length = 0;
        QVERIFY(VerQueryValueW(block.data(), u"\\VarFileInfo\\Translation", &value, &length));
        QCOMPARE(length, 4u);
        const auto* bytes = static_cast<const unsigned char*>(value);
        QCOMPARE(bytes[0] | bytes[1] << 8, 0x0409);
        QCOMPARE(bytes[2] | bytes[3] << 8, 0x04E4);

        QCOMPARE(Query(block, u"\\StringFileInfo\\040904E4\\ProductName"), QStringLiteral("Próba wersji źdźbła"));
        QCOMPARE(Query(block, u"\\StringFileInfo\\040904E4\\FileVersion"), QStringLiteral("3.0.0.26012"));
        QCOMPARE(Query(block, u"\\StringFileInfo\\040904E4\\ProductVersion"), QStringLiteral("3.0"));
        QCOMPARE(Query(block, u"\\stringfileinfo\\040904e4\\LegalCopyright"),
                 QStringLiteral("Pentara Zadozoz 2008-2026"));

        bool found = true;
        Query(block, u"\\StringFileInfo\\040904E4\\CompanyName", &found);
        QVERIFY(!found);
        Query(block, u"\\StringFileInfo\\041504E2\\ProductName", &found);
        QVERIFY(!found);
    }

    void filesWithoutBlock()
    {
        QTemporaryDir dir;
        QFile text(dir.filePath(QStringLiteral("plain.txt")));
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("not a program\n");
        text.close();
        // A copy of an ELF file cut short keeps its header but loses its sections.
        QFile self(ParamStr(0));
        QVERIFY(self.open(QIODevice::ReadOnly));
        QFile cut(dir.filePath(QStringLiteral("cut")));
        QVERIFY(cut.open(QIODevice::WriteOnly));
        cut.write(self.read(4096));
        cut.close();

        for (const QString& file : {text.fileName(), cut.fileName(), dir.filePath(QStringLiteral("missing")),
                                    QStringLiteral("/bin/sh")}) {
            DWORD handle = 7;
            QCOMPARE(GetFileVersionInfoSizeW(Path(file).c_str(), &handle), 0u);
            QCOMPARE(handle, 0u);
        }
    }

    void shortBufferIsBounded()
    {
        DWORD handle = 0;
        const std::u16string self = Path(ParamStr(0));
        const DWORD size = GetFileVersionInfoSizeW(self.c_str(), &handle);
        QVERIFY(size > 40);
        // Only the first entries fit: later values are not found, and the
        // query never reads past the bytes it was given.
        std::vector<unsigned char> block(64, 0xEE);
        QVERIFY(GetFileVersionInfoW(self.c_str(), handle, DWORD(block.size()), block.data()));
        bool found = true;
        Query(block, u"\\StringFileInfo\\040904E4\\LegalCopyright", &found);
        QVERIFY(!found);
    }

    // A damaged or cut block, held in a buffer of exactly its size: the
    // copyright, the last value, reads as empty and nothing is read past the
    // block; the values before it stay whole.
    void damagedBlocks_data()
    {
        QTest::addColumn<int>("damage");  // 0 none, 1 zero overwritten, 2 zero inside, 3 block cut short
        QTest::addColumn<QString>("copyright");
        QTest::newRow("intact") << 0 << "Pentara Zadozoz 2008-2026";
        QTest::newRow("no closing zero") << 1 << "";
        QTest::newRow("a zero inside") << 2 << "Pentara";
        QTest::newRow("block cut short") << 3 << "";
    }
    void damagedBlocks()
    {
        QFETCH(int, damage);
        QFETCH(QString, copyright);
        const std::vector<unsigned char> whole = ReadBlock(ParamStr(0));
        QVERIFY(whole.size() > 12);
        LPVOID value = nullptr;
        UINT length = 0;
        const char16_t* path = u"\\StringFileInfo\\040904E4\\LegalCopyright";
        QVERIFY(VerQueryValueW(whole.data(), path, &value, &length));
        const std::size_t at = std::size_t(static_cast<const unsigned char*>(value) - whole.data());
        QCOMPARE(at + length * 2, whole.size());  // the last value of the block

        std::vector<unsigned char> block = whole;
        if (damage == 1) {
            block[block.size() - 2] = 'X';
        } else if (damage == 2) {
            block[at + 7 * 2] = 0;
            block[at + 7 * 2 + 1] = 0;
        } else if (damage == 3) {
            const std::uint32_t cut = std::uint32_t(block.size() - 6);
            for (int i = 0; i < 4; ++i)
                block[4 + i] = (cut >> (8 * i)) & 0xFF;
            block.resize(cut);
        }
        value = nullptr;
        length = 0;
        const bool found = VerQueryValueW(block.data(), path, &value, &length);
        QCOMPARE(found, damage != 3);
        QCOMPARE(found ? VersionText(value, length) : QString(), copyright);
        QCOMPARE(Query(block, u"\\StringFileInfo\\040904E4\\ProductName"), QStringLiteral("Próba wersji źdźbła"));
    }

    // A value at an odd address, as a damaged block may give one.
    void textAtAnyAddress()
    {
        const unsigned char bytes[] = {0xEE, 'O', 0, 'k', 0, 0, 0, 0xEE};
        QCOMPARE(VersionText(bytes + 1, 3), QStringLiteral("Ok"));
        QCOMPARE(VersionText(bytes + 1, 2), QString());
        QCOMPARE(VersionText(nullptr, 4), QString());
        QCOMPARE(VersionText(bytes + 1, 0), QString());
    }
};

PZ_TEST_MAIN(TestWinVersion)
#include "tst_WinVersion.moc"
