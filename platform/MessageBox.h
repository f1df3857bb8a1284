#pragma once
// The modal message box of the platform, and its test seam.
#include "platform/WinTypes.h"

#include <QList>
#include <QString>

#include <functional>

class QWidget;

// Shows a modal box with the text, caption, icon and buttons that the flags
// name and returns the identifier of the button pressed (IDOK, IDYES, ...).
int ShowMessageBox(QWidget* parent, const QString& text, const QString& caption, UINT flags);

// A test can answer boxes in advance and read what they showed. With
// PZ_MSGBOX_LOG set in the environment, every box appends its caption, icon
// and text to that file and is answered with its default button at once.
namespace MessageBoxSeam {

struct Shown {
    QString caption;
    QString text;
    UINT flags = 0;
    QString icon;            // "error", "warning", "information", "question" or ""
    int overrideCursor = -1; // Qt::CursorShape overriding every window, -1 for none
    int answer = 0;
};

// The next box is not shown but answered with `button`.
void AnswerNext(int button);
// Every box that is not answered in advance goes to this handler, whose
// return value answers it (tests use it to fail on unexpected boxes).
// Returns the handler it replaces; without one, boxes are really shown.
std::function<int(const Shown&)> SetUnexpectedHandler(std::function<int(const Shown&)> handler);
// What the boxes showed since the last call.
QList<Shown> TakeShown();
// Name of the icon that the flags select.
QString IconName(UINT flags);

} // namespace MessageBoxSeam
