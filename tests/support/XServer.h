#pragma once
// A real X server for the tests of windows as the user sees them: Xvfb on a
// free display with the openbox window manager, for the life of the object.
#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QSize>
#include <QString>

#include <memory>

namespace TestSupport {

class TXServer {
public:
    TXServer() = default;
    ~TXServer();
    TXServer(const TXServer&) = delete;
    TXServer& operator=(const TXServer&) = delete;

    // Starts Xvfb with one screen of that size and openbox on it, and waits
    // (bounded) until the window manager runs.
    bool Start(QSize screen);
    void Stop();
    const QString& Error() const { return FError; }

    // ":<number>".
    const QString& Display() const { return FDisplay; }
    // The system environment with this display and Qt's X11 platform: for
    // a program of the suite that shows its windows here.
    QProcessEnvironment Environment() const;

    // The output of an X tool (xdotool, xprop, xwininfo) run on this
    // display; empty when it failed.
    QByteArray Tool(const QString& program, const QStringList& arguments) const;

    // The top-level window whose title is exactly `title`; 0 when none.
    quint64 FindWindow(const QString& title) const;
    // Where a window lies on the screen, its frame (the window manager's
    // title bar and borders) included; null before it is framed.
    QRect FrameGeometry(quint64 window) const;
    // Where the window itself lies on the screen, without its frame; null
    // when it cannot be told.
    QRect ClientGeometry(quint64 window) const;
    // The area of the screen that windows may take (the work area).
    QRect WorkArea() const;
    quint64 ActiveWindow() const;

    // What a failed wait for a window is told with: whether the window
    // manager still runs, the X server's windows (mapped or not, with their
    // titles) and which of them with a title are mapped.
    QString Report() const;

private:
    std::unique_ptr<QProcess> FServer;
    std::unique_ptr<QProcess> FWindowManager;
    QString FDisplay;
    QString FError;
};

// While it lives, this test process finds the suite's windows on that
// display, as a program of that graphical session does.
class TOnDisplay {
public:
    explicit TOnDisplay(const QString& display);
    ~TOnDisplay();
    TOnDisplay(const TOnDisplay&) = delete;
    TOnDisplay& operator=(const TOnDisplay&) = delete;

private:
    QByteArray FSaved;
};

} // namespace TestSupport
