#pragma once
#include "platform/WinTypes.h"

// Ends the process at once with the given exit code; nothing more runs.
[[noreturn]] void ExitProcess(UINT exitCode);

// Whether the process (an id as ShellExecuteExA gives it) still runs, also
// stopped: the zero-time wait on a process handle.
bool ProcessIsRunning(std::int64_t process);
