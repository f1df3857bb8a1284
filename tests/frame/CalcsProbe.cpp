// Calls the calculator registry as the launcher does and prints the result:
//   CalcsProbe run N | isrunning N | activate N | shutdownall
// or, as one launcher that lives through them all, reads such calls from
// its standard input, one a line, and prints each result on a line of its
// own ("-" for shutdownall):
//   CalcsProbe calls
// where also "takepid N", in a pid namespace of its own whose first process
// it is, has a forked child that sleeps take that process id once the ended
// processes are reaped, and prints the child's id. Or registers a window
// under a class name, prints whether that worked and keeps it until its
// standard input closes:
//   CalcsProbe register NAME
#include "frame/Calcs.h"
#include "platform/Application.h"

#include <QSocketNotifier>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

namespace {

std::vector<pid_t> GSleepers;

// A child that sleeps under that process id; -1 when it cannot be had.
pid_t TakePid(pid_t pid)
{
    while (::waitpid(-1, nullptr, WNOHANG) > 0) {
    }
    std::FILE* last = std::fopen("/proc/sys/kernel/ns_last_pid", "we");
    if (!last)
        return -1;
    std::fprintf(last, "%d", int(pid - 1));
    if (std::fclose(last) != 0)
        return -1;
    const pid_t child = ::fork();
    if (child == 0) {
        for (;;)
            ::pause();
    }
    if (child > 0)
        GSleepers.push_back(child);
    return child;
}

// One call; what it prints, empty for an unknown one.
QByteArray Call(const char* name, const char* argument)
{
    const TCalcType type = TCalcType(argument ? std::atoi(argument) : 0);
    if (!std::strcmp(name, "run"))
        return RunCalc(type) ? "1" : "0";
    if (!std::strcmp(name, "isrunning"))
        return IsCalcRunning(type) ? "1" : "0";
    if (!std::strcmp(name, "activate"))
        return ActivateCalc(type) ? "1" : "0";
    if (!std::strcmp(name, "shutdownall")) {
        ShutDownAllCalcs();
        return "-";
    }
    if (!std::strcmp(name, "takepid") && argument)
        return QByteArray::number(TakePid(pid_t(std::atoi(argument))));
    return QByteArray();
}

} // namespace

int main(int argc, char** argv)
{
    TApplication application(argc, argv);
    if (argc < 2)
        return 2;
    if (!std::strcmp(argv[1], "register") && argc > 2) {
        QWidget window;
        std::printf("%d\n", RegisterWindowClass(&window, QString::fromUtf8(argv[2])) ? 1 : 0);
        std::fflush(stdout);
        QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
        QObject::connect(&input, &QSocketNotifier::activated, [] {
            char c;
            if (::read(STDIN_FILENO, &c, 1) <= 0)
                QCoreApplication::quit();
        });
        return QCoreApplication::exec();
    }
    if (!std::strcmp(argv[1], "calls")) {
        char line[256];
        while (std::fgets(line, sizeof line, stdin)) {
            const char* name = std::strtok(line, " \n");
            const char* argument = std::strtok(nullptr, " \n");
            std::printf("%s\n", name ? Call(name, argument).constData() : "");
            std::fflush(stdout);
        }
        for (pid_t sleeper : GSleepers)
            ::kill(sleeper, SIGKILL);
        return 0;
    }
    const QByteArray printed = Call(argv[1], argc > 2 ? argv[2] : nullptr);
    if (printed.isEmpty())
        return 2;
    if (printed != "-")
        std::printf("%s\n", printed.constData());
    return 0;
}
