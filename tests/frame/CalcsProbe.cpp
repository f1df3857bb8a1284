// Calls the calculator registry as the launcher does and prints the result:
//   CalcsProbe run N | isrunning N | activate N | shutdownall
// or registers a window under a class name, prints whether that worked and
// keeps it until its standard input closes:
//   CalcsProbe register NAME
#include "frame/Calcs.h"
#include "platform/Application.h"

#include <QSocketNotifier>
#include <QWidget>

#include <cstdio>
#include <cstring>
#include <unistd.h>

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
    const TCalcType type = TCalcType(argc > 2 ? std::atoi(argv[2]) : 0);
    if (!std::strcmp(argv[1], "run"))
        std::printf("%d\n", RunCalc(type) ? 1 : 0);
    else if (!std::strcmp(argv[1], "isrunning"))
        std::printf("%d\n", IsCalcRunning(type) ? 1 : 0);
    else if (!std::strcmp(argv[1], "activate"))
        std::printf("%d\n", ActivateCalc(type) ? 1 : 0);
    else if (!std::strcmp(argv[1], "shutdownall"))
        ShutDownAllCalcs();
    else
        return 2;
    return 0;
}
