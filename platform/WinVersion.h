#pragma once
// Version information of a program file (GetFileVersionInfo family).
#include "platform/WinTypes.h"

// Size in bytes of the version block of the named file; 0 when it has none.
DWORD GetFileVersionInfoSizeW(const char16_t* fileName, DWORD* handle);
// Copies the version block of the named file into data (at most len bytes).
BOOL GetFileVersionInfoW(const char16_t* fileName, DWORD handle, DWORD len, LPVOID data);
// Finds a value in a block that GetFileVersionInfoW filled. For a string the
// length is in characters with the terminating zero, otherwise in bytes.
BOOL VerQueryValueW(LPCVOID block, const char16_t* subBlock, LPVOID* buffer, UINT* len);
