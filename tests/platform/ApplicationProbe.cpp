// A program with the suite's application object, for what only a process of
// its own shows:
//   texts        asks for texts of Qt's and of the suite's catalogue, first
//                with every file descriptor taken, then with them free
//                again, one line each;
//   open <file>  opens a file or a link as the programs do and prints the
//                shell's result.
#include "platform/Application.h"
#include "platform/WinShell.h"

#include <QCoreApplication>
#include <QList>

#include <cstdio>

#include <unistd.h>

namespace {

void PrintTexts()
{
    for (const auto& [context, source] : {std::pair("QPlatformTheme", "Cancel"), std::pair("QPrintSettingsOutput", "Pages")})
        std::printf("%s\n", QCoreApplication::translate(context, source).toUtf8().constData());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    TApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.value(1) == QLatin1String("texts")) {
        QList<int> taken;
        for (int fd = ::dup(STDERR_FILENO); fd >= 0; fd = ::dup(STDERR_FILENO))
            taken.append(fd);
        PrintTexts();
        for (const int fd : std::as_const(taken))
            ::close(fd);
        PrintTexts();
        return 0;
    }
    if (arguments.value(1) == QLatin1String("open") && arguments.size() == 3) {
        const QByteArray file = arguments.at(2).toUtf8();
        std::printf("%d\n", int(ShellExecuteA(nullptr, "open", file.constData(), nullptr, nullptr, SW_SHOW)));
        return 0;
    }
    return 2;
}
