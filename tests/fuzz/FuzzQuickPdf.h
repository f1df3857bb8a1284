#pragma once
// What the PDF fuzz targets share: the PDF library's entries, an instance,
// and the files its calls need besides the input: a small PDF of one page
// and a PKCS#12 file (password "haslo") of a throw-away certificate.
#include "FuzzFile.h"
#include "libs/quickpdf/quickpdf.h"

#include <QGuiApplication>

#include <cstdlib>
#include <string>
#include <type_traits>

#define QUICKPDF_DECLARE_ENTRY(name) extern "C" std::remove_pointer_t<T##name> name;
QUICKPDF_ENTRIES(QUICKPDF_DECLARE_ENTRY)
#undef QUICKPDF_DECLARE_ENTRY

namespace FuzzQuickPdf {

inline std::string FileIn(const char* name) { return FuzzFile::ScratchFolder() + "/" + name; }

inline std::int32_t Instance()
{
    static const std::int32_t instance = QuickPDF_CreateLibrary();
    return instance;
}

// Makes the side files once; called from LLVMFuzzerInitialize.
inline void Prepare(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    const std::int32_t id = Instance();
    if (id <= 0 || QuickPDF_NewDocument(id) <= 0 || QuickPDF_SaveToFile(id, FileIn("page.pdf").c_str()) != 1)
        std::abort();
    const std::string folder = FuzzFile::ScratchFolder();
    const std::string make =
        "cd '" + folder + "' && openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes "
        "-keyout key.pem -out cert.pem -days 2 -subj /CN=Fuzz >/dev/null 2>&1 && "
        "openssl pkcs12 -export -inkey key.pem -in cert.pem -passout pass:haslo -out signer.p12 >/dev/null 2>&1";
    if (std::system(make.c_str()) != 0)
        std::abort();
}

} // namespace FuzzQuickPdf
