#pragma once
// Top-level windows found by their class name across the processes of one
// user (FindWindow, FindWindowEx, SetForegroundWindow, SendMessage of a
// system command).
//
// Every main window registers its class name; the program then listens on
// a local socket named after the class, the user and the user's runtime
// folder, in Linux's abstract socket namespace, so the name never depends
// on how long the folders' names are and no file or folder of it can be
// taken by anyone beforehand. Several programs may register one class (two
// copies of one calculator): each listens under its own copy number. Every
// connection is checked to be this same user's at both ends, so nobody else
// can reach a window or pass for one. Finding a window is a successful
// connection; activating it and the system commands are requests on it,
// answered once the window's GUI thread has handled them. A program that is
// stopped or hangs gets a time limit for each request (one whose queue of
// connections is full counts as found and not answering); the sender's GUI
// thread keeps painting and serving meanwhile, and a request whose sender
// has given up is dropped.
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

// Makes the window findable under the class name for as long as it lives,
// beside the windows of that class that other programs registered before
// (also stopped ones); what a program that ended held is free at once.
// False when the window cannot be registered, with the reason in Polish in
// `fault` (a class name that is not letters, digits and underscores gives
// none).
bool RegisterWindowClass(QWidget* window, const QString& className, QString* fault = nullptr);

// Copies of one window class at most (MaxWindowCopies - 1 is the highest
// copy number).
constexpr int MaxWindowCopies = 16;

// The top-level window of that class (the title is not compared when null);
// null when no live program of this user has registered it. Of several,
// the one registered under the lowest copy number.
HWND FindWindowA(const char* className, const char* windowName);
// The next such window after `after` (from the first when null), so that
// every window of a class is found; parent must be null (top-level windows).
HWND FindWindowExA(HWND parent, HWND after, const char* className, const char* windowName);
BOOL SetForegroundWindow(HWND window);
// Handles WM_SYSCOMMAND with SC_CLOSE, SC_MINIMIZE and SC_RESTORE; returns
// once the window has handled the command, or after the time limit without
// it having been carried out. Other messages return 0.
LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Copies the window's title (at most maxCount - 1 characters and a zero);
// the number of characters copied.
int GetWindowTextW(HWND window, char16_t* buffer, int maxCount);

// The name (in the abstract namespace, without its leading zero byte) of the
// socket of one copy of a window class: derived from the user and the
// user's runtime folder (the session's, or without one
// <temporary folder>/runtime-<uid>), which need not exist. Empty for a class
// name that is not letters, digits and underscores, or a copy out of range.
QByteArray WindowSocketName(const QString& className, int copy);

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
