#pragma once
// Files replaced whole or not at all. Header-only, so that the shared
// libraries, which link no part of the suite, compile the same code in.
//
// A new file is written beside the one it replaces, under a hidden name of
// its own, brought onto the disk, and renamed over the old file; then the
// folder is brought onto the disk too, so that after a power cut the name
// leads to the old file or to the whole new one.
#include <QByteArray>
#include <QFile>
#include <QFileDevice>
#include <QFileInfo>
#include <QIODevice>
#include <QRandomGenerator>
#include <QString>

#include <cerrno>
#include <climits>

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

// What ReplaceFault gives for a name that leads to something other than a
// regular file or a folder: a FIFO, a device or a socket.
constexpr int NotRegularFile = -1;
// What ReplaceFault gives for a file of another user: a new file put in its
// place would be this user's, the other's file gone from the folder.
constexpr int OtherUsersFile = -2;

// Why a new file cannot take the place of `path` (its links followed): 0
// when it can (a regular file of this process's user that it may write, or
// no file of that name yet), NotRegularFile, OtherUsersFile, or the system's
// error number (EISDIR for a folder, EACCES or EROFS for a file that may not
// be written, ENAMETOOLONG, ENOENT or ENOTDIR for a name that leads
// nowhere).
inline int ReplaceFault(const QString& path)
{
    if (path.isEmpty())
        return ENOENT;
    const QByteArray target = QFile::encodeName(SaveTarget(path));
    struct stat info {};
    if (::stat(target.constData(), &info) != 0) {
        if (errno != ENOENT)
            return errno;
        // A new file: the folder must be there.
        const QByteArray folder = QFile::encodeName(QFileInfo(QFile::decodeName(target)).absolutePath());
        struct stat folderInfo {};
        if (::stat(folder.constData(), &folderInfo) != 0)
            return errno;
        return S_ISDIR(folderInfo.st_mode) ? 0 : ENOTDIR;
    }
    if (S_ISDIR(info.st_mode))
        return EISDIR;
    if (!S_ISREG(info.st_mode))
        return NotRegularFile;
    // The rights of this process (its effective user), as an open would.
    if (::faccessat(AT_FDCWD, target.constData(), W_OK, AT_EACCESS) != 0)
        return errno;
    return info.st_uid == ::geteuid() ? 0 : OtherUsersFile;
}

// The permissions a new file gets (0666 less the process's file mode mask),
// read without changing the mask, which other threads may rely on.
inline mode_t NewFileMode()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine()) {
            if (!line.startsWith("Umask:"))
                continue;
            bool ok = false;
            const uint mask = line.mid(6).trimmed().toUInt(&ok, 8);
            if (ok)
                return mode_t(0666 & ~mask);
        }
    }
    return 0644;
}

// Brings the folder `folder` (its entries: names made, renamed, removed)
// onto the disk: 0, or the error of the sync. A file system that keeps no
// folders of its own to sync counts as synced, and so does a folder this
// process may write into but not open (a drop folder, mode 0333): its
// entries are the file system's to keep.
inline int SyncFolder(const QString& folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return errno == EACCES ? 0 : errno;
    int error = ::fsync(fd) == 0 ? 0 : errno;
    if (error == EINVAL || error == ENOTSUP)
        error = 0;
    ::close(fd);
    return error;
}

// For a writer that opens a file by its name: a new empty file beside
// `path` (in its folder, or in the folder of the file a link at `path`
// names), readable and writable by its owner only until it is put in place.
// Its hidden name starts with the target's name, shortened where the file
// system takes no longer name. Empty, with the system's error number in
// `error`, when the folder takes no new file. `path` itself is not touched.
inline QString CreateFileBeside(const QString& path, int& error)
{
    const QString target = QFileInfo(SaveTarget(path)).absoluteFilePath();
    const QString folder = QFileInfo(target).absolutePath();
    QString name = QFileInfo(target).fileName();
    const long longest = ::pathconf(QFile::encodeName(folder).constData(), _PC_NAME_MAX);
    const qsizetype limit = longest > 0 && longest < INT_MAX ? qsizetype(longest) : 255;
    // A dot, the name, a dot, six digits and ".tmp".
    while (!name.isEmpty() && QFile::encodeName(name).size() + 12 > limit)
        name.chop(name.size() >= 2 && name.back().isLowSurrogate() ? 2 : 1);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString candidate =
            folder + u"/." + name + u'.' +
            QStringLiteral("%1").arg(QRandomGenerator::global()->generate() % 0x1000000, 6, 16, QLatin1Char('0')) +
            QStringLiteral(".tmp");
        const int fd = ::open(QFile::encodeName(candidate).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            error = errno;
            return QString();
        }
        ::close(fd);
        return candidate;
    }
    error = EEXIST;
    return QString();
}

// Puts the finished file `written` (made by CreateFileBeside for `path` and
// brought onto the disk) in the place of `path` in one step, with the
// permissions of the file it replaces, or those a new file gets; the old
// file stays whole until then. Then the folder is synced. False, with the
// error number in `error` (or NotRegularFile, OtherUsersFile), when it
// cannot; `written` is
// removed then, unless it already took the place of `path` and only the
// folder's sync failed.
inline bool PutFileInPlace(const QString& written, const QString& path, int& error)
{
    const QString target = QFileInfo(SaveTarget(path)).absoluteFilePath();
    const QByteArray to = QFile::encodeName(target);
    const QByteArray from = QFile::encodeName(written);
    struct stat existing {};
    mode_t mode = 0;
    if (::stat(to.constData(), &existing) == 0) {
        // A device or a pipe put there meanwhile is not replaced, nor
        // another user's file.
        if (!S_ISREG(existing.st_mode) || existing.st_uid != ::geteuid()) {
            error = S_ISDIR(existing.st_mode) ? EISDIR : S_ISREG(existing.st_mode) ? OtherUsersFile : NotRegularFile;
            QFile::remove(written);
            return false;
        }
        mode = existing.st_mode & 07777;
    } else {
        mode = NewFileMode();
    }
    if (::chmod(from.constData(), mode) != 0 || ::rename(from.constData(), to.constData()) != 0) {
        error = errno;
        QFile::remove(written);
        return false;
    }
    error = SyncFolder(QFileInfo(target).absolutePath());
    return error == 0;
}

// Brings a file's contents onto the disk: 0, or the error of a write that
// the system took but could not carry out (a full disk, a network folder).
inline int SyncFile(const QString& file)
{
    const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    const int error = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    return error;
}

// Fills an open file of its own (a fresh temporary file, which the caller
// removes when this fails) with `write` and flushes it: true when every
// byte reached the file system.
template <class Write>
bool WriteFileDevice(QFileDevice& file, Write&& write)
{
    return write(static_cast<QIODevice&>(file)) && file.flush() && file.error() == QFileDevice::NoError;
}

// Writes a new file beside `path` with `write` (which gets the open device
// and says whether everything it wrote went in), and puts it in the place of
// `path` only when every byte reached the disk; otherwise the new file goes
// and a file that was there stays as it was.
//
// A path that names a device (through a link or not) is written as it is,
// opened without waiting and every write checked: putting a file in its
// place would replace the device itself. A FIFO or a socket is refused: a
// FIFO without a reader would hold the writer for good. A path through a
// symbolic link writes the link's target (SaveTarget).
template <class Write>
bool SaveFileWith(const QString& path, Write&& write)
{
    const int fault = ReplaceFault(path);
    if (fault == NotRegularFile) {
        struct stat info {};
        const QByteArray target = QFile::encodeName(SaveTarget(path));
        if (::stat(target.constData(), &info) != 0 || !(S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode)))
            return false;
        const int fd = ::open(target.constData(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0)
            return false;
        QFile device;
        if (!device.open(fd, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
            ::close(fd);
            return false;
        }
        return WriteFileDevice(device, write);
    }
    if (fault != 0)
        return false;
    int error = 0;
    const QString written = CreateFileBeside(path, error);
    if (written.isEmpty())
        return false;
    QFile file(written);
    bool whole = file.open(QIODevice::WriteOnly) && WriteFileDevice(file, write) && ::fsync(file.handle()) == 0;
    file.close();
    whole = whole && file.error() == QFileDevice::NoError;
    if (!whole) {
        QFile::remove(written);
        return false;
    }
    return PutFileInPlace(written, path, error);
}

inline bool SaveFileWhole(const QString& path, const char* data, qint64 size)
{
    return SaveFileWith(path, [data, size](QIODevice& device) { return device.write(data, size) == size; });
}

inline bool SaveFileWhole(const QString& path, const QByteArray& bytes)
{
    return SaveFileWhole(path, bytes.constData(), bytes.size());
}
