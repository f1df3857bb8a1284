// Preloaded into a program the benchmark starts: tells the moment its first
// window has been painted and handed to the window system. It takes the place
// of QBackingStore::flush, through which every widget window's painted pixels
// go: it forwards to Qt's own function and, once the first call has returned,
// notes the time of CLOCK_MONOTONIC (the clock of the benchmark's
// std::chrono::steady_clock).
//
// The moment goes to the file descriptor named by PZ_FIRST_PAINT_FD as the
// nanoseconds of that clock in decimal, a blank, the process's peak resident
// memory so far (VmHWM, KiB) and a line break; the descriptor is closed
// after that. Without the variable the library does nothing.
//
// It uses neither Qt's headers nor its libraries, so that the program loads
// nothing more for it than this small object: the function is declared by its
// exported name and its arguments are passed on as they come.
#include <dlfcn.h>
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// void QBackingStore::flush(const QRegion&, QWindow*, const QPoint&)
constexpr const char FlushName[] = "_ZN13QBackingStore5flushERK7QRegionP7QWindowRK6QPoint";
using TFlush = void (*)(void* self, const void* region, void* window, const void* offset);

std::atomic<bool> GReported{false};

// VmHWM of this process in KiB, 0 when it cannot be read.
long PeakResidentKiB()
{
    char status[4096];
    const int fd = open("/proc/self/status", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    const ssize_t got = read(fd, status, sizeof status - 1);
    close(fd);
    if (got <= 0)
        return 0;
    status[got] = 0;
    const char* line = std::strstr(status, "VmHWM:");
    return line ? std::strtol(line + 6, nullptr, 10) : 0;
}

void ReportFirstPaint()
{
    if (GReported.exchange(true))
        return;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const char* fdText = std::getenv("PZ_FIRST_PAINT_FD");
    if (!fdText || !*fdText)
        return;
    char* end = nullptr;
    const long fd = std::strtol(fdText, &end, 10);
    if (*end || fd < 0)
        return;
    char line[48];
    const int length = std::snprintf(line, sizeof line, "%lld %ld\n",
                                     static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec,
                                     PeakResidentKiB());
    if (write(int(fd), line, size_t(length)) != length)
        std::fputs("first paint: the moment could not be written\n", stderr);
    close(int(fd));
}

} // namespace

void FlushInterposed(void* self, const void* region, void* window, const void* offset) __asm__(
    "_ZN13QBackingStore5flushERK7QRegionP7QWindowRK6QPoint");

__attribute__((visibility("default"))) void FlushInterposed(void* self, const void* region, void* window,
                                                            const void* offset)
{
    static const TFlush real = reinterpret_cast<TFlush>(dlsym(RTLD_NEXT, FlushName));
    if (!real) {
        std::fputs("first paint: QBackingStore::flush not found\n", stderr);
        std::abort();
    }
    real(self, region, window, offset);
    ReportFirstPaint();
}
