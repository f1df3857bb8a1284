#pragma once
// The binary interface of the document renderer (libpagecomposer.so): the
// render parameters record, the page-break record and callback, and one
// procedural type per entry. The library and its binding both include this
// header, so that the two cannot drift apart.
//
// Records keep the field order of the interface; pointer and device-context
// fields take the platform's pointer size, so on a 64-bit system the records
// are laid out with natural alignment (offsets checked below).
//
// A device context (HDC) is a QPainter* active on its surface.
#include "platform/WinTypes.h"

#include <cstddef>
#include <cstdint>

extern "C" {

struct PAGEBREAKPARAMS;

// Called at each page break: sets hCanvas to the surface of the next page;
// false stops the work.
typedef bool (*PAGEBREAKPROC)(PAGEBREAKPARAMS* AParams);

struct PAGEBREAKPARAMS {
    HDC hCanvas;
    bool bSavePagesToFiles;
    DWORD bPageFileFormat;
    const char* lpPageSaveDir;
    DWORD uRendObj;
};

// Render parameters record.
//  lpXMLBuffer/nXMLBufferSize  the document script (UTF-8)
//  hDevice                     the printer's device context when printing, else none
//  hCanvas                     the surface to draw on
//  uResolution                 pixels per inch of the surface (without hDevice)
//  uPhysicalWidth/Height       page size in pixels at that resolution (without hDevice)
//  bCountPages                 accepted as given: Paginate always lays out and counts
//                              every page; a drawing call lays out only a document
//                              that was not laid out yet (without callbacks)
//  uFirstPage/uLastPage        page range of PageComp_RenderRange, from 1; 0 and 0 all
//  lpPageBreakProc             page-break callback or none
//  bSavePagesToFiles           also save every drawn page as an image file ...
//  lpPageSaveDir               ... into this folder
//  bPageFileFormat             ... in this format (PAGECOMP_FORMAT_*)
struct PAGECOMPOSER {
    const char* lpXMLBuffer;
    DWORD nXMLBufferSize;
    HDC hDevice;
    HDC hCanvas;
    DWORD uResolution;
    DWORD uPhysicalWidth;
    DWORD uPhysicalHeight;
    bool bCountPages;
    DWORD uFirstPage;
    DWORD uLastPage;
    PAGEBREAKPROC lpPageBreakProc;
    bool bSavePagesToFiles;
    const char* lpPageSaveDir;
    BYTE bPageFileFormat;
};
typedef PAGECOMPOSER* PPAGECOMPOSER;

// Image formats of saved pages.
enum : BYTE {
    PAGECOMP_FORMAT_BMP = 1,
    PAGECOMP_FORMAT_PNG = 2,
    PAGECOMP_FORMAT_JPEG = 3,
};

// Node types of PageComp_GetNodeType. Node 0 is the virtual parent of the
// root element `document`, whose id is 1.
enum : DWORD {
    PAGECOMP_NODE_NONE = 0,
    PAGECOMP_NODE_DOCUMENT = 1,
    PAGECOMP_NODE_HEAD = 2,
    PAGECOMP_NODE_TITLE = 3,
    PAGECOMP_NODE_STYLE = 4,
    PAGECOMP_NODE_CLASS = 5,
    PAGECOMP_NODE_PAGE = 6,
    PAGECOMP_NODE_BODY = 7,
    PAGECOMP_NODE_P = 8,
    PAGECOMP_NODE_TEXT = 9,
    PAGECOMP_NODE_TEXTFIELD = 10,
    PAGECOMP_NODE_TABLE = 11,
    PAGECOMP_NODE_COLUMNS = 12,
    PAGECOMP_NODE_COL = 13,
    PAGECOMP_NODE_TROW = 14,
    PAGECOMP_NODE_TCELL = 15,
    PAGECOMP_NODE_IMG = 16,
    PAGECOMP_NODE_OTHER = 17,    // an element the renderer does not know
    PAGECOMP_NODE_CHARDATA = 18, // character data; one property "#text"
};

// The procedural type of every entry. What the entries give back:
//  CreateObject        a new render object, numbered from 1 (0 when none could be made)
//  FreeObject, Reset   1 when the object existed (and was not busy), else 0
//  LoadXML             true when the script is well-formed XML; BuildTree when its
//                      root is `document`; Paginate when every page was laid out;
//                      Render/RenderRange when every page asked for was drawn (and saved)
//  GetSavedPagesFiles  true with the zero-terminated path of saved page AFileIndex
//                      (from 0); false with an empty buffer when there is no such
//                      file or the path does not fit
//  GetDocTitle         the title, zero-terminated, cut to fit; true when it fitted whole
//  Encode/Decode       a keyed reversible transform (the key of SetKey; not a
//                      cipher); Encode gives the number of bytes written; input and
//                      output may be the same buffer
//  node entries        node 0 is the root's parent; properties are an element's
//                      attributes in the order written; a missing node or index gives
//                      0, PAGECOMP_NODE_NONE, -1 or an empty string
typedef DWORD (*TPageComp_CreateObject)();
typedef DWORD (*TPageComp_FreeObject)(DWORD ARendIndex);
typedef bool (*TPageComp_LoadXML)(DWORD ARendIndex, PAGECOMPOSER* AParams);
typedef bool (*TPageComp_BuildTree)(DWORD ARendIndex, PAGECOMPOSER* AParams);
typedef bool (*TPageComp_Paginate)(DWORD ARendIndex, PAGECOMPOSER* AParams);
typedef bool (*TPageComp_Render)(DWORD ARendIndex, PAGECOMPOSER* AParams);
typedef bool (*TPageComp_RenderRange)(DWORD ARendIndex, PAGECOMPOSER* AParams);
typedef DWORD (*TPageComp_Reset)(DWORD ARendIndex);
typedef DWORD (*TPageComp_GetSavedPagesFileCount)(DWORD ARendIndex);
typedef bool (*TPageComp_GetSavedPagesFiles)(DWORD ARendIndex, DWORD AFileIndex, char* ABuffer, DWORD ABufSize);
typedef bool (*TPageComp_GetDocTitle)(DWORD ARendIndex, char16_t* ABuffer, DWORD ABufSize);
typedef DWORD (*TPageComp_GetPageCount)(DWORD ARendIndex);
typedef void (*TPageComp_SetScale)(DWORD ARendIndex, double AScale);
typedef void (*TPageComp_SetKey)(const BYTE* lpKey, std::int32_t nKeyBytes);
typedef DWORD (*TPageComp_Encode)(const BYTE* lpInput, BYTE* lpOutput, DWORD dwSize);
typedef void (*TPageComp_Decode)(const BYTE* lpInput, BYTE* lpOutput, DWORD dwSize);
typedef DWORD (*TPageComp_GetChildNodeCount)(DWORD uRendIndex, DWORD uNodeId);
typedef DWORD (*TPageComp_GetNodeType)(DWORD uRendIndex, DWORD uNodeId);
typedef DWORD (*TPageComp_GetPropertyCount)(DWORD uRendIndex, DWORD uNodeId);
typedef DWORD (*TPageComp_GetChildNodes)(DWORD uRendIndex, DWORD uNodeId, std::int32_t nIndex);
typedef void (*TPageComp_GetPropertyName)(DWORD uRendIndex, DWORD uNodeId, std::int32_t nIndex, char* lpBuffer,
                                          std::int32_t nBufferSize);
typedef void (*TPageComp_GetPropertyValue)(DWORD uRendIndex, DWORD uNodeId, std::int32_t nIndex, char* lpBuffer,
                                           std::int32_t nBufferSize);
typedef std::int32_t (*TPageComp_FindPropertyIndex)(DWORD uRendIndex, DWORD uNodeId, const char* lpName);

} // extern "C"

// Every entry, in the order of the interface: X(name).
#define PAGECOMP_ENTRIES(X)                                                                                          \
    X(PageComp_CreateObject)                                                                                         \
    X(PageComp_FreeObject)                                                                                           \
    X(PageComp_LoadXML)                                                                                              \
    X(PageComp_BuildTree)                                                                                            \
    X(PageComp_Paginate)                                                                                             \
    X(PageComp_Render)                                                                                               \
    X(PageComp_RenderRange)                                                                                          \
    X(PageComp_Reset)                                                                                                \
    X(PageComp_GetSavedPagesFileCount)                                                                               \
    X(PageComp_GetSavedPagesFiles)                                                                                   \
    X(PageComp_GetDocTitle)                                                                                          \
    X(PageComp_GetPageCount)                                                                                         \
    X(PageComp_SetScale)                                                                                             \
    X(PageComp_SetKey)                                                                                               \
    X(PageComp_Encode)                                                                                               \
    X(PageComp_Decode)                                                                                               \
    X(PageComp_GetChildNodeCount)                                                                                    \
    X(PageComp_GetNodeType)                                                                                          \
    X(PageComp_GetPropertyCount)                                                                                     \
    X(PageComp_GetChildNodes)                                                                                        \
    X(PageComp_GetPropertyName)                                                                                      \
    X(PageComp_GetPropertyValue)                                                                                     \
    X(PageComp_FindPropertyIndex)

#if UINTPTR_MAX == 0xFFFFFFFFFFFFFFFFu
static_assert(offsetof(PAGECOMPOSER, lpXMLBuffer) == 0 && offsetof(PAGECOMPOSER, nXMLBufferSize) == 8 &&
              offsetof(PAGECOMPOSER, hDevice) == 16 && offsetof(PAGECOMPOSER, hCanvas) == 24 &&
              offsetof(PAGECOMPOSER, uResolution) == 32 && offsetof(PAGECOMPOSER, uPhysicalWidth) == 36 &&
              offsetof(PAGECOMPOSER, uPhysicalHeight) == 40 && offsetof(PAGECOMPOSER, bCountPages) == 44 &&
              offsetof(PAGECOMPOSER, uFirstPage) == 48 && offsetof(PAGECOMPOSER, uLastPage) == 52 &&
              offsetof(PAGECOMPOSER, lpPageBreakProc) == 56 && offsetof(PAGECOMPOSER, bSavePagesToFiles) == 64 &&
              offsetof(PAGECOMPOSER, lpPageSaveDir) == 72 && offsetof(PAGECOMPOSER, bPageFileFormat) == 80 &&
              sizeof(PAGECOMPOSER) == 88);
static_assert(offsetof(PAGEBREAKPARAMS, hCanvas) == 0 && offsetof(PAGEBREAKPARAMS, bSavePagesToFiles) == 8 &&
              offsetof(PAGEBREAKPARAMS, bPageFileFormat) == 12 && offsetof(PAGEBREAKPARAMS, lpPageSaveDir) == 16 &&
              offsetof(PAGEBREAKPARAMS, uRendObj) == 24 && sizeof(PAGEBREAKPARAMS) == 32);
#else
static_assert(sizeof(PAGECOMPOSER) == 56 && sizeof(PAGEBREAKPARAMS) == 20);
#endif
