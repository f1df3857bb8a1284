#pragma once
// The suite's subsystems decode through charmap, which every program loads
// at start; a fuzz target of a subsystem loads the library built beside it.
#include "frame/Charmap.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    InitCharmap(PZ_FUZZ_CHARMAP);
    return 0;
}
