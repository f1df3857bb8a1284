#include "platform/SysUtils.h"

#include "platform/SaveFile.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

#include <unistd.h>

TObject::~TObject() = default;

Exception::Exception(const QString& message) : FMessage(message), FWhat(message.toUtf8()) {}

Exception::~Exception() = default;

const char* Exception::what() const noexcept { return FWhat.constData(); }

QString ExceptionMessage(const std::exception& e)
{
    if (auto* own = dynamic_cast<const Exception*>(&e))
        return own->Message();
    return QString::fromUtf8(e.what());
}

QString FileErrorCause(int error)
{
    switch (error) {
    case NotRegularFile: return QStringLiteral("to nie jest zwykły plik");
    case OtherUsersFile: return QStringLiteral("plik należy do innego użytkownika");
    case ENOSPC:
    case EDQUOT: return QStringLiteral("brak miejsca na dysku");
    case EFBIG: return QStringLiteral("plik jest zbyt duży");
    case EACCES:
    case EPERM: return QStringLiteral("brak uprawnień");
    case EROFS: return QStringLiteral("dysk jest tylko do odczytu");
    case ENOENT: return QStringLiteral("folder nie istnieje");
    case ENOTDIR: return QStringLiteral("część ścieżki nie jest folderem");
    case EISDIR: return QStringLiteral("to jest folder");
    case ENAMETOOLONG: return QStringLiteral("nazwa jest zbyt długa");
    case EMFILE:
    case ENFILE: return QStringLiteral("otwartych jest zbyt wiele plików");
    case EIO: return QStringLiteral("błąd odczytu lub zapisu na dysku");
    case ETXTBSY:
    case EBUSY: return QStringLiteral("plik jest zajęty");
    default: return QString::fromLocal8Bit(std::strerror(error));
    }
}

QString ParamStr(int index)
{
    if (index == 0) {
        // The kernel's own record of the program file: right even before any
        // application object exists and whatever the working folder is.
        QByteArray buffer(4096, '\0');
        const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
        if (n > 0)
            return QString::fromLocal8Bit(buffer.constData(), int(n));
        return QString();
    }
    const QStringList args = QCoreApplication::arguments();
    return index > 0 && index < args.size() ? args.at(index) : QString();
}

QString ExtractFilePath(const QString& fileName)
{
    const qsizetype slash = fileName.lastIndexOf(PathDelim);
    return slash < 0 ? QString() : fileName.left(slash + 1);
}

QString IncludeTrailingPathDelimiter(const QString& path)
{
    if (path.endsWith(PathDelim))
        return path;
    return path + QChar(PathDelim);
}

bool FileExists(const QString& fileName)
{
    const QFileInfo info(fileName);
    return info.exists() && !info.isDir();
}

QString IntToHex(quint64 value, int digits)
{
    return QString::number(value, 16).toUpper().rightJustified(digits, u'0');
}
