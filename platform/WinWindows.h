#pragma once
// Top-level windows found by their class name across the processes of one
// user (FindWindow, SetForegroundWindow, SendMessage of a system command).
//
// Every main window registers its class name; the program then listens on
// a local socket of that name in the user's runtime folder, which only that
// user can open. Finding a window is a successful connection; activating it
// and the system commands are requests on it, answered once the window's
// GUI thread has handled them. A program that is stopped or hangs gets a
// time limit for each request; the sender's GUI thread keeps painting and
// serving meanwhile, and a request whose sender has given up is dropped.
#include "platform/WinTypes.h"

#include <QByteArray>
#include <QString>

class QWidget;

using HWND = struct TWindowHandle*;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;

enum : UINT { WM_SYSCOMMAND = 0x0112 };
enum : WPARAM { SC_MINIMIZE = 0xF020, SC_CLOSE = 0xF060, SC_RESTORE = 0xF120 };

// Makes the window findable under the class name for as long as it lives.
// False when another live program of this user already holds the name
// (also one that is stopped); the name of a program that died is taken over.
bool RegisterWindowClass(QWidget* window, const QString& className);

// The top-level window of that class (the title is not compared when null);
// null when no live program of this user has registered it.
HWND FindWindowA(const char* className, const char* windowName);
BOOL SetForegroundWindow(HWND window);
// Handles WM_SYSCOMMAND with SC_CLOSE, SC_MINIMIZE and SC_RESTORE; returns
// once the window has handled the command, or after the time limit without
// it having been carried out. Other messages return 0.
LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Copies the window's title (at most maxCount - 1 characters and a zero);
// the number of characters copied.
int GetWindowTextW(HWND window, char16_t* buffer, int maxCount);

// Folder that holds the window sockets, made when missing: in the session's
// runtime folder, or without one in <temporary folder>/runtime-<uid>. It is
// used only when it is a real folder owned by the user with no access for
// others; otherwise this is empty, no window can register and none is found
// (the reason goes once to standard error).
QString WindowSocketFolder();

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
