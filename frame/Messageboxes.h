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
