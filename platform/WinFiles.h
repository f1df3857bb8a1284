#pragma once
// The Windows file calls of the PDF output: unique temporary files, moving
// and deleting files. Names are 8-bit strings in the system code page (UTF-8
// here).
#include "platform/WinTypes.h"

constexpr DWORD MAX_PATH = 260;

// Flags of MoveFileExA.
enum : DWORD {
    MOVEFILE_REPLACE_EXISTING = 0x1,
    MOVEFILE_COPY_ALLOWED = 0x2,
};

// With uUnique 0: creates a new empty file in the folder lpPathName (with or
// without a closing separator) whose name begins with the first three
// characters of lpPrefixString and ends in ".tmp", and writes its path into
// lpTempFileName (MAX_PATH bytes). The name is unpredictable and the file is
// made exclusively, readable and writable by the user alone, so nobody can
// have planted it first. With another uUnique only the name is made, from
// that number, and no file is created. Gives a number other than 0 on
// success, 0 when the folder cannot take the file or the path does not fit.
UINT GetTempFileNameA(const char* lpPathName, const char* lpPrefixString, UINT uUnique, char* lpTempFileName);

// Moves a file to a new name in one step. Without MOVEFILE_REPLACE_EXISTING
// an existing file of the new name makes the move fail; with it, the file of
// that name is replaced at once, never left half written. Across file
// systems the file is copied beside the new name first, which
// MOVEFILE_COPY_ALLOWED permits (MoveFileA always does). False on failure,
// both files then as they were.
BOOL MoveFileExA(const char* lpExistingFileName, const char* lpNewFileName, DWORD dwFlags);
BOOL MoveFileA(const char* lpExistingFileName, const char* lpNewFileName);
BOOL DeleteFileA(const char* lpFileName);
