#pragma once
#include "platform/Screen.h"

// Shows the hourglass for the lifetime of the scope that holds it and then
// puts back the cursor that was current before, however the scope is left.
class TWaitCursor {
public:
    TWaitCursor();
    virtual ~TWaitCursor();
    TWaitCursor(const TWaitCursor&) = delete;
    TWaitCursor& operator=(const TWaitCursor&) = delete;

private:
    TCursor FSavedCursor;
};
