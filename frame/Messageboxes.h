#pragma once
// The suite's message boxes, captioned with the program's title. Texts are
// 8-bit strings in the system's code page.
#include "platform/SysUtils.h"
#include "platform/WinTypes.h"

int MsgBox(const AnsiString& text, UINT flags);
void ErrorMsg(const AnsiString& text);
void WarnMsg(const AnsiString& text);
void NotifyMsg(const AnsiString& text);
// True when the user answered Yes.
bool ConfirmMsg(const AnsiString& text);

// Opens a web or mail link with the shell (verb "open"); when the desktop
// cannot start a browser or a mail program for it (none installed, no
// xdg-open), says so in an error box. True when the link was handed on.
bool OpenLink(const QString& address, int showCommand);
