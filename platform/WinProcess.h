#pragma once
#include "platform/WinTypes.h"

// Ends the process at once with the given exit code; nothing more runs.
[[noreturn]] void ExitProcess(UINT exitCode);
