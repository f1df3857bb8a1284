#pragma once
// Work that may take long (a network request) run away from the GUI thread.
#include <functional>

// Runs work on a worker thread and returns when it has finished; what work
// throws is thrown here. Meanwhile the calling GUI thread keeps painting and
// serving timers and sockets (the window requests of other programs), but
// takes no user input: clicks and keys wait until work has finished, as
// they would while the thread were busy itself. Called off the GUI thread or
// without an application object, work simply runs in the caller's thread.
void RunOnWorkerThread(const std::function<void()>& work);
