#include "platform/WinShell.h"

#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTextStream>
#include <QUrl>

#include <vector>

#include <csignal>
#include <cerrno>

#include <fcntl.h>
#include <linux/close_range.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

QString FromUtf8(const char* s) { return s ? QString::fromUtf8(s) : QString(); }
QString FromUtf16(const char16_t* s) { return s ? QString::fromUtf16(s) : QString(); }

bool LogCall(const QString& verb, const QString& file, const QString& parameters)
{
    const QByteArray path = qgetenv("PZ_SHELLEXECUTE_LOG");
    if (path.isEmpty())
        return false;
    QFile log(QString::fromLocal8Bit(path));
    if (log.open(QIODevice::WriteOnly | QIODevice::Append)) {
        QTextStream out(&log);
        out.setEncoding(QStringConverter::Utf8);
        out << verb << '\t' << file << '\t' << parameters << '\n';
    }
    return true;
}

// Reads a whole value of the pipe, false at its end.
template <class T>
bool ReadWhole(int fd, T* value)
{
    ssize_t got;
    while ((got = ::read(fd, value, sizeof *value)) < 0 && errno == EINTR) {
    }
    return got == ssize_t(sizeof *value);
}

// Closes every descriptor above the standard channels but `keep` (all of
// them when it is none of those): what this program holds, opened by it or
// inherited without close-on-exec. Between fork and exec: system calls only.
void CloseDescriptorsBut(int keep)
{
    const auto closeRange = [](unsigned first, unsigned last) {
        if (first > last || ::close_range(first, last, 0) == 0)
            return;
        // A kernel without close_range: one by one up to the limit.
        rlimit limit{};
        const unsigned top = ::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY
                                 ? unsigned(limit.rlim_cur - 1)
                                 : 65535U;
        for (unsigned fd = first; fd <= last && fd <= top; ++fd)
            ::close(int(fd));
    };
    if (keep <= STDERR_FILENO) {
        closeRange(STDERR_FILENO + 1, ~0U);
        return;
    }
    closeRange(STDERR_FILENO + 1, unsigned(keep) - 1);
    closeRange(unsigned(keep) + 1, ~0U);
}

// Starts a program on its own, as the desktop starts one: in a session of
// its own, with no standard channel of this program and no other of its
// descriptors, every signal at its default and none blocked (whatever this
// program ignores, catches or holds back), and not as a child of this
// program, so that nothing of it remains here when it ends. The started
// process goes to `process`.
bool StartProgram(const QString& program, const QStringList& arguments, const QString& directory,
                  TProcessId* process)
{
    // Everything the started program is given is made here: between fork
    // and exec only system calls run.
    const QByteArray path = QFile::encodeName(program);
    std::vector<QByteArray> words{path};
    for (const QString& argument : arguments)
        words.push_back(argument.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    const QByteArray folder = QFile::encodeName(directory);

    // A short-lived process starts the program and reports its id on one
    // pipe; the program reports on the other why it could not be run, or
    // closes it by running. The short-lived process ends only once the
    // third is closed: until then the program, ended or not, cannot have
    // been reaped, and its id names it.
    int idPipe[2];
    int failurePipe[2];
    int releasePipe[2];
    if (::pipe2(idPipe, O_CLOEXEC) != 0)
        return false;
    if (::pipe2(failurePipe, O_CLOEXEC) != 0) {
        ::close(idPipe[0]);
        ::close(idPipe[1]);
        return false;
    }
    if (::pipe2(releasePipe, O_CLOEXEC) != 0) {
        for (int fd : {idPipe[0], idPipe[1], failurePipe[0], failurePipe[1]})
            ::close(fd);
        return false;
    }
    const pid_t intermediate = ::fork();
    if (intermediate == 0) {
        ::setsid();
        const pid_t started = ::fork();
        if (started == 0) {
            struct sigaction standard {};
            standard.sa_handler = SIG_DFL;
            sigemptyset(&standard.sa_mask);
            for (int signal = 1; signal < NSIG; ++signal)
                if (signal != SIGKILL && signal != SIGSTOP)
                    ::sigaction(signal, &standard, nullptr);
            sigset_t none;
            sigemptyset(&none);
            ::sigprocmask(SIG_SETMASK, &none, nullptr);
            // The report of a failure lies above the standard channels,
            // whatever this program had open when it made the pipe.
            int report = failurePipe[1];
            if (report <= STDERR_FILENO)
                report = ::fcntl(report, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
            const int null = ::open("/dev/null", O_RDWR);
            for (const int channel : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO})
                ::dup2(null, channel);
            CloseDescriptorsBut(report);
            if (folder.isEmpty() || ::chdir(folder.constData()) == 0)
                ::execve(path.constData(), argv.data(), environ);
            const int error = errno;
            [[maybe_unused]] const ssize_t written = ::write(report, &error, sizeof error);
            ::_exit(127);
        }
        [[maybe_unused]] const ssize_t written = ::write(idPipe[1], &started, sizeof started);
        for (int fd : {idPipe[1], failurePipe[1], releasePipe[1]})
            ::close(fd);
        char released;
        while (::read(releasePipe[0], &released, 1) < 0 && errno == EINTR) {
        }
        ::_exit(0);
    }
    ::close(idPipe[1]);
    ::close(failurePipe[1]);
    ::close(releasePipe[0]);
    pid_t started = -1;
    int error = 0;
    const bool ran = intermediate > 0 && ReadWhole(idPipe[0], &started) && started > 0 &&
                     !ReadWhole(failurePipe[0], &error);
    if (ran && process)
        *process = ProcessOf(started);
    ::close(releasePipe[1]);
    if (intermediate > 0) {
        while (::waitpid(intermediate, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
    ::close(idPipe[0]);
    ::close(failurePipe[0]);
    return ran;
}

// A link names its scheme ("https:", "mailto:"); a path does not.
bool IsLink(const QString& file)
{
    const QUrl url(file, QUrl::StrictMode);
    return url.isValid() && url.scheme().size() > 1 && !file.startsWith(u'/');
}

// Opens a link or a document through the desktop's handler, which Qt
// starts as a program of its own: it inherits none of this program's
// descriptors either.
bool OpenWithDesktop(const QUrl& url)
{
    KeepDescriptorsFromPrograms();
    return QDesktopServices::openUrl(url);
}

std::intptr_t Open(const QString& verb, const QString& file, const QString& parameters, const QString& directory,
                   TProcessId* process = nullptr)
{
    const bool logged = LogCall(verb, file, parameters);
    if (!verb.isEmpty() && verb.compare(QLatin1String("open"), Qt::CaseInsensitive) != 0)
        return SE_ERR_NOASSOC;
    if (IsLink(file)) {
        if (logged)
            return SE_ERR_SUCCESS;
        return OpenWithDesktop(QUrl(file)) ? SE_ERR_SUCCESS : SE_ERR_NOASSOC;
    }
    const QFileInfo info(file);
    if (file.isEmpty() || !info.exists())
        return SE_ERR_FNF;
    if (info.isFile() && info.isExecutable()) {
        // A program started by the shell owns no console: it must not share
        // (and die with) the standard channels of the program that started it.
        return StartProgram(info.absoluteFilePath(), QProcess::splitCommand(parameters), directory, process)
                   ? SE_ERR_SUCCESS
                   : SE_ERR_ACCESSDENIED;
    }
    if (logged)
        return SE_ERR_SUCCESS;
    return OpenWithDesktop(QUrl::fromLocalFile(info.absoluteFilePath())) ? SE_ERR_SUCCESS : SE_ERR_NOASSOC;
}

} // namespace

std::intptr_t ShellExecuteA(QWidget*, const char* verb, const char* file, const char* parameters,
                            const char* directory, int)
{
    return Open(FromUtf8(verb), FromUtf8(file), FromUtf8(parameters), FromUtf8(directory));
}

std::intptr_t ShellExecuteW(QWidget*, const char16_t* verb, const char16_t* file, const char16_t* parameters,
                            const char16_t* directory, int)
{
    return Open(FromUtf16(verb), FromUtf16(file), FromUtf16(parameters), FromUtf16(directory));
}

BOOL ShellExecuteExA(SHELLEXECUTEINFOA* info)
{
    if (!info)
        return FALSE;
    TProcessId process;
    info->hInstApp = Open(FromUtf8(info->lpVerb), FromUtf8(info->lpFile), FromUtf8(info->lpParameters),
                          FromUtf8(info->lpDirectory), &process);
    info->hProcess = info->hInstApp > 32 ? process : TProcessId();
    return info->hInstApp > 32 ? TRUE : FALSE;
}
