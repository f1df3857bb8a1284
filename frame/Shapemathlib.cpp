#include "frame/Shapemathlib.h"

#include "platform/WinLibrary.h"

#define SHAPEMATHLIB_DEFINE_POINTER(name) T##name name = nullptr;
SHAPEMATH_ENTRIES(SHAPEMATHLIB_DEFINE_POINTER)
#undef SHAPEMATHLIB_DEFINE_POINTER

namespace {

HMODULE HShapemathLib = nullptr;

void ClearEntries()
{
#define SHAPEMATHLIB_CLEAR_POINTER(name) name = nullptr;
    SHAPEMATH_ENTRIES(SHAPEMATHLIB_CLEAR_POINTER)
#undef SHAPEMATHLIB_CLEAR_POINTER
}

} // namespace

void InitShapemathLib(const AnsiString& APath)
{
    HShapemathLib = LoadLibraryA(APath.constData());
    if (!HShapemathLib)
        throw Exception(QStringLiteral("Cannot initialize libshapemath.so"));

    if (!PZ_BIND_ENTRIES(HShapemathLib, SHAPEMATH_ENTRIES)) {
        FreeShapemath();
        throw Exception(QStringLiteral("Cannot initialize libshapemath.so."));
    }
}

void FreeShapemath()
{
    if (HShapemathLib)
        FreeLibrary(HShapemathLib);
    HShapemathLib = nullptr;
    ClearEntries();
}
