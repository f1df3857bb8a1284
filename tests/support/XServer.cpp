/*
 * Runs Xvfb and the openbox window manager as child processes for tests, and queries the display
 * through X command-line tools. Start has Xvfb pick a free display itself and report its number
 * through a pipe. It then starts openbox, retrying up to three times, until openbox names itself
 * on the root window and publishes a work area. Every query runs a tool through Tool in
 * Environment(), so it reads the display that Start set. TOnDisplay points this process's DISPLAY
 * at such a display for its lifetime.
 */
#include "tests/support/XServer.h"

#include "tests/support/TestSupport.h"

#include <QRegularExpression>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace TestSupport {

namespace {
// Bounds each start step: Xvfb's start, each wait for a byte of its display line, and each wait
// for openbox.
constexpr int StartTimeoutMs = 30000;

// The numbers after "=" in an xprop line: "NAME(CARDINAL) = 1, 2, 3".
QList<int> Numbers(const QByteArray& line)
{
    QList<int> numbers;
    // A line without "=" (xprop's error text) gives an empty list, and so does any part that is
    // not an integer; e.g. "A(CARDINAL) = 0, 0, 1024, 768" gives 0, 0, 1024, 768.
    const qsizetype at = line.indexOf('=');
    if (at < 0)
        return numbers;
    for (const QByteArray& part : line.mid(at + 1).split(',')) {
        bool ok = false;
        const int n = part.trimmed().toInt(&ok);
        if (!ok)
            return {};
        numbers << n;
    }
    return numbers;
}
} // namespace

TXServer::~TXServer() { Stop(); }

bool TXServer::Start(QSize screen)
{
    // Ends a previous server and window manager, so that a second Start replaces them instead of
    // leaving them running.
    Stop();
    // Xvfb writes the display it took to descriptor 3.
    int pipe[2];
    // Close-on-exec keeps both ends out of every child; only the dup2 in the child modifier gives
    // Xvfb a descriptor 3, and that copy does not carry the flag, so it survives exec.
    if (::pipe2(pipe, O_CLOEXEC) != 0) {
        FError = QStringLiteral("no pipe");
        return false;
    }
    FServer = std::make_unique<QProcess>();
    FServer->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const int writeEnd = pipe[1];
    // The write end is captured by value because the modifier runs in the forked child.
    FServer->setChildProcessModifier([writeEnd] { ::dup2(writeEnd, 3); });
    FServer->start(QStringLiteral("Xvfb"),
                   {QStringLiteral("-displayfd"), QStringLiteral("3"), QStringLiteral("-screen"), QStringLiteral("0"),
                    QStringLiteral("%1x%2x24").arg(screen.width()).arg(screen.height()), QStringLiteral("-nolisten"),
                    QStringLiteral("tcp")});
    ::close(pipe[1]);
    QByteArray number;
    // The parent has closed its write end above, so read returns 0 once Xvfb exits, which ends the
    // loop instead of blocking.
    if (FServer->waitForStarted(StartTimeoutMs)) {
        // The server's line, or its end when it dies; within the bound.
        char c = 0;
        pollfd ready{pipe[0], POLLIN, 0};
        // The poll bound applies to each byte, and the loop stops at newline, timeout or end; e.g.
        // "99\n" gives number "99" and FDisplay ":99".
        while (::poll(&ready, 1, StartTimeoutMs) == 1 && ::read(pipe[0], &c, 1) == 1 && c != '\n')
            number.append(c);
    }
    ::close(pipe[0]);
    // An empty number covers a failed start, an early death and a timeout alike; Stop then ends a
    // server that started but never reported.
    if (number.isEmpty()) {
        FError = QStringLiteral("Xvfb did not start");
        Stop();
        return false;
    }
    FDisplay = QStringLiteral(":") + QString::fromLatin1(number);

    // openbox may give up when it meets the display while it still settles;
    // it is started again then, a few times. It runs once it has told the
    // work area: it names itself on the root window (and takes the windows'
    // map requests) before it reads its settings and theme, and one that
    // ends in between leaves a window mapped in that time unmapped for good.
    bool managed = false;
    // The lambda sets managed itself; WaitUntil also returns early once openbox has ended.
    for (int attempt = 0; attempt < 3 && !managed; ++attempt) {
        FWindowManager = std::make_unique<QProcess>();
        FWindowManager->setProcessEnvironment(Environment());
        FWindowManager->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        FWindowManager->start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
        WaitUntil(
            [this, &managed] {
                managed = Tool(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")})
                              .contains("window id") &&
                          !WorkArea().isEmpty();
                return managed || FWindowManager->state() == QProcess::NotRunning;
            },
            StartTimeoutMs);
        // A check that passed still counts as failed if openbox ended meanwhile, so the loop tries
        // again.
        managed = managed && FWindowManager->state() == QProcess::Running;
    }
    if (!managed) {
        // FWindowManager here is the last attempt's process.
        FError = QStringLiteral("openbox did not start on %1 (%2)")
                     .arg(FDisplay, FWindowManager->state() == QProcess::Running
                                        ? QStringLiteral("running")
                                        : QStringLiteral("ended with %1").arg(FWindowManager->exitCode()));
        Stop();
        return false;
    }
    return true;
}

void TXServer::Stop()
{
    // openbox is stopped before Xvfb, while its display still exists; each gets terminate() and,
    // if it has not ended after 10 seconds, kill().
    for (std::unique_ptr<QProcess>* process : {&FWindowManager, &FServer}) {
        if (!*process)
            continue;
        (*process)->terminate();
        if (!WaitForFinished(**process, 10000)) {
            (*process)->kill();
            WaitForFinished(**process, 10000);
        }
        process->reset();
    }
    FDisplay.clear();
}

QProcessEnvironment TXServer::Environment() const
{
    // Starts from ProgramEnvironment, so programs keep the closed network hosts; removing the
    // Wayland display and XAUTHORITY keeps Qt and the tools off the host's session.
    QProcessEnvironment env = ProgramEnvironment();
    env.insert(QStringLiteral("DISPLAY"), FDisplay);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("XAUTHORITY"));
    return env;
}

QByteArray TXServer::Tool(const QString& program, const QStringList& arguments) const
{
    // A nonzero exit, a crash or the 20-second timeout all give empty output, which the parsers
    // below read as nothing found.
    const ProcessResult r = RunProcess(program, arguments, Environment(), 20000);
    return r.finished && !r.crashed && r.exitCode == 0 ? r.out : QByteArray();
}

quint64 TXServer::FindWindow(const QString& title) const
{
    // The escaped, anchored pattern matches only the exact title; the first id is taken, and an
    // empty output gives 0.
    const QByteArray out = Tool(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                            QStringLiteral("--name"),
                                                            QStringLiteral("^") + QRegularExpression::escape(title) + u'$'});
    return out.split('\n').value(0).trimmed().toULongLong();
}

QRect TXServer::ClientGeometry(quint64 window) const
{
    const QByteArray info = Tool(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::number(window)});
    // Anything but all four fields yields a null rectangle.
    static const QRegularExpression field(QStringLiteral("(Absolute upper-left X|Absolute upper-left Y|Width|Height):\\s+(-?\\d+)"));
    QMap<QString, int> values;
    for (const QRegularExpressionMatch& m : field.globalMatch(QString::fromUtf8(info)))
        values.insert(m.captured(1), m.captured(2).toInt());
    if (values.size() != 4)
        return {};
    return QRect(values.value(QStringLiteral("Absolute upper-left X")), values.value(QStringLiteral("Absolute upper-left Y")),
                 values.value(QStringLiteral("Width")), values.value(QStringLiteral("Height")));
}

QRect TXServer::FrameGeometry(quint64 window) const
{
    const QList<int> extents = Numbers(
        Tool(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(window), QStringLiteral("_NET_FRAME_EXTENTS")}));
    if (extents.size() != 4)
        return {};
    const QRect client = ClientGeometry(window);
    if (client.isNull())
        return {};
    // _NET_FRAME_EXTENTS is left, right, top, bottom; e.g. extents 1, 1, 20, 1 around client (100,
    // 120, 200×100) give (99, 100, 202×121).
    return client.adjusted(-extents[0], -extents[2], extents[1], extents[3]);
}

QRect TXServer::WorkArea() const
{
    const QList<int> area = Numbers(Tool(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_WORKAREA")}));
    // _NET_WORKAREA holds x, y, width and height for each desktop; the first desktop's is taken.
    return area.size() >= 4 ? QRect(area[0], area[1], area[2], area[3]) : QRect();
}

quint64 TXServer::ActiveWindow() const
{
    // Gives 0 when there is no active window or the tool failed.
    return Tool(QStringLiteral("xdotool"), {QStringLiteral("getactivewindow")}).trimmed().toULongLong();
}

QString TXServer::Report() const
{
    QString manager = QStringLiteral("no window manager");
    if (FWindowManager)
        manager = FWindowManager->state() != QProcess::NotRunning ? QStringLiteral("openbox runs")
                  : FWindowManager->exitStatus() == QProcess::CrashExit
                      ? QStringLiteral("openbox ended by a signal")
                      : QStringLiteral("openbox ended with %1").arg(FWindowManager->exitCode());
    // The windows with a name, a frame's own many parts left out.
    const QByteArray tree = Tool(QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-tree")});
    QStringList named;
    // Keeps lines that carry a quoted name, skipping xwininfo's own header line.
    for (const QByteArray& line : tree.split('\n'))
        if (line.contains('"') && !line.contains("Window id:"))
            named << QString::fromUtf8(line.trimmed());
    const QByteArray ids = Tool(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                             QStringLiteral("--name"), QStringLiteral(".")});
    // Numbered as xwininfo numbers them.
    QStringList mapped;
    // xdotool prints decimal ids; they are rewritten in hex to match xwininfo, and lines that
    // parse to 0 (the trailing empty one) are skipped.
    for (const QByteArray& id : ids.split('\n'))
        if (const quint64 window = id.trimmed().toULongLong())
            mapped << QStringLiteral("0x") + QString::number(window, 16);
    return QStringLiteral("%1 on %2; windows:\n%3\nmapped with a title: %4")
        .arg(manager, FDisplay, named.join(u'\n'), mapped.join(u' '));
}

TOnDisplay::TOnDisplay(const QString& display) : FSaved(qgetenv("DISPLAY"))
{
    qputenv("DISPLAY", display.toLocal8Bit());
}

TOnDisplay::~TOnDisplay()
{
    // An unset and an empty DISPLAY before construction are both restored as unset.
    if (FSaved.isEmpty())
        qunsetenv("DISPLAY");
    else
        qputenv("DISPLAY", FSaved);
}

} // namespace TestSupport
