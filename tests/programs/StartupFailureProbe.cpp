// A program of the suite's shape whose start-up fails while its windows are
// created: with an exception (PZ_PROBE_THROW=exception) or another object.
#include "frame/BaseForm.h"
#include "platform/Application.h"
#include "programs/common/ProgramMain.h"

int main(int argc, char** argv)
{
    TProgramTraits traits;
    traits.Loading = TLibraryLoading::None; // the probe has no suite folder beside it
    traits.CreateMainForm = [] {
        if (qgetenv("PZ_PROBE_THROW") == "exception")
            throw Exception(QStringLiteral("Nie udało się utworzyć okna"));
        throw 7;
    };
    traits.SharedWindows = CalculatorWindows(false, true);
    return RunProgram(argc, argv, traits);
}
