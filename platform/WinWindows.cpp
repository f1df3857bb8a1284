#include "platform/WinWindows.h"

#include "platform/TempFolder.h"
#include "platform/WorkerThread.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QFile>
#include <QHash>
#include <QLocalSocket>
#include <QPointer>
#include <QScopeGuard>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

struct TWindowHandle {
    QString className;
    int copy;
};

namespace {

// The whole exchange with another program's window: the request and the
// reply (connecting takes no time: a full queue counts as no answer).
constexpr int kRequestTimeoutMs = 10000;
// Connections a window's socket queues while its program does not take them.
constexpr int kBacklog = 16;
// Connections a program holds at once, whose requests it waits for or
// answers; further ones are closed as they come, so that a flood of them
// leaves the program the descriptors of its own work.
constexpr int kMaxConnections = 64;
// The highest process id of the system (PID_MAX_LIMIT): the waiting places
// of a class are named by their programs' ids.
constexpr int kMaxProcessId = 4194304;
// A connection whose request has not come whole by then is dropped.
constexpr int kRequestArrivalMs = 5000;
// How often a window that found every copy number taken looks for a free one.
constexpr int kCopyRetryMs = 1000;
// How long a program that cannot take a connection (out of memory) leaves
// its socket alone before it tries again.
constexpr int kAcceptPauseMs = 250;
// The lock of a class's folder is waited for this long at most (its holder
// may be a program stopped in the middle of taking a copy number).
constexpr int kLockWaitMs = 2000;

// Class names go into folder names: only letters, digits and the underscore.
bool IsValidClassName(const QString& name)
{
    if (name.isEmpty() || name.size() > 64)
        return false;
    for (QChar c : name)
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != u'_')
            return false;
    return true;
}

QString ErrorText(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// The peer of a connection must be this same user: the client that a
// window serves, and the program that serves a socket a client connects to.
bool PeerIsSameUser(int fd)
{
    ucred credentials{};
    socklen_t length = sizeof credentials;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0)
        return false;
    return credentials.uid == ::getuid();
}

// Whether the client of a connection has closed its end: it gave up waiting
// for the answer (this program was stopped or busy past its deadline).
bool PeerHasHungUp(const QLocalSocket* socket)
{
    if (socket->state() != QLocalSocket::ConnectedState || socket->socketDescriptor() < 0)
        return true;
    pollfd p{int(socket->socketDescriptor()), POLLRDHUP, 0};
    return ::poll(&p, 1, 0) > 0 && (p.revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0;
}

// Why a folder cannot be used.
enum class TFolderFault {
    None,
    Missing,  // and not to be made
    Foreign,  // not a folder of this user's that nobody else may enter
    Failed,   // cannot be made or opened
};

// The folder `name` in `parent` (a path of its own with AT_FDCWD), made
// when missing and `make` is set, opened and checked to be a folder of this
// user that nobody else may enter; -1 with the reason, in Polish in `text`
// (none for a missing one). A symbolic link is never followed: it is no
// folder of this user's, wherever it leads.
int OpenPrivateFolder(int parent, const QByteArray& name, const QString& path, bool make,
                      TFolderFault* fault, QString* text)
{
    *fault = TFolderFault::Failed;
    if (make && ::mkdirat(parent, name.constData(), 0700) != 0 && errno != EEXIST) {
        *text = QStringLiteral("nie można utworzyć folderu „%1”: %2").arg(path, ErrorText(errno));
        return -1;
    }
    const int fd = ::openat(parent, name.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        const int error = errno;
        if (error == ENOENT && !make) {
            *fault = TFolderFault::Missing;
            text->clear();
        } else if (error == ENOTDIR || error == ELOOP) {
            *fault = TFolderFault::Foreign;
            *text = QStringLiteral("„%1” nie jest folderem").arg(path);
        } else {
            *text = QStringLiteral("nie można otworzyć folderu „%1”: %2").arg(path, ErrorText(error));
        }
        return -1;
    }
    struct stat info{};
    *fault = TFolderFault::Foreign;
    if (::fstat(fd, &info) != 0 || info.st_uid != ::getuid())
        *text = QStringLiteral("folder „%1” należy do innego użytkownika").arg(path);
    else if ((info.st_mode & (S_IRWXG | S_IRWXO)) != 0 || (info.st_mode & S_IRWXU) != S_IRWXU)
        *text = QStringLiteral("folder „%1” nie jest prywatny: inni użytkownicy mają do niego dostęp").arg(path);
    else {
        *fault = TFolderFault::None;
        return fd;
    }
    ::close(fd);
    return -1;
}

// Whether a folder that lies on the way to the registry's folders, or holds
// them, is safe from other users: theirs may be renamed, replaced or
// emptied by them, and so may one that they may write to, unless it is
// sticky and owned by root or this user (as /tmp is).
bool IsSafeFromOthers(const struct stat& info)
{
    if (info.st_uid != 0 && info.st_uid != ::getuid())
        return false;
    return (info.st_mode & (S_IWGRP | S_IWOTH)) == 0 || (info.st_mode & S_ISVTX) != 0;
}

// The folder `path` (its symbolic links resolved), opened for the *at
// calls, when it and every folder above it up to the root are safe from
// other users; -1 with the reason, in Polish, in `text` otherwise.
int OpenSafePlace(const QString& path, QString* text)
{
    char resolved[PATH_MAX];
    if (!::realpath(QFile::encodeName(path).constData(), resolved)) {
        *text = QStringLiteral("nie można otworzyć folderu „%1”: %2").arg(path, ErrorText(errno));
        return -1;
    }
    int fd = ::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
    QByteArray reached = "/";
    const QList<QByteArray> steps = QByteArray(resolved).split('/');
    for (qsizetype i = 0;; ++i) {
        struct stat info{};
        if (fd < 0 || ::fstat(fd, &info) != 0) {
            *text = QStringLiteral("nie można otworzyć folderu „%1”: %2").arg(QFile::decodeName(reached), ErrorText(errno));
            break;
        }
        if (!IsSafeFromOthers(info)) {
            *text = QStringLiteral("folder „%1” nie chroni folderów w nim przed innymi użytkownikami")
                        .arg(QFile::decodeName(reached));
            break;
        }
        while (i < steps.size() && steps[i].isEmpty())
            ++i;
        if (i == steps.size())
            return fd;
        const int next = ::openat(fd, steps[i].constData(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        ::close(fd);
        fd = next;
        reached += (reached.endsWith('/') ? "" : "/") + steps[i];
    }
    if (fd >= 0)
        ::close(fd);
    return -1;
}

// The folder `name` in `place` when it is this user's private folder; a
// name that is not (another user's, a file, a link, open to others, or
// one that cannot be made or opened) is passed over. With `make` a free
// name is made.
int OpenOwnFolderAmong(int place, const QString& placePath, const QList<QByteArray>& names, bool make,
                       QString* path, TFolderFault* fault, QString* text)
{
    for (const QByteArray& name : names) {
        QString reason;
        const QString candidate = placePath + u'/' + QFile::decodeName(name);
        const int fd = OpenPrivateFolder(place, name, candidate, make, fault, &reason);
        if (fd >= 0) {
            *path = candidate;
            return fd;
        }
        if (text->isEmpty())
            *text = reason;
    }
    return -1;
}

// The machine's name, as a folder's name.
QByteArray MachineFolderName()
{
    char host[256] = {};
    if (::gethostname(host, sizeof host - 1) != 0 || !*host)
        return "localhost";
    QByteArray name;
    for (const char* c = host; *c; ++c)
        name += (std::isalnum(uchar(*c)) || *c == '-' || *c == '.' || *c == '_') ? *c : '_';
    return name.left(64);
}

// The folder of this user's windows: the session's runtime folder, when it
// is named with a full path and is this user's and private (as a runtime
// folder must be), or a private folder of the suite's own in the temporary
// folder. A name there that is not this user's private folder is passed
// over for the next; every program takes the first that is this user's,
// so they all meet in the same one. Where the temporary folder is not safe
// from other users, or all its names are taken, the place is a folder of
// this machine in the user's own cache folder, which no other user can
// take. Every folder on the way is safe from other users.
int OpenUserFolder(bool make, QString* path, TFolderFault* fault, QString* text)
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (runtime.startsWith(u'/')) {
        // The runtime folder as the session names it, links and all.
        QString ignored;
        const QString clean = QDir::cleanPath(runtime);
        char resolved[PATH_MAX];
        const QFileInfo info(::realpath(QFile::encodeName(clean).constData(), resolved) ? QFile::decodeName(resolved)
                                                                                      : QString());
        const int above = info.fileName().isEmpty() ? -1 : OpenSafePlace(info.path(), &ignored);
        const int base = above < 0 ? -1
                                   : OpenPrivateFolder(above, QFile::encodeName(info.fileName()), runtime, false,
                                                       fault, &ignored);
        if (above >= 0)
            ::close(above);
        if (base >= 0) {
            *path = clean + QStringLiteral("/pz-windows");
            const int fd = OpenPrivateFolder(base, "pz-windows", *path, make, fault, text);
            ::close(base);
            return fd;
        }
    }
    // The temporary folder's names, the first that is this user's wherever
    // it lies among them.
    const QString temp = TempFolder();
    QList<QByteArray> tempNames;
    const QByteArray first = "pz-windows-" + QByteArray::number(::getuid());
    for (int n = 0; n < 16; ++n)
        tempNames << (n ? first + '.' + QByteArray::number(n) : first);
    QString tempText;
    const int tempPlace = OpenSafePlace(temp, &tempText);
    const auto closeTemp = qScopeGuard([tempPlace] {
        if (tempPlace >= 0)
            ::close(tempPlace);
    });
    QString cacheHome = qEnvironmentVariable("XDG_CACHE_HOME");
    if (!cacheHome.startsWith(u'/')) {
        QString home = qEnvironmentVariable("HOME");
        if (!home.startsWith(u'/'))
            if (const passwd* user = ::getpwuid(::getuid()); user && user->pw_dir)
                home = QFile::decodeName(user->pw_dir);
        cacheHome = home.startsWith(u'/') ? QDir::cleanPath(home) + QStringLiteral("/.cache") : QString();
    }
    const QList<QByteArray> cacheNames{"pz-windows-" + MachineFolderName()};
    QString cacheText;
    int cachePlace = -1;
    const auto closeCache = qScopeGuard([&cachePlace] {
        if (cachePlace >= 0)
            ::close(cachePlace);
    });
    const auto openCache = [&](bool makeIt) {
        if (cachePlace < 0 && !cacheHome.isEmpty()) {
            if (makeIt && ::mkdir(QFile::encodeName(cacheHome).constData(), 0700) != 0 && errno != EEXIST) {
                cacheText = QStringLiteral("nie można utworzyć folderu „%1”: %2").arg(cacheHome, ErrorText(errno));
                return;
            }
            cacheText.clear();
            cachePlace = OpenSafePlace(cacheHome, &cacheText);
        }
    };
    // A folder of the user's in the temporary folder, else one made there,
    // else the cache folder's.
    for (const bool makeIt : {false, true}) {
        if (tempPlace >= 0 && (make || !makeIt)) {
            const int fd = OpenOwnFolderAmong(tempPlace, QDir::cleanPath(temp), tempNames, makeIt, path, fault, &tempText);
            if (fd >= 0)
                return fd;
        }
    }
    openCache(make);
    if (cachePlace >= 0) {
        cacheText.clear();
        const int fd = OpenOwnFolderAmong(cachePlace, cacheHome, cacheNames, make, path, fault, &cacheText);
        if (fd >= 0)
            return fd;
    }
    // The first fault is told: that of the temporary folder, where the
    // user looks for it.
    *fault = make ? TFolderFault::Failed : TFolderFault::Missing;
    *text = !make ? QString() : tempText.isEmpty() ? cacheText : tempText;
    return -1;
}

// The graphical session the program runs in: its X display (the screen
// left out, "unix:0" being ":0"), else its Wayland display; as a folder's
// name.
QByteArray DisplayFolderName()
{
    QByteArray display = qgetenv("DISPLAY");
    QByteArray kind = "x11-";
    if (display.isEmpty()) {
        display = qgetenv("WAYLAND_DISPLAY");
        kind = "wayland-";
    } else {
        const qsizetype colon = display.lastIndexOf(':');
        if (colon >= 0) {
            const qsizetype dot = display.indexOf('.', colon);
            if (dot >= 0)
                display.truncate(dot);
            if (display.left(colon) == "unix")
                display.remove(0, colon);
        }
    }
    if (display.isEmpty())
        return "no-display";
    QByteArray name = kind;
    for (char c : display) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ':' || c == '-' ||
            c == '_' || c == '.')
            name += c;
        else
            name += '%' + QByteArray::number(uchar(c), 16).rightJustified(2, '0');
    }
    if (name.size() > 100)
        name = kind + QCryptographicHash::hash(display, QCryptographicHash::Sha256).toHex().left(32);
    return name;
}

// Whether a folder can be reached through /proc/self/fd, where a socket of
// any folder has a short path.
bool HasFdFolders()
{
    static const bool has = ::access("/proc/self/fd", X_OK) == 0;
    return has;
}

// Holds the lock of a class's folder, under which a program takes a copy
// number, so that two programs that start at once never take the same one
// and a stale socket is replaced only while nobody can be taking it.
class TFolderLock {
public:
    explicit TFolderLock(int folder) : FFolder(folder)
    {
        const QDeadlineTimer deadline(kLockWaitMs);
        while (!(FLocked = ::flock(FFolder, LOCK_EX | LOCK_NB) == 0) && (errno == EWOULDBLOCK || errno == EINTR) &&
               !deadline.hasExpired())
            ::usleep(5000);
    }
    ~TFolderLock()
    {
        if (FLocked)
            ::flock(FFolder, LOCK_UN);
    }
    TFolderLock(const TFolderLock&) = delete;
    TFolderLock& operator=(const TFolderLock&) = delete;

private:
    int FFolder;
    bool FLocked = false;
};

// A copy number's socket file, or a waiting place's ("w" and the id of its
// program).
QByteArray CopyFileName(int copy)
{
    return copy < MaxWindowCopies ? QByteArray::number(copy) : 'w' + QByteArray::number(copy - MaxWindowCopies);
}

bool IsValidCopy(int copy) { return copy >= 0 && copy != MaxWindowCopies && copy - MaxWindowCopies <= kMaxProcessId; }

} // namespace

TWindowSocketFolder::TWindowSocketFolder(const QString& className, bool make)
{
    if (!IsValidClassName(className))
        return;
    TFolderFault fault;
    const int user = OpenUserFolder(make, &FPath, &fault, &FFault);
    if (user < 0)
        return;
    const QByteArray displayName = DisplayFolderName();
    FPath += u'/' + QString::fromLatin1(displayName);
    const int display = OpenPrivateFolder(user, displayName, FPath, make, &fault, &FFault);
    ::close(user);
    if (display < 0)
        return;
    FPath += u'/' + className;
    FFolder = OpenPrivateFolder(display, className.toLatin1(), FPath, make, &fault, &FFault);
    ::close(display);
    if (FFolder >= 0 && !HasFdFolders() &&
        QFile::encodeName(FPath).size() + 4 > qsizetype(sizeof(sockaddr_un::sun_path))) {
        FFault = QStringLiteral("ścieżka folderu „%1” jest za długa").arg(FPath);
        ::close(FFolder);
        FFolder = -1;
    }
}

TWindowSocketFolder::~TWindowSocketFolder()
{
    if (FFolder >= 0)
        ::close(FFolder);
}

socklen_t TWindowSocketFolder::Address(int copy, sockaddr_un* address) const
{
    *address = sockaddr_un{};
    address->sun_family = AF_UNIX;
    if (FFolder < 0 || !IsValidCopy(copy))
        return 0;
    // Through the open folder: short whatever the folders are called, and
    // naming neither the user nor the window class to whoever lists the
    // system's sockets.
    const QByteArray path = (HasFdFolders() ? "/proc/self/fd/" + QByteArray::number(FFolder) : QFile::encodeName(FPath)) +
                            '/' + CopyFileName(copy);
    std::memcpy(address->sun_path, path.constData(), size_t(path.size()));
    return socklen_t(offsetof(sockaddr_un, sun_path) + size_t(path.size()) + 1);
}

int TWindowSocketFolder::Connect(int copy) const
{
    sockaddr_un address;
    const socklen_t length = Address(copy, &address);
    if (!length) {
        errno = ENOENT;
        return -1;
    }
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0)
        return fd;
    const int error = errno;
    ::close(fd);
    errno = error;
    return -1;
}

int TWindowSocketFolder::Listen(int copy) const
{
    sockaddr_un address;
    const socklen_t length = Address(copy, &address);
    if (!length) {
        errno = EINVAL;
        return -1;
    }
    const TFolderLock lock(FFolder);
    for (bool replaced = false;; replaced = true) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd < 0)
            return -1;
        if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0 && ::listen(fd, kBacklog) == 0)
            return fd;
        const int error = errno;
        ::close(fd);
        if (error != EADDRINUSE || replaced) {
            errno = error;
            return -1;
        }
        // Left by a program that was killed: nobody listens on it.
        const int probe = Connect(copy);
        if (probe >= 0 || errno != ECONNREFUSED) {
            if (probe >= 0)
                ::close(probe);
            errno = EADDRINUSE;
            return -1;
        }
        ::unlinkat(FFolder, CopyFileName(copy).constData(), 0);
    }
}

void TWindowSocketFolder::RemoveIfUnserved(int copy) const
{
    if (FFolder < 0)
        return;
    const TFolderLock lock(FFolder);
    const int probe = Connect(copy);
    if (probe >= 0)
        ::close(probe);
    else if (errno == ECONNREFUSED)
        ::unlinkat(FFolder, CopyFileName(copy).constData(), 0);
}

std::vector<int> TWindowSocketFolder::Waiting() const
{
    std::vector<int> places;
    const int fd = FFolder < 0 ? -1 : ::openat(FFolder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* folder = fd < 0 ? nullptr : ::fdopendir(fd);
    if (!folder) {
        if (fd >= 0)
            ::close(fd);
        return places;
    }
    while (const dirent* entry = ::readdir(folder)) {
        const QByteArray name(entry->d_name);
        bool ok = false;
        const int id = name.startsWith('w') ? name.mid(1).toInt(&ok) : 0;
        if (ok && id > 0 && id <= kMaxProcessId && name == CopyFileName(MaxWindowCopies + id))
            places.push_back(MaxWindowCopies + id);
    }
    ::closedir(folder);
    std::sort(places.begin(), places.end());
    return places;
}

namespace WindowMessages {

TLine TakeLine(const QByteArray& received, qsizetype limit, QByteArray* line)
{
    const qsizetype end = received.indexOf('\n');
    if (end < 0 || end > limit)
        return received.size() > limit ? TLine::TooLong : TLine::Incomplete;
    if (line)
        *line = received.left(end);
    return TLine::Complete;
}

QByteArray Handle(QWidget* window, const QByteArray& request)
{
    if (!window)
        return "0";
    if (request == "title")
        return window->windowTitle().toUtf8();
    if (request == "activate") {
        // Brought to the front as it is: a minimised window stays minimised.
        window->raise();
        window->activateWindow();
        return "1";
    }
    if (request == "close") {
        window->close();
        return "1";
    }
    if (request == "minimize") {
        window->showMinimized();
        return "1";
    }
    if (request == "restore") {
        if (window->isMinimized())
            window->showNormal();
        return "1";
    }
    return "0";
}

} // namespace WindowMessages

namespace {

using WindowMessages::Handle;
using WindowMessages::TakeLine;
using WindowMessages::TLine;

// A descriptor kept free for the moment when the program has no other: a
// connection that comes then is taken with it and closed at once, so that
// the listening socket does not stay ready to read while nothing can be
// taken from it.
class TSpareDescriptor {
public:
    TSpareDescriptor() { Take(); }
    bool Release()
    {
        if (FFd < 0)
            return false;
        ::close(FFd);
        FFd = -1;
        return true;
    }
    void Take()
    {
        if (FFd < 0)
            FFd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    }

private:
    int FFd = -1;
};

TSpareDescriptor& Spare()
{
    static TSpareDescriptor spare;
    return spare;
}

// One registered window and its listening socket.
class TWindowListener : public QObject {
public:
    TWindowListener(QWidget* window, const QString& className)
        : QObject(window), FWindow(window), FClassName(className), FFolder(className, true)
    {
        Spare();
    }
    ~TWindowListener() override
    {
        delete FNotifier;
        if (FListener >= 0) {
            ::close(FListener);
            // The name is free again the moment the socket closes; its
            // file goes as well.
            FFolder.RemoveIfUnserved(FCopy);
        }
        // Another window of this process may have registered the class since.
        if (auto it = Registered().find(FClassName); it != Registered().end() && it->listener == this)
            Registered().erase(it);
    }

    // Listens under the lowest copy number that no live program holds.
    // The reason when the window cannot be registered at all; none either
    // when every copy number is taken: the window then waits for one.
    QString Listen()
    {
        if (!FFolder.IsOpen())
            return FFolder.Fault();
        if (TakeCopy())
            return QString();
        if (errno != EADDRINUSE)
            return ErrorText(errno);
        // Meanwhile it is reached at its waiting place, so that it is found
        // and closed as the others are.
        if (const int fd = FFolder.Listen(MaxWindowCopies + int(::getpid())); fd >= 0)
            ListenOn(fd, MaxWindowCopies + int(::getpid()));
        auto* retry = new QTimer(this);
        QObject::connect(retry, &QTimer::timeout, this, [this, retry] {
            if (TakeCopy() || errno != EADDRINUSE)
                retry->deleteLater();
        });
        retry->start(kCopyRetryMs);
        return QString();
    }

    // The copy number, a waiting place while the window waits for one, or
    // -1 while it has neither.
    int Copy() const { return FCopy; }
    bool HasCopyNumber() const { return FCopy >= 0 && FCopy < MaxWindowCopies; }

    struct TOwn {
        QPointer<QWidget> window;
        const TWindowListener* listener;
    };
    static QHash<QString, TOwn>& Registered()
    {
        static QHash<QString, TOwn> windows;
        return windows;
    }

private:
    // True once it listens under a copy number; false with errno otherwise.
    bool TakeCopy()
    {
        for (int copy = 0; copy < MaxWindowCopies; ++copy) {
            const int fd = FFolder.Listen(copy);
            if (fd >= 0) {
                ListenOn(fd, copy);
                return true;
            }
            if (errno != EADDRINUSE)
                return false;
        }
        errno = EADDRINUSE;
        return false;
    }

    // Serves the listening socket `fd` as `copy`, in place of the waiting
    // place it had.
    void ListenOn(int fd, int copy)
    {
        if (FListener >= 0) {
            delete FNotifier;
            ::close(FListener);
            FFolder.RemoveIfUnserved(FCopy);
        }
        FListener = fd;
        FCopy = copy;
        FNotifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
        QObject::connect(FNotifier, &QSocketNotifier::activated, this, [this] { Accept(); });
    }

    void Accept()
    {
        for (;;) {
            const int fd = ::accept4(FListener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (fd < 0) {
                const int error = errno;
                if (error == EINTR || error == ECONNABORTED)
                    continue;
                if (error == EAGAIN || error == EWOULDBLOCK)
                    return;
                // Out of descriptors: the connection that waits is taken
                // with the spare one and closed (its sender counts it as no
                // answer), and the others are taken as descriptors come free.
                if ((error == EMFILE || error == ENFILE) && Spare().Release()) {
                    const int dropped = ::accept4(FListener, nullptr, nullptr, SOCK_CLOEXEC);
                    if (dropped >= 0)
                        ::close(dropped);
                    Spare().Take();
                    if (dropped >= 0)
                        continue;
                }
                // Nothing to be taken for now: tried again in a moment
                // rather than at once and over again.
                FNotifier->setEnabled(false);
                QTimer::singleShot(kAcceptPauseMs, this, [this] { FNotifier->setEnabled(true); });
                return;
            }
            // Only this user is served, whoever may reach the socket, and
            // as many at once as leave this program descriptors to work.
            if (!PeerIsSameUser(fd) || *FConnections >= kMaxConnections) {
                ::close(fd);
                continue;
            }
            auto* socket = new QLocalSocket(this);
            if (!socket->setSocketDescriptor(fd)) {
                ::close(fd);
                delete socket;
                continue;
            }
            ++*FConnections;
            QObject::connect(socket, &QObject::destroyed, [connections = FConnections] { --*connections; });
            // A connection that does not bring its request whole soon holds
            // a descriptor for nothing.
            auto* arrival = new QTimer(socket);
            arrival->setSingleShot(true);
            QObject::connect(arrival, &QTimer::timeout, socket, [socket] {
                socket->abort();
                socket->deleteLater();
            });
            arrival->start(kRequestArrivalMs);
            QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            QObject::connect(socket, &QLocalSocket::readyRead, this, [this, socket, arrival] { Serve(socket, arrival); });
            if (socket->bytesAvailable())
                Serve(socket, arrival);
        }
    }

    void Serve(QLocalSocket* socket, QTimer* arrival)
    {
        QByteArray request;
        switch (TakeLine(socket->peek(WindowMessages::MaxRequest + 1), WindowMessages::MaxRequest, &request)) {
        case TLine::Incomplete: return;
        case TLine::TooLong:
            socket->abort();
            socket->deleteLater();
            return;
        case TLine::Complete: break;
        }
        // Whole: the window may take its time over it (a question to the
        // user before it closes). One request a connection.
        arrival->stop();
        QObject::disconnect(socket, &QLocalSocket::readyRead, this, nullptr);
        // A request whose sender has stopped waiting is not carried out:
        // the sender counted it as unanswered and will ask again if need be.
        if (PeerHasHungUp(socket)) {
            socket->abort();
            socket->deleteLater();
            return;
        }
        const QPointer<QLocalSocket> guard(socket);
        const QByteArray reply = Handle(FWindow, request.trimmed()) + '\n';
        // The sender may have gone while the window handled it.
        if (!guard)
            return;
        socket->write(reply);
        socket->flush();
        // What did not fit goes out in the background; then the socket closes.
        socket->disconnectFromServer();
    }

    QPointer<QWidget> FWindow;
    QString FClassName;
    TWindowSocketFolder FFolder;
    int FListener = -1;
    int FCopy = -1;
    QSocketNotifier* FNotifier = nullptr;
    // The connections held now (their sockets may outlive this object).
    std::shared_ptr<int> FConnections = std::make_shared<int>(0);
};

// The window of this very process registered under that class, and its
// copy number or waiting place; none off the GUI thread.
std::pair<QWidget*, int> OwnWindow(const QString& className)
{
    const QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread())
        return {nullptr, -1};
    const auto& own = TWindowListener::Registered();
    const auto it = own.constFind(className);
    if (it == own.constEnd() || !it->window)
        return {nullptr, -1};
    return {it->window.data(), it->listener->Copy()};
}

HWND HandleFor(const QString& className, int copy)
{
    static std::mutex mutex;
    const std::lock_guard<std::mutex> lock(mutex);
    static QHash<QString, std::shared_ptr<TWindowHandle>> handles;
    auto& handle = handles[className + u'/' + QString::number(copy)];
    if (!handle)
        handle = std::make_shared<TWindowHandle>(TWindowHandle{className, copy});
    return handle.get();
}

// What came of a request to a window's socket.
struct TAnswer {
    enum { Absent, NoAnswer, Answered } outcome = Absent;
    QByteArray reply;
};

// Says, from the answers so far and which copies are still asked, whether
// enough has come.
using TEnough = std::function<bool(const std::vector<TAnswer>&, const std::vector<bool>& asking)>;

// The exchange with the programs that serve the sockets of the copies, all
// asked at once; any thread. Waits for every answer, until `enough` says so
// or the time limit passes. An empty request only connects.
std::vector<TAnswer> AskCopies(const TWindowSocketFolder& folder, const std::vector<int>& copies,
                               const QByteArray& request, const TEnough& enough = {})
{
    const QDeadlineTimer deadline(kRequestTimeoutMs);
    const size_t n = copies.size();
    std::vector<TAnswer> answers(n);
    std::vector<bool> asking(n, false);
    std::vector<int> fds(n, -1);
    std::vector<QByteArray> received(n);
    const auto closeAll = qScopeGuard([&] {
        for (int fd : fds)
            if (fd >= 0)
                ::close(fd);
    });
    const auto settle = [&](size_t i) {
        ::close(fds[i]);
        fds[i] = -1;
        asking[i] = false;
    };
    const QByteArray line = request + '\n';
    for (size_t i = 0; i < n; ++i) {
        const int fd = folder.Connect(copies[i]);
        if (fd < 0) {
            // The queue of a program that takes no connections (a stopped
            // one) is full: it is there, but does not answer.
            if (errno == EAGAIN)
                answers[i].outcome = TAnswer::NoAnswer;
            continue;
        }
        fds[i] = fd;
        // A socket that another user serves is no window of this user.
        if (!PeerIsSameUser(fd)) {
            settle(i);
            continue;
        }
        if (request.isEmpty()) {
            answers[i].outcome = TAnswer::Answered;
            settle(i);
            continue;
        }
        answers[i].outcome = TAnswer::NoAnswer;
        if (::send(fd, line.constData(), size_t(line.size()), MSG_NOSIGNAL) != line.size()) {
            settle(i);
            continue;
        }
        asking[i] = true;
    }
    // The answers come once the targets' GUI threads have handled the request.
    for (;;) {
        if (enough && enough(answers, asking))
            break;
        std::vector<pollfd> ready;
        std::vector<size_t> of;
        for (size_t i = 0; i < n; ++i) {
            if (asking[i]) {
                ready.push_back(pollfd{fds[i], POLLIN, 0});
                of.push_back(i);
            }
        }
        if (ready.empty())
            break;
        const int count = ::poll(ready.data(), nfds_t(ready.size()), int(qMax<qint64>(deadline.remainingTime(), 0)));
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            break;
        for (size_t k = 0; k < ready.size(); ++k) {
            if (!ready[k].revents)
                continue;
            const size_t i = of[k];
            char buffer[4096];
            const ssize_t got = ::recv(fds[i], buffer, sizeof buffer, 0);
            if (got < 0 && (errno == EINTR || errno == EAGAIN))
                continue;
            if (got <= 0) {
                settle(i);
                continue;
            }
            received[i].append(buffer, got);
            switch (TakeLine(received[i], WindowMessages::MaxReply, &answers[i].reply)) {
            case TLine::Complete:
                answers[i].outcome = TAnswer::Answered;
                settle(i);
                break;
            case TLine::TooLong: settle(i); break;
            case TLine::Incomplete: break;
            }
        }
    }
    return answers;
}

// Every copy number of a class's folder, then the waiting places that
// programs listen at or left behind.
std::vector<int> AllCopies(const TWindowSocketFolder& folder)
{
    std::vector<int> copies;
    for (int copy = 0; copy < MaxWindowCopies; ++copy)
        copies.push_back(copy);
    const std::vector<int> waiting = folder.Waiting();
    copies.insert(copies.end(), waiting.begin(), waiting.end());
    return copies;
}

// Sends one request to the window's program and waits for the answer;
// Absent when the window is not there (any more), NoAnswer when it gave no
// answer within the time limit.
TAnswer Request(HWND window, const QByteArray& request)
{
    if (!window)
        return TAnswer();
    // A window of this very process is served at once, as a window
    // procedure would be.
    if (const auto [own, copy] = OwnWindow(window->className); own && copy == window->copy)
        return TAnswer{TAnswer::Answered, request.isEmpty() ? QByteArray() : Handle(own, request)};
    // The GUI thread keeps painting and serving while a program that is
    // stopped or hangs lets the request wait for its deadline.
    TAnswer answer;
    RunOnWorkerThread([&] {
        const TWindowSocketFolder folder(window->className, false);
        if (folder.IsOpen())
            answer = AskCopies(folder, {window->copy}, request).front();
    });
    return answer;
}

} // namespace

bool RegisterWindowClass(QWidget* window, const QString& className, QString* fault)
{
    if (!window || !IsValidClassName(className))
        return false;
    auto* listener = new TWindowListener(window, className);
    if (const QString reason = listener->Listen(); !reason.isEmpty()) {
        delete listener;
        if (fault)
            *fault = reason;
        return false;
    }
    TWindowListener::Registered().insert(className, {window, listener});
    return listener->HasCopyNumber();
}

HWND FindWindowExA(HWND parent, HWND after, const char* className, const char* windowName)
{
    const QString name = QString::fromUtf8(className ? className : "");
    if (parent || !IsValidClassName(name) || (after && after->className != name))
        return nullptr;
    const std::optional<QString> title =
        windowName ? std::optional<QString>(QString::fromUtf8(windowName)) : std::nullopt;
    // A window of this very process is looked at here, as a window
    // procedure would answer.
    const std::pair<QWidget*, int> ownWindow = OwnWindow(name);
    QWidget* const own = ownWindow.first;
    const int ownCopy = ownWindow.second;
    const bool ownMatches =
        own && ownCopy >= 0 && (!after || ownCopy > after->copy) && (!title || own->windowTitle() == *title);
    std::vector<int> copies;
    int found = -1;
    RunOnWorkerThread([&] {
        const TWindowSocketFolder folder(name, false);
        if (!folder.IsOpen())
            return;
        // The copy numbers, then the waiting places.
        for (int copy : AllCopies(folder))
            if ((!after || copy > after->copy) && (!own || copy != ownCopy))
                copies.push_back(copy);
        if (!title) {
            // Found by connecting alone, one after another from the lowest.
            for (int copy : copies) {
                if (ownMatches && ownCopy < copy)
                    break;
                if (AskCopies(folder, {copy}, QByteArray()).front().outcome != TAnswer::Absent) {
                    found = copy;
                    break;
                }
            }
            return;
        }
        // The titles of all asked at once; the lowest copy whose title is
        // the one sought, once every copy below it has answered or cannot.
        const auto matches = [&](const TAnswer& answer) {
            return answer.outcome == TAnswer::Answered && QString::fromUtf8(answer.reply) == *title;
        };
        const std::vector<TAnswer> answers =
            AskCopies(folder, copies, "title", [&](const std::vector<TAnswer>& got, const std::vector<bool>& asking) {
                for (size_t i = 0; i < got.size(); ++i) {
                    if (ownMatches && ownCopy < copies[i])
                        return true;
                    if (asking[i])
                        return false;
                    if (matches(got[i]))
                        return true;
                }
                return true;
            });
        for (size_t i = 0; i < answers.size() && found < 0; ++i)
            if (!(ownMatches && ownCopy < copies[i]) && matches(answers[i]))
                found = copies[i];
    });
    if (found < 0 && ownMatches)
        found = ownCopy;
    return found < 0 ? nullptr : HandleFor(name, found);
}

HWND FindWindowA(const char* className, const char* windowName)
{
    return FindWindowExA(nullptr, nullptr, className, windowName);
}

HWND FindAnsweringWindow(const char* className)
{
    const QString name = QString::fromUtf8(className ? className : "");
    if (!IsValidClassName(name))
        return nullptr;
    if (const auto [own, ownCopy] = OwnWindow(name); own && ownCopy >= 0)
        return HandleFor(name, ownCopy);
    int found = -1;
    RunOnWorkerThread([&] {
        const TWindowSocketFolder folder(name, false);
        if (!folder.IsOpen())
            return;
        const std::vector<int> copies = AllCopies(folder);
        const auto answered = [](const TAnswer& answer) { return answer.outcome == TAnswer::Answered; };
        const std::vector<TAnswer> answers =
            AskCopies(folder, copies, "title", [&](const std::vector<TAnswer>& got, const std::vector<bool>&) {
                return std::any_of(got.begin(), got.end(), answered);
            });
        const auto first = std::find_if(answers.begin(), answers.end(), answered);
        if (first != answers.end())
            found = copies[size_t(first - answers.begin())];
    });
    return found < 0 ? nullptr : HandleFor(name, found);
}

BOOL SetForegroundWindow(HWND window)
{
    const TAnswer answer = Request(window, "activate");
    return answer.outcome == TAnswer::Answered && answer.reply == "1" ? TRUE : FALSE;
}

DWORD GetWindowThreadProcessId(HWND window, DWORD* processId)
{
    pid_t process = 0;
    if (window) {
        if (const auto [own, copy] = OwnWindow(window->className); own && copy == window->copy) {
            process = ::getpid();
        } else {
            RunOnWorkerThread([&] {
                const TWindowSocketFolder folder(window->className, false);
                const int fd = folder.IsOpen() ? folder.Connect(window->copy) : -1;
                if (fd < 0)
                    return;
                ucred credentials{};
                socklen_t length = sizeof credentials;
                if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) == 0 &&
                    credentials.uid == ::getuid())
                    process = credentials.pid;
                ::close(fd);
            });
        }
    }
    if (processId)
        *processId = DWORD(process);
    return DWORD(process);
}

LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM /*lParam*/)
{
    if (message != WM_SYSCOMMAND)
        return 0;
    QByteArray request;
    switch (wParam & 0xFFF0) {
    case SC_CLOSE: request = "close"; break;
    case SC_MINIMIZE: request = "minimize"; break;
    case SC_RESTORE: request = "restore"; break;
    default: return 0;
    }
    Request(window, request);
    return 0;
}

int GetWindowTextW(HWND window, char16_t* buffer, int maxCount)
{
    if (!buffer || maxCount <= 0)
        return 0;
    const TAnswer title = Request(window, "title");
    const QString text = title.outcome == TAnswer::Answered ? QString::fromUtf8(title.reply) : QString();
    const int n = int(std::min<qsizetype>(text.size(), maxCount - 1));
    std::copy_n(reinterpret_cast<const char16_t*>(text.utf16()), n, buffer);
    buffer[n] = 0;
    return n;
}
