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

// Starts a program on its own, as the desktop starts one: in a session of
// its own, with no standard channel of this program, every signal at its
// default and none blocked (whatever this program ignores, catches or holds
// back), and not as a child of this program, so that nothing of it remains
// here when it ends. Its process id goes to `processId`.
bool StartProgram(const QString& program, const QStringList& arguments, const QString& directory,
                  qint64* processId)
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
    // closes it by running.
    int idPipe[2];
    int failurePipe[2];
    if (::pipe2(idPipe, O_CLOEXEC) != 0)
        return false;
    if (::pipe2(failurePipe, O_CLOEXEC) != 0) {
        ::close(idPipe[0]);
        ::close(idPipe[1]);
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
            const int null = ::open("/dev/null", O_RDWR);
            for (const int channel : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO})
                ::dup2(null, channel);
            if (null > STDERR_FILENO)
                ::close(null);
            if (folder.isEmpty() || ::chdir(folder.constData()) == 0)
                ::execve(path.constData(), argv.data(), environ);
            const int error = errno;
            [[maybe_unused]] const ssize_t written = ::write(failurePipe[1], &error, sizeof error);
            ::_exit(127);
        }
        [[maybe_unused]] const ssize_t written = ::write(idPipe[1], &started, sizeof started);
        ::_exit(0);
    }
    ::close(idPipe[1]);
    ::close(failurePipe[1]);
    pid_t started = -1;
    int error = 0;
    const bool ran = intermediate > 0 && ReadWhole(idPipe[0], &started) && started > 0 &&
                     !ReadWhole(failurePipe[0], &error);
    if (intermediate > 0) {
        while (::waitpid(intermediate, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
    ::close(idPipe[0]);
    ::close(failurePipe[0]);
    if (!ran)
        return false;
    if (processId)
        *processId = started;
    return true;
}

// A link names its scheme ("https:", "mailto:"); a path does not.
bool IsLink(const QString& file)
{
    const QUrl url(file, QUrl::StrictMode);
    return url.isValid() && url.scheme().size() > 1 && !file.startsWith(u'/');
}

std::intptr_t Open(const QString& verb, const QString& file, const QString& parameters, const QString& directory,
                   qint64* processId = nullptr)
{
    const bool logged = LogCall(verb, file, parameters);
    if (!verb.isEmpty() && verb.compare(QLatin1String("open"), Qt::CaseInsensitive) != 0)
        return SE_ERR_NOASSOC;
    if (IsLink(file)) {
        if (logged)
            return SE_ERR_SUCCESS;
        return QDesktopServices::openUrl(QUrl(file)) ? SE_ERR_SUCCESS : SE_ERR_NOASSOC;
    }
    const QFileInfo info(file);
    if (file.isEmpty() || !info.exists())
        return SE_ERR_FNF;
    if (info.isFile() && info.isExecutable()) {
        // A program started by the shell owns no console: it must not share
        // (and die with) the standard channels of the program that started it.
        return StartProgram(info.absoluteFilePath(), QProcess::splitCommand(parameters), directory, processId)
                   ? SE_ERR_SUCCESS
                   : SE_ERR_ACCESSDENIED;
    }
    if (logged)
        return SE_ERR_SUCCESS;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(info.absoluteFilePath())) ? SE_ERR_SUCCESS
                                                                                   : SE_ERR_NOASSOC;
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
    qint64 process = 0;
    info->hInstApp = Open(FromUtf8(info->lpVerb), FromUtf8(info->lpFile), FromUtf8(info->lpParameters),
                          FromUtf8(info->lpDirectory), &process);
    info->hProcess = info->hInstApp > 32 ? process : 0;
    return info->hInstApp > 32 ? TRUE : FALSE;
}
