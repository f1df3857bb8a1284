// libquickpdf.so, the suite's PDF library (the interface is described in
// quickpdf.h). The instances, their file lists and the texts they hand out
// live here; documents, drawing surfaces, images and signatures are the work
// of libquickpdfengine.so beside this file, which brings qpdf and OpenSSL
// with it and is therefore loaded on the first call that needs it rather
// than with this library. When the engine cannot be loaded, every call that
// needs it gives its failure result, and the reason, naming the file, is
// written once to standard error.
#include "libs/quickpdf/instancetable.h"
#include "libs/quickpdf/quickpdfengine.h"
#include "platform/ElfObject.h"
#include "platform/TempFolder.h"

#include <QByteArray>
#include <QDir>
#include <QString>

#include <dlfcn.h>

#include <cstdio>
#include <map>
#include <mutex>
#include <string>
#include <type_traits>
#include <vector>

// Every entry is declared from its procedural type, so a definition that does
// not match the shared interface does not compile.
#define QUICKPDF_DECLARE_ENTRY(name)                                                                                 \
    extern "C" __attribute__((visibility("default"))) std::remove_pointer_t<T##name> name;
QUICKPDF_ENTRIES(QUICKPDF_DECLARE_ENTRY)
#undef QUICKPDF_DECLARE_ENTRY

#ifdef QUICKPDF_ENGINE_BUILT_IN
// A program that carries the engine's code itself (the fuzz targets).
extern "C" const TQuickPdfEngine* QuickPdfEngine_Entries();
#endif

namespace {

struct TInstance {
    // The engine's instance, made on the first call that needs one.
    std::int32_t Engine = 0;
    std::map<std::string, std::vector<std::string>> FileLists;
    std::string Text;
};

TInstanceTable<TInstance> Instances;

// ---------------------------------------------------------------- the engine

std::once_flag GEngineOnce;
void* GEngineHandle = nullptr;
const TQuickPdfEngine* GEngine = nullptr;

#ifdef QUICKPDF_ENGINE_BUILT_IN
void LoadEngine() { GEngine = QuickPdfEngine_Entries(); }
#else
// The engine's file: beside this library, wherever it was loaded from.
std::string EngineFile()
{
    Dl_info info{};
    if (!::dladdr(reinterpret_cast<void*>(&QuickPDF_CreateLibrary), &info) || !info.dli_fname)
        return QUICKPDF_ENGINE_FILE;
    const std::string self = info.dli_fname;
    const std::size_t slash = self.rfind('/');
    return (slash == std::string::npos ? std::string() : self.substr(0, slash + 1)) + QUICKPDF_ENGINE_FILE;
}

void ReportEngineFailure(const std::string& file, const char* reason)
{
    std::fprintf(stderr, "libquickpdf.so: nie można wczytać biblioteki %s: %s\n", file.c_str(),
                 reason && *reason ? reason : "nieznany błąd");
}

void LoadEngine()
{
    const std::string file = EngineFile();
    // A file cut short would be mapped as it is and fault at its first use.
    if (!FileIsWholeElfObject(QString::fromStdString(file))) {
        ReportEngineFailure(file, "plik jest uszkodzony lub go brak");
        return;
    }
    void* handle = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        ReportEngineFailure(file, ::dlerror());
        return;
    }
    const auto entries =
        reinterpret_cast<TQuickPdfEngine_Entries>(::dlsym(handle, QUICKPDF_ENGINE_ENTRIES_FUNCTION));
    const TQuickPdfEngine* engine = entries ? entries() : nullptr;
    if (!engine || engine->Size != sizeof(TQuickPdfEngine)) {
        ReportEngineFailure(file, entries ? "biblioteka pochodzi z innej wersji pakietu"
                                          : "brak funkcji " QUICKPDF_ENGINE_ENTRIES_FUNCTION);
        ::dlclose(handle);
        return;
    }
    GEngineHandle = handle;
    GEngine = engine;
}
#endif

// The engine, loaded on first use; null when it cannot be loaded.
const TQuickPdfEngine* Engine()
{
    std::call_once(GEngineOnce, LoadEngine);
    return GEngine;
}

// When this library is unloaded with every instance released, the engine
// goes with it; an engine instance still open keeps it loaded.
struct TEngineRelease {
    ~TEngineRelease()
    {
        if (GEngineHandle && Instances.Empty())
            ::dlclose(GEngineHandle);
    }
} GEngineRelease;

// The instance's engine instance, made when it has none yet; 0 when the
// engine cannot be loaded.
std::int32_t EngineInstance(TInstance& instance, const TQuickPdfEngine& engine)
{
    if (!instance.Engine)
        instance.Engine = engine.CreateInstance();
    return instance.Engine;
}

// Calls the engine's entry on the instance's engine instance; an unknown
// instance or an engine that cannot be loaded gives `failure`.
template <class R, class... P>
R Forward(std::int32_t instanceID, R failure, R (*TQuickPdfEngine::*entry)(std::int32_t, P...),
          std::type_identity_t<P>... arguments)
{
    return Instances.Guarded(instanceID, failure, [&](TInstance& instance) {
        const TQuickPdfEngine* engine = Engine();
        const std::int32_t id = engine ? EngineInstance(instance, *engine) : 0;
        return id ? (engine->*entry)(id, arguments...) : failure;
    });
}

const char* HandOut(TInstance& instance, std::string text)
{
    instance.Text = std::move(text);
    return instance.Text.c_str();
}

} // namespace

// ---------------------------------------------------------------- the instance

std::int32_t QuickPDF_CreateLibrary() { return Instances.Add(); }

std::int32_t QuickPDF_ReleaseLibrary(std::int32_t iInstanceID)
{
    const TInstance* instance = Instances.Find(iInstanceID);
    if (instance && instance->Engine && GEngine)
        GEngine->ReleaseInstance(instance->Engine);
    return Instances.Release(iInstanceID);
}

// ---------------------------------------------------------------- documents and pages

std::int32_t QuickPDF_NewDocument(std::int32_t iInstanceID)
{
    return Forward(iInstanceID, 0, &TQuickPdfEngine::NewDocument);
}

std::int32_t QuickPDF_DocumentCount(std::int32_t iInstanceID)
{
    return Forward(iInstanceID, 0, &TQuickPdfEngine::DocumentCount);
}

std::int32_t QuickPDF_GetDocumentID(std::int32_t iInstanceID, std::int32_t iIndex)
{
    return Forward(iInstanceID, 0, &TQuickPdfEngine::GetDocumentID, iIndex);
}

std::int32_t QuickPDF_SelectDocument(std::int32_t iInstanceID, std::int32_t iDocumentID)
{
    return Forward(iInstanceID, 0, &TQuickPdfEngine::SelectDocument, iDocumentID);
}

std::int32_t QuickPDF_RemoveDocument(std::int32_t iInstanceID, std::int32_t iDocumentID)
{
    return Forward(iInstanceID, 0, &TQuickPdfEngine::RemoveDocument, iDocumentID);
}

std::int32_t QuickPDF_PageCount(std::int32_t iInstanceID)
{
    return Forward(iInstanceID, 0, &TQuickPdfEngine::PageCount);
}

std::int32_t QuickPDF_SelectPage(std::int32_t iInstanceID, std::int32_t iPage)
{
    return Forward(iInstanceID, 0, &TQuickPdfEngine::SelectPage, iPage);
}

std::int32_t QuickPDF_NewPage(std::int32_t iInstanceID)
{
    return Forward(iInstanceID, 0, &TQuickPdfEngine::NewPage);
}

std::int32_t QuickPDF_SetMeasurementUnits(std::int32_t iInstanceID, std::int32_t iUnits)
{
    return Forward(iInstanceID, 0, &TQuickPdfEngine::SetMeasurementUnits, iUnits);
}

std::int32_t QuickPDF_SetPageDimensions(std::int32_t iInstanceID, double dWidth, double dHeight)
{
    return Forward(iInstanceID, 0, &TQuickPdfEngine::SetPageDimensions, dWidth, dHeight);
}

// ---------------------------------------------------------------- the drawing surface and images

HDC QuickPDF_GetCanvasDC(std::int32_t iInstanceID, std::int32_t iWidth, std::int32_t iHeight)
{
    return Forward(iInstanceID, HDC(nullptr), &TQuickPdfEngine::GetCanvasDC, iWidth, iHeight);
}

std::int32_t QuickPDF_LoadFromCanvasDC(std::int32_t iInstanceID, std::int32_t iResolution, std::int32_t iOptions)
{
    return Forward(iInstanceID, 0, &TQuickPdfEngine::LoadFromCanvasDC, iResolution, iOptions);
}

std::int32_t QuickPDF_AddImageFromFile(std::int32_t iInstanceID, const char* lpFileName, std::int32_t iOptions)
{
    return Forward(iInstanceID, 0, &TQuickPdfEngine::AddImageFromFile, lpFileName, iOptions);
}

std::int32_t QuickPDF_SelectImage(std::int32_t iInstanceID, std::int32_t iImageID)
{
    return Forward(iInstanceID, 0, &TQuickPdfEngine::SelectImage, iImageID);
}

std::int32_t QuickPDF_DrawImage(std::int32_t iInstanceID, double dLeft, double dTop, double dWidth, double dHeight)
{
    return Forward(iInstanceID, 0, &TQuickPdfEngine::DrawImage, dLeft, dTop, dWidth, dHeight);
}

// ---------------------------------------------------------------- the document as a whole

std::int32_t QuickPDF_SetInformation(std::int32_t iInstanceID, std::int32_t iKey, const char* lpValue)
{
    return Forward(iInstanceID, 0, &TQuickPdfEngine::SetInformation, iKey, lpValue);
}

std::int32_t QuickPDF_SaveToFile(std::int32_t iInstanceID, const char* lpFileName)
{
    return Forward(iInstanceID, 0, &TQuickPdfEngine::SaveToFile, lpFileName);
}

const char* QuickPDF_GetTempPath(std::int32_t iInstanceID)
{
    return Instances.Guarded(iInstanceID, "", [](TInstance& instance) {
        QString path = TempFolder();
        if (!path.endsWith(QLatin1Char('/')))
            path += QLatin1Char('/');
        return HandOut(instance, QDir::toNativeSeparators(path).toStdString());
    });
}

// ---------------------------------------------------------------- file lists

std::int32_t QuickPDF_AddToFileList(std::int32_t iInstanceID, const char* lpListName, const char* lpFileName)
{
    return Instances.Guarded(iInstanceID, 0, [lpListName, lpFileName](TInstance& instance) {
        if (!lpListName)
            return 0;
        std::vector<std::string>& list = instance.FileLists[lpListName];
        list.emplace_back(lpFileName ? lpFileName : "");
        return std::int32_t(list.size());
    });
}

std::int32_t QuickPDF_FileListCount(std::int32_t iInstanceID, const char* lpListName)
{
    return Instances.Guarded(iInstanceID, 0, [lpListName](TInstance& instance) {
        const auto it = lpListName ? instance.FileLists.find(lpListName) : instance.FileLists.end();
        return it == instance.FileLists.end() ? 0 : std::int32_t(it->second.size());
    });
}

const char* QuickPDF_FileListItem(std::int32_t iInstanceID, const char* lpListName, std::int32_t iIndex)
{
    return Instances.Guarded(iInstanceID, "", [lpListName, iIndex](TInstance& instance) {
        const auto it = lpListName ? instance.FileLists.find(lpListName) : instance.FileLists.end();
        if (it == instance.FileLists.end() || iIndex < 1 || iIndex > std::int32_t(it->second.size()))
            return HandOut(instance, {});
        return HandOut(instance, it->second[std::size_t(iIndex - 1)]);
    });
}

std::int32_t QuickPDF_ClearFileList(std::int32_t iInstanceID, const char* lpListName)
{
    return Instances.Guarded(iInstanceID, 0, [lpListName](TInstance& instance) {
        if (lpListName)
            instance.FileLists.erase(lpListName);
        return 1;
    });
}

std::int32_t QuickPDF_MergeFileListFast(std::int32_t iInstanceID, const char* lpListName,
                                        const char* lpOutputFileName)
{
    std::vector<const char*> files;
    const bool listed = Instances.Guarded(iInstanceID, false, [&](TInstance& instance) {
        const auto list = lpListName ? instance.FileLists.find(lpListName) : instance.FileLists.end();
        if (list == instance.FileLists.end())
            return false;
        for (const std::string& file : list->second)
            files.push_back(file.c_str());
        return !files.empty();
    });
    if (!listed)
        return 0;
    return Forward(iInstanceID, 0, &TQuickPdfEngine::MergeFiles, files.data(), std::int32_t(files.size()),
                   lpOutputFileName);
}

// ---------------------------------------------------------------- signing

std::int32_t QuickPDF_SignFile(std::int32_t iInstanceID, const char* lpInputFileName, const char* lpOpenPassword,
                               const char* lpSignatureFieldName, const char* lpOutputFileName,
                               const char* lpPFXFileName, const char* lpPFXPassword, const char* lpReason,
                               const char* lpLocation, const char* lpContactInfo)
{
    return Forward(iInstanceID, 0, &TQuickPdfEngine::SignFile, lpInputFileName, lpOpenPassword,
                   lpSignatureFieldName, lpOutputFileName, lpPFXFileName, lpPFXPassword, lpReason, lpLocation,
                   lpContactInfo);
}
