// A library planted where a program must not look for its own: loading it
// runs its constructor, which leaves a mark in the file that
// PZ_PLANTED_MARK names.
#include <cstdio>
#include <cstdlib>

namespace {

[[gnu::constructor]] void LeaveMark()
{
    if (const char* mark = std::getenv("PZ_PLANTED_MARK"))
        if (std::FILE* file = std::fopen(mark, "w"))
            std::fclose(file);
}

} // namespace
