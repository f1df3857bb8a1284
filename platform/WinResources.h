#pragma once
// The program's compiled-in resources. RCDATA resources live in the Qt
// resource tree under ":/rcdata/", bitmaps under ":/bitmap/", named by their
// name or their number.
#include "platform/SysUtils.h"

#include <QPixmap>

// True and the bytes when the program carries the resource.
bool FindRCData(const QString& name, QByteArray* data);
bool FindRCData(int id, QByteArray* data);
// The bytes of the resource; raises EResNotFound when there is none.
QByteArray LoadRCData(const QString& name);
QByteArray LoadRCData(int id);

// The system's icon of that number (IDI_APPLICATION 32512 to IDI_INFORMATION
// 32516), 32 x 32; a null pixmap for any other number.
QPixmap LoadSystemIcon(int id);

// The bitmap resource of that name; a null pixmap when there is none.
QPixmap LoadBitmapResource(const QString& name);

// A PNG picture that the program carries (a path such as
// ":/pictures/bullet.png"), read once and shared; a null pixmap when there is
// none. Only the PNG reader looks at it: left to guess, Qt would load every
// image-format plug-in of the system to look at the data first. On a
// high-density screen (a device pixel ratio above 1) it is drawn from the
// picture's variant twice as large ("bullet@2x.png") where there is one, at
// the screen's ratio.
QPixmap LoadPicture(const QString& path);
