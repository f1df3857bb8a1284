#include "frame/Calcs.h"

#include "frame/Messageboxes.h"
#include "platform/WinShell.h"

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
    for (TCalcType type : {cvtCSalary, cvtLSalary, cvtStatutoryInterest, cvtTaxInterest})
        ShutDownCalc(type);
    for (int type = cvtDepreciation; type <= cvtMassUnits; ++type)
        ShutDownCalc(TCalcType(type));
}

bool RunCalc(TCalcType type)
{
    if (IsCalcRunning(type))
        return ActivateCalc(type);
    if (ShellExecuteA(nullptr, "open", CalcExeName(type).constData(), "", "", SW_SHOW) > 32)
        return true;
    ErrorMsg("Nie można uruchomić " + CalcExeName(type) + ".");
    return false;
}
