#include "print/Calccommons.h"

#include "frame/AppCommons.h"
#include "frame/Charmap.h"
#include "frame/Messageboxes.h"
#include "frame/Pixkit.h"
#include "frame/Shapemathlib.h"
#include "print/PageComposer.h"
#include "print/QuickPDF.h"

namespace {

void InitQuickPDF(const AnsiString& path)
{
    auto* library = new TQuickPDF(path);
    if (!library->LibraryLoaded()) {
        delete library;
        throw Exception(QStringLiteral("Cannot initialize libquickpdf.so"));
    }
    QuickPDFLibrary = library;
}

struct TSharedLibrary {
    const char* fileName;
    void (*bind)(const AnsiString& path);
};

const TSharedLibrary kLibraries[] = {
    {"libcharmap.so", &InitCharmap},
    {"libpagecomposer.so", &InitPageComposer},
    {"libshapemath.so", &InitShapemathLib},
    {"libpixkit.so", &InitPixKit},
    {"libquickpdf.so", &InitQuickPDF},
};

} // namespace

bool LoadSharedLibraries()
{
    for (const TSharedLibrary& library : kLibraries) {
        const AnsiString fileName(library.fileName);
        try {
            const QString candidate = MyApp()->GetDirectory() + QString::fromUtf8(fileName);
            // The relative fallback is handed on unchanged: the library
            // loader resolves it against the program's folder, never the
            // working folder.
            const AnsiString path = FileExists(candidate) ? candidate.toUtf8() : "../Shared/" + fileName;
            library.bind(path);
        } catch (...) {
            ErrorMsg("Nie można załadować biblioteki " + fileName +
                     " lub jej wersja jest nieprawidłowa. Program nie może kontynuować pracy. Ponowna instalacja "
                     "programu może rozwiązać problem.");
            return false;
        }
    }
    return true;
}
