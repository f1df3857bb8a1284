#pragma once
// Binding to libshapemath.so, the suite's rectangle, line and point
// arithmetic. One procedural type per entry, "T" followed by the entry's name
// (TShm_FitRectangleIntoArea, ...), and the records TRotRect and TLine come
// from the library's own interface header; this unit holds one global
// pointer per entry, named as the entry (Shm_FitRectangleIntoArea, ...).
// The pointers are null before InitShapemathLib and after FreeShapemath;
// callers use the entries only after a successful initialisation.
#include "libs/shapemath/shapemath.h"
#include "platform/SysUtils.h"

#define SHAPEMATHLIB_DECLARE_POINTER(name) extern T##name name;
SHAPEMATH_ENTRIES(SHAPEMATHLIB_DECLARE_POINTER)
#undef SHAPEMATHLIB_DECLARE_POINTER

// Loads the library from APath (8-bit, UTF-8 on this platform) and resolves
// every entry. Raises Exception "Cannot initialize libshapemath.so" when the
// file cannot be loaded, and with a closing full stop, after releasing the
// library, when any entry is missing.
void InitShapemathLib(const AnsiString& APath);
// Unloads the library and clears the handle and every entry pointer.
void FreeShapemath();
