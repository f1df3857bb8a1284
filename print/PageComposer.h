#pragma once
// Binding of the document renderer libpagecomposer.so: one procedural type
// (from the library's interface header) and one global pointer per entry,
// loaded by InitPageComposer and released by FreePageComposer.
#include "libs/pagecomposer/PageComposerApi.h"
#include "platform/SysUtils.h"
#include "platform/WinLibrary.h"

// The library's file name on this platform.
inline constexpr const char* PageComposerLibraryName = "libpagecomposer.so";

// The loaded library, none before InitPageComposer and after FreePageComposer.
extern HMODULE PageComposerLib;

#define PAGECOMP_DECLARE_POINTER(name) extern T##name name;
PAGECOMP_ENTRIES(PAGECOMP_DECLARE_POINTER)
#undef PAGECOMP_DECLARE_POINTER

// Loads the library from `path` and resolves every entry. Raises Exception
// "Cannot initialize libpagecomposer.so" when the file cannot be loaded and
// "Cannot initialize libpagecomposer.so." when an entry is missing; either
// way the library is released and every pointer is none.
void InitPageComposer(const AnsiString& path);
// Unloads the library; the handle and every entry pointer become none.
void FreePageComposer();
