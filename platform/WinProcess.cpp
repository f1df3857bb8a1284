#include "platform/WinProcess.h"

#include <QDir>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <linux/close_range.h>
#include <unistd.h>

namespace {

// What /proc tells of a process: its state letter and its start time.
struct TProcessStatus {
    char State = 0;
    std::uint64_t StartTime = 0;
};

bool ReadStatus(std::int64_t pid, TProcessStatus* status)
{
    if (pid <= 0)
        return false;
    char path[48];
    std::snprintf(path, sizeof path, "/proc/%lld/stat", static_cast<long long>(pid));
    std::FILE* file = std::fopen(path, "re");
    if (!file)
        return false;
    char line[1024];
    const bool read = std::fgets(line, sizeof line, file) != nullptr;
    std::fclose(file);
    // "pid (name) state ppid ...": the name may hold blanks and parentheses,
    // so the fields are counted from the last ")"; the start time is the
    // 22nd field, the 20th after the state.
    const char* end = read ? std::strrchr(line, ')') : nullptr;
    if (!end || end[1] != ' ' || !end[2])
        return false;
    status->State = end[2];
    const char* field = end + 2;
    for (int skip = 0; skip < 19 && field; ++skip) {
        field = std::strchr(field, ' ');
        if (field)
            ++field;
    }
    if (!field)
        return false;
    char* after = nullptr;
    status->StartTime = std::strtoull(field + std::strspn(field, " "), &after, 10);
    return after != field;
}

// The status of that very process; false when it has ended (also when it
// waits, ended, to be reaped) or another process has its id now.
bool StatusOf(const TProcessId& process, TProcessStatus* status)
{
    return process && ReadStatus(process.Pid, status) && status->StartTime == process.StartTime &&
           status->State != 'Z' && status->State != 'X';
}

} // namespace

void ExitProcess(UINT exitCode)
{
    std::fflush(nullptr);
    ::_exit(int(exitCode));
}

TProcessId ProcessOf(std::int64_t pid)
{
    TProcessStatus status;
    if (!ReadStatus(pid, &status) || status.State == 'Z' || status.State == 'X')
        return TProcessId();
    return TProcessId{pid, status.StartTime};
}

bool ProcessIsRunning(const TProcessId& process)
{
    TProcessStatus status;
    return StatusOf(process, &status);
}

bool ProcessIsStopped(const TProcessId& process)
{
    TProcessStatus status;
    return StatusOf(process, &status) && (status.State == 'T' || status.State == 't');
}

void KeepDescriptorsFromPrograms()
{
    if (::close_range(STDERR_FILENO + 1, ~0U, CLOSE_RANGE_CLOEXEC) == 0)
        return;
    // A kernel without it: one by one, as /proc lists them.
    const QStringList open = QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : open) {
        bool number = false;
        const int fd = name.toInt(&number);
        if (!number || fd <= STDERR_FILENO)
            continue;
        const int flags = ::fcntl(fd, F_GETFD);
        if (flags >= 0 && !(flags & FD_CLOEXEC))
            ::fcntl(fd, F_SETFD, flags | FD_CLOEXEC);
    }
}
