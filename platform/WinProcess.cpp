#include "platform/WinProcess.h"

#include <QDir>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <linux/close_range.h>
#include <unistd.h>

namespace ProcessStat {

bool Parse(const char* text, std::size_t length, TStatus* status)
{
    // "pid (name) state ppid ...": the name may hold blanks, parentheses
    // and line breaks, so the fields are counted from the last ")"; the
    // start time is the 22nd field, the 20th after the state.
    const char* end = nullptr;
    for (std::size_t i = 0; i < length; ++i)
        if (text[i] == ')')
            end = text + i;
    const char* const stop = text + length;
    if (!end || stop - end < 3 || end[1] != ' ')
        return false;
    const char* field = end + 2;
    const char state = *field;
    for (int skip = 0; skip < 19; ++skip) {
        while (field < stop && *field != ' ')
            ++field;
        if (field == stop)
            return false;
        ++field;
    }
    std::uint64_t startTime = 0;
    const char* digit = field;
    for (; digit < stop && *digit >= '0' && *digit <= '9'; ++digit) {
        if (startTime > (UINT64_MAX - 9) / 10)
            return false;
        startTime = startTime * 10 + std::uint64_t(*digit - '0');
    }
    if (digit == field || (digit < stop && *digit != ' ' && *digit != '\n'))
        return false;
    status->State = state;
    status->StartTime = startTime;
    return true;
}

} // namespace ProcessStat

namespace {

using ProcessStat::TStatus;

bool ReadStatus(std::int64_t pid, TStatus* status)
{
    if (pid <= 0)
        return false;
    char path[48];
    std::snprintf(path, sizeof path, "/proc/%lld/stat", static_cast<long long>(pid));
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // The whole line at once: a name with a line break in it is read whole.
    char text[1024];
    ssize_t got;
    while ((got = ::read(fd, text, sizeof text)) < 0 && errno == EINTR) {
    }
    ::close(fd);
    return got > 0 && ProcessStat::Parse(text, std::size_t(got), status);
}

// The status of that very process; false when it has ended (also when it
// waits, ended, to be reaped) or another process has its id now.
bool StatusOf(const TProcessId& process, TStatus* status)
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
    TStatus status;
    if (!ReadStatus(pid, &status) || status.State == 'Z' || status.State == 'X')
        return TProcessId();
    return TProcessId{pid, status.StartTime};
}

bool ProcessIsRunning(const TProcessId& process)
{
    TStatus status;
    return StatusOf(process, &status);
}

bool ProcessIsStopped(const TProcessId& process)
{
    TStatus status;
    return StatusOf(process, &status) && (status.State == 'T' || status.State == 't');
}

void KeepDescriptorsFromPrograms()
{
    if (::close_range(STDERR_FILENO + 1, ~0U, CLOSE_RANGE_CLOEXEC) == 0)
        return;
    // A kernel without it: one by one, as /proc lists them.
    const QStringList open =
        QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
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
