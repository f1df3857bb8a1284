#pragma once
// Loading shared libraries at run time (LoadLibrary family over dlopen).
#include "platform/WinTypes.h"

#include <QtGlobal>

#include <functional>

using HMODULE = void*;
using FARPROC = void (*)();

// Loads a library by path. A relative path is looked for in the program's
// folder first, as Windows' search order does, then as it stands.
// Null when the file is missing, is no whole shared object of this machine
// (ElfObjectIsWhole) or cannot be loaded.
HMODULE LoadLibraryA(const char* fileName);
// The address of an exported entry; null when the library lacks it.
FARPROC GetProcAddress(HMODULE module, const char* procName);
BOOL FreeLibrary(HMODULE module);

// Reads length bytes at offset into buffer; false when fewer are there.
using TReadAt = std::function<bool(qint64 offset, void* buffer, qint64 length)>;
// Whether a file of fileSize bytes, read through readAt, is an ELF shared
// object of this machine whose header, program headers and segments all
// lie inside the file. The system's loader maps the segments without that
// check, and touching a mapped page beyond the end of a file cut short
// kills the process with SIGBUS.
bool ElfObjectIsWhole(qint64 fileSize, const TReadAt& readAt);

// Resolves an entry into a typed function pointer (null when missing).
template <class F>
void ResolveEntry(HMODULE module, F& pointer, const char* procName)
{
    pointer = reinterpret_cast<F>(GetProcAddress(module, procName));
}

// Resolves every entry of an X-macro list of entry names (each name also
// the name of its global pointer) before testing any; true when the library
// has them all.
#define PZ_RESOLVE_LISTED_ENTRY(name) ResolveEntry(pzModule, name, #name);
#define PZ_LISTED_ENTRY_PRESENT(name) &&name != nullptr
#define PZ_BIND_ENTRIES(module, LIST)                                                                             \
    [&] {                                                                                                         \
        HMODULE pzModule = (module);                                                                              \
        LIST(PZ_RESOLVE_LISTED_ENTRY)                                                                             \
        return true LIST(PZ_LISTED_ENTRY_PRESENT);                                                                \
    }()
