#include "launcher/UpdateThread.h"

#include "launcher/Calcupdate.h"
#include "launcher/UpdateMessageBoxForm.h"
#include "platform/Application.h"

#include <QEvent>
#include <QWidget>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace {

// The GUI thread's end of the hand-over. It lives as long as the
// application; the worker posts to it only while it exists.
class THandOver : public QObject {
public:
    using QObject::QObject;
    ~THandOver() override;
};

std::mutex GHandOverLock;
THandOver* GHandOver = nullptr;
std::atomic<int> GRunning{0};

THandOver::~THandOver()
{
    const std::lock_guard<std::mutex> lock(GHandOverLock);
    if (GHandOver == this)
        GHandOver = nullptr;
}

// What a worker waits for before it asks: the main window's first paint
// (then it asks) or the window's end (then it ends without asking). Set
// once, by the GUI thread.
class TGate {
public:
    enum class TWay { Waiting, Ask, End };
    void Open(TWay way)
    {
        {
            const std::lock_guard<std::mutex> lock(FLock);
            if (FWay != TWay::Waiting)
                return;
            FWay = way;
        }
        FChanged.notify_all();
    }
    TWay Wait()
    {
        std::unique_lock<std::mutex> lock(FLock);
        FChanged.wait(lock, [this] { return FWay != TWay::Waiting; });
        return FWay;
    }

private:
    std::mutex FLock;
    std::condition_variable FChanged;
    TWay FWay = TWay::Waiting;
};

// Watches the main window, whose child it is: once the window has been
// painted, and its pixels handed to the window system after the paint, the
// gate opens for the request; a window that goes first ends the worker.
class TFirstPaintWatch : public QObject {
public:
    TFirstPaintWatch(QWidget* window, std::shared_ptr<TGate> gate) : QObject(window), FGate(std::move(gate))
    {
        window->installEventFilter(this);
    }
    ~TFirstPaintWatch() override { FGate->Open(TGate::TWay::End); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == parent() && event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            // Queued: the painted pixels are flushed before the message
            // loop comes to it.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    FGate->Open(TGate::TWay::Ask);
                    deleteLater();
                },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    std::shared_ptr<TGate> FGate;
};

// On the GUI thread.
void ShowUpdate(const UnicodeString& version, const UnicodeString& link)
{
    QWidget* mainForm = Application ? Application->MainForm() : nullptr;
    if (!mainForm || !mainForm->isVisible() || !UpdateMessageBoxWnd)
        return;
    UpdateMessageBoxWnd->FVersion = version;
    UpdateMessageBoxWnd->FLink = link;
    UpdateMessageBoxWnd->ShowUpdateMessage();
}

void RunWorker(const std::shared_ptr<TGate>& gate)
{
    if (gate->Wait() == TGate::TWay::Ask)
        UpdateThreadProc(nullptr);
    --GRunning;
}

} // namespace

void StartUpdateThread()
{
    {
        const std::lock_guard<std::mutex> lock(GHandOverLock);
        if (!GHandOver && Application)
            GHandOver = new THandOver(Application);
    }
    auto gate = std::make_shared<TGate>();
    if (QWidget* mainForm = Application ? Application->MainForm() : nullptr) {
        new TFirstPaintWatch(mainForm, gate);
        // A window already on screen is painted once more for the watch.
        if (mainForm->isVisible())
            mainForm->update();
    } else {
        gate->Open(TGate::TWay::Ask);
    }
    ++GRunning;
    std::thread(RunWorker, gate).detach();
}

DWORD UpdateThreadProc(void*)
{
    try {
        TCalcUpdate update;
        TCalcUpdate::TAppUpdateInfo info;
        if (update.CheckForUpdate(info)) {
            const UnicodeString version = QString::fromUtf8(info.Version);
            const UnicodeString link = QString::fromUtf8(info.Link);
            const std::lock_guard<std::mutex> lock(GHandOverLock);
            if (GHandOver)
                QMetaObject::invokeMethod(
                    GHandOver, [version, link] { Guarded([&] { ShowUpdate(version, link); }); },
                    Qt::QueuedConnection);
        }
    } catch (...) {
        // A failed request or an invalid answer ends the check silently.
    }
    return 0;
}

bool UpdateThreadRunning() { return GRunning > 0; }
