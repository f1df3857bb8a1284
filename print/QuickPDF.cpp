#include "print/QuickPDF.h"

TQuickPDF* QuickPDFLibrary = nullptr;

TQuickPDF::TQuickPDF(const AnsiString& ALibraryPath)
{
    FLibrary = LoadLibraryA(ALibraryPath.constData());
    if (!FLibrary)
        return;

    // Every function is resolved before any is tested.
#define QUICKPDF_RESOLVE(name) ResolveEntry(FLibrary, F##name, #name);
    QUICKPDF_ENTRIES(QUICKPDF_RESOLVE)
#undef QUICKPDF_RESOLVE

    bool complete = true;
#define QUICKPDF_TEST(name) complete = complete && F##name != nullptr;
    QUICKPDF_ENTRIES(QUICKPDF_TEST)
#undef QUICKPDF_TEST
    if (complete)
        FInstanceID = FQuickPDF_CreateLibrary();
}

TQuickPDF::~TQuickPDF()
{
    if (FInstanceID)
        FQuickPDF_ReleaseLibrary(FInstanceID);
    if (FLibrary)
        FreeLibrary(FLibrary);
}

// The call on the instance, or `failure` when the object is not loaded.
#define QUICKPDF_CALL(failure, name, ...) (FInstanceID ? FQuickPDF_##name(FInstanceID __VA_OPT__(, ) __VA_ARGS__) : (failure))

namespace {

AnsiString Text(const char* value) { return value ? AnsiString(value) : AnsiString(); }

} // namespace

int TQuickPDF::NewDocument() { return QUICKPDF_CALL(0, NewDocument); }
int TQuickPDF::DocumentCount() { return QUICKPDF_CALL(0, DocumentCount); }
int TQuickPDF::GetDocumentID(int DocumentIndex) { return QUICKPDF_CALL(0, GetDocumentID, DocumentIndex); }
int TQuickPDF::SelectDocument(int DocumentID) { return QUICKPDF_CALL(0, SelectDocument, DocumentID); }
int TQuickPDF::RemoveDocument(int DocumentID) { return QUICKPDF_CALL(0, RemoveDocument, DocumentID); }

int TQuickPDF::PageCount() { return QUICKPDF_CALL(0, PageCount); }
int TQuickPDF::SelectPage(int PageNumber) { return QUICKPDF_CALL(0, SelectPage, PageNumber); }
int TQuickPDF::NewPage() { return QUICKPDF_CALL(0, NewPage); }
int TQuickPDF::SetMeasurementUnits(int MeasurementUnits)
{
    return QUICKPDF_CALL(0, SetMeasurementUnits, MeasurementUnits);
}
int TQuickPDF::SetPageDimensions(double NewPageWidth, double NewPageHeight)
{
    return QUICKPDF_CALL(0, SetPageDimensions, NewPageWidth, NewPageHeight);
}

HDC TQuickPDF::GetCanvasDC(int CanvasWidth, int CanvasHeight)
{
    return QUICKPDF_CALL(HDC(nullptr), GetCanvasDC, CanvasWidth, CanvasHeight);
}
int TQuickPDF::LoadFromCanvasDC(int DPI, int Options) { return QUICKPDF_CALL(0, LoadFromCanvasDC, DPI, Options); }

int TQuickPDF::AddImageFromFile(const AnsiString& FileName, int Options)
{
    return QUICKPDF_CALL(0, AddImageFromFile, FileName.constData(), Options);
}
int TQuickPDF::SelectImage(int ImageID) { return QUICKPDF_CALL(0, SelectImage, ImageID); }
int TQuickPDF::DrawImage(double Left, double Top, double Width, double Height)
{
    return QUICKPDF_CALL(0, DrawImage, Left, Top, Width, Height);
}

int TQuickPDF::SetInformation(int Key, const AnsiString& NewValue)
{
    return QUICKPDF_CALL(0, SetInformation, Key, NewValue.constData());
}
int TQuickPDF::SaveToFile(const AnsiString& FileName) { return QUICKPDF_CALL(0, SaveToFile, FileName.constData()); }
AnsiString TQuickPDF::GetTempPath() { return Text(QUICKPDF_CALL(nullptr, GetTempPath)); }

int TQuickPDF::AddToFileList(const AnsiString& ListName, const AnsiString& FileName)
{
    return QUICKPDF_CALL(0, AddToFileList, ListName.constData(), FileName.constData());
}
int TQuickPDF::FileListCount(const AnsiString& ListName)
{
    return QUICKPDF_CALL(0, FileListCount, ListName.constData());
}
AnsiString TQuickPDF::FileListItem(const AnsiString& ListName, int Index)
{
    return Text(QUICKPDF_CALL(nullptr, FileListItem, ListName.constData(), Index));
}
int TQuickPDF::ClearFileList(const AnsiString& ListName)
{
    return QUICKPDF_CALL(0, ClearFileList, ListName.constData());
}
int TQuickPDF::MergeFileListFast(const AnsiString& ListName, const AnsiString& OutputFileName)
{
    return QUICKPDF_CALL(0, MergeFileListFast, ListName.constData(), OutputFileName.constData());
}

int TQuickPDF::SignFile(const AnsiString& InputFileName, const AnsiString& OpenPassword,
                        const AnsiString& SignatureFieldName, const AnsiString& OutputFileName,
                        const AnsiString& PFXFileName, const AnsiString& PFXPassword, const AnsiString& Reason,
                        const AnsiString& Location, const AnsiString& ContactInfo)
{
    return QUICKPDF_CALL(0, SignFile, InputFileName.constData(), OpenPassword.constData(),
                         SignatureFieldName.constData(), OutputFileName.constData(), PFXFileName.constData(),
                         PFXPassword.constData(), Reason.constData(), Location.constData(), ContactInfo.constData());
}
