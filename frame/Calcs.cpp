#include "frame/Calcs.h"

#include "frame/Messageboxes.h"
#include "platform/WinShell.h"
#include "platform/WorkerThread.h"

#include "platform/WinProcess.h"

#include <QDeadlineTimer>
#include <QHash>
#include <QSet>
#include <QThread>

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

// Calculators that this program started and whose window has not been found
// since, by class name: they count as running while their process runs.
std::mutex& StartsMutex()
{
    static std::mutex mutex;
    return mutex;
}
QHash<AnsiString, std::int64_t>& Starts()
{
    static QHash<AnsiString, std::int64_t> starts;
    return starts;
}

// The process of a start still under way; 0 when there is none.
std::int64_t StartUnderWay(const AnsiString& className)
{
    const std::lock_guard<std::mutex> lock(StartsMutex());
    const auto it = Starts().constFind(className);
    if (it == Starts().constEnd())
        return 0;
    if (ProcessIsRunning(*it))
        return *it;
    Starts().remove(className);
    return 0;
}

void StartFinished(const AnsiString& className)
{
    const std::lock_guard<std::mutex> lock(StartsMutex());
    Starts().remove(className);
}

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

// Windows that did not answer the last request of RunCalc (or whose
// answer it stopped waiting for), with their class names: closing them
// does not wait for them once more.
std::mutex& SilentMutex()
{
    static std::mutex mutex;
    return mutex;
}
QHash<HWND, AnsiString>& Silent()
{
    static QHash<HWND, AnsiString> windows;
    return windows;
}

void SetSilent(HWND window, const AnsiString& className, bool silent)
{
    const std::lock_guard<std::mutex> lock(SilentMutex());
    if (silent)
        Silent().insert(window, className);
    else
        Silent().remove(window);
}

bool IsSilent(HWND window)
{
    const std::lock_guard<std::mutex> lock(SilentMutex());
    return Silent().contains(window);
}

// A calculator started anew may take the place of one that did not answer.
void ForgetSilent(const AnsiString& className)
{
    const std::lock_guard<std::mutex> lock(SilentMutex());
    Silent().removeIf([&](const auto& entry) { return entry.value() == className; });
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

HWND FindCalcWindow(TCalcType type)
{
    const AnsiString className = CalcWindowClassName(type);
    if (className.isEmpty())
        return nullptr;
    HWND window = FindWindowA(className.constData(), nullptr);
    if (!window) {
        // Started here and not registered yet (a second click of a double
        // click): its window is waited for.
        const std::int64_t process = StartUnderWay(className);
        if (!process)
            return nullptr;
        RunOnWorkerThread([&] {
            const QDeadlineTimer deadline(kStartWaitMs);
            while (!(window = FindWindowA(className.constData(), nullptr)) && ProcessIsRunning(process) &&
                   !deadline.hasExpired())
                QThread::msleep(50);
        });
    }
    if (window)
        StartFinished(className);
    return window;
}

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
    for (HWND window = FindCalcWindow(type); window;
         window = FindWindowExA(nullptr, window, className.constData(), nullptr))
        if (!IsSilent(window))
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
    const std::optional<HWND> found = waits.For<HWND>([type] { return FindCalcWindow(type); });
    if (!found) {
        // A start under way is not waited for once more.
        if (!className.isEmpty())
            StartFinished(className);
        return false;
    }
    if (*found) {
        const HWND window = *found;
        // Of several copies, one that answers is brought to the front: a
        // stopped one gives way.
        const std::optional<BOOL> activated = waits.For<BOOL>(
            [className] { return SetForegroundWindow(FindAnsweringWindow(className.constData())); });
        if (!activated || *activated) {
            SetSilent(window, className, !activated);
            return bool(activated);
        }
        // A calculator that is stopped or hangs is not started a second
        // time; one that has just closed is.
        const std::optional<HWND> still = waits.For<HWND>([type] { return FindCalcWindow(type); });
        if (!still)
            return false;
        if (*still) {
            SetSilent(*still, className, true);
            ErrorMsg(notAnswering);
            return false;
        }
    } else if (!className.isEmpty() && StartUnderWay(className)) {
        // Started here, running, and its window has not come in time.
        ErrorMsg(notAnswering);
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
            ForgetSilent(className);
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
