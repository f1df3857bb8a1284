// The version section of a program file read as the application object
// reads its own. Input: one byte of mode, then the data. With mode bit 0
// set, the data is the whole file (the ELF reading); otherwise it is the
// section's content, wrapped into a small ELF file (the block reading).
#include "frame/AppCommonsBase.h"
#include "FuzzCharmap.h"
#include "FuzzFile.h"

#include <elf.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

class TVersionReader : public TMyApplicationBase {
public:
    void Read(const QString& fileName)
    {
        FFileVersion.clear();
        FProductName.clear();
        FProductVersion.clear();
        FCopyright.clear();
        ReadVersionInfo(fileName);
    }
};

// An ELF file of three sections: none, the section names, .pz_version.
std::vector<unsigned char> WrapInElf(const uint8_t* block, size_t size)
{
    static const char names[] = "\0.shstrtab\0.pz_version";
    const size_t namesAt = sizeof(Elf64_Ehdr) + 3 * sizeof(Elf64_Shdr);
    const size_t blockAt = (namesAt + sizeof names + 3) & ~size_t(3);
    std::vector<unsigned char> file(blockAt + size);
    Elf64_Ehdr eh{};
    std::memcpy(eh.e_ident, ELFMAG, SELFMAG);
    eh.e_ident[EI_CLASS] = ELFCLASS64;
    eh.e_ident[EI_DATA] = ELFDATA2LSB;
    eh.e_ident[EI_VERSION] = EV_CURRENT;
    eh.e_type = ET_EXEC;
    eh.e_machine = EM_X86_64;
    eh.e_version = EV_CURRENT;
    eh.e_ehsize = sizeof(Elf64_Ehdr);
    eh.e_shoff = sizeof(Elf64_Ehdr);
    eh.e_shentsize = sizeof(Elf64_Shdr);
    eh.e_shnum = 3;
    eh.e_shstrndx = 1;
    std::memcpy(file.data(), &eh, sizeof eh);
    Elf64_Shdr sh[3]{};
    sh[1].sh_name = 1;
    sh[1].sh_type = SHT_STRTAB;
    sh[1].sh_offset = namesAt;
    sh[1].sh_size = sizeof names;
    sh[2].sh_name = 11;
    sh[2].sh_type = SHT_PROGBITS;
    sh[2].sh_offset = blockAt;
    sh[2].sh_size = size;
    sh[2].sh_addralign = 4;
    std::memcpy(file.data() + sizeof eh, sh, sizeof sh);
    std::memcpy(file.data() + namesAt, names, sizeof names);
    if (size)
        std::memcpy(file.data() + blockAt, block, size);
    return file;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    static FuzzFile::TMemoryFile file("program");
    static TVersionReader reader;
    if (data[0] & 1) {
        file.Write(data + 1, size - 1);
    } else {
        const std::vector<unsigned char> elf = WrapInElf(data + 1, size - 1);
        file.Write(elf.data(), elf.size());
    }
    reader.Read(QString::fromStdString(file.Path()));
    // Every text stands in the input with the zero that ends it: nothing
    // was read past a value.
    const QByteArray input(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    for (const QString* text : {&reader.FileVersion(), &reader.ProductName(), &reader.ProductVersion(),
                                &reader.Copyright()}) {
        if (text->isEmpty())
            continue;
        QByteArray needle;
        for (QChar c : *text)
            needle.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
        needle.append(2, '\0');
        if (input.indexOf(needle) < 0)
            std::abort();
    }
    return 0;
}
