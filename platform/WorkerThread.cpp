#include "platform/WorkerThread.h"

#include <QCoreApplication>
#include <QEvent>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QPointer>
#include <QThread>
#include <QWidget>

#include <QTimer>

#include <algorithm>
#include <exception>
#include <memory>
#include <thread>

namespace {

// The widgets of the innermost TInputDuringWork; GUI thread only.
QList<QPointer<QWidget>>& LiveWidgets()
{
    static QList<QPointer<QWidget>> widgets;
    return widgets;
}

bool IsUserInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
        return true;
    default:
        return false;
    }
}

// Drops the user's input to every widget but the live ones. The windows
// themselves pass it on, so that it reaches the widget it is meant for.
class TInputFilter : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget || !IsUserInput(event->type()))
            return false;
        for (const QPointer<QWidget>& live : LiveWidgets())
            if (live && (live == widget || live->isAncestorOf(widget)))
                return false;
        return true;
    }
};

// While it lives, the user's input to every widget but the live ones is
// dropped: held back, Qt hands it to the window only with the next event of
// the window system, long after.
class TDroppingInput {
public:
    explicit TDroppingInput(QCoreApplication* app) : FApp(app) { FApp->installEventFilter(&FFilter); }
    ~TDroppingInput() { FApp->removeEventFilter(&FFilter); }
    TDroppingInput(const TDroppingInput&) = delete;
    TDroppingInput& operator=(const TDroppingInput&) = delete;

private:
    QCoreApplication* FApp;
    TInputFilter FFilter;
};

} // namespace

void DropInputSoFar()
{
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!app || QThread::currentThread() != app->thread())
        return;
    // Without a window system (offscreen, minimal) no input waits in a
    // queue of its own.
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal"))
        return;
    const TDroppingInput dropping(app);
    // What the window system has sent so far is all read and handled.
    QGuiApplication::sync();
}

TInputDuringWork::TInputDuringWork(const QList<QWidget*>& live) : FLive(live)
{
    for (QWidget* widget : live)
        LiveWidgets().append(widget);
}

TInputDuringWork::~TInputDuringWork()
{
    for (QWidget* widget : FLive)
        for (qsizetype i = LiveWidgets().size() - 1; i >= 0; --i)
            if (LiveWidgets().at(i) == widget) {
                LiveWidgets().removeAt(i);
                break;
            }
    LiveWidgets().removeAll(QPointer<QWidget>());
}

void RunOnWorkerThread(const std::function<void()>& work)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread()) {
        work();
        return;
    }

    std::exception_ptr failure;
    QEventLoop loop;
    std::unique_ptr<QThread> thread(QThread::create([&] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
    }));
    // Queued: the loop ends once it runs, even when the work was quicker.
    QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    thread->start();
    {
        const TDroppingInput dropping(app);
        loop.exec();
    }
    // The loop also ends when the application quits (another program sent
    // the close command meanwhile); the work is bounded, so wait for it.
    thread->wait();
    if (failure)
        std::rethrow_exception(failure);
}

bool WaitWithin(int limitMs, const std::function<bool()>& done)
{
    if (limitMs <= 0 || done())
        return done();
    QElapsedTimer elapsed;
    elapsed.start();
    // An answer that comes at once (the usual case) is waited for as any
    // call is, without handling events in between.
    while (!done() && !elapsed.hasExpired(std::min(limitMs, 100)))
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    QCoreApplication* app = QCoreApplication::instance();
    if (!done() && app && QThread::currentThread() == app->thread()) {
        QEventLoop loop;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (done() || elapsed.hasExpired(limitMs))
                loop.quit();
        });
        poll.start(5);
        const TDroppingInput dropping(app);
        loop.exec();
    } else {
        while (!done() && !elapsed.hasExpired(limitMs))
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return done();
}
