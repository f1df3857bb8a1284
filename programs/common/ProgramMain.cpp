#include "programs/common/ProgramMain.h"

#include "frame/AboutForm.h"
#include "frame/AppCommons.h"
#include "frame/FormLayout.h"
#include "frame/LicenceForm.h"
#include "platform/Application.h"
#include "platform/WinProcess.h"
#include "print/Calccommons.h"
#include "print/PdfPreviewForm.h"
#include "print/PreviewProgressForm.h"
#include "print/PrintPreviewForm.h"
#include "print/PrintRangeForm.h"

#include <QIcon>

namespace {

std::function<void()> GAfterLibraries;

// The calculators' start-up hook.
void StartupInit()
{
    if (!LoadSharedLibraries())
        ExitProcess(0);
    if (GAfterLibraries)
        GAfterLibraries();
}

void CreateSharedWindow(TSharedWindow window, const TProgramTraits& traits)
{
    switch (window) {
    case TSharedWindow::About:
        Application->CreateFormOnUse(AboutWnd);
        break;
    case TSharedWindow::Licence:
        Application->CreateFormOnUse(LicenceWnd);
        break;
    case TSharedWindow::PreviewProgress:
        Application->CreateFormOnUse(PreviewProgressWnd);
        break;
    case TSharedWindow::PrintPreview:
        Application->CreateFormOnUse(PrintPreviewWnd);
        break;
    case TSharedWindow::PrintRange:
        Application->CreateFormOnUse(PrintRangeWnd);
        break;
    case TSharedWindow::PdfPreview:
        Application->CreateFormOnUse(PdfPreviewWnd);
        break;
    // The program's own windows.
    case TSharedWindow::Calendar:
    case TSharedWindow::AboutEx:
    case TSharedWindow::UpdateMessageBox:
    case TSharedWindow::CustomMessage:
    case TSharedWindow::LaunchpadAbout:
    case TSharedWindow::LaunchpadLicence:
        if (traits.CreateProgramWindow)
            traits.CreateProgramWindow(window);
        break;
    }
}

} // namespace

QList<TSharedWindow> LaunchpadWindows()
{
    return {TSharedWindow::AboutEx, TSharedWindow::UpdateMessageBox, TSharedWindow::CustomMessage,
            TSharedWindow::LaunchpadAbout, TSharedWindow::LaunchpadLicence};
}

int RunProgram(int argc, char** argv, const TProgramTraits& traits)
{
    // Qt needs its application object before any window or message box,
    // so it comes before everything else, homeallow's loader included.
    TApplication application(argc, argv);
    // Every window of the program carries the program's own icon, the one
    // its menu entry shows.
    QIcon icon;
    for (int size : {16, 32, 48, 64})
        icon.addFile(QStringLiteral(":/icon/%1.png").arg(size), QSize(size, size));
    application.setWindowIcon(icon);
    // The about boxes' buttons and the licence viewers' text (their only
    // plain-text fields) are drawn in the platform's font.
    application.SetDefaultFont(PixelFont(QStringLiteral("Tahoma"), 11),
                               {"TAboutWnd", "TLicenceWnd", "Launchpad::TLicenceWnd", "QPlainTextEdit"});

    if (traits.Loading == TLibraryLoading::FirstInMain && !LoadSharedLibraries())
        ExitProcess(0);

    try {
        if (traits.SetTitle)
            application.SetTitle(MyApp()->Title());
        if (traits.Loading == TLibraryLoading::InStartupHook) {
            GAfterLibraries = traits.AfterLibraries;
            InitProc = &StartupInit;
        }
        application.Initialize();
        application.MainFormOnTaskBar = traits.MainFormOnTaskBar;

        if (traits.CreateMainForm)
            traits.CreateMainForm();
        for (TSharedWindow window : traits.SharedWindows)
            CreateSharedWindow(window, traits);
        if (traits.BeforeRun)
            traits.BeforeRun();

        // Captioned as the program's other boxes, also where the title is
        // not set (launchpad).
        application.SetRegistryWarning(MyApp()->Title(), traits.RegistryWarning);
        application.Run();
    } catch (const std::exception& e) {
        application.ShowException(e);
    } catch (...) {
        application.ShowException(Exception(QString()));
    }
    return 0;
}
