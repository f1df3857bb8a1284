#pragma once
// A print service of the test's own: a CUPS scheduler started for one test
// process, with its configuration, spool, logs and socket in a fresh folder,
// and one queue of the cups-pdf driver as its default printer, whose PDF
// files land in that folder. The scheduler runs in a mount namespace of its
// own in which cups-pdf's configuration folder is the test's, so nothing of
// the system's print service is read, reached or changed. It needs root, as
// CI gives.
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class QProcess;

namespace TestSupport {

class TPrivateCups {
public:
    // With AOnTcp the scheduler listens on a free port of 127.0.0.1 as well,
    // the same port for each start, as a print server of the network does.
    explicit TPrivateCups(bool AOnTcp = false);
    ~TPrivateCups();
    TPrivateCups(const TPrivateCups&) = delete;
    TPrivateCups& operator=(const TPrivateCups&) = delete;

    // Starts the scheduler and adds the queue; false, with Error() saying
    // why, when this machine cannot run one.
    bool Start();
    QString Error() const { return FError; }

    // The scheduler ended (its queue kept) and started again; frozen
    // (SIGSTOP: it takes connections but answers nothing) and running
    // again. A frozen scheduler runs again before it is ended, also when
    // the object goes.
    void Stop();
    // The scheduler killed (SIGKILL): its socket file is left behind.
    void Kill();
    bool StartScheduler();
    void Freeze();
    void Thaw();
    // The queue removed and added again; every job of the queue cancelled.
    bool RemoveQueue();
    bool AddQueue();
    bool CancelJobs();

    // The socket to put into CUPS_SERVER, and the queue's name.
    QString Socket() const;
    // "127.0.0.1:port", for CUPS_SERVER (empty without AOnTcp), and the port.
    QString Address() const;
    int Port() const { return FPort; }
    static QString QueueName() { return QStringLiteral("PZ_PDF"); }
    // A second queue of the driver, which asks for a password; AddQueue
    // adds it too.
    static QString PasswordQueueName() { return QStringLiteral("PZ_HASLO"); }

    // Waits until the queue has no job left (at most `timeoutMs`) and gives
    // the PDF files it wrote since the last call, oldest first; the files
    // stay until the folder goes.
    QStringList TakeOutput(int timeoutMs = 60000);

private:
    bool Run(const QString& program, const QStringList& arguments, QString* out = nullptr);

    QTemporaryDir FDir;
    QProcess* FScheduler = nullptr;
    QStringList FTaken;
    QString FError;
    int FPort = 0;
};

} // namespace TestSupport
