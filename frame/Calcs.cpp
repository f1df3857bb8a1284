#include "frame/Calcs.h"

#include "frame/Messageboxes.h"
#include "platform/WinShell.h"
#include "platform/WorkerThread.h"

#include "platform/WinProcess.h"

#include <QDeadlineTimer>
#include <QHash>
#include <QSet>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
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

namespace {

// The time a click waits for the window of a calculator that this program
// has started, as long as a request to a window may take.
constexpr int kStartWaitMs = 10000;

// Calculators that this program started and whose window has been neither
// found nor waited for since, by class name.
std::mutex& StartsMutex()
{
    static std::mutex mutex;
    return mutex;
}
QHash<AnsiString, TProcessId>& Starts()
{
    static QHash<AnsiString, TProcessId> starts;
    return starts;
}

// Takes out the start under way of that class when the process that was
// started still runs: one that has ended, whose id another process may
// have been given since, is forgotten.
TProcessId TakeStart(const AnsiString& className)
{
    const std::lock_guard<std::mutex> lock(StartsMutex());
    const TProcessId process = Starts().take(className);
    return ProcessIsRunning(process) ? process : TProcessId();
}

void StartFinished(const AnsiString& className)
{
    const std::lock_guard<std::mutex> lock(StartsMutex());
    Starts().remove(className);
}

// A started calculator whose window may still come: it runs and is not
// stopped.
bool MayStillRegister(const TProcessId& process) { return ProcessIsRunning(process) && !ProcessIsStopped(process); }

// Runs the tasks each on a thread of its own and returns when all have
// ended, so that programs that do not answer hold the caller up for one
// request's time limit in all.
void SideBySide(const std::vector<std::function<void()>>& tasks)
{
    RunOnWorkerThread([&] {
        std::vector<std::thread> threads;
        for (const auto& task : tasks)
            threads.emplace_back(task);
        for (std::thread& thread : threads)
            thread.join();
    });
}

// The processes whose windows did not answer the last request of RunCalc
// to them (or whose answer it stopped waiting for): closing them does not
// wait for them once more. The process and not the window: another program
// that takes the same copy number of the class is closed as any other.
std::mutex& SilentMutex()
{
    static std::mutex mutex;
    return mutex;
}
std::vector<TProcessId>& Silent()
{
    static std::vector<TProcessId> processes;
    return processes;
}

bool AnySilent()
{
    const std::lock_guard<std::mutex> lock(SilentMutex());
    // Those that have ended are nobody's any more.
    std::erase_if(Silent(), [](const TProcessId& process) { return !ProcessIsRunning(process); });
    return !Silent().empty();
}

TProcessId ProcessOfWindow(HWND window)
{
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    return process ? ProcessOf(process) : TProcessId();
}

bool IsSilent(const TProcessId& process)
{
    const std::lock_guard<std::mutex> lock(SilentMutex());
    return process && std::find(Silent().begin(), Silent().end(), process) != Silent().end();
}

// Every copy of the class that runs now: none of them has answered.
void SetClassSilent(const AnsiString& className)
{
    std::vector<TProcessId> processes;
    for (HWND window = FindWindowA(className.constData(), nullptr); window;
         window = FindWindowExA(nullptr, window, className.constData(), nullptr))
        if (const TProcessId process = ProcessOfWindow(window); process)
            processes.push_back(process);
    const std::lock_guard<std::mutex> lock(SilentMutex());
    for (const TProcessId& process : processes)
        if (std::find(Silent().begin(), Silent().end(), process) == Silent().end())
            Silent().push_back(process);
}

// The window has answered: its process is closed as any other.
void SetAnswered(HWND window)
{
    if (!AnySilent())
        return;
    const TProcessId process = ProcessOfWindow(window);
    const std::lock_guard<std::mutex> lock(SilentMutex());
    std::erase(Silent(), process);
}

// Requests of RunCalc that have not ended yet (also ones it no longer waits for).
std::atomic<int> GRequestsUnderWay{0};

// The waits of one RunCalc on the GUI thread: each request to the window
// layer runs on a thread of its own, so that the GUI thread can stop
// waiting for it the moment the launcher is asked to close; the request
// then ends by itself within its time limit.
class TRunCalcWaits {
public:
    TRunCalcWaits() : FState(std::make_shared<TState>()), FOuter(Current()) { Current() = FState; }
    ~TRunCalcWaits() { Current() = FOuter; }
    TRunCalcWaits(const TRunCalcWaits&) = delete;
    TRunCalcWaits& operator=(const TRunCalcWaits&) = delete;

    // The request's result; nothing when the wait has been cut short.
    template <typename T> std::optional<T> For(std::function<T()> request)
    {
        struct TResult {
            std::optional<T> value;
            std::exception_ptr failure;
        };
        const std::shared_ptr<TState> state = FState;
        const auto result = std::make_shared<TResult>();
        if (CutShort())
            return std::nullopt;
        ++GRequestsUnderWay;
        std::thread([state, result, request = std::move(request)] {
            std::optional<T> value;
            std::exception_ptr failure;
            try {
                value = request();
            } catch (...) {
                failure = std::current_exception();
            }
            {
                const std::lock_guard<std::mutex> lock(state->lock);
                result->value = value;
                result->failure = failure;
            }
            state->changed.notify_all();
            --GRequestsUnderWay;
        }).detach();
        RunOnWorkerThread([&] {
            std::unique_lock<std::mutex> lock(state->lock);
            state->changed.wait(lock, [&] { return result->value || result->failure || state->cut; });
        });
        const std::lock_guard<std::mutex> lock(state->lock);
        if (state->cut)
            return std::nullopt;
        if (result->failure)
            std::rethrow_exception(result->failure);
        return result->value;
    }

    bool CutShort() const
    {
        const std::lock_guard<std::mutex> lock(FState->lock);
        return FState->cut;
    }

    // Ends the innermost wait, and those after it, at once. GUI thread.
    static void Cut()
    {
        const std::shared_ptr<TState> state = Current();
        if (!state)
            return;
        {
            const std::lock_guard<std::mutex> lock(state->lock);
            state->cut = true;
        }
        state->changed.notify_all();
    }

private:
    struct TState {
        std::mutex lock;
        std::condition_variable changed;
        bool cut = false;
    };
    // The waits of the RunCalc under way on the GUI thread.
    static std::shared_ptr<TState>& Current()
    {
        static std::shared_ptr<TState> current;
        return current;
    }

    std::shared_ptr<TState> FState;
    std::shared_ptr<TState> FOuter;
};

} // namespace

namespace {

// The calculator's window. One that this program started and whose window
// has not come yet (a second click of a double click) is waited for once,
// while its process runs and is not stopped, up to a request's time limit;
// then it counts no more, come or not. The process of such a wait that
// ended without its window, still running, in `awaited`.
HWND FindOrAwaitCalcWindow(TCalcType type, TProcessId* awaited = nullptr)
{
    const AnsiString className = CalcWindowClassName(type);
    if (className.isEmpty())
        return nullptr;
    HWND window = FindWindowA(className.constData(), nullptr);
    if (window) {
        StartFinished(className);
        return window;
    }
    const TProcessId process = TakeStart(className);
    if (!process || !MayStillRegister(process))
        return nullptr;
    RunOnWorkerThread([&] {
        const QDeadlineTimer deadline(kStartWaitMs);
        while (!(window = FindWindowA(className.constData(), nullptr)) && MayStillRegister(process) &&
               !deadline.hasExpired())
            QThread::msleep(50);
    });
    if (!window && awaited && MayStillRegister(process))
        *awaited = process;
    return window;
}

} // namespace

HWND FindCalcWindow(TCalcType type) { return FindOrAwaitCalcWindow(type); }

bool IsCalcRunning(TCalcType type) { return FindCalcWindow(type) != nullptr; }

bool ActivateCalc(TCalcType type)
{
    if (!FindCalcWindow(type))
        return false;
    // Of several copies, one that answers: a stopped one gives way.
    return SetForegroundWindow(FindAnsweringWindow(CalcWindowClassName(type).constData())) != FALSE;
}

void ShutDownCalc(TCalcType type)
{
    // Every copy that runs, asked side by side.
    std::vector<std::function<void()>> closes;
    const AnsiString className = CalcWindowClassName(type);
    const bool anySilent = AnySilent();
    for (HWND window = FindCalcWindow(type); window;
         window = FindWindowExA(nullptr, window, className.constData(), nullptr))
        if (!anySilent || !IsSilent(ProcessOfWindow(window)))
            closes.emplace_back([window] { SendMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0); });
    SideBySide(closes);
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
    std::vector<std::function<void()>> shutDowns;
    for (TCalcType type : types)
        shutDowns.emplace_back([type] { ShutDownCalc(type); });
    SideBySide(shutDowns);
    running = false;
}

bool RunCalc(TCalcType type)
{
    const AnsiString className = CalcWindowClassName(type);
    const AnsiString notAnswering = "Program " + CalcExeName(type) + " jest uruchomiony, ale nie odpowiada.";
    TRunCalcWaits waits;
    using TFound = std::pair<HWND, TProcessId>;
    const std::optional<TFound> found = waits.For<TFound>([type] {
        TProcessId awaited;
        const HWND window = FindOrAwaitCalcWindow(type, &awaited);
        return TFound{window, awaited};
    });
    if (!found) {
        // A start under way is not waited for once more.
        if (!className.isEmpty())
            StartFinished(className);
        return false;
    }
    if (found->first) {
        // Of several copies, one that answers is brought to the front: a
        // stopped one gives way.
        const std::optional<HWND> activated = waits.For<HWND>([className] {
            const HWND answering = FindAnsweringWindow(className.constData());
            return SetForegroundWindow(answering) ? answering : nullptr;
        });
        if (!activated) {
            // The launcher closes meanwhile: what was asked is not asked again.
            SetClassSilent(className);
            return false;
        }
        if (*activated) {
            SetAnswered(*activated);
            return true;
        }
        // A calculator that is stopped or hangs is not started a second
        // time; one that has just closed is.
        const std::optional<HWND> still = waits.For<HWND>([type] { return FindCalcWindow(type); });
        if (!still)
            return false;
        if (*still) {
            SetClassSilent(className);
            ErrorMsg(notAnswering);
            return false;
        }
    } else if (found->second) {
        // Started here and still running, but its window has not come
        // within the time limit (the program tells its user itself when it
        // cannot register it): neither started a second time now nor waited
        // for again, nor said to hang.
        return false;
    }
    SHELLEXECUTEINFOA start;
    start.lpVerb = "open";
    const AnsiString program = CalcExeName(type);
    start.lpFile = program.constData();
    start.lpParameters = "";
    start.lpDirectory = "";
    start.nShow = SW_SHOW;
    if (ShellExecuteExA(&start)) {
        if (start.hProcess && !className.isEmpty()) {
            const std::lock_guard<std::mutex> lock(StartsMutex());
            Starts().insert(className, start.hProcess);
        }
        return true;
    }
    ErrorMsg("Nie można uruchomić " + CalcExeName(type) + ".");
    return false;
}

void CutRunCalcShort() { TRunCalcWaits::Cut(); }

bool CalcRequestsUnderWay() { return GRequestsUnderWay > 0; }
