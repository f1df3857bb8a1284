#pragma once
// A folder of the tests whose disk can be held: tests/support/held_folder.py
// mounted over a folder of the test's own, with its log. Needs root,
// /dev/fuse and python3-fusepy; Mounted says whether it is there.
#include <QProcess>
#include <QString>
#include <QStringList>

namespace TestSupport {

class THeldFolder {
public:
    // Under `base` (made when missing): the backing folder, the mount point
    // Folder(), the hold file and the log. With `writes`, every write waits
    // while the disk is held, not only the syncs.
    THeldFolder(const QString& base, bool writes = false);
    // The disk is let go, the folder unmounted and the file system ended.
    ~THeldFolder();
    THeldFolder(const THeldFolder&) = delete;
    THeldFolder& operator=(const THeldFolder&) = delete;

    bool Mounted() const { return FMounted; }
    // Why it is not mounted: a reason for QSKIP.
    static QString Missing();
    QString Folder() const { return FFolder; }

    // Holds the disk (syncs, and with `writes` the writes, wait) or lets it
    // go; Hold is true when the hold is in place.
    bool Hold();
    void Release();
    // The file system's log, one line each (see held_folder.py).
    QStringList Log() const;
    // Something waits on the held disk.
    bool Waiting() const { return !Log().filter(QStringLiteral("waiting ")).isEmpty(); }

private:
    QString FFolder, FHold, FLog;
    QProcess FFs;
    bool FMounted = false;
};

} // namespace TestSupport
