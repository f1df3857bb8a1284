#pragma once
// Checks a shared library's file before the system loads it. Header-only, so
// that the shared libraries, which link no part of the suite, compile the
// same code in.
#include "platform/RegularFile.h"

#include <QFile>
#include <QString>
#include <QtGlobal>

#include <elf.h>
#include <link.h>

#include <cstdint>
#include <functional>

namespace ElfObjectDetail {

// The ELF class, byte order and machine of this program, which a library
// must share to be loaded into it.
constexpr unsigned char kNativeClass = sizeof(void*) == 8 ? ELFCLASS64 : ELFCLASS32;
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
constexpr unsigned char kNativeData = ELFDATA2LSB;
#else
constexpr unsigned char kNativeData = ELFDATA2MSB;
#endif
#if defined(__x86_64__)
constexpr int kNativeMachine = EM_X86_64;
#elif defined(__i386__)
constexpr int kNativeMachine = EM_386;
#elif defined(__aarch64__)
constexpr int kNativeMachine = EM_AARCH64;
#elif defined(__arm__)
constexpr int kNativeMachine = EM_ARM;
#elif defined(__riscv)
constexpr int kNativeMachine = EM_RISCV;
#elif defined(__powerpc64__)
constexpr int kNativeMachine = EM_PPC64;
#else
constexpr int kNativeMachine = -1;  // not compared
#endif

// Whether offset + length bytes lie inside a file of fileSize bytes,
// without overflowing.
inline bool InsideFile(std::uint64_t offset, std::uint64_t length, qint64 fileSize)
{
    const auto size = std::uint64_t(fileSize);
    return offset <= size && length <= size - offset;
}

} // namespace ElfObjectDetail

// Reads length bytes at offset into buffer; false when fewer are there.
using TReadAt = std::function<bool(qint64 offset, void* buffer, qint64 length)>;

// Whether a file of fileSize bytes, read through readAt, is an ELF shared
// object of this machine whose header, program headers and segments all
// lie inside the file. The system's loader maps the segments without that
// check, and touching a mapped page beyond the end of a file cut short
// kills the process with SIGBUS.
inline bool ElfObjectIsWhole(qint64 fileSize, const TReadAt& readAt)
{
    using namespace ElfObjectDetail;
    if (fileSize < qint64(sizeof(ElfW(Ehdr))))
        return false;
    ElfW(Ehdr) header{};
    if (!readAt(0, &header, sizeof header))
        return false;
    if (header.e_ident[EI_MAG0] != ELFMAG0 || header.e_ident[EI_MAG1] != ELFMAG1 ||
        header.e_ident[EI_MAG2] != ELFMAG2 || header.e_ident[EI_MAG3] != ELFMAG3 ||
        header.e_ident[EI_CLASS] != kNativeClass || header.e_ident[EI_DATA] != kNativeData ||
        header.e_ident[EI_VERSION] != EV_CURRENT || header.e_version != EV_CURRENT)
        return false;
    if (header.e_type != ET_DYN || (kNativeMachine >= 0 && header.e_machine != kNativeMachine))
        return false;
    if (header.e_ehsize < sizeof header || header.e_phentsize != sizeof(ElfW(Phdr)) || header.e_phnum == 0 ||
        header.e_phnum == PN_XNUM)
        return false;
    const std::uint64_t tableSize = std::uint64_t(header.e_phnum) * sizeof(ElfW(Phdr));
    if (!InsideFile(header.e_phoff, tableSize, fileSize))
        return false;

    bool loads = false;
    for (unsigned i = 0; i < header.e_phnum; ++i) {
        ElfW(Phdr) segment{};
        if (!readAt(qint64(header.e_phoff + i * sizeof segment), &segment, sizeof segment))
            return false;
        // Every segment the loader maps or reads lies inside the file.
        if (!InsideFile(segment.p_offset, segment.p_filesz, fileSize))
            return false;
        if (segment.p_type == PT_LOAD) {
            if (segment.p_filesz > segment.p_memsz)
                return false;
            loads = true;
        }
    }
    return loads;
}

// A regular file that opens and reads as a whole shared object; false for
// a missing file too (the system's loader then reports it), and at once for
// a FIFO or a device in its place.
inline bool FileIsWholeElfObject(const QString& path)
{
    QFile file;
    if (!OpenRegularFile(file, path))
        return false;
    return ElfObjectIsWhole(file.size(), [&file](qint64 offset, void* buffer, qint64 length) {
        return file.seek(offset) && file.read(static_cast<char*>(buffer), length) == length;
    });
}
