#pragma once
// Loading shared libraries at run time (LoadLibrary family over dlopen).
#include "platform/ElfObject.h"
#include "platform/WinTypes.h"

using HMODULE = void*;
using FARPROC = void (*)();

// Loads a library by path. A relative path is resolved against the
// program's folder, never the working folder; a bare name missing there
// is left to the system's search of its library folders.
// Null when the file is missing, is no whole shared object of this machine
// (ElfObjectIsWhole) or cannot be loaded.
HMODULE LoadLibraryA(const char* fileName);
// The address of an exported entry; null when the library lacks it.
FARPROC GetProcAddress(HMODULE module, const char* procName);
BOOL FreeLibrary(HMODULE module);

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
