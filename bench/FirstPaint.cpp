// Preloaded into a program the benchmark starts: tells the moment its first
// window has been painted and handed to the window system. It takes the place
// of QBackingStore::flush, through which every widget window's painted pixels
// go: it forwards to Qt's own function and, once the first call has returned,
// notes the time of CLOCK_MONOTONIC (the clock of the benchmark's
// std::chrono::steady_clock).
//
// The moment goes to the file descriptor named by PZ_FIRST_PAINT_FD as the
// nanoseconds of that clock in decimal and a line break; the descriptor is
// closed after that. Without the variable the library does nothing.
//
// It uses neither Qt's headers nor its libraries, so that the program loads
// nothing more for it than this small object: the function is declared by its
// exported name and its arguments are passed on as they come.
#include <dlfcn.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace {

// void QBackingStore::flush(const QRegion&, QWindow*, const QPoint&)
constexpr const char FlushName[] = "_ZN13QBackingStore5flushERK7QRegionP7QWindowRK6QPoint";
using TFlush = void (*)(void* self, const void* region, void* window, const void* offset);

std::atomic<bool> GReported{false};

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
    char line[32];
    const int length =
        std::snprintf(line, sizeof line, "%lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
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
