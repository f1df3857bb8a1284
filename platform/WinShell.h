#pragma once
// The shell's "open" verb: web and mail links and documents through the
// desktop's handlers, program files started on their own.
#include "platform/WinProcess.h"
#include "platform/WinTypes.h"

class QWidget;

enum : int { SW_HIDE = 0, SW_SHOWNORMAL = 1, SW_SHOW = 5 };

// Results as the shell gives them: above 32 on success.
enum : std::intptr_t {
    SE_ERR_FNF = 2,
    SE_ERR_ACCESSDENIED = 5,
    SE_ERR_NOASSOC = 31,
    SE_ERR_SUCCESS = 42,
};

// With PZ_SHELLEXECUTE_LOG set, every call appends its verb, file and
// parameters to that file; links and documents are then not opened (no
// browser starts in tests), while program files are still started.
std::intptr_t ShellExecuteA(QWidget* owner, const char* verb, const char* file, const char* parameters,
                            const char* directory, int showCommand);
std::intptr_t ShellExecuteW(QWidget* owner, const char16_t* verb, const char16_t* file, const char16_t* parameters,
                            const char16_t* directory, int showCommand);

// ShellExecuteEx: as ShellExecuteA, and for a program file that it started
// the process in hProcess (empty when no process was started, or when the
// program has ended already).
struct SHELLEXECUTEINFOA {
    const char* lpVerb = nullptr;
    const char* lpFile = nullptr;
    const char* lpParameters = nullptr;
    const char* lpDirectory = nullptr;
    int nShow = SW_SHOW;
    std::intptr_t hInstApp = 0;
    TProcessId hProcess;
};
// TRUE when hInstApp is above 32.
BOOL ShellExecuteExA(SHELLEXECUTEINFOA* info);
