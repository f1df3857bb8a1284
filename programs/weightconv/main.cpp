#include "units/weightconv/MainForm.h"
#include "platform/Application.h"
#include "programs/common/ProgramMain.h"

int main(int argc, char** argv)
{
    TProgramTraits traits;
    traits.CreateMainForm = [] { Application->CreateForm(KRX300VAL26_MU); };
    traits.SharedWindows = CalculatorWindows(false, true);
    return RunProgram(argc, argv, traits);
}
