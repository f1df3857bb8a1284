#pragma once
// The folder for temporary files, and why no file can be made in it, in
// Polish. Header-only, so that the shared libraries, which link no part of
// the suite, compile the same code in.
#include <QDir>
#include <QFileDevice>
#include <QFileInfo>
#include <QString>
#include <QTemporaryFile>

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

// The folder named for temporary files: TMPDIR, or /tmp without it. Qt
// gives an empty path for a folder named that is not there (and the root
// folder would follow from it); this is the folder as named, so that no
// file goes anywhere else and a message can name it.
inline QString TempFolder()
{
    const QString qt = QDir::tempPath();
    if (!qt.isEmpty())
        return qt;
    const QString named = qEnvironmentVariable("TMPDIR");
    return named.isEmpty() ? QStringLiteral("/tmp") : QDir::cleanPath(named);
}

// Why the file `failed` could not be made in `folder`: the folder missing,
// not a folder, on a read-only disk or not writable, or otherwise the
// file's own error.
inline QString TempFolderReason(const QString& folder, const QFileDevice& failed)
{
    const QString clean = QDir::cleanPath(folder); // "file/" names no file
    const QFileInfo info(clean);
    if (!info.exists())
        return QStringLiteral("folder nie istnieje");
    if (!info.isDir())
        return QStringLiteral("to nie jest folder");
    // The rights of this process (its effective user), as creating a file
    // would need them.
    if (::faccessat(AT_FDCWD, QFile::encodeName(clean).constData(), W_OK | X_OK, AT_EACCESS) != 0)
        return errno == EROFS ? QStringLiteral("dysk jest tylko do odczytu")
                              : QStringLiteral("brak prawa zapisu w folderze");
    return failed.errorString();
}

// Why no temporary file can be made in `folder`, or an empty text when one
// can (one is made and removed to learn it).
inline QString TempFolderFault(const QString& folder)
{
    if (folder.isEmpty())
        return QStringLiteral("folder nie istnieje");
    QTemporaryFile probe(folder + QStringLiteral("/pz-XXXXXX.tmp"));
    return probe.open() ? QString() : TempFolderReason(folder, probe);
}

// The message that no temporary file of `what` (a genitive: "dokumentu PDF")
// could be made in `folder`, and why.
inline QString TempFileFailure(const QString& what, const QString& folder, const QString& reason)
{
    return QStringLiteral("Nie można utworzyć pliku tymczasowego %1 w folderze „%2”: %3.")
        .arg(what, QDir::toNativeSeparators(QDir::cleanPath(folder)), reason);
}
