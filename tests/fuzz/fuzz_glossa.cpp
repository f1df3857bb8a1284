// The glossa library's shell reader: a language file of any content loads or
// is refused; one that loads is saved and read back to the same shell, and
// its texts, lists and placeholders are read.
#include "libs/glossa/glossa.h"

#include <QByteArray>

#include <cstdlib>
#include <type_traits>

#define GLOSSA_DECLARE_ENTRY(name) extern "C" std::remove_pointer_t<T##name> name;
GLOSSA_ENTRIES(GLOSSA_DECLARE_ENTRY)
#undef GLOSSA_DECLARE_ENTRY

namespace {

QByteArray Saved(DWORD shell)
{
    QByteArray bytes(qsizetype(ULX_SaveShellMem_2(shell, nullptr, 0)), '\0');
    if (ULX_SaveShellMem_2(shell, bytes.data(), DWORD(bytes.size())) != DWORD(bytes.size()))
        std::abort();
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ULX_FreeAllShells();
    const DWORD n = DWORD(size);
    static TLangHeader hdr;
    const bool header = ULX_LoadShellHdrMem(data, n, &hdr);
    const bool loaded = ULX_LoadShellMem(data, n);
    if (header != loaded)
        std::abort();

    // The input in two parts, read as one shell.
    const void* blocks[] = {data, data + size / 2};
    const DWORD sizes[] = {DWORD(size / 2), DWORD(size - size / 2)};
    if (ULX_CreateNewShell() != 1 || !ULX_ActivateShell(1))
        std::abort();
    ULX_LoadMultiPartShellMem(blocks, sizes, 2);
    if (!ULX_ActivateShell(0))
        std::abort();

    // The input as a value written with the format's escapes.
    const QByteArray raw(reinterpret_cast<const char*>(data), qsizetype(size));
    const int section = ULX_AddSection("Fuzz");
    const int value = section >= 0 ? ULX_AddValue(DWORD(section), "raw", u"") : -1;
    if (value < 0)
        std::abort();
    ULX_SetValueFromRaw(DWORD(section), DWORD(value), raw.constData());
    if (!loaded)
        return 0;

    // Saved and read back, the shell saves the same again.
    const QByteArray saved = Saved(0);
    if (ULX_CreateNewShell() != 2 || !ULX_ActivateShell(2) || !ULX_LoadShellMem(saved.constData(), DWORD(saved.size())))
        std::abort();
    if (Saved(2) != saved)
        std::abort();

    const char* args[] = {"jeden", nullptr, "%1"};
    const char16_t* wargs[] = {u"dwa", u"%2"};
    char name[64];
    char text[256];
    char16_t wtext[256];
    char fields[64];
    for (DWORD s = 0; s < ULX_GetSectionCount(); ++s) {
        ULX_GetSectionName(s, name, sizeof name);
        for (DWORD v = 0; v < ULX_GetValueCount(s); ++v) {
            ULX_GetValueName(s, v, fields, sizeof fields);
            ULX_GetString(name, fields, args, 3, text, sizeof text);
            ULX_GetStringW_2(0, name, fields, wargs, 2, wtext, 256);
            const DWORD items = ULX_GetListItemCount(name, fields);
            for (DWORD i = 0; i < items && i < 16; ++i)
                ULX_GetListItemW(name, fields, i, wtext, 7);
            ULX_GetListItemIndex(name, fields, "x");
        }
    }
    ULX_GetStringRes(100, args, 3, text, 3);
    return 0;
}
