/*
 * Mounts a file system run by a python script over a folder under a given base. A test holds or
 * releases it by creating or removing a file that the script is given, and reads the script's log
 * back line by line. The constructor starts the process and waits until the mount shows up. The
 * destructor first removes the hold, then detaches the mount and waits for the process to end.
 */
#include "tests/support/HeldFolder.h"

#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>

#include <sys/mount.h>
#include <sys/stat.h>

namespace TestSupport {

namespace {
const QString Python = QStringLiteral("/usr/bin/python3");

// Returns the device number of path, or 0 when stat fails, so a folder that is missing never
// counts as mounted.
dev_t Device(const QString& path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_dev : dev_t(0);
}
} // namespace

QString THeldFolder::Missing()
{
    if (::geteuid() != 0 || !QFile::exists(QStringLiteral("/dev/fuse")) ||
        !QFile::exists(QStringLiteral("/usr/lib/python3/dist-packages/fusepy.py")))
        return QStringLiteral("no FUSE file system of the test's own (needs root and python3-fusepy)");
    return QString();
}

THeldFolder::THeldFolder(const QString& base, bool writes)
    : FFolder(base + QStringLiteral("/folder")), FHold(base + QStringLiteral("/wstrzymaj")),
      FLog(base + QStringLiteral("/dziennik"))
{
    // Without root, /dev/fuse or fusepy, nothing is started and FMounted stays false.
    if (!Missing().isEmpty())
        return;
    const QString backing = base + QStringLiteral("/dysk");
    if (!QDir().mkpath(backing) || !QDir().mkpath(FFolder))
        return;
    QStringList arguments{SourceDir() + QStringLiteral("/tests/support/held_folder.py"), backing, FFolder, FHold, FLog};
    if (writes)
        arguments << QStringLiteral("writes");
    FFs.start(Python, arguments);
    // The folder counts as mounted only once its device differs from the device of base; before
    // the mount both match, since the folder lies under base.
    FMounted = WaitUntil([&] {
        return FFs.state() != QProcess::NotRunning && Device(FFolder) != 0 && Device(FFolder) != Device(base);
    });
}

THeldFolder::~THeldFolder()
{
    Release();
    // When the file system never started or has already ended, there is nothing to unmount.
    // Otherwise MNT_DETACH detaches the mount even while the folder is busy.
    if (FFs.state() == QProcess::NotRunning)
        return;
    ::umount2(QFile::encodeName(FFolder).constData(), MNT_DETACH);
    WaitForFinished(FFs);
}

bool THeldFolder::Hold()
{
    QFile held(FHold);
    return held.open(QIODevice::WriteOnly);
}

void THeldFolder::Release() { QFile::remove(FHold); }

QStringList THeldFolder::Log() const
{
    QFile file(FLog);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

} // namespace TestSupport
