#pragma once
// Import unit of the PDF library (libquickpdf.so): a library object created
// on the library's path loads the library, resolves every function and opens
// an instance of its own. LibraryLoaded tells whether all of that worked;
// the start-up loader releases an object that is not loaded and stops.
//
// Every method forwards to the library's function of the same name on the
// object's instance (the numbers and results are described in
// libs/quickpdf/quickpdf.h). Texts go in and come out as 8-bit strings in
// UTF-8. On an object that is not loaded every method does nothing and gives
// 0, null or an empty string.
#include "libs/quickpdf/quickpdf.h"
#include "platform/SysUtils.h"
#include "platform/WinLibrary.h"

#include <cstdint>

class TQuickPDF {
public:
    // Loads the library from ALibraryPath (8-bit, UTF-8 on this platform; a
    // relative path is looked for beside the program first).
    explicit TQuickPDF(const AnsiString& ALibraryPath);
    // Releases the instance and unloads the library.
    ~TQuickPDF();
    TQuickPDF(const TQuickPDF&) = delete;
    TQuickPDF& operator=(const TQuickPDF&) = delete;

    // True when the library was loaded, has every function and gave an instance.
    bool LibraryLoaded() const { return FInstanceID != 0; }

    int NewDocument();
    int DocumentCount();
    int GetDocumentID(int DocumentIndex);
    int SelectDocument(int DocumentID);
    int RemoveDocument(int DocumentID);

    int PageCount();
    int SelectPage(int PageNumber);
    int NewPage();
    int SetMeasurementUnits(int MeasurementUnits);
    int SetPageDimensions(double NewPageWidth, double NewPageHeight);

    HDC GetCanvasDC(int CanvasWidth, int CanvasHeight);
    int LoadFromCanvasDC(int DPI, int Options);

    int AddImageFromFile(const AnsiString& FileName, int Options);
    int SelectImage(int ImageID);
    int DrawImage(double Left, double Top, double Width, double Height);

    int SetInformation(int Key, const AnsiString& NewValue);
    int SaveToFile(const AnsiString& FileName);
    AnsiString GetTempPath();

    int AddToFileList(const AnsiString& ListName, const AnsiString& FileName);
    int FileListCount(const AnsiString& ListName);
    AnsiString FileListItem(const AnsiString& ListName, int Index);
    int ClearFileList(const AnsiString& ListName);
    int MergeFileListFast(const AnsiString& ListName, const AnsiString& OutputFileName);

    int SignFile(const AnsiString& InputFileName, const AnsiString& OpenPassword,
                 const AnsiString& SignatureFieldName, const AnsiString& OutputFileName,
                 const AnsiString& PFXFileName, const AnsiString& PFXPassword, const AnsiString& Reason,
                 const AnsiString& Location, const AnsiString& ContactInfo);

private:
    HMODULE FLibrary = nullptr;
    std::int32_t FInstanceID = 0;

#define QUICKPDF_MEMBER_POINTER(name) T##name F##name = nullptr;
    QUICKPDF_ENTRIES(QUICKPDF_MEMBER_POINTER)
#undef QUICKPDF_MEMBER_POINTER
};

// The library object that the start-up loader created; null before it.
extern TQuickPDF* QuickPDFLibrary;
