#pragma once
// Acting as another user of the machine, which takes root (as CI runs):
// the system's "nobody", and an ordinary user who has no account (the
// system checks the number alone), so that a rule about users is tried
// with a victim who, unlike root, cannot open every folder.
#include <QString>

#include <sys/types.h>

class QProcess;

namespace TestSupport {

constexpr uid_t NobodyUid = 65534;
constexpr uid_t OrdinaryUid = 4059;

// Why this test cannot act as another user (for QSKIP); empty when it can.
const char* OtherUserFault();

enum class TActAs {
    // User and group for good, no supplementary groups: that user wholly.
    Wholly,
    // Only the identity that a peer of a socket sees (SO_PEERCRED) and the
    // owner of what is made, while files are still reached with the rights
    // the process had.
    Peer,
};

// Takes the identity of `uid` (its group the same number) for the rest of
// the process: for a forked child of a test (it makes system calls only,
// so it is safe between fork and _exit) or a started program's child.
bool BecomeUser(uid_t uid, TActAs how = TActAs::Wholly);

// The program that `process` starts next runs as `uid` wholly (a child that
// cannot become that user ends with 127 before the program runs).
void StartAsUser(QProcess& process, uid_t uid);

// While the object lives this process's effective user and group are
// `uid`: files are opened with that user's rights; root again afterwards.
class TEffectiveUser {
public:
    explicit TEffectiveUser(uid_t uid);
    ~TEffectiveUser();
    TEffectiveUser(const TEffectiveUser&) = delete;
    TEffectiveUser& operator=(const TEffectiveUser&) = delete;
    bool Active() const { return FActive; }

private:
    bool FActive;
};

// A folder of `uid` (made with mode 0700, or chowned when it exists), and
// the folders above it up to /tmp made enterable for everybody, so that
// that user reaches it; false on failure.
bool GiveFolderTo(const QString& path, uid_t uid, mode_t mode = 0700);

} // namespace TestSupport
