#pragma once
// The binary interface of libquickpdf.so, the suite's PDF library: documents
// held in memory, pages, drawing surfaces and images turned into PDF pages,
// named lists of files merged into one PDF, and PDF signatures.
// This header is shared by the library, which declares its exported
// functions from the procedural types below, and by the import unit in
// print/QuickPDF, which resolves one pointer of each type: the two cannot
// drift apart.
//
// Every call but QuickPDF_CreateLibrary takes the instance identifier that
// QuickPDF_CreateLibrary returned; an instance holds its own documents,
// drawing surface, file lists and text buffer, and lives until
// QuickPDF_ReleaseLibrary. A call with an unknown instance does nothing and
// gives 0 (null or an empty text).
//
// Numbers:
// - documents and images are named by identifiers above 0; 0 means none or
//   failure;
// - pages and file-list items are counted from 1;
// - calls that succeed or fail give 1 or 0.
// Texts are UTF-8, file names included. A text that a call hands out stays
// valid until the next call on the same instance that hands out a text.
// Lengths are in the document's measurement units (points until
// QuickPDF_SetMeasurementUnits says otherwise), measured from the page's
// bottom left corner upwards and to the right.
//
// The calls belong to the thread that drives the drawing (the GUI thread of
// a Qt application, which the drawing surface's fonts need).
#include "platform/WinTypes.h"

#include <cstdint>

// Measurement units.
enum : std::int32_t {
    QUICKPDF_UNITS_POINTS = 0,
    QUICKPDF_UNITS_MILLIMETRES = 1,
    QUICKPDF_UNITS_INCHES = 2,
};

// Keys of the document information.
enum : std::int32_t {
    QUICKPDF_INFO_TITLE = 2,
};

// The result of SignFile when the password opens the PKCS#12 file but its
// key or certificates are encrypted with a cipher this system cannot
// decrypt (as RC2-40 without OpenSSL's legacy provider).
enum : std::int32_t {
    QUICKPDF_SIGN_UNSUPPORTED_ENCRYPTION = 2,
};

extern "C" {

// ---- the instance
// A new instance and its identifier (above 0).
typedef std::int32_t (*TQuickPDF_CreateLibrary)();
// Releases the instance with everything it holds: 1, or 0 when unknown.
typedef std::int32_t (*TQuickPDF_ReleaseLibrary)(std::int32_t iInstanceID);

// ---- documents
// A new document with one empty A4 page, selected; its identifier.
typedef std::int32_t (*TQuickPDF_NewDocument)(std::int32_t iInstanceID);
// The number of documents held.
typedef std::int32_t (*TQuickPDF_DocumentCount)(std::int32_t iInstanceID);
// The identifier of the document at iIndex (1 to DocumentCount, in the order
// they were added), 0 out of range.
typedef std::int32_t (*TQuickPDF_GetDocumentID)(std::int32_t iInstanceID, std::int32_t iIndex);
// Selects a document: 1, or 0 for an unknown identifier.
typedef std::int32_t (*TQuickPDF_SelectDocument)(std::int32_t iInstanceID, std::int32_t iDocumentID);
// Removes a document from memory: 1, or 0 for an unknown identifier. When it
// was selected, the most recently added remaining document is selected.
typedef std::int32_t (*TQuickPDF_RemoveDocument)(std::int32_t iInstanceID, std::int32_t iDocumentID);

// ---- pages of the selected document
typedef std::int32_t (*TQuickPDF_PageCount)(std::int32_t iInstanceID);
// Selects page iPage (from 1): 1, or 0 out of range.
typedef std::int32_t (*TQuickPDF_SelectPage)(std::int32_t iInstanceID, std::int32_t iPage);
// Appends a page of the selected page's size and selects it; its number.
typedef std::int32_t (*TQuickPDF_NewPage)(std::int32_t iInstanceID);
// Sets the selected document's measurement unit (QUICKPDF_UNITS_...): 1, or 0.
typedef std::int32_t (*TQuickPDF_SetMeasurementUnits)(std::int32_t iInstanceID, std::int32_t iUnits);
// Gives the selected page this size: 1, or 0 (no page, or not above 0).
typedef std::int32_t (*TQuickPDF_SetPageDimensions)(std::int32_t iInstanceID, double dWidth, double dHeight);

// ---- the drawing surface
// A device context (a QPainter* active on a PDF page of iWidth x iHeight
// pixels) to draw one page on, in pixels from the top left corner; it
// replaces a surface that was not loaded yet. Null when the size is not
// above 0.
typedef HDC (*TQuickPDF_GetCanvasDC)(std::int32_t iInstanceID, std::int32_t iWidth, std::int32_t iHeight);
// Ends the drawing on the surface and makes it a new document of one page,
// selected, whose size is the surface's at iResolution pixels per inch,
// with the text and lines drawn kept as text and lines. The device context
// is invalid afterwards. 1, or 0 when there is no surface or the resolution
// is not above 0. iOptions: 0.
typedef std::int32_t (*TQuickPDF_LoadFromCanvasDC)(std::int32_t iInstanceID, std::int32_t iResolution,
                                                    std::int32_t iOptions);

// ---- images of the selected document
// Reads an image file (PNG, also JPEG and BMP) into the selected document
// and selects it; its identifier, 0 when there is no document or the file
// cannot be read as an image. iOptions: 0.
typedef std::int32_t (*TQuickPDF_AddImageFromFile)(std::int32_t iInstanceID, const char* lpFileName,
                                                    std::int32_t iOptions);
// Selects an image of the selected document: 1, or 0 for an unknown identifier.
typedef std::int32_t (*TQuickPDF_SelectImage)(std::int32_t iInstanceID, std::int32_t iImageID);
// Draws the selected image on the selected page with its top left corner at
// (dLeft, dTop) and the given size: 1, or 0.
typedef std::int32_t (*TQuickPDF_DrawImage)(std::int32_t iInstanceID, double dLeft, double dTop, double dWidth,
                                             double dHeight);

// ---- the selected document as a whole
// Sets an entry of the document information (QUICKPDF_INFO_TITLE): 1, or 0.
typedef std::int32_t (*TQuickPDF_SetInformation)(std::int32_t iInstanceID, std::int32_t iKey,
                                                  const char* lpValue);
// Writes the selected document to the file (replaced whole, or left as it
// was when writing fails): 1, or 0.
typedef std::int32_t (*TQuickPDF_SaveToFile)(std::int32_t iInstanceID, const char* lpFileName);

// The folder for temporary files, with a trailing separator.
typedef const char* (*TQuickPDF_GetTempPath)(std::int32_t iInstanceID);

// ---- named lists of file names
// Appends a file name to the list (created on first use); the list's count.
typedef std::int32_t (*TQuickPDF_AddToFileList)(std::int32_t iInstanceID, const char* lpListName,
                                                 const char* lpFileName);
// The number of names in the list, 0 for a list that does not exist.
typedef std::int32_t (*TQuickPDF_FileListCount)(std::int32_t iInstanceID, const char* lpListName);
// The name at iIndex (from 1), empty out of range.
typedef const char* (*TQuickPDF_FileListItem)(std::int32_t iInstanceID, const char* lpListName,
                                               std::int32_t iIndex);
// Empties the list: 1.
typedef std::int32_t (*TQuickPDF_ClearFileList)(std::int32_t iInstanceID, const char* lpListName);
// Writes one PDF of the pages of the listed files in list order, with the
// first file's document information: 1, or 0 when the list is empty, a file
// cannot be read as a PDF or the output cannot be written (then no output
// file is written).
typedef std::int32_t (*TQuickPDF_MergeFileListFast)(std::int32_t iInstanceID, const char* lpListName,
                                                     const char* lpOutputFileName);

// ---- signing
// Writes lpOutputFileName: the PDF of lpInputFileName (opened with
// lpOpenPassword when it is encrypted) with a detached CMS signature made
// with the certificate and key of the PKCS#12 file lpPFXFileName, in the
// signature field lpSignatureFieldName (an empty field of that name, or a new
// invisible one; "Podpis1" when the name is empty), over the whole file.
// The output may be the input. PKCS#12 files of the older ciphers (RC2,
// 3DES, as OpenSSL 1.x made them) are read through OpenSSL's legacy
// provider. 1 on success; QUICKPDF_SIGN_UNSUPPORTED_ENCRYPTION when the
// password opens the PKCS#12 file but its encryption cannot be decrypted;
// 0 when the input is not a PDF
// or cannot be opened, the PKCS#12 file cannot be read with the password,
// its certificate is expired or not yet valid or its key usage is not for
// signatures (digital signature or non-repudiation),
// the name belongs to a field that is not an empty signature field, the PDF
// is signed already (the output is written whole, which would break that
// signature), or the output cannot be written (the output is then left as
// it was). The passwords are used for this call only.
typedef std::int32_t (*TQuickPDF_SignFile)(std::int32_t iInstanceID, const char* lpInputFileName,
                                            const char* lpOpenPassword, const char* lpSignatureFieldName,
                                            const char* lpOutputFileName, const char* lpPFXFileName,
                                            const char* lpPFXPassword, const char* lpReason,
                                            const char* lpLocation, const char* lpContactInfo);

} // extern "C"

// Every entry, in the order in which the import unit resolves them.
#define QUICKPDF_ENTRIES(ENTRY)                                                                                      \
    ENTRY(QuickPDF_CreateLibrary)                                                                                    \
    ENTRY(QuickPDF_ReleaseLibrary)                                                                                   \
    ENTRY(QuickPDF_NewDocument)                                                                                      \
    ENTRY(QuickPDF_DocumentCount)                                                                                    \
    ENTRY(QuickPDF_GetDocumentID)                                                                                    \
    ENTRY(QuickPDF_SelectDocument)                                                                                   \
    ENTRY(QuickPDF_RemoveDocument)                                                                                   \
    ENTRY(QuickPDF_PageCount)                                                                                        \
    ENTRY(QuickPDF_SelectPage)                                                                                       \
    ENTRY(QuickPDF_NewPage)                                                                                          \
    ENTRY(QuickPDF_SetMeasurementUnits)                                                                              \
    ENTRY(QuickPDF_SetPageDimensions)                                                                                \
    ENTRY(QuickPDF_GetCanvasDC)                                                                                      \
    ENTRY(QuickPDF_LoadFromCanvasDC)                                                                                 \
    ENTRY(QuickPDF_AddImageFromFile)                                                                                 \
    ENTRY(QuickPDF_SelectImage)                                                                                      \
    ENTRY(QuickPDF_DrawImage)                                                                                        \
    ENTRY(QuickPDF_SetInformation)                                                                                   \
    ENTRY(QuickPDF_SaveToFile)                                                                                       \
    ENTRY(QuickPDF_GetTempPath)                                                                                      \
    ENTRY(QuickPDF_AddToFileList)                                                                                    \
    ENTRY(QuickPDF_FileListCount)                                                                                    \
    ENTRY(QuickPDF_FileListItem)                                                                                     \
    ENTRY(QuickPDF_ClearFileList)                                                                                    \
    ENTRY(QuickPDF_MergeFileListFast)                                                                                \
    ENTRY(QuickPDF_SignFile)
