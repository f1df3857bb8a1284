#pragma once
// The screen: the one screen cursor of the program and the desktop that
// spans all monitors.
#include <QRect>

enum TCursor : int {
    crDefault = 0,
    crArrow = -2,
    crCross = -3,
    crIBeam = -4,
    crHourGlass = -11,
    crHandPoint = -21,
};

class TScreen {
public:
    TCursor Cursor() const { return FCursor; }
    // Setting crDefault shows each window's own cursor again; any other
    // value overrides every window's cursor until it is set back.
    void SetCursor(TCursor value);

    // The rectangle that spans all monitors.
    QRect Desktop() const;
    int DesktopLeft() const { return Desktop().left(); }
    int DesktopTop() const { return Desktop().top(); }
    int DesktopWidth() const { return Desktop().width(); }
    int DesktopHeight() const { return Desktop().height(); }
    // The primary monitor.
    int Width() const;
    int Height() const;

private:
    TCursor FCursor = crDefault;
    bool FOverridden = false;
};

extern TScreen Screen;
