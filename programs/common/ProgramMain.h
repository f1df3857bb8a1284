#pragma once
// The main routine that every program of the suite runs, with the few
// points in which the programs differ.
#include <QList>
#include <QString>

#include <functional>

// The windows that a program declares after its main window, each in its
// global variable, in this order: each is made, hidden, at the first use of
// its variable, in its place among the forms, and lives until the program
// ends.
enum class TSharedWindow {
    About,
    Licence,
    Calendar,
    PreviewProgress,
    PrintPreview,
    PrintRange,
    PdfPreview,
    // launchpad's own
    AboutEx,
    UpdateMessageBox,
    CustomMessage,
    LaunchpadAbout,
    LaunchpadLicence,
};

// Where a program binds its shared libraries.
enum class TLibraryLoading {
    InStartupHook, // the start-up hook, run by the application's Initialize
    FirstInMain,   // the first step of the main routine, before the title
    None,          // launchpad binds none
};

struct TProgramTraits {
    TLibraryLoading Loading = TLibraryLoading::InStartupHook;
    bool SetTitle = true;
    bool MainFormOnTaskBar = false;
    // Runs in the start-up hook once the libraries are bound (extfee).
    std::function<void()> AfterLibraries;
    // Creates the main window into its global variable.
    std::function<void()> CreateMainForm;
    QList<TSharedWindow> SharedWindows;
    // Declares the windows of SharedWindows that are the program's own
    // (extfee's calendar, launchpad's), each in its global variable.
    std::function<void(TSharedWindow)> CreateProgramWindow;
    // Runs after the windows are declared, just before the message loop
    // (launchpad).
    std::function<void()> BeforeRun;
    // What the warning at the start says when the main window cannot be
    // registered, "%1" standing for the reason (launchpad's own); empty:
    // what it means for a calculator.
    QString RegistryWarning;
};

// The shared windows of a calculator, in the order they are declared.
QList<TSharedWindow> CalculatorWindows(bool withCalendar, bool withPdfPreview);
// launchpad's windows after its main window, in the order they are declared.
QList<TSharedWindow> LaunchpadWindows();

int RunProgram(int argc, char** argv, const TProgramTraits& traits);
