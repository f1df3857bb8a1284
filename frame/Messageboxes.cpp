#include "frame/Messageboxes.h"

#include "frame/AppCommons.h"
#include "platform/MessageBox.h"
#include "platform/Screen.h"
#include "platform/WinShell.h"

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

bool OpenLink(const QString& address, int showCommand)
{
    const std::u16string file = address.toStdU16String();
    if (ShellExecuteW(nullptr, u"open", file.c_str(), nullptr, nullptr, showCommand) > 32)
        return true;
    if (address.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive))
        ErrorMsg(("Nie można utworzyć wiadomości e-mail: nie udało się uruchomić programu pocztowego dla adresu " +
                  address + QStringLiteral("."))
                     .toUtf8());
    else
        ErrorMsg(("Nie można otworzyć strony " + address +
                  QStringLiteral(": nie udało się uruchomić przeglądarki internetowej."))
                     .toUtf8());
    return false;
}
