#pragma once
// The calculators of the suite by number: their main windows' class names
// and program files, and finding, activating, starting and closing them.
#include "platform/SysUtils.h"
#include "platform/WinWindows.h"

#include <cstdint>

enum TCalcType : std::uint8_t {
    cvtNone = 0,
    cvtLSalary = 1,
    cvtCSalary = 2,
    cvtTaxInterest = 3,
    cvtStatutoryInterest = 4,
    cvtDepreciation = 5,
    cvtIdentifiers = 6,
    cvtCurrencies = 7,
    cvtMileage = 8,
    cvtDomesticAllowance = 9,
    cvtAbroadAllowance = 10,
    cvtCommercialInterest = 11,
    cvtContractInterest = 12,
    cvtStays = 13,
    cvtVies = 14,
    cvtIban = 15,
    cvtLocalTravels = 16,
    cvtProlongationFee = 17,
    cvtNrb = 18,
    cvtVat = 19,
    cvtLSalary2023 = 20,
    cvtCSalary2023 = 21,
    cvtDistanceUnits = 22,
    cvtAreaUnits = 23,
    cvtVolumeUnits = 24,
    cvtMassUnits = 25,
};

// "TKRX300VAL26_" and the calculator's code; empty for cvtNone and any
// value outside 1..25.
AnsiString CalcWindowClassName(TCalcType type);
// The running program's folder and the calculator's program file (the
// folder alone for cvtNone and values outside 1..25).
AnsiString CalcExeName(TCalcType type);
// The calculator's main window (of several copies, the first found). A
// calculator that RunCalc started and whose window has not registered yet is
// waited for once, while its process runs and is not stopped, up to a
// request's time limit; a process that has since ended, or whose id another
// process has taken, is not.
HWND FindCalcWindow(TCalcType type);
bool IsCalcRunning(TCalcType type);
// Brings the calculator's main window to the front; of several copies, one
// that answers (a copy that is stopped or hangs gives way to one that runs).
// False when none runs or none answers within a request's time limit.
bool ActivateCalc(TCalcType type);
// Closes the main window of every copy of the calculator that runs, as its
// close box would; returns once each has handled it or its time limit has
// passed. A process whose window did not answer RunCalc's last request to
// it (or whose answer RunCalc stopped waiting for) is not waited for once
// more: it is left as it is. Another program that has taken its copy number
// since is closed as any other.
void ShutDownCalc(TCalcType type);
// Closes every running calculator: 2, 1, 4, 3, then 5 to 25, all asked at
// once; returns when each has handled it or its time limit has passed.
void ShutDownAllCalcs();
// Activates the calculator when it runs, else starts it; shows a message and
// returns false when it cannot be started or runs but does not answer. One
// that it started and whose window has not come within the time limit (it
// cannot register it, or is slow to start) returns false without a message
// and is not waited for again: the next call starts it anew.
bool RunCalc(TCalcType type);
// Ends the waits of the RunCalc under way on the GUI thread at once, as
// when the launcher is asked to close meanwhile: RunCalc returns false
// without a message and leaves the calculator it waited for as it is.
// Nothing happens when no RunCalc waits. GUI thread only.
void CutRunCalcShort();
// A request that RunCalc stopped waiting for has not ended yet (it ends
// within its time limit; a program may end without waiting for it).
bool CalcRequestsUnderWay();
