// A PDF file as merging and signing get one: read by the PDF library, its
// pages merged after those of a small PDF of our own, and signed with a
// certificate of our own.
#include "FuzzQuickPdf.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    FuzzQuickPdf::Prepare(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using FuzzQuickPdf::FileIn;
    static FuzzFile::TMemoryFile file("document.pdf");
    file.Write(data, size);
    const std::int32_t id = FuzzQuickPdf::Instance();
    QuickPDF_ClearFileList(id, "merge");
    QuickPDF_AddToFileList(id, "merge", FileIn("page.pdf").c_str());
    QuickPDF_AddToFileList(id, "merge", file.Path().c_str());
    QuickPDF_MergeFileListFast(id, "merge", FileIn("merged.pdf").c_str());
    QuickPDF_SignFile(id, file.Path().c_str(), "", "Podpis1", FileIn("signed.pdf").c_str(),
                      FileIn("signer.p12").c_str(), "haslo", "Zatwierdzenie", "Łódź", "");
    return 0;
}
