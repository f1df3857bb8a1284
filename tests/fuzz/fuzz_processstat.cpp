// The line of /proc/<pid>/stat that tells a process apart: the input read
// as such a line, whose name part any process may choose.
#include "platform/WinProcess.h"

#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const char* text = reinterpret_cast<const char*>(data);
    ProcessStat::TStatus status;
    if (!ProcessStat::Parse(text, size, &status))
        return 0;
    // The state follows the name's last closing parenthesis.
    const void* close = nullptr;
    for (size_t i = 0; i < size; ++i)
        if (text[i] == ')')
            close = text + i;
    if (!close || static_cast<const char*>(close) + 2 >= text + size ||
        status.State != static_cast<const char*>(close)[2])
        std::abort();
    return 0;
}
