#pragma once
// Work that may take long (a network request) run away from the GUI thread.
#include <QList>

#include <functional>

class QWidget;

// Runs work on a worker thread and returns when it has finished; what work
// throws is thrown here. Meanwhile the calling GUI thread keeps painting and
// serving timers and sockets (the window requests of other programs), but
// drops the user's clicks and keys that come meanwhile (held back, a press
// would act after the work, starting it once more), as the other waits do.
// Called off the GUI thread or without an application object, work simply
// runs in the caller's thread.
void RunOnWorkerThread(const std::function<void()>& work);

// Waits until `done` holds, at most `limitMs`; on the GUI thread it keeps
// painting and serving timers and sockets meanwhile, and the user's input
// is dropped (but to the widgets of a TInputDuringWork). True when it
// holds. For work on a thread of its own that may wait on another machine
// without a bound, and that the caller may leave running: such work owns
// everything it touches (copies, shared pointers) and leaves its outcome
// there.
bool WaitWithin(int limitMs, const std::function<bool()>& done);

// Drops the user's input that has come from the window system while the GUI
// thread was busy and is not yet handled (the other events are handled), so
// that a press made during a long action does not act after it. GUI thread
// only; elsewhere it does nothing.
void DropInputSoFar();

// While it lives, the waits of RunOnWorkerThread on the GUI thread let the
// given widgets (and what they hold) take the user's clicks and keys, so
// that a close button acts at once; the user's input to any other widget
// is dropped, as in every such wait. The work must then end soon when the
// window closes.
class TInputDuringWork {
public:
    explicit TInputDuringWork(const QList<QWidget*>& live);
    ~TInputDuringWork();
    TInputDuringWork(const TInputDuringWork&) = delete;
    TInputDuringWork& operator=(const TInputDuringWork&) = delete;

private:
    QList<QWidget*> FLive;
};
