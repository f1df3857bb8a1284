#include "platform/WinVersion.h"

#include "platform/VersionBlock.h"
#include "platform/RegularFile.h"

#include <QFile>
#include <QString>

#include <elf.h>

#include <cstring>

namespace {

const char kSectionName[] = ".pz_version";

// Finds the version section in an ELF file; false when there is none.
bool FindVersionSection(QFile& file, quint64& offset, quint64& size)
{
    Elf64_Ehdr eh;
    if (file.read(reinterpret_cast<char*>(&eh), sizeof eh) != qint64(sizeof eh))
        return false;
    if (std::memcmp(eh.e_ident, ELFMAG, SELFMAG) != 0 || eh.e_ident[EI_CLASS] != ELFCLASS64 ||
        eh.e_shentsize != sizeof(Elf64_Shdr) || eh.e_shnum == 0 || eh.e_shstrndx >= eh.e_shnum)
        return false;
    const quint64 fileSize = quint64(file.size());
    if (eh.e_shoff > fileSize || quint64(eh.e_shnum) * sizeof(Elf64_Shdr) > fileSize - eh.e_shoff)
        return false;

    QByteArray table(int(eh.e_shnum * sizeof(Elf64_Shdr)), '\0');
    if (!file.seek(qint64(eh.e_shoff)) || file.read(table.data(), table.size()) != table.size())
        return false;
    auto section = [&](int i) {
        Elf64_Shdr sh;
        std::memcpy(&sh, table.constData() + i * sizeof(Elf64_Shdr), sizeof sh);
        return sh;
    };
    const Elf64_Shdr names = section(eh.e_shstrndx);
    if (names.sh_offset > fileSize || names.sh_size > fileSize - names.sh_offset || names.sh_size > (1u << 24))
        return false;
    QByteArray strings(int(names.sh_size), '\0');
    if (!file.seek(qint64(names.sh_offset)) || file.read(strings.data(), strings.size()) != strings.size())
        return false;

    for (int i = 0; i < eh.e_shnum; ++i) {
        const Elf64_Shdr sh = section(i);
        if (sh.sh_name >= quint64(strings.size()) || sh.sh_type == SHT_NOBITS)
            continue;
        if (std::strncmp(strings.constData() + sh.sh_name, kSectionName, strings.size() - sh.sh_name) != 0)
            continue;
        if (sh.sh_offset > fileSize || sh.sh_size > fileSize - sh.sh_offset || sh.sh_size < 12 ||
            sh.sh_size > (1u << 20))
            return false;
        offset = sh.sh_offset;
        size = sh.sh_size;
        return true;
    }
    return false;
}

QByteArray ReadVersionSection(const char16_t* fileName)
{
    if (!fileName)
        return {};
    QFile file;
    if (!OpenRegularFile(file, QString::fromUtf16(fileName)))
        return {};
    quint64 offset = 0, size = 0;
    if (!FindVersionSection(file, offset, size) || !file.seek(qint64(offset)))
        return {};
    QByteArray data = file.read(qint64(size));
    if (data.size() != qint64(size) || std::memcmp(data.constData(), pzversion::kMagic, 4) != 0)
        return {};
    return data;
}

std::uint32_t ReadU32(const unsigned char* p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

char16_t FoldCase(char16_t c) { return (c >= u'a' && c <= u'z') ? char16_t(c - u'a' + u'A') : c; }

} // namespace

DWORD GetFileVersionInfoSizeW(const char16_t* fileName, DWORD* handle)
{
    if (handle)
        *handle = 0;
    return DWORD(ReadVersionSection(fileName).size());
}

BOOL GetFileVersionInfoW(const char16_t* fileName, DWORD /*handle*/, DWORD len, LPVOID data)
{
    const QByteArray block = ReadVersionSection(fileName);
    if (block.isEmpty() || !data || len == 0)
        return FALSE;
    const DWORD n = std::min<DWORD>(len, DWORD(block.size()));
    std::memcpy(data, block.constData(), n);
    if (n < 12)
        return FALSE;
    // A shortened copy must not claim more bytes than it holds.
    auto* bytes = static_cast<unsigned char*>(data);
    const std::uint32_t held = std::min<std::uint32_t>(ReadU32(bytes + 4), n);
    bytes[4] = held & 0xFF;
    bytes[5] = (held >> 8) & 0xFF;
    bytes[6] = (held >> 16) & 0xFF;
    bytes[7] = (held >> 24) & 0xFF;
    return TRUE;
}

BOOL VerQueryValueW(LPCVOID block, const char16_t* subBlock, LPVOID* buffer, UINT* len)
{
    if (!block || !subBlock || !buffer || !len)
        return FALSE;
    auto* bytes = static_cast<const unsigned char*>(block);
    if (std::memcmp(bytes, pzversion::kMagic, 4) != 0)
        return FALSE;
    const std::uint32_t total = ReadU32(bytes + 4);
    const std::uint32_t count = ReadU32(bytes + 8);
    const std::u16string_view wanted(subBlock);

    std::uint32_t pos = 12;
    for (std::uint32_t e = 0; e < count; ++e) {
        if (total < 4 || pos > total - 4)
            return FALSE;
        const std::uint32_t pathLen = ReadU32(bytes + pos);
        pos += 4;
        if (pathLen > (total - pos) / 2)
            return FALSE;
        const unsigned char* path = bytes + pos;
        pos += pathLen * 2;
        if (pos > total - 4)
            return FALSE;
        const std::uint32_t valueSize = ReadU32(bytes + pos);
        pos += 4;
        if (valueSize > total - pos)
            return FALSE;
        bool same = pathLen == wanted.size();
        for (std::uint32_t i = 0; same && i < pathLen; ++i) {
            const char16_t c = char16_t(path[2 * i] | path[2 * i + 1] << 8);
            same = FoldCase(c) == FoldCase(wanted[i]);
        }
        if (same) {
            *buffer = const_cast<unsigned char*>(bytes + pos);
            bool isString = wanted.size() > pzversion::kStringFileInfo.size();
            for (std::size_t i = 0; isString && i < pzversion::kStringFileInfo.size(); ++i)
                isString = FoldCase(wanted[i]) == FoldCase(pzversion::kStringFileInfo[i]);
            *len = isString ? valueSize / 2 : valueSize;
            return TRUE;
        }
        pos += valueSize;
    }
    return FALSE;
}

QString VersionText(LPCVOID value, UINT length)
{
    if (!value)
        return QString();
    const auto* bytes = static_cast<const unsigned char*>(value);
    QString text;
    for (UINT i = 0; i < length; ++i) {
        const char16_t c = char16_t(bytes[2 * i] | bytes[2 * i + 1] << 8);
        if (c == 0)
            return text;
        text.append(QChar(c));
    }
    return QString();
}

BOOL GetVersionExW(OSVERSIONINFOW* AInfo)
{
    if (!AInfo || AInfo->dwOSVersionInfoSize != sizeof(OSVERSIONINFOW))
        return FALSE;
    AInfo->dwMajorVersion = 10;
    AInfo->dwMinorVersion = 0;
    AInfo->dwBuildNumber = 0;
    AInfo->dwPlatformId = 2; // VER_PLATFORM_WIN32_NT
    AInfo->szCSDVersion[0] = 0;
    return TRUE;
}
