#pragma once
// launchpad's update check on a worker thread of its own.
#include "platform/WinTypes.h"

// Starts the worker once the windows exist; it is not waited for and
// nothing stops its request. It asks only once the main window has been
// painted (so libcurl and TLS load after the window is on screen), and ends
// without asking when the main window goes first. A newer version reaches
// the update window on the GUI thread, unless the main window has closed by
// then. GUI thread only.
void StartUpdateThread();
// The worker: one check; it touches no window. Returns 0 in every case.
DWORD UpdateThreadProc(void* AParameter);
// True while a worker runs.
bool UpdateThreadRunning();
