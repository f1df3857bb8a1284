#pragma once
// Loading shared libraries at run time (LoadLibrary family over dlopen).
#include "platform/WinTypes.h"

using HMODULE = void*;
using FARPROC = void (*)();

// Loads a library by path. A relative path is looked for in the program's
// folder first, as Windows' search order does, then as it stands.
// Null when the file is missing or cannot be loaded.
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
