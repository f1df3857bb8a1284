#pragma once
// Files replaced whole or not at all. Header-only, so that the shared
// libraries, which link no part of the suite, compile the same code in.
#include <QByteArray>
#include <QFile>
#include <QFileDevice>
#include <QFileInfo>
#include <QIODevice>
#include <QSaveFile>
#include <QRandomGenerator>
#include <QString>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// The file that a save to `path` replaces: the final target of a symbolic
// link (followed through links to links), `path` itself otherwise. A save
// through a link keeps the link and writes the file it leads to.
inline QString SaveTarget(const QString& path)
{
    QFileInfo info(path);
    for (int depth = 0; depth < 40 && info.isSymLink(); ++depth)
        info.setFile(info.symLinkTarget());
    return info.filePath();
}

// Writes a new file beside `path` with `write` (which gets the open device
// and says whether everything it wrote went in), and puts it in the place of
// `path` only when every byte reached the file system; otherwise the new file
// goes and a file that was there stays as it was. Qt 6.4's QSaveFile commits
// although the flush of its buffer at commit failed (a full disk, a file-size
// limit), so the buffer is flushed and checked here before the commit.
//
// A path that names a device or a pipe (through a link or not) is written
// as it is: putting a file in its place would replace the device itself. A
// path through a symbolic link writes the link's target (SaveTarget).
template <class Write>
bool SaveFileWith(const QString& path, Write&& write)
{
    if (path.isEmpty())
        return false;
    const QFileInfo target(path);
    if (target.exists() && !target.isFile() && !target.isDir()) {
        QFile device(path);
        return device.open(QIODevice::WriteOnly) && write(static_cast<QIODevice&>(device)) && device.flush() &&
               device.error() == QFileDevice::NoError;
    }
    QSaveFile file(SaveTarget(path));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (!write(static_cast<QIODevice&>(file)) || !file.flush() || file.error() != QFileDevice::NoError) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

inline bool SaveFileWhole(const QString& path, const char* data, qint64 size)
{
    return SaveFileWith(path, [data, size](QIODevice& device) { return device.write(data, size) == size; });
}

inline bool SaveFileWhole(const QString& path, const QByteArray& bytes)
{
    return SaveFileWhole(path, bytes.constData(), bytes.size());
}

// Fills an open file of its own (a fresh temporary file, which the caller
// removes when this fails) with `write` and flushes it: true when every
// byte reached the file system.
template <class Write>
bool WriteFileDevice(QFileDevice& file, Write&& write)
{
    return write(static_cast<QIODevice&>(file)) && file.flush() && file.error() == QFileDevice::NoError;
}

// For a writer that opens a file by its name: a new empty file beside
// `path` (in its folder, or in the folder of the file a link at `path`
// names), with the permissions of the file it is to replace, or those a new
// file gets. Empty, with the system's error number in `error`, when the
// folder takes no new file. `path` itself is not touched.
inline QString CreateFileBeside(const QString& path, int& error)
{
    const QString target = QFileInfo(SaveTarget(path)).absoluteFilePath();
    const QString folder = QFileInfo(target).absolutePath();
    const QString name = QFileInfo(target).fileName();
    struct stat existing {};
    const bool replaces = ::stat(QFile::encodeName(target).constData(), &existing) == 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString candidate = folder + u"/." + name + u'.' +
                                  QString::number(QRandomGenerator::global()->generate() % 0x1000000, 16) +
                                  QStringLiteral(".tmp");
        const int fd = ::open(QFile::encodeName(candidate).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            error = errno;
            return QString();
        }
        if (replaces)
            (void)::fchmod(fd, existing.st_mode & 07777);
        ::close(fd);
        return candidate;
    }
    error = EEXIST;
    return QString();
}

// Puts the finished file `written` (made by CreateFileBeside for `path`)
// in the place of `path` in one step: the old file stays whole until then.
// False, with the error number in `error` and `written` removed, when it
// cannot.
inline bool PutFileInPlace(const QString& written, const QString& path, int& error)
{
    const QString target = QFileInfo(SaveTarget(path)).absoluteFilePath();
    if (::rename(QFile::encodeName(written).constData(), QFile::encodeName(target).constData()) == 0)
        return true;
    error = errno;
    QFile::remove(written);
    return false;
}
