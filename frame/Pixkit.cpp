#include "frame/Pixkit.h"

#include "platform/WinLibrary.h"

#include <QGuiApplication>
#include <QPalette>

#include <iterator>

#define PIXKIT_DEFINE_POINTER(name) T##name name = nullptr;
PIXKIT_ENTRIES(PIXKIT_DEFINE_POINTER)
#undef PIXKIT_DEFINE_POINTER

namespace {

HMODULE HPixKitLib = nullptr;

void ClearEntries()
{
#define PIXKIT_CLEAR_POINTER(name) name = nullptr;
    PIXKIT_ENTRIES(PIXKIT_CLEAR_POINTER)
#undef PIXKIT_CLEAR_POINTER
}

// The desktop's colour for a system colour number (COLOR_SCROLLBAR 0 to
// COLOR_MENUBAR 30), taken from the application's palette; black for a
// number the system does not have.
QColor SystemColor(int index)
{
    struct TRole {
        QPalette::ColorGroup Group;
        QPalette::ColorRole Role;
    };
    static constexpr TRole Roles[] = {
        {QPalette::Active, QPalette::Button},          // 0 scroll bar
        {QPalette::Active, QPalette::Dark},            // 1 desktop
        {QPalette::Active, QPalette::Highlight},       // 2 active caption
        {QPalette::Inactive, QPalette::Mid},           // 3 inactive caption
        {QPalette::Active, QPalette::Window},          // 4 menu
        {QPalette::Active, QPalette::Base},            // 5 window
        {QPalette::Active, QPalette::WindowText},      // 6 window frame
        {QPalette::Active, QPalette::WindowText},      // 7 menu text
        {QPalette::Active, QPalette::Text},            // 8 window text
        {QPalette::Active, QPalette::HighlightedText}, // 9 caption text
        {QPalette::Active, QPalette::Button},          // 10 active border
        {QPalette::Inactive, QPalette::Button},        // 11 inactive border
        {QPalette::Active, QPalette::Mid},             // 12 application workspace
        {QPalette::Active, QPalette::Highlight},       // 13 highlight
        {QPalette::Active, QPalette::HighlightedText}, // 14 highlighted text
        {QPalette::Active, QPalette::Button},          // 15 button face
        {QPalette::Active, QPalette::Dark},            // 16 button shadow
        {QPalette::Disabled, QPalette::Text},          // 17 grey text
        {QPalette::Active, QPalette::ButtonText},      // 18 button text
        {QPalette::Inactive, QPalette::WindowText},    // 19 inactive caption text
        {QPalette::Active, QPalette::Light},           // 20 button highlight
        {QPalette::Active, QPalette::Shadow},          // 21 dark 3-D shadow
        {QPalette::Active, QPalette::Midlight},        // 22 3-D light
        {QPalette::Active, QPalette::ToolTipText},     // 23 tooltip text
        {QPalette::Active, QPalette::ToolTipBase},     // 24 tooltip background
        {QPalette::Active, QPalette::Window},          // 25 (unused number)
        {QPalette::Active, QPalette::Link},            // 26 hot-tracked item
        {QPalette::Active, QPalette::Highlight},       // 27 active caption gradient
        {QPalette::Inactive, QPalette::Mid},           // 28 inactive caption gradient
        {QPalette::Active, QPalette::Highlight},       // 29 menu highlight
        {QPalette::Active, QPalette::Window},          // 30 menu bar
    };
    if (index < 0 || index >= int(std::size(Roles)))
        return QColor(0, 0, 0);
    return QGuiApplication::palette().color(Roles[index].Group, Roles[index].Role);
}

int HexDigit(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    return -1;
}

// The two characters at `at` as a hexadecimal number, 0 when they are not one.
BYTE HexPair(const UnicodeString& text, int at)
{
    const int high = HexDigit(text.at(at).unicode());
    const int low = HexDigit(text.at(at + 1).unicode());
    return high < 0 || low < 0 ? 0 : BYTE(high * 16 + low);
}

} // namespace

void InitPixKit(const AnsiString& APath)
{
    HPixKitLib = LoadLibraryA(APath.constData());
    if (!HPixKitLib)
        throw Exception(QStringLiteral("Cannot initialize libpixkit.so"));

    if (!PZ_BIND_ENTRIES(HPixKitLib, PIXKIT_ENTRIES)) {
        FreePixKit();
        throw Exception(QStringLiteral("Cannot initialize libpixkit.so."));
    }
}

void FreePixKit()
{
    if (HPixKitLib)
        FreeLibrary(HPixKitLib);
    HPixKitLib = nullptr;
    ClearEntries();
}

TColor ColorToRGB(TColor AColor)
{
    if (AColor >= 0)
        return AColor;
    const QColor c = SystemColor(AColor & 0xFF);
    return TColor(c.red() | c.green() << 8 | c.blue() << 16);
}

TColor RGBQUADToColor(const tagRGBQUAD& AColor)
{
    return TColor(AColor.rgbRed) + TColor(AColor.rgbGreen) * 256 + TColor(AColor.rgbBlue) * 65536;
}

tagRGBQUAD ColorToRGBQUAD(TColor AColor)
{
    const auto value = std::uint32_t(ColorToRGB(AColor));
    tagRGBQUAD result;
    result.rgbRed = BYTE(value & 0xFF);
    result.rgbGreen = BYTE((value & 0xFF00) / 256);
    result.rgbBlue = BYTE((value & 0xFF0000) / 65536);
    result.rgbReserved = 0;
    return result;
}

UnicodeString RGBQUADToHTMLColor(const tagRGBQUAD& AColor)
{
    return u'#' + IntToHex(AColor.rgbRed, 2) + IntToHex(AColor.rgbGreen, 2) + IntToHex(AColor.rgbBlue, 2);
}

tagRGBQUAD HTMLColorToRGBQUAD(const UnicodeString& AColor)
{
    tagRGBQUAD result{0, 0, 0, 0};
    if (AColor.length() != 7)
        return result;
    result.rgbRed = HexPair(AColor, 1);
    result.rgbGreen = HexPair(AColor, 3);
    result.rgbBlue = HexPair(AColor, 5);
    return result;
}

UnicodeString ColorToHTMLColor(TColor AColor) { return RGBQUADToHTMLColor(ColorToRGBQUAD(AColor)); }

TColor HTMLColorToColor(const UnicodeString& AColor) { return RGBQUADToColor(HTMLColorToRGBQUAD(AColor)); }
