#include "fee/CalendarForm.h"
#include "fee/Interestcommons.h"
#include "fee/extfee/MainForm.h"
#include "platform/Application.h"
#include "programs/common/ProgramMain.h"

int main(int argc, char** argv)
{
    TProgramTraits traits;
    // The rate table the fee is computed from, once the libraries are bound.
    traits.AfterLibraries = [] { Pentarataxcalc::LoadRatesTable(1); };
    traits.CreateMainForm = [] { Application->CreateForm(KRX300VAL26_PF); };
    traits.CreateProgramWindow = [](TSharedWindow window) {
        if (window == TSharedWindow::Calendar)
            Application->CreateFormOnUse(CalendarWnd);
    };
    traits.SharedWindows = CalculatorWindows(true, true);
    return RunProgram(argc, argv, traits);
}
