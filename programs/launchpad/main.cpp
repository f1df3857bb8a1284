#include "launcher/AboutForm.h"
#include "launcher/AboutFormEx.h"
#include "launcher/LicenceForm.h"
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
    traits.CreateProgramWindow = [](TSharedWindow window) {
        switch (window) {
        case TSharedWindow::AboutEx:
            Application->CreateForm(Launchpad::AboutWndEx);
            break;
        case TSharedWindow::LaunchpadAbout:
            Application->CreateForm(Launchpad::AboutWnd);
            break;
        case TSharedWindow::LaunchpadLicence:
            Application->CreateForm(Launchpad::LicenceWnd);
            break;
        default:
            break;
        }
    };
    return RunProgram(argc, argv, traits);
}
