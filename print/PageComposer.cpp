#include "print/PageComposer.h"

HMODULE PageComposerLib = nullptr;

#define PAGECOMP_DEFINE_POINTER(name) T##name name = nullptr;
PAGECOMP_ENTRIES(PAGECOMP_DEFINE_POINTER)
#undef PAGECOMP_DEFINE_POINTER

namespace {

void ClearEntries()
{
#define PAGECOMP_CLEAR(name) name = nullptr;
    PAGECOMP_ENTRIES(PAGECOMP_CLEAR)
#undef PAGECOMP_CLEAR
}

} // namespace

void InitPageComposer(const AnsiString& path)
{
    // A library loaded before is let go first, so that no handle is lost.
    FreePageComposer();
    PageComposerLib = LoadLibraryA(path.constData());
    if (!PageComposerLib)
        throw Exception(QStringLiteral("Cannot initialize ") + QLatin1String(PageComposerLibraryName));

    if (!PZ_BIND_ENTRIES(PageComposerLib, PAGECOMP_ENTRIES)) {
        FreePageComposer();
        throw Exception(QStringLiteral("Cannot initialize ") + QLatin1String(PageComposerLibraryName) + u'.');
    }
}

void FreePageComposer()
{
    if (PageComposerLib)
        FreeLibrary(PageComposerLib);
    PageComposerLib = nullptr;
    ClearEntries();
}
