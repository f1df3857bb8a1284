// Limits every input of a target in processor time rather than on the clock.
// libFuzzer's -timeout counts the clock, which a busy machine stretches many
// times over (a run at low priority among many builds gets a small share of
// a core), so that a slow but sound input would pass for a hang. Linked into
// every target in front of its LLVMFuzzerTestOneInput (-Wl,--wrap), this
// arms a timer of the process's processor time for each input and ends the
// run as a finding, with the input saved, when one uses up the limit.
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <sys/time.h>
#include <unistd.h>

extern "C" int __real_LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

// An endless loop is caught within a minute of processor time. The slowest
// sound input the readers accept, a picture at the size limit, takes about
// 2 s under ASan alone, and a few times that with every core busy.
constexpr int CpuSeconds = 60;

void OnLimit(int)
{
    static const char message[] = "==ERROR: the input used more than 60 s of processor time\n";
    (void)!::write(STDERR_FILENO, message, sizeof message - 1);
    std::abort(); // libFuzzer saves the input as a crash
}

} // namespace

extern "C" int __wrap_LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool handled = [] {
        struct sigaction action {};
        action.sa_handler = OnLimit;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        return sigaction(SIGPROF, &action, nullptr) == 0;
    }();
    if (!handled)
        std::abort();
    itimerval limit{};
    limit.it_value.tv_sec = CpuSeconds;
    setitimer(ITIMER_PROF, &limit, nullptr);
    const int result = __real_LLVMFuzzerTestOneInput(data, size);
    const itimerval off{};
    setitimer(ITIMER_PROF, &off, nullptr);
    return result;
}
