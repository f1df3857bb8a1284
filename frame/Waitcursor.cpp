#include "frame/Waitcursor.h"

TWaitCursor::TWaitCursor() : FSavedCursor(Screen.Cursor()) { Screen.SetCursor(crHourGlass); }

TWaitCursor::~TWaitCursor() { Screen.SetCursor(FSavedCursor); }
