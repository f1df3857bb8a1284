// Calls the calculator registry as the launcher does and prints the result:
//   CalcsProbe run N | isrunning N | activate N | shutdownall
#include "frame/Calcs.h"
#include "platform/Application.h"

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    TApplication application(argc, argv);
    if (argc < 2)
        return 2;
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
