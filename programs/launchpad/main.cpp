#include "launcher/launchpad/MainForm.h"
#include "platform/Application.h"
#include "programs/common/ProgramMain.h"

int main(int argc, char** argv)
{
    TProgramTraits traits;
    traits.Loading = TLibraryLoading::None;
    traits.SetTitle = false;
    traits.MainFormOnTaskBar = true;
    traits.CreateMainForm = [] { Application->CreateForm(KRX300VAL26); };
    traits.SharedWindows = LaunchpadWindows();
    return RunProgram(argc, argv, traits);
}
