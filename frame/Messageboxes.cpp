#include "frame/Messageboxes.h"

#include "frame/AppCommons.h"
#include "platform/MessageBox.h"
#include "platform/Screen.h"

int MsgBox(const AnsiString& text, UINT flags)
{
    // A box is never shown under the hourglass.
    const TCursor kept = Screen.Cursor();
    Screen.SetCursor(crDefault);
    const int result = ShowMessageBox(nullptr, QString::fromUtf8(text), MyApp()->Title(), flags);
    Screen.SetCursor(kept);
    return result;
}

void ErrorMsg(const AnsiString& text) { MsgBox(text, MB_ICONERROR); }

void WarnMsg(const AnsiString& text) { MsgBox(text, MB_ICONWARNING); }

void NotifyMsg(const AnsiString& text) { MsgBox(text, MB_ICONINFORMATION); }

bool ConfirmMsg(const AnsiString& text) { return MsgBox(text, MB_ICONQUESTION | MB_YESNO) == IDYES; }
