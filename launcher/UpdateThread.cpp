#include "launcher/UpdateThread.h"

#include "launcher/Calcupdate.h"
#include "launcher/UpdateMessageBoxForm.h"
#include "platform/Application.h"

#include <QPointer>

#include <atomic>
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

} // namespace

void StartUpdateThread()
{
    {
        const std::lock_guard<std::mutex> lock(GHandOverLock);
        if (!GHandOver && Application)
            GHandOver = new THandOver(Application);
    }
    ++GRunning;
    std::thread(UpdateThreadProc, nullptr).detach();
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
    --GRunning;
    return 0;
}

bool UpdateThreadRunning() { return GRunning > 0; }
