// Prints what the application object of this program file reports.
#include "frame/AppCommons.h"

#include <cstdio>

int main()
{
    const TMyApplication* app = MyApp();
    const auto line = [](const char* key, const QString& value) {
        std::printf("%s=%s\n", key, value.toUtf8().constData());
    };
    line("Title", app->Title());
    line("ProductName", app->ProductName());
    line("ProductVersion", app->ProductVersion());
    line("FileVersion", app->FileVersion());
    line("Copyright", app->Copyright());
    line("ShortName", app->ShortName());
    line("Directory", app->Directory());
    line("HintsDirectory", app->HintsDirectory());
    line("VersionSign", app->VersionSign());
    line("PublisherWebsite", app->PublisherWebsite());
    return 0;
}
