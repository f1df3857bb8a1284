#pragma once
// The private interface between libquickpdf.so and libquickpdfengine.so, the
// part of the PDF library that works with qpdf and OpenSSL. libquickpdf.so
// keeps its instances, file lists and texts itself and loads the engine
// beside it only when a call needs a document, so that loading the PDF
// library does not load qpdf and OpenSSL with it.
//
// The engine exports one function, which gives its table of entries. Each
// entry takes the identifier of an engine instance (made by CreateInstance)
// and otherwise means what the entry of the same name in quickpdf.h means.
#include "libs/quickpdf/quickpdf.h"

#include <cstdint>

// The file beside libquickpdf.so and the function it exports.
#define QUICKPDF_ENGINE_FILE "libquickpdfengine.so"
#define QUICKPDF_ENGINE_ENTRIES_FUNCTION "QuickPdfEngine_Entries"

// The entries forwarded with the signature of the public entry.
#define QUICKPDF_ENGINE_FORWARDED(ENTRY)                                                                             \
    ENTRY(NewDocument)                                                                                               \
    ENTRY(DocumentCount)                                                                                             \
    ENTRY(GetDocumentID)                                                                                             \
    ENTRY(SelectDocument)                                                                                            \
    ENTRY(RemoveDocument)                                                                                            \
    ENTRY(PageCount)                                                                                                 \
    ENTRY(SelectPage)                                                                                                \
    ENTRY(NewPage)                                                                                                   \
    ENTRY(SetMeasurementUnits)                                                                                       \
    ENTRY(SetPageDimensions)                                                                                         \
    ENTRY(GetCanvasDC)                                                                                               \
    ENTRY(LoadFromCanvasDC)                                                                                          \
    ENTRY(AddImageFromFile)                                                                                          \
    ENTRY(SelectImage)                                                                                               \
    ENTRY(DrawImage)                                                                                                 \
    ENTRY(SetInformation)                                                                                            \
    ENTRY(SaveToFile)                                                                                                \
    ENTRY(SignFile)

struct TQuickPdfEngine {
    // sizeof(TQuickPdfEngine) of the engine's build: a table of another
    // layout is refused.
    std::uint32_t Size;
    TQuickPDF_CreateLibrary CreateInstance;
    TQuickPDF_ReleaseLibrary ReleaseInstance;
#define QUICKPDF_ENGINE_MEMBER(name) TQuickPDF_##name name;
    QUICKPDF_ENGINE_FORWARDED(QUICKPDF_ENGINE_MEMBER)
#undef QUICKPDF_ENGINE_MEMBER
    // Writes one PDF of the pages of the files in the order given, with the
    // first file's document information: 1, or 0 (see MergeFileListFast).
    std::int32_t (*MergeFiles)(std::int32_t iInstanceID, const char* const* lpFileNames, std::int32_t iCount,
                               const char* lpOutputFileName);
};

extern "C" {
typedef const TQuickPdfEngine* (*TQuickPdfEngine_Entries)();
}
