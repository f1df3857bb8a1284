#pragma once
// Filling the rate tables from the program's resources.
#include <cstdint>

namespace Pentarataxcalc {

// Fills the table of the type (1 to 5: resources 10001 to 10005) from its
// resource: the bytes are written to a new private temporary file (a unique
// name in the user's temporary folder, readable by the user alone), which
// is loaded by LoadFromFile and removed again. A resource the program does
// not carry raises EResNotFound, a file that cannot be created or written
// EFCreateError; the result of the load itself is not examined. Other
// types change nothing.
void LoadRatesTable(uint32_t AType);

} // namespace Pentarataxcalc
