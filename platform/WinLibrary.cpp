#include "platform/WinLibrary.h"

#include "platform/SysUtils.h"

#include <QFileInfo>

#include <dlfcn.h>

HMODULE LoadLibraryA(const char* fileName)
{
    if (!fileName || !*fileName)
        return nullptr;
    const QString name = QString::fromUtf8(fileName);
    QString path = name;
    if (!name.startsWith(PathDelim)) {
        const QString inProgramFolder = ExtractFilePath(ParamStr(0)) + name;
        if (QFileInfo::exists(inProgramFolder))
            path = inProgramFolder;
    }
    // A damaged file is refused here, before the system maps any of it. A
    // bare name is left to the system's search of its library folders.
    if (path.contains(PathDelim) && !FileIsWholeElfObject(path))
        return nullptr;
    return ::dlopen(path.toUtf8().constData(), RTLD_NOW | RTLD_LOCAL);
}

FARPROC GetProcAddress(HMODULE module, const char* procName)
{
    if (!module || !procName)
        return nullptr;
    return reinterpret_cast<FARPROC>(::dlsym(module, procName));
}

BOOL FreeLibrary(HMODULE module) { return module && ::dlclose(module) == 0 ? TRUE : FALSE; }
