/*
 * Switches the process, or a child about to run a program, to another user id whose group id is
 * the same number: either for good, or only in the effective ids while the file system user goes
 * back to the real one. TEffectiveUser swaps a root process's effective user and group for the
 * length of a scope. GiveFolderTo hands a folder to a user and makes each folder above it, up to /
 * or /tmp, enterable by others. OtherUserFault reports whether the process has root, which these
 * changes need.
 */
#include "tests/support/OtherUser.h"

#include <cstdlib>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <grp.h>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

namespace TestSupport {

const char* OtherUserFault()
{
    return ::geteuid() == 0 ? "" : "acting as another user needs root (setuid in a child)";
}

bool BecomeUser(uid_t uid, TActAs how)
{
    const uid_t self = ::getuid();
    // Asking for one's own user is a success with nothing changed.
    if (uid == self)
        return true;
    const gid_t gid = gid_t(uid);
    // Supplementary groups are dropped and the group is set before the user, since once the user
    // ids are no longer root the process may not change its groups.
    if (how == TActAs::Wholly)
        return ::setgroups(0, nullptr) == 0 && ::setresgid(gid, gid, gid) == 0 && ::setresuid(uid, uid, uid) == 0;
    // The real user stays, so that the file system's user can be this one
    // again after the effective user has changed.
    if (::setresgid(gid_t(-1), gid, gid_t(-1)) != 0 || ::setresuid(uid_t(-1), uid, uid_t(-1)) != 0)
        return false;
    ::setfsuid(self);
    // setfsuid with -1, an invalid id, changes nothing and returns the current file system user,
    // so this checks that the switch back to the real user took.
    return uid_t(::setfsuid(uid_t(-1))) == self;
}

void StartAsUser(QProcess& process, uid_t uid)
{
    process.setChildProcessModifier([uid] {
        if (!BecomeUser(uid))
            ::_exit(127);
    });
}

// The group goes first: after seteuid to a non-root user the process could no longer change its
// effective group. Without root nothing changes and Active stays false.
TEffectiveUser::TEffectiveUser(uid_t uid)
    : FActive(::geteuid() == 0 && ::setegid(gid_t(uid)) == 0 && ::seteuid(uid) == 0)
{
}

// The user goes back to root before the group, since only an effective root may set the group back
// to 0.
TEffectiveUser::~TEffectiveUser()
{
    // Back to root, which cannot fail for a process that was root.
    if (FActive && (::seteuid(0) != 0 || ::setegid(0) != 0))
        std::abort();
}

bool GiveFolderTo(const QString& path, uid_t uid, mode_t mode)
{
    if (!QDir().mkpath(path))
        return false;
    const QByteArray name = QFile::encodeName(path);
    if (::chown(name.constData(), uid, gid_t(uid)) != 0 || ::chmod(name.constData(), mode) != 0)
        return false;
    // Walks up from the parent: for /tmp/a/b it checks /tmp/a and stops at /tmp. A folder lacking
    // execute for others gets execute for group and others added, and its other mode bits are
    // kept.
    for (QString above = QFileInfo(QDir::cleanPath(path)).path(); above != u"/" && above != u"/tmp";
         above = QFileInfo(above).path()) {
        struct stat info{};
        const QByteArray aboveName = QFile::encodeName(above);
        if (::stat(aboveName.constData(), &info) != 0)
            return false;
        if ((info.st_mode & S_IXOTH) == 0 && ::chmod(aboveName.constData(), (info.st_mode & 07777) | 0011) != 0)
            return false;
    }
    return true;
}

} // namespace TestSupport
