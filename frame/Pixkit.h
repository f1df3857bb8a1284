#pragma once
// Binding to libpixkit.so, the suite's off-screen bitmaps, images and colour
// operations. One procedural type per entry, "T" followed by the entry's
// name (TPixKit_ContextBitmap_Create, ...), and the colour record tagRGBQUAD
// come from the library's own interface header; this unit holds one global
// pointer per entry, named as the entry (PixKit_ContextBitmap_Create, ...).
// The pointers are null before InitPixKit and after FreePixKit; callers use
// the entries only after a successful initialisation.
//
// The unit also carries six colour conversions of its own, between the
// class library's colour TColor, the RGBQUAD record and HTML colour texts.
#include "libs/pixkit/pixkit.h"
#include "platform/SysUtils.h"

#include <cstdint>

#define PIXKIT_DECLARE_POINTER(name) extern T##name name;
PIXKIT_ENTRIES(PIXKIT_DECLARE_POINTER)
#undef PIXKIT_DECLARE_POINTER

// Loads the library from APath (8-bit, UTF-8 on this platform) and resolves
// every entry. Raises Exception "Cannot initialize libpixkit.so" when the
// file cannot be loaded, and with a closing full stop, after releasing the
// library, when any entry is missing.
void InitPixKit(const AnsiString& APath);
// Unloads the library and clears the handle and every entry pointer.
void FreePixKit();

// The class library's colour: 0x00BBGGRR (red in the low byte); a negative
// value names a system colour, clSystemColor with the system colour's
// number (COLOR_BTNFACE is 15) in the low byte.
using TColor = std::int32_t;
constexpr TColor clSystemColor = TColor(-0x1000000); // 0xFF000000
constexpr TColor clWindow = clSystemColor | 5;
constexpr TColor clWindowText = clSystemColor | 8;
constexpr TColor clHighlight = clSystemColor | 13;
constexpr TColor clHighlightText = clSystemColor | 14;
constexpr TColor clBtnFace = clSystemColor | 15;
constexpr TColor clBtnText = clSystemColor | 18;

// A system colour resolved to the RGB value that the desktop currently uses
// for it (the application's palette); any other colour unchanged.
TColor ColorToRGB(TColor AColor);

// red + green * 256 + blue * 65536; the reserved byte is ignored.
TColor RGBQUADToColor(const tagRGBQUAD& AColor);
// The colour (a system colour resolved first) as a record, reserved 0.
tagRGBQUAD ColorToRGBQUAD(TColor AColor);
// "#RRGGBB" in upper-case hexadecimal digits.
UnicodeString RGBQUADToHTMLColor(const tagRGBQUAD& AColor);
// Reads a text of exactly 7 characters: characters 2-3 red, 4-5 green, 6-7
// blue, each a two-digit hexadecimal number in either letter case, or 0 when
// it is not one; the first character is not examined. Any other length
// gives black. Reserved 0.
tagRGBQUAD HTMLColorToRGBQUAD(const UnicodeString& AColor);
UnicodeString ColorToHTMLColor(TColor AColor);
TColor HTMLColorToColor(const UnicodeString& AColor);
