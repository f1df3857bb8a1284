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

    // Every entry is resolved before any is tested.
#define SHAPEMATHLIB_RESOLVE(name) ResolveEntry(HShapemathLib, name, #name);
    SHAPEMATH_ENTRIES(SHAPEMATHLIB_RESOLVE)
#undef SHAPEMATHLIB_RESOLVE

    bool complete = true;
#define SHAPEMATHLIB_TEST(name) complete = complete && name != nullptr;
    SHAPEMATH_ENTRIES(SHAPEMATHLIB_TEST)
#undef SHAPEMATHLIB_TEST
    if (!complete) {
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
