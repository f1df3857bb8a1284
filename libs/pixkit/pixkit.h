#pragma once
// The binary interface of libpixkit.so: off-screen bitmaps with a device
// context of their own, images, transforms, colour operations and encoding.
// This header is shared by the library, which declares its exported
// functions from the procedural types below, and by the binding in
// frame/Pixkit, which declares one pointer of each type: the two cannot drift
// apart.
//
// Two kinds of objects, each named by an unsigned 32-bit index that its
// creating entry returns (PIXKIT_NO_INDEX, negative when read as a signed
// integer, when it could not be made; valid indices stay below 2^31):
// - a context bitmap: a QImage with a QPainter active on it for the bitmap's
//   whole life; that painter is the bitmap's device context (HDC), the same
//   on every call, so a transform set through it holds for later drawing;
// - an image: a QImage that can be loaded, transformed, drawn and encoded.
// The handle types of this interface on this platform:
// - HDC: a QPainter* active on its surface;
// - HBITMAP: a QImage*;
// - HICON: a QIcon*;
// - HANDLE (of CreateFromHANDLE / CopyToHandle): a memory block holding a
//   packed device-independent bitmap (BITMAPINFOHEADER, colour table, pixels).
// Memory that an entry hands out (EncodeToBuffer, CopyToHandle, MakeBitmap)
// stays the caller's until it passes it to PixKit_FreeMemory; pointers that
// pixkit did not hand out are ignored there.
#include "platform/WinTypes.h"

#include <cstdint>

using HBITMAP = void*;
using HICON = void*;
using HANDLE = void*;

// A colour as four bytes: blue, green, red, reserved.
struct tagRGBQUAD {
    BYTE rgbBlue;
    BYTE rgbGreen;
    BYTE rgbRed;
    BYTE rgbReserved;
};
using RGBQUAD = tagRGBQUAD;

constexpr DWORD PIXKIT_NO_INDEX = 0xFFFFFFFFu;

// Image type codes. 0 on reading means "recognise the format from the data",
// on writing "the format that the file name's suffix names".
enum : DWORD {
    PIXKIT_TYPE_UNKNOWN = 0,
    PIXKIT_TYPE_BMP = 1,
    PIXKIT_TYPE_PNG = 2,
    PIXKIT_TYPE_JPEG = 3,
    PIXKIT_TYPE_GIF = 4, // read only
    PIXKIT_TYPE_ICO = 5,
};

extern "C" {

// ---- context bitmaps
// A new bitmap of lWidth x lHeight pixels at nBpp bits per pixel (16, 24 or
// 32), with the resolution of the reference device context (the screen's
// when hRefDC is null). Its pixels start at zero (black; transparent at 32).
typedef DWORD (*TPixKit_ContextBitmap_Create)(HDC hRefDC, std::int32_t lWidth, std::int32_t lHeight, BYTE nBpp);
// Releases the bitmap and its device context: 1, or 0 for an unknown index.
typedef DWORD (*TPixKit_ContextBitmap_Destroy)(DWORD uIndex);
// The bitmap's image (valid until the bitmap is destroyed), null when unknown.
typedef HBITMAP (*TPixKit_ContextBitmap_GetHandle)(DWORD uIndex);
// The bitmap's device context, the same for the bitmap's whole life.
typedef HDC (*TPixKit_ContextBitmap_GetDC)(DWORD uIndex);
typedef std::int32_t (*TPixKit_ContextBitmap_GetWidth)(DWORD uIndex);
typedef std::int32_t (*TPixKit_ContextBitmap_GetHeight)(DWORD uIndex);
// Fills the whole bitmap with the colour (0x00BBGGRR), whatever transform or
// clipping its device context has.
typedef void (*TPixKit_ContextBitmap_Clear)(DWORD uIndex, DWORD dwColor);
typedef BYTE (*TPixKit_ContextBitmap_GetBpp)(DWORD uIndex);
// Draws the whole bitmap scaled (smoothly) into the rectangle at (iX, iY) of
// uWidth x uHeight pixels of hDest.
typedef void (*TPixKit_ContextBitmap_Draw)(DWORD uIndex, HDC hDest, std::int32_t iX, std::int32_t iY, DWORD uWidth,
                                           DWORD uHeight);

// ---- creating images (each returns the new image's index)
// lpPath is UTF-8; uImageType PIXKIT_TYPE_... or 0 to recognise the format.
typedef DWORD (*TPixKit_CreateFromFile)(const char* lpPath, DWORD uImageType);
typedef DWORD (*TPixKit_CreateFromBuffer)(const BYTE* lpBuffer, DWORD nBufSize, DWORD uImageType);
// A copy of the image behind an HBITMAP (a QImage*).
typedef DWORD (*TPixKit_CreateFromHBITMAP)(HBITMAP hBitmap);
// The icon (a QIcon*) at its largest size.
typedef DWORD (*TPixKit_CreateFromHICON)(HICON hIcon);
// A packed device-independent bitmap in memory.
typedef DWORD (*TPixKit_CreateFromHANDLE)(HANDLE hDib);
// A copy of another image.
typedef DWORD (*TPixKit_CreateFromImage)(DWORD uImageIndex);
// The image as a new packed device-independent bitmap (PixKit_FreeMemory).
typedef HANDLE (*TPixKit_CopyToHandle)(DWORD uImageIndex);
// The image as a new QImage* (PixKit_FreeMemory).
typedef HBITMAP (*TPixKit_MakeBitmap)(DWORD uImageIndex);

// ---- transforming, in place; false for an unknown index or impossible work
typedef bool (*TPixKit_GrayScale)(DWORD uImageIndex);
// Upside down.
typedef bool (*TPixKit_Flip)(DWORD uImageIndex);
// Left to right.
typedef bool (*TPixKit_Mirror)(DWORD uImageIndex);
// A quarter turn anticlockwise (left) or clockwise (right).
typedef bool (*TPixKit_RotateLeft)(DWORD uImageIndex);
typedef bool (*TPixKit_RotateRight)(DWORD uImageIndex);
// Keeps the part from (iLeft, iTop) up to, not including, (iRight, iBottom),
// within the image.
typedef bool (*TPixKit_Crop)(DWORD uImageIndex, std::int32_t iLeft, std::int32_t iTop, std::int32_t iRight,
                             std::int32_t iBottom);

// ---- image life and drawing
// Writes the image to lpFile (UTF-8) as uImageType: TRUE on success.
typedef BOOL (*TPixKit_Save)(DWORD uImageIndex, const char* lpFile, DWORD uImageType);
// A new image of nWidth x nHeight at nBpp (1, 8, 16, 24 or 32) bits per
// pixel, all zero (black; transparent at 32), remembered as of uImageType.
typedef DWORD (*TPixKit_Create)(std::int32_t nWidth, std::int32_t nHeight, BYTE nBpp, DWORD uImageType);
// 1, or 0 for an unknown index.
typedef DWORD (*TPixKit_Destroy)(DWORD uImageIndex);
typedef std::int32_t (*TPixKit_GetWidth)(DWORD uImageIndex);
typedef std::int32_t (*TPixKit_GetHeight)(DWORD uImageIndex);
// At its own size with its top-left corner at (X, Y).
typedef void (*TPixKit_Draw)(DWORD uImageIndex, HDC hCanvas, std::int32_t X, std::int32_t Y);
// Scaled into the rectangle at (X, Y) of cX x cY pixels, smoothly or not.
typedef void (*TPixKit_Draw2)(DWORD uImageIndex, HDC hCanvas, std::int32_t X, std::int32_t Y, std::int32_t cX,
                              std::int32_t cY, bool bSmooth);
// Scales the image to cX x cY pixels: uQuality 0 fast (nearest pixel),
// otherwise smooth.
typedef bool (*TPixKit_Resample)(DWORD uImageIndex, std::int32_t cX, std::int32_t cY, BYTE uQuality);

// ---- colours; uRatio in per cent (above 100 counts as 100), the reserved
// byte is kept
// Towards white by uRatio per cent.
typedef tagRGBQUAD (*TPixKit_LightenColor)(tagRGBQUAD rgbColor, DWORD uRatio);
// Towards black by uRatio per cent.
typedef tagRGBQUAD (*TPixKit_DarkenColor)(tagRGBQUAD rgbColor, DWORD uRatio);
// Towards its own grey (less saturated) by uRatio per cent.
typedef tagRGBQUAD (*TPixKit_DimColor)(tagRGBQUAD rgbColor, DWORD uRatio);
// The grey of the same brightness (0.299 R + 0.587 G + 0.114 B).
typedef tagRGBQUAD (*TPixKit_GrayColor)(tagRGBQUAD rgbColor);

// ---- encoding and properties
// The image encoded as dwImageType (0: the type it was read or created as,
// PNG when that is unknown) into a new buffer (PixKit_FreeMemory):
// *lppBuffer and *nBufSize on success, null and 0 otherwise.
typedef bool (*TPixKit_EncodeToBuffer)(DWORD uImageIndex, BYTE** lppBuffer, std::int32_t* nBufSize,
                                       DWORD dwImageType);
// JPEG quality (0-100, above 100 counts as 100) used when the image is
// saved or encoded as JPEG; 90 until set.
typedef void (*TPixKit_SetJpegQuality)(DWORD uImageIndex, BYTE nQuality);
typedef BYTE (*TPixKit_GetJpegQuality)(DWORD uImageIndex);
// Significant bits per pixel.
typedef BYTE (*TPixKit_GetBpp)(DWORD uImageIndex);
// The PIXKIT_TYPE_... the image was read from or created as.
typedef DWORD (*TPixKit_GetType)(DWORD uImageIndex);
// The bytes of the image's pixel data.
typedef DWORD (*TPixKit_GetSize)(DWORD uImageIndex);
// Releases memory that pixkit handed out; anything else is ignored.
typedef void (*TPixKit_FreeMemory)(void* lpBuffer);

} // extern "C"

// Every entry, in the order in which the binding resolves them.
#define PIXKIT_ENTRIES(ENTRY)                                                                                        \
    ENTRY(PixKit_ContextBitmap_Create)                                                                               \
    ENTRY(PixKit_ContextBitmap_Destroy)                                                                              \
    ENTRY(PixKit_ContextBitmap_GetHandle)                                                                            \
    ENTRY(PixKit_ContextBitmap_GetDC)                                                                                \
    ENTRY(PixKit_ContextBitmap_GetWidth)                                                                             \
    ENTRY(PixKit_ContextBitmap_GetHeight)                                                                            \
    ENTRY(PixKit_ContextBitmap_Clear)                                                                                \
    ENTRY(PixKit_ContextBitmap_GetBpp)                                                                               \
    ENTRY(PixKit_ContextBitmap_Draw)                                                                                 \
    ENTRY(PixKit_CreateFromFile)                                                                                     \
    ENTRY(PixKit_CreateFromBuffer)                                                                                   \
    ENTRY(PixKit_CreateFromHBITMAP)                                                                                  \
    ENTRY(PixKit_CreateFromHICON)                                                                                    \
    ENTRY(PixKit_CreateFromHANDLE)                                                                                   \
    ENTRY(PixKit_CreateFromImage)                                                                                    \
    ENTRY(PixKit_CopyToHandle)                                                                                       \
    ENTRY(PixKit_MakeBitmap)                                                                                         \
    ENTRY(PixKit_GrayScale)                                                                                          \
    ENTRY(PixKit_Flip)                                                                                               \
    ENTRY(PixKit_Mirror)                                                                                             \
    ENTRY(PixKit_RotateLeft)                                                                                         \
    ENTRY(PixKit_RotateRight)                                                                                        \
    ENTRY(PixKit_Crop)                                                                                               \
    ENTRY(PixKit_Save)                                                                                               \
    ENTRY(PixKit_Create)                                                                                             \
    ENTRY(PixKit_Destroy)                                                                                            \
    ENTRY(PixKit_GetWidth)                                                                                           \
    ENTRY(PixKit_GetHeight)                                                                                          \
    ENTRY(PixKit_Draw)                                                                                               \
    ENTRY(PixKit_Draw2)                                                                                              \
    ENTRY(PixKit_Resample)                                                                                           \
    ENTRY(PixKit_LightenColor)                                                                                       \
    ENTRY(PixKit_DarkenColor)                                                                                        \
    ENTRY(PixKit_DimColor)                                                                                           \
    ENTRY(PixKit_GrayColor)                                                                                          \
    ENTRY(PixKit_EncodeToBuffer)                                                                                     \
    ENTRY(PixKit_SetJpegQuality)                                                                                     \
    ENTRY(PixKit_GetJpegQuality)                                                                                     \
    ENTRY(PixKit_GetBpp)                                                                                             \
    ENTRY(PixKit_GetType)                                                                                            \
    ENTRY(PixKit_GetSize)                                                                                            \
    ENTRY(PixKit_FreeMemory)
