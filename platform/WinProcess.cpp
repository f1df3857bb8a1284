#include "platform/WinProcess.h"

#include <cstdio>
#include <cstring>
#include <unistd.h>

void ExitProcess(UINT exitCode)
{
    std::fflush(nullptr);
    ::_exit(int(exitCode));
}

bool ProcessIsRunning(std::int64_t process)
{
    if (process <= 0)
        return false;
    // A process that ended but was not yet reaped ("Z") runs no more.
    char path[48];
    std::snprintf(path, sizeof path, "/proc/%lld/stat", static_cast<long long>(process));
    std::FILE* file = std::fopen(path, "re");
    if (!file)
        return false;
    char line[512];
    const bool read = std::fgets(line, sizeof line, file) != nullptr;
    std::fclose(file);
    // "pid (name) state ...": the name may hold blanks and parentheses.
    const char* end = read ? std::strrchr(line, ')') : nullptr;
    return end && end[1] == ' ' && end[2] != 'Z' && end[2] != 'X';
}
