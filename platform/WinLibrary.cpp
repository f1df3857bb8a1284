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
        // A relative path names a file of the program's own folder, never
        // one of the working folder: "../Shared/libX.so" is the suite's
        // Shared folder beside Programs, wherever the program was started
        // from. Only a bare name missing there goes to the system's search
        // of its own library folders.
        const QString programFolder = ExtractFilePath(ParamStr(0));
        if (programFolder.isEmpty() && name.contains(PathDelim))
            return nullptr;
        const QString inProgramFolder = programFolder + name;
        if (name.contains(PathDelim) || QFileInfo::exists(inProgramFolder))
            path = inProgramFolder;
    }
    // A damaged file is refused here, before the system maps any of it.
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
