#include "travel/homeallow/MainForm.h"
#include "platform/Application.h"
#include "programs/common/ProgramMain.h"

int main(int argc, char** argv)
{
    TProgramTraits traits;
    traits.Loading = TLibraryLoading::FirstInMain;
    traits.MainFormOnTaskBar = true;
    traits.CreateMainForm = [] { Application->CreateForm(KRX300VAL26_DA); };
    traits.SharedWindows = CalculatorWindows(false, false);
    return RunProgram(argc, argv, traits);
}
