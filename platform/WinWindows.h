#pragma once
// Top-level windows found by their class name across the processes of one
// user in one graphical session (FindWindow, FindWindowEx,
// SetForegroundWindow, SendMessage of a system command).
//
// Every main window registers its class name; the program then listens on a
// local socket file in a folder that only this user may enter: the
// session's runtime folder (XDG_RUNTIME_DIR, when it is this user's and
// closed to everybody else) or else a private folder of the suite's own in
// the temporary folder (or in the user's cache folder, where the temporary
// folder is not safe from other users or they have taken every name the
// suite would use there), with a folder for each display below it, so that
// the programs of one session meet and those of another session or user
// neither see nor reach each other. Several programs may register one class
// (two copies of one calculator): each listens under its own copy number.
// Every connection is checked to be this same user's at both ends. Finding
// a window is a successful connection; activating it and the system
// commands are requests on it, answered once the window's GUI thread has
// handled them. A program that is stopped or hangs gets a time limit for
// each request (one whose queue of connections is full counts as found and
// not answering); the sender's GUI thread keeps painting and serving
// meanwhile, and a request whose sender has given up is dropped. A program
// holds a limited number of connections at once and closes further ones as
// they come, so that a flood of them cannot take its descriptors.
#include "platform/WinTypes.h"

#include <QByteArray>
#include <QString>

#include <sys/socket.h>
#include <sys/un.h>

#include <vector>

class QWidget;

using HWND = struct TWindowHandle*;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;

enum : UINT { WM_SYSCOMMAND = 0x0112 };
enum : WPARAM { SC_MINIMIZE = 0xF020, SC_CLOSE = 0xF060, SC_RESTORE = 0xF120 };

// Makes the window findable under the class name for as long as it lives,
// beside the windows of that class that other programs registered before
// (also stopped ones); what a program that ended held is free at once.
// False when the window cannot be registered, with the reason in Polish in
// `fault` (a class name that is not letters, digits and underscores gives
// none). False without a reason, too, while every copy number of the class
// is taken: the window then takes the first one that comes free, and
// meanwhile it is found (after all numbered copies), asked and closed at a
// waiting place of its own.
bool RegisterWindowClass(QWidget* window, const QString& className, QString* fault = nullptr);

// Copy numbers of one window class (MaxWindowCopies - 1 is the highest).
// The waiting place of a program that waits for one is MaxWindowCopies and
// its process id.
constexpr int MaxWindowCopies = 16;

// The top-level window of that class (the title is not compared when null);
// null when no live program of this user in this session has registered
// it. Of several, the one registered under the lowest copy number.
HWND FindWindowA(const char* className, const char* windowName);
// The next such window after `after` (from the first when null), so that
// every window of a class is found; parent must be null (top-level windows).
HWND FindWindowExA(HWND parent, HWND after, const char* className, const char* windowName);
// Of the windows of that class, one that answers: all are asked at once and
// the first to answer is taken, so that a copy that is stopped or hangs
// gives way to one that runs. Null when none answers within the time limit.
HWND FindAnsweringWindow(const char* className);
BOOL SetForegroundWindow(HWND window);
// The id of the process that serves the window (the program that listens
// on its socket, as the system tells it) in processId, and as the result
// the id of the thread that made the window: the program's GUI thread, its
// first, whose id is the process's. 0 for both when the window is not there
// (any more) or its program takes no connections (its queue is full).
DWORD GetWindowThreadProcessId(HWND window, DWORD* processId);
// Handles WM_SYSCOMMAND with SC_CLOSE, SC_MINIMIZE and SC_RESTORE; returns
// once the window has handled the command, or after the time limit without
// it having been carried out. Other messages return 0.
LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Copies the window's title (at most maxCount - 1 characters and a zero);
// the number of characters copied.
int GetWindowTextW(HWND window, char16_t* buffer, int maxCount);

// The folder of one window class's sockets, of this user and this display:
// <runtime folder>/pz-windows/<display>/<class>, or without a usable
// runtime folder <temporary folder>/pz-windows-<uid>/<display>/<class>
// (the first of pz-windows-<uid>, pz-windows-<uid>.1, ... that is this
// user's; names that are not are passed over), or where the temporary
// folder is not safe from other users or all its names are taken
// <cache folder>/pz-windows-<machine>/<display>/<class>. The registry's
// folders are checked to be this user's and closed to everybody else, and
// the folders above them to be safe from other users (theirs, or open to
// them for writing without the sticky bit), before they are used. The folder is held open while the
// object lives, and its sockets are reached through a short path relative
// to it, however long the folders' names are.
class TWindowSocketFolder {
public:
    // With `make`, the folders that are missing are made (private to the
    // user); without, a missing folder means that no window is there.
    TWindowSocketFolder(const QString& className, bool make);
    ~TWindowSocketFolder();
    TWindowSocketFolder(const TWindowSocketFolder&) = delete;
    TWindowSocketFolder& operator=(const TWindowSocketFolder&) = delete;

    bool IsOpen() const { return FFolder >= 0; }
    // Why the folder cannot be used, in Polish; empty when it is open.
    const QString& Fault() const { return FFault; }
    // The folder's full path.
    const QString& Path() const { return FPath; }

    // The address through which the socket of a copy is bound or connected
    // to, and its length; 0 for a copy out of range.
    socklen_t Address(int copy, sockaddr_un* address) const;
    // A non-blocking connection to the socket of a copy; -1 with errno when
    // there is none (ECONNREFUSED or ENOENT: nobody serves it; EAGAIN: its
    // program takes no connections, its queue is full).
    int Connect(int copy) const;
    // A non-blocking socket listening as that copy; a socket file that
    // nobody serves any more (its program was killed) is replaced. -1 with
    // errno, EADDRINUSE when a live program holds the copy.
    int Listen(int copy) const;
    // Removes the socket file of a copy when nobody serves it any more.
    void RemoveIfUnserved(int copy) const;
    // The waiting places that have a socket file, in ascending order.
    std::vector<int> Waiting() const;

private:
    int FFolder = -1;
    QString FPath;
    QString FFault;
};

// The messages on a window's socket: a request ("title", "activate",
// "close", "minimize", "restore") and its reply (the title, or "1" done and
// "0" not), each one line ended by a line break.
namespace WindowMessages {

constexpr qsizetype MaxRequest = 64;
constexpr qsizetype MaxReply = 4096;

enum class TLine { Incomplete, Complete, TooLong };
// The first line of what has been received, without its line break, when
// it is complete within limit bytes.
TLine TakeLine(const QByteArray& received, qsizetype limit, QByteArray* line);
// What the window does on a request and its reply; "0" without a window.
QByteArray Handle(QWidget* window, const QByteArray& request);

} // namespace WindowMessages
