#include "frame/Calcs.h"

#include "frame/Messageboxes.h"
#include "platform/WinShell.h"
#include "platform/WorkerThread.h"

#include <QSet>

#include <thread>
#include <vector>

namespace {

struct TCalcEntry {
    const char* code;
    const char* program;
};

// Indexed by TCalcType; 20 and 21 name the same programs as 1 and 2.
constexpr TCalcEntry kCalcs[] = {
    {"", ""},
    {"LS", "wagelabour"},
    {"CS", "wagecivil"},
    {"TI", "interestcalc"},
    {"CI", "statuteint"},
    {"DE", "deprecalc"},
    {"VF", "taxidcheck"},
    {"CR", "currencyconv"},
    {"ML", "carallow"},
    {"DA", "homeallow"},
    {"AA", "foreigndiem"},
    {"MI", "tradeint"},
    {"NI", "agreedint"},
    {"ST", "lodgeflat"},
    {"VI", "euvatcheck"},
    {"IB", "intlverify"},
    {"LT", "townfare"},
    {"PF", "extfee"},
    {"NR", "acctverify"},
    {"VA", "netgross"},
    {"LS", "wagelabour"},
    {"CS", "wagecivil"},
    {"DU", "lengthconv"},
    {"AU", "areaconv"},
    {"VU", "volumeconv"},
    {"MU", "weightconv"},
};

bool IsCalculator(TCalcType type) { return type >= cvtLSalary && type <= cvtMassUnits; }

} // namespace

AnsiString CalcWindowClassName(TCalcType type)
{
    if (!IsCalculator(type))
        return AnsiString();
    return AnsiString("TKRX300VAL26_") + kCalcs[type].code;
}

AnsiString CalcExeName(TCalcType type)
{
    AnsiString path = IncludeTrailingPathDelimiter(ExtractFilePath(ParamStr(0))).toUtf8();
    if (IsCalculator(type))
        path += kCalcs[type].program;
    return path;
}

HWND FindCalcWindow(TCalcType type)
{
    const AnsiString className = CalcWindowClassName(type);
    if (className.isEmpty())
        return nullptr;
    return FindWindowA(className.constData(), nullptr);
}

bool IsCalcRunning(TCalcType type) { return FindCalcWindow(type) != nullptr; }

bool ActivateCalc(TCalcType type) { return SetForegroundWindow(FindCalcWindow(type)) != FALSE; }

void ShutDownCalc(TCalcType type)
{
    if (HWND window = FindCalcWindow(type))
        SendMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);
}

void ShutDownAllCalcs()
{
    // A second close of the launcher while the first still waits adds nothing.
    static bool running = false;
    if (running)
        return;
    running = true;
    // The registry's order, each window once (20 and 21 are 1 and 2).
    std::vector<TCalcType> types;
    QSet<AnsiString> names;
    const auto add = [&](TCalcType type) {
        if (!names.contains(CalcWindowClassName(type))) {
            names.insert(CalcWindowClassName(type));
            types.push_back(type);
        }
    };
    for (TCalcType type : {cvtCSalary, cvtLSalary, cvtStatutoryInterest, cvtTaxInterest})
        add(type);
    for (int type = cvtDepreciation; type <= cvtMassUnits; ++type)
        add(TCalcType(type));
    // The calculators are asked side by side, so that those that do not
    // answer hold the launcher up for one request's time limit in all.
    RunOnWorkerThread([&] {
        std::vector<std::thread> requests;
        for (TCalcType type : types)
            requests.emplace_back([type] { ShutDownCalc(type); });
        for (std::thread& request : requests)
            request.join();
    });
    running = false;
}

bool RunCalc(TCalcType type)
{
    if (IsCalcRunning(type)) {
        if (ActivateCalc(type))
            return true;
        // A calculator that is stopped or hangs is not started a second
        // time; one that has just closed is.
        if (IsCalcRunning(type)) {
            ErrorMsg("Program " + CalcExeName(type) + " jest uruchomiony, ale nie odpowiada.");
            return false;
        }
    }
    if (ShellExecuteA(nullptr, "open", CalcExeName(type).constData(), "", "", SW_SHOW) > 32)
        return true;
    ErrorMsg("Nie można uruchomić " + CalcExeName(type) + ".");
    return false;
}
