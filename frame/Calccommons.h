#pragma once

// Binds the shared libraries of a calculator at start-up, in their fixed
// order. False after a failure, whose message has then been shown.
bool LoadSharedLibraries();
