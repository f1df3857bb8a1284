#include "frame/Calccommons.h"

bool LoadSharedLibraries()
{
    // No shared library is bound yet: every calculator starts without one.
    return true;
}
