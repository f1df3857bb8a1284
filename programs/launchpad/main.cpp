#include "frame/Calcs.h"
#include "launcher/AboutForm.h"
#include "launcher/AboutFormEx.h"
#include "launcher/CustomMessageFormBase.h"
#include "launcher/LicenceForm.h"
#include "launcher/UpdateMessageBoxForm.h"
#include "launcher/UpdateThread.h"
#include "launcher/launchpad/MainForm.h"
#include "platform/Application.h"
#include "platform/WinProcess.h"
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
            Application->CreateFormOnUse(Launchpad::AboutWndEx);
            break;
        case TSharedWindow::UpdateMessageBox:
            Application->CreateFormOnUse(UpdateMessageBoxWnd);
            break;
        case TSharedWindow::CustomMessage:
            Application->CreateFormOnUse(CustomMessageWndBase);
            break;
        case TSharedWindow::LaunchpadAbout:
            Application->CreateFormOnUse(Launchpad::AboutWnd);
            break;
        case TSharedWindow::LaunchpadLicence:
            Application->CreateFormOnUse(Launchpad::LicenceWnd);
            break;
        default:
            break;
        }
    };
    // Without the registry the launcher is blind to the calculators.
    traits.RegistryWarning = QStringLiteral(
        "Program nie odnajdzie działających kalkulatorów pakietu: nie będzie mógł przywołać ich okien ani zamknąć "
        "ich przy swoim zamknięciu, a wybranie kalkulatora, który już działa, uruchomi go po raz drugi. "
        "Przyczyna: %1.");
    traits.BeforeRun = [] {
        // Shown once, empty, and closed at once; then the check starts.
        UpdateMessageBoxWnd->show();
        UpdateMessageBoxWnd->close();
        StartUpdateThread();
    };
    const int exitCode = RunProgram(argc, argv, traits);
    // A check still under way, or a request to a calculator that was not
    // waited for, ends with the process, as the program's other threads
    // do: nothing of the program's teardown runs under it.
    if (UpdateThreadRunning() || CalcRequestsUnderWay())
        ExitProcess(UINT(exitCode));
    return exitCode;
}
