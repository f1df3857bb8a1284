#pragma once
// Version information of a program file (GetFileVersionInfo family).
#include "platform/WinTypes.h"

#include <QString>

// Size in bytes of the version block of the named file; 0 when it has none.
DWORD GetFileVersionInfoSizeW(const char16_t* fileName, DWORD* handle);
// Copies the version block of the named file into data (at most len bytes).
BOOL GetFileVersionInfoW(const char16_t* fileName, DWORD handle, DWORD len, LPVOID data);
// Finds a value in a block that GetFileVersionInfoW filled. For a string the
// length is in characters with the terminating zero, otherwise in bytes.
BOOL VerQueryValueW(LPCVOID block, const char16_t* subBlock, LPVOID* buffer, UINT* len);
// The text of a string value that VerQueryValueW found, read within its
// length: up to its first zero, and empty when no zero ends it there (a
// damaged block). The value may lie at any address.
QString VersionText(LPCVOID value, UINT length);

// The system's version, as the class library's GetVersionEx reports it.
struct OSVERSIONINFOW {
    DWORD dwOSVersionInfoSize;
    DWORD dwMajorVersion;
    DWORD dwMinorVersion;
    DWORD dwBuildNumber;
    DWORD dwPlatformId;
    char16_t szCSDVersion[128];
};
// Fills the record when its size field holds the record's size. This
// platform draws with world transforms everywhere, so it reports the
// version of a system that has them: 10.0 (Windows NT platform, 2).
BOOL GetVersionExW(OSVERSIONINFOW* AInfo);
