#pragma once
// The one application object of the program, reached through MyApp.
#include "frame/AppCommonsBase.h"

class TMyApplication : public TMyApplicationBase {
public:
    TMyApplication();
};

// The application object, created on first use; never freed.
TMyApplication* MyApp();

// The version sign of this program ("KRX300VAL26", or "KRX300TEM26" in
// launchpad and extfee); defined by each program.
QString ProgramVersionSign();
