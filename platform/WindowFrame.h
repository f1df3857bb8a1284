#pragma once
// What the window manager draws around a window: the buttons of its title
// bar.
class QWidget;

// Asks for a title bar with the close button alone, neither minimise nor
// maximise, for a window that is about to be shown. Qt says so to the window
// manager by the window's hints, which not every window manager heeds (openbox
// keeps both buttons on any window but a tool bar or a menu); the window's
// type says it to them all. Nothing on platforms without window managers.
void AskCloseButtonOnly(QWidget* window);
