#include "frame/AppCommons.h"

#include "platform/Settings.h"

namespace {
TMyApplication* GApplicationObject = nullptr;
}

TMyApplication::TMyApplication()
{
    FTitle = FProductName;
    FPublisherWebsite = QStringLiteral("https://") + VendorHost() + QStringLiteral("/zadozoz/");
    FVersionSign = ProgramVersionSign();
}

TMyApplication* MyApp()
{
    if (!GApplicationObject)
        GApplicationObject = new TMyApplication();
    return GApplicationObject;
}
