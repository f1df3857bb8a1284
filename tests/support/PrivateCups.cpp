/*
 * Runs a CUPS scheduler for one test process from a temporary folder. Start checks for root and
 * the needed system files and writes cupsd.conf, cups-files.conf and a cups-pdf.conf into that
 * folder. StartScheduler then launches cupsd in a private mount namespace, and AddQueue creates
 * the two cups-pdf queues through lpadmin. Every command goes through Run, which points
 * CUPS_SERVER at the folder's socket so that only this scheduler is reached. Stop, Kill, Freeze
 * and Thaw act on the one scheduler process held in FScheduler, and TakeOutput hands out each PDF
 * in the output folder once, remembering what it gave in FTaken.
 */
#include "tests/support/PrivateCups.h"

#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include "tests/support/TestSupport.h"

#include <arpa/inet.h>
#include <grp.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace TestSupport {

namespace {

bool WriteFile(const QString& path, const QString& text)
{
    QFile file(path);
    // Compares the bytes written with the full UTF-8 size, so a short write counts as failure.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text.toUtf8()) == text.toUtf8().size();
}

// The filters run as the scheduler's user "lp": they need the folder, its
// temporary files and the output folder.
bool GrantToLp(const QString& path, mode_t mode)
{
    // Without an lp group only the mode is set. Otherwise the owner is root and the group lp, so
    // mode 01770 on tmp lets lp's filters make files there, while the sticky bit keeps users from
    // removing files they do not own.
    const struct group* lp = ::getgrnam("lp");
    if (lp && ::chown(path.toLocal8Bit().constData(), 0, lp->gr_gid) != 0)
        return false;
    return ::chmod(path.toLocal8Bit().constData(), mode) == 0;
}

} // namespace

TPrivateCups::TPrivateCups(bool AOnTcp) : FDir(QDir::tempPath() + QStringLiteral("/pzcups-XXXXXX"))
{
    // Without AOnTcp FPort stays 0: Address is then empty and cupsd.conf gets no TCP Listen line.
    if (!AOnTcp)
        return;
    // A port that is free now: the kernel's choice for a socket bound to 0.
    const int probe = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The port is probed once here and kept in cupsd.conf, so each StartScheduler listens on the
    // same one. If socket, bind or getsockname fails, FPort stays 0 as if no TCP had been asked
    // for.
    if (probe >= 0 && ::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        FPort = ntohs(address.sin_port);
    if (probe >= 0)
        ::close(probe);
}

QString TPrivateCups::Address() const
{
    return FPort ? QStringLiteral("127.0.0.1:%1").arg(FPort) : QString();
}

void TPrivateCups::Kill()
{
    if (!FScheduler)
        return;
    // SIGKILL ends even a frozen scheduler, so no Thaw is needed. cupsd gets no chance to remove
    // its socket, and StartScheduler deletes it before the next start.
    FScheduler->kill();
    WaitForFinished(*FScheduler);
    delete FScheduler;
    FScheduler = nullptr;
}

TPrivateCups::~TPrivateCups() { Stop(); }

void TPrivateCups::Stop()
{
    if (!FScheduler)
        return;
    // A frozen scheduler takes its signal to end only once it runs again.
    Thaw();
    // terminate sends SIGTERM. If the scheduler has not ended within WaitForFinished's time, it is
    // killed.
    FScheduler->terminate();
    if (!WaitForFinished(*FScheduler)) {
        FScheduler->kill();
        WaitForFinished(*FScheduler);
    }
    delete FScheduler;
    FScheduler = nullptr;
}

void TPrivateCups::Freeze()
{
    // The pid is cupsd's own, because unshare and then sh replace themselves with the next program
    // by exec. A scheduler with no pid yet is left alone.
    if (FScheduler && FScheduler->processId() > 0)
        ::kill(pid_t(FScheduler->processId()), SIGSTOP);
}

void TPrivateCups::Thaw()
{
    if (FScheduler && FScheduler->processId() > 0)
        ::kill(pid_t(FScheduler->processId()), SIGCONT);
}

bool TPrivateCups::RemoveQueue() { return Run(QStringLiteral("lpadmin"), {QStringLiteral("-x"), QueueName()}); }

bool TPrivateCups::CancelJobs() { return Run(QStringLiteral("cancel"), {QStringLiteral("-a"), QueueName()}); }

QString TPrivateCups::Socket() const { return FDir.filePath(QStringLiteral("cups.sock")); }

bool TPrivateCups::Run(const QString& program, const QStringList& arguments, QString* out)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("CUPS_SERVER"), Socket());
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    // A command that cannot start, does not end in time, crashes or exits non-zero is a failure,
    // and FError then holds the command line and its trimmed error output, as in "lpadmin -x
    // PZ_PDF: " followed by that text. out is filled only on success.
    if (!WaitForFinished(process) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        FError = program + u' ' + arguments.join(u' ') + QStringLiteral(": ") +
                 QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
        return false;
    }
    if (out)
        *out = QString::fromLocal8Bit(process.readAllStandardOutput());
    return true;
}

bool TPrivateCups::Start()
{
    // Root is needed to bind-mount over /etc/cups inside the namespace and to give folders to the
    // lp group.
    if (::geteuid() != 0) {
        FError = QStringLiteral("the private print service needs root");
        return false;
    }
    const QString ppd = QStringLiteral("/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd");
    for (const QString& needed : {QStringLiteral("/usr/sbin/cupsd"), QStringLiteral("/usr/lib/cups/backend/cups-pdf"),
                                  ppd, QStringLiteral("/etc/cups")})
        if (!QFileInfo::exists(needed)) {
            FError = needed + QStringLiteral(" is missing");
            return false;
        }
    if (!FDir.isValid()) {
        FError = QStringLiteral("no folder for the print service");
        return false;
    }
    const QString root = FDir.path();
    // The results of mkdir are not checked, so a folder that already exists from an earlier Start
    // simply stays.
    for (const char* sub : {"spool", "cache", "state", "log", "tmp", "etc", "out"})
        QDir(root).mkdir(QLatin1String(sub));
    if (!GrantToLp(root, 0755) || !GrantToLp(root + QStringLiteral("/tmp"), 01770) ||
        !GrantToLp(root + QStringLiteral("/out"), 0777)) {
        FError = QStringLiteral("cannot open the folder to the print service's user");
        return false;
    }
    // Only the socket, and a port only when asked for: parallel tests never
    // meet.
    const QString port = FPort ? QStringLiteral("Listen 127.0.0.1:%1\n").arg(FPort) : QString();
    // cupsd.conf listens on the socket, and on the port when one was found, with browsing and the
    // web interface off. Every location is open to all except the password queue, which asks for
    // Basic authentication of a valid user; %1 is the socket and %2 that queue's name.
    // cups-files.conf puts spool, cache, state, temporary and log paths under the folder.
    const bool written =
        WriteFile(root + QStringLiteral("/cupsd.conf"),
                  port + QStringLiteral("Listen %1\nBrowsing No\nDefaultAuthType None\nWebInterface No\nLogLevel warn\n"
                                 "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                                 // A queue that asks for a password.
                                 "<Location /printers/%2>\n  AuthType Basic\n  Require valid-user\n  Order allow,deny\n"
                                 "  Allow all\n</Location>\n"
                                 "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n")
                      .arg(Socket(), PasswordQueueName())) &&
        WriteFile(root + QStringLiteral("/cups-files.conf"),
                  QStringLiteral("ServerRoot %1\nRequestRoot %1/spool\nCacheDir %1/cache\nStateDir %1/state\n"
                                 "TempDir %1/tmp\nAccessLog %1/log/access_log\nErrorLog %1/log/error_log\n"
                                 "PageLog %1/log/page_log\nSandboxing Relaxed\n"
                                 // Its users give their password, however they connect.
                                 "PeerCred Off\n")
                      .arg(root)) &&
        // What cups-pdf reads from its fixed folder, seen only inside the
        // scheduler's namespace.
        WriteFile(root + QStringLiteral("/etc/cups-pdf.conf"),
                  QStringLiteral("Out %1/out\nAnonDirName %1/out\nSpool %1/spool-pdf\nGSTmp %1/tmp\nLog %1/log\n"
                                 "UserUMask 0022\n")
                      .arg(root));
    if (!written) {
        FError = QStringLiteral("cannot write the print service's configuration");
        return false;
    }

    return StartScheduler() && AddQueue();
}

bool TPrivateCups::StartScheduler()
{
    const QString root = FDir.path();
    // A socket left by Kill would end the wait below at once, so it is removed first.
    QFile::remove(Socket());
    FScheduler = new QProcess;
    FScheduler->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // unshare --mount with private propagation gives the shell its own mount namespace, so the
    // bind mount of the folder's etc over /etc/cups stays out of the rest of the system. The
    // folder is passed as $0 of the script, and cupsd -f stays in the foreground so that QProcess
    // tracks it.
    FScheduler->start(QStringLiteral("unshare"),
                      {QStringLiteral("--mount"), QStringLiteral("--propagation"), QStringLiteral("private"),
                       QStringLiteral("sh"), QStringLiteral("-c"),
                       QStringLiteral("mount --bind \"$0/etc\" /etc/cups && exec /usr/sbin/cupsd -f -c \"$0/cupsd.conf\" "
                                      "-s \"$0/cups-files.conf\""),
                       root});
    // The wait ends when the socket appears or the process has already ended, and only the socket
    // decides success. On failure FScheduler stays set, so Stop or the destructor still cleans up
    // the process.
    WaitUntil([this] { return QFileInfo::exists(Socket()) || FScheduler->state() == QProcess::NotRunning; });
    if (!QFileInfo::exists(Socket())) {
        FError = QStringLiteral("the scheduler did not start");
        return false;
    }
    return true;
}

bool TPrivateCups::AddQueue()
{
    const QString ppd = QStringLiteral("/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd");
    // The driver's PDF keeps its text when pdftocairo makes its PostScript.
    for (const QString& queue : {QueueName(), PasswordQueueName()})
        if (!Run(QStringLiteral("lpadmin"), {QStringLiteral("-p"), queue, QStringLiteral("-v"), QStringLiteral("cups-pdf:/"),
                                             QStringLiteral("-P"), ppd, QStringLiteral("-o"),
                                             QStringLiteral("pdftops-renderer-default=pdftocairo"), QStringLiteral("-E")}))
            return false;
    // -E in the loop enables each queue and lets it accept jobs. -d here makes PZ_PDF the default,
    // so a print without a named queue lands in it.
    return Run(QStringLiteral("lpadmin"), {QStringLiteral("-d"), QueueName()});
}

QStringList TPrivateCups::TakeOutput(int timeoutMs)
{
    // The wait also ends when lpstat fails, since then no job list can be had. After the timeout
    // the folder is read anyway.
    WaitUntil(
        [this] {
            QString jobs;
            return !Run(QStringLiteral("lpstat"), {QStringLiteral("-o"), QueueName()}, &jobs) ||
                   jobs.trimmed().isEmpty();
        },
        timeoutMs);
    QStringList fresh;
    // QDir::Time sorts newest first, so Reversed gives oldest first. Files already in FTaken are
    // skipped, so each PDF is returned by one call only.
    const QFileInfoList files = QDir(FDir.filePath(QStringLiteral("out")))
                                    .entryInfoList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Time | QDir::Reversed);
    for (const QFileInfo& file : files)
        if (!FTaken.contains(file.absoluteFilePath()))
            fresh << file.absoluteFilePath();
    FTaken << fresh;
    return fresh;
}

} // namespace TestSupport
