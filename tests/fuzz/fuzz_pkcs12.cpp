// A PKCS#12 file as signing reads one, with the certificate's password or
// an empty one (first byte), to sign a small PDF of our own.
#include "FuzzQuickPdf.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    FuzzQuickPdf::Prepare(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using FuzzQuickPdf::FileIn;
    if (size < 1)
        return 0;
    static FuzzFile::TMemoryFile file("signer.p12");
    file.Write(data + 1, size - 1);
    QuickPDF_SignFile(FuzzQuickPdf::Instance(), FileIn("page.pdf").c_str(), "", "", FileIn("signed.pdf").c_str(),
                      file.Path().c_str(), (data[0] & 1) ? "haslo" : "", "", "", "");
    return 0;
}
