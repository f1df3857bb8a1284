#pragma once
#include "platform/WinTypes.h"

#include <cstddef>

// Ends the process at once with the given exit code; nothing more runs.
[[noreturn]] void ExitProcess(UINT exitCode);

// One process, as a process handle names it: its id and the moment it
// started, so that another process that the system later gives the same id
// is not taken for it.
struct TProcessId {
    std::int64_t Pid = 0;
    // In the system's clock ticks after boot.
    std::uint64_t StartTime = 0;
    explicit operator bool() const { return Pid > 0; }
    bool operator==(const TProcessId&) const = default;
};

// The process that runs under that id now (an empty one when none does).
TProcessId ProcessOf(std::int64_t pid);

// Whether that very process still runs, also stopped: the zero-time wait on
// a process handle. False for another process that has taken its id since.
bool ProcessIsRunning(const TProcessId& process);
// Whether that very process runs but is stopped (SIGSTOP, a debugger), and
// so can neither show a window nor answer until it is continued.
bool ProcessIsStopped(const TProcessId& process);

// The line of /proc/<pid>/stat, of which the fields that tell a process
// apart: its state letter and its start time. The process's name, within
// parentheses, is whatever the process called itself.
namespace ProcessStat {

struct TStatus {
    char State = 0;
    std::uint64_t StartTime = 0;
};
// False when the text is not such a line.
bool Parse(const char* text, std::size_t length, TStatus* status);

} // namespace ProcessStat

// Marks every descriptor above the standard channels close-on-exec, so that
// a program that a library starts from this one (the browser for a link)
// gets none of them: what this program inherited without the mark included.
void KeepDescriptorsFromPrograms();
