// The check of a shared library's file before the system loads it: the
// input is the whole file. When the check passes, every byte that the
// system's loader would map from the file is read here, as the loader
// touches it; the input's buffer has exactly the input's size, so that a
// segment beyond the end of the file shows as a read out of bounds.
#include "platform/WinLibrary.h"

#include <elf.h>
#include <link.h>

#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto readAt = [&](qint64 offset, void* buffer, qint64 length) {
        if (offset < 0 || length < 0 || std::uint64_t(offset) > size || std::uint64_t(length) > size - offset)
            return false;
        std::memcpy(buffer, data + offset, size_t(length));
        return true;
    };
    if (!ElfObjectIsWhole(qint64(size), readAt))
        return 0;

    ElfW(Ehdr) header;
    std::memcpy(&header, data, sizeof header);
    unsigned sum = 0;
    for (unsigned i = 0; i < header.e_phnum; ++i) {
        ElfW(Phdr) segment;
        std::memcpy(&segment, data + header.e_phoff + i * sizeof segment, sizeof segment);
        const volatile uint8_t* bytes = data + segment.p_offset;
        for (std::uint64_t b = 0; b < segment.p_filesz; ++b)
            sum += bytes[b];
    }
    if (sum == 0xFFFFFFFFu)  // keeps the reads
        std::abort();
    return 0;
}
