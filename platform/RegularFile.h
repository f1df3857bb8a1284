#pragma once
// Opening a file of the user's installation for reading. Header-only, so
// that the shared libraries, which link no part of the suite, compile the
// same code in.
//
// Anything but a regular file (links followed) is refused without
// blocking: a FIFO or a device put in a file's place would otherwise hold
// the program in open() or in reading it whole.
#include <QFile>
#include <QString>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// A descriptor open for reading on the regular file at path, or -1.
inline int OpenRegularFileDescriptor(const QString& path)
{
    if (path.isEmpty())
        return -1;
    // O_NONBLOCK: opening a FIFO returns at once instead of waiting for a writer.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return -1;
    struct stat info{};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return -1;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Opens file for reading on path when that is a regular file or one of the
// program's compiled-in resources (":/..."); false otherwise.
inline bool OpenRegularFile(QFile& file, const QString& path)
{
    if (path.startsWith(u':')) {
        file.setFileName(path);
        return file.open(QIODevice::ReadOnly);
    }
    const int fd = OpenRegularFileDescriptor(path);
    if (fd < 0)
        return false;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    return true;
}
