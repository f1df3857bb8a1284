#include "travel/foreigndiem/MainForm.h"
#include "platform/Application.h"
#include "programs/common/ProgramMain.h"

int main(int argc, char** argv)
{
    TProgramTraits traits;
    traits.MainFormOnTaskBar = true;
    traits.CreateMainForm = [] { Application->CreateForm(KRX300VAL26_AA); };
    traits.SharedWindows = CalculatorWindows(false, false);
    return RunProgram(argc, argv, traits);
}
