#pragma once
// The binary interface of libshapemath.so: rectangle, line and point
// arithmetic. This header is shared by the library, which declares its
// exported functions from the procedural types below, and by the binding in
// frame/Shapemathlib, which declares one pointer of each type: the two cannot
// drift apart.
//
// Conventions of every entry:
// - coordinates are 32-bit signed integers; results that would not fit are
//   clamped to the 32-bit range;
// - a rectangle (TRect) includes its right and bottom edge: (0, 0, 99, 49)
//   is 100 pixels wide and 50 high, and an area of w x h pixels is the
//   rectangle (0, 0, w - 1, h - 1);
// - angles are in degrees; a positive angle turns clockwise on the screen
//   (y grows downwards), as QPainter::rotate does;
// - every pointer must point to a valid record; entries do nothing (or give
//   0) for a null pointer.
#include "platform/WinTypes.h"

// The four corners of a possibly rotated rectangle.
struct TRotRect {
    TPoint TopLeft;
    TPoint TopRight;
    TPoint BottomRight;
    TPoint BottomLeft;
};
using PRotRect = TRotRect*;

// The two ends of a line.
struct TLine {
    TPoint _Begin;
    TPoint _End;
};
using PLine = TLine*;

// Alignment codes of Shm_AlignRectangleIntoRectangle.
enum : UINT {
    SHM_ALIGN_LEFT = 0,
    SHM_ALIGN_CENTER = 1,
    SHM_ALIGN_RIGHT = 2,
    SHM_ALIGN_TOP = 0,
    SHM_ALIGN_MIDDLE = 1,
    SHM_ALIGN_BOTTOM = 2,
};

// Results of Shm_LineDirection: where the end lies seen from the beginning
// (screen directions, "south" is downwards).
enum : BYTE {
    SHM_DIR_NONE = 0, // both ends are the same point
    SHM_DIR_EAST = 1,
    SHM_DIR_SOUTHEAST = 2,
    SHM_DIR_SOUTH = 3,
    SHM_DIR_SOUTHWEST = 4,
    SHM_DIR_WEST = 5,
    SHM_DIR_NORTHWEST = 6,
    SHM_DIR_NORTH = 7,
    SHM_DIR_NORTHEAST = 8,
};

extern "C" {

// ---- fitting and aligning
// Moves the rectangle, size kept, to the centre of an area of the given size.
typedef void (*TShm_CenterRectangle)(DWORD dwAreaWdt, DWORD dwAreaHgt, PRect lpRec);
// Moves lpRec, size kept, to the centre of lpAreaRect.
typedef void (*TShm_CenterRectangleIntoRectangle)(PRect lpAreaRect, PRect lpRec);
// Makes lpRec the largest rectangle of its own proportions that fits into an
// area of the given size (larger or smaller than before), at the area's
// top-left corner or, with bCenter, centred in it.
typedef void (*TShm_FitRectangleIntoArea)(DWORD dwAreaWdt, DWORD dwAreaHgt, PRect lpRec, bool bCenter);
// The same, into the rectangle lpAreaRect.
typedef void (*TShm_FitRectangleIntoRectangle)(PRect lpAreaRect, PRect lpRec, bool bCenter);
// Makes lpRec cover the whole area, proportions not kept.
typedef void (*TShm_StretchRectangleIntoArea)(DWORD dwAreaWdt, DWORD dwAreaHgt, PRect lpRec);
// Makes lpRec cover the whole of lpAreaRect.
typedef void (*TShm_StretchRectangleIntoRectangle)(PRect lpAreaRect, PRect lpRec);
// Moves lpFitRect, size kept, to the alignment given (SHM_ALIGN_...) in lpAreaRect.
typedef void (*TShm_AlignRectangleIntoRectangle)(PRect lpAreaRect, PRect lpFitRect, UINT uHorzAlignment,
                                                 UINT uVertAlignment);
// Orders the corners so that Left <= Right and Top <= Bottom.
typedef void (*TShm_NormalizeRect)(PRect lpRect);

// ---- measures
// Right - Left + 1 and Bottom - Top + 1.
typedef std::int32_t (*TShm_RectWidth)(PRect lpRect);
typedef std::int32_t (*TShm_RectHeight)(PRect lpRect);
// The width (height) of the first less that of the second.
typedef std::int32_t (*TShm_DiffRectWidth)(PRect lpRect1, PRect lpRect2);
typedef std::int32_t (*TShm_DiffRectHeight)(PRect lpRect1, PRect lpRect2);
// The distance between the ends.
typedef double (*TShm_LineLength)(PLine lpLine);
// The direction from _Begin to _End in degrees, 0 <= angle < 360 (0 points
// right, 90 down).
typedef double (*TShm_LineAngle)(PLine lpLine);
// SHM_DIR_... of the line.
typedef BYTE (*TShm_LineDirection)(PLine lpLine);
// Middle points (rounded to the nearest pixel) into lpMidPoint.
typedef void (*TShm_LineMidPoint)(PLine lpLine, PPoint lpMidPoint);
typedef void (*TShm_RectMidPoint)(PRect lpRect, PPoint lpMidPoint);
typedef void (*TShm_RotRectMidPoint)(PRotRect lpRotRect, PPoint lpMidPoint);
// True when the point lies inside the rotated rectangle or on its edges.
typedef bool (*TShm_PtInRotRect)(PRotRect lpRotRect, PPoint lpPoint);

// ---- rotation
// Turns the point by fpAngle degrees around lpCenter.
typedef void (*TShm_RotatePoint)(PPoint lpPoint, double fpAngle, PPoint lpCenter);
typedef void (*TShm_RotateLine)(PLine lpLine, double fpAngle, PPoint lpCenter);
typedef void (*TShm_RotateRect)(PRotRect lpRotRect, double fpAngle, PPoint lpCenter);
// Turns around the figure's own middle point.
typedef void (*TShm_RotateLineByMidPoint)(PLine lpLine, double fpAngle);
typedef void (*TShm_RotateRectByMidPoint)(PRotRect lpRotRect, double fpAngle);
// The four corners of an upright rectangle.
typedef void (*TShm_RectToRotable)(PRect lpRect, PRotRect lpRotRect);
// The upright bounding rectangle of a rotated one.
typedef void (*TShm_RotableToRect)(PRotRect lpRotRect, PRect lpRect);
// Scales the rotated rectangle around its middle and moves it so that its
// bounding rectangle is the largest that fits, centred, into lpBounds.
typedef void (*TShm_FitRotRectIntoBounds)(PRotRect lpRotRect, PRect lpBounds);
// The upright rectangle that has the line as its diagonal.
typedef void (*TShm_DiagonalToRect)(PLine lpDiagonal, PRect lpRect);
typedef double (*TShm_RadToDeg)(double fpRadians);
typedef double (*TShm_DegToRad)(double fpDegrees);
// The corners of the upright lpRect turned by fpAngle around lpCenter.
typedef void (*TShm_RotateRect2)(PRect lpRect, double fpAngle, PPoint lpCenter, PRotRect lpRotRect);
// True when the point lies on an edge of the rectangle, give or take
// dwTolerance pixels.
typedef bool (*TShm_IsOnRectBorder)(PRect lpRect, PPoint lpPoint, DWORD dwTolerance);
// iValue limited to iMin ... iMax.
typedef std::int32_t (*TShm_FitIn)(std::int32_t iValue, std::int32_t iMin, std::int32_t iMax);

// ---- scaling and moving
// Scales width and height by fpScale, top-left corner kept; with
// bScaleCoordinates the corner's coordinates are scaled as well.
typedef void (*TShm_ScaleRect)(PRect lpRec, double fpScale, bool bScaleCoordinates);
// Scales width and height to fpPerCent per cent around the middle point.
typedef void (*TShm_ScaleAreaByPerCent)(PRect lpRect, double fpPerCent);
typedef void (*TShm_MoveRect)(PRect lpRect, std::int32_t iDX, std::int32_t iDY);
typedef void (*TShm_MovePoint)(PPoint lpPoint, std::int32_t iDX, std::int32_t iDY);
typedef void (*TShm_MoveRotRect)(PRotRect lpRotRect, std::int32_t iDX, std::int32_t iDY);
// Moves the rectangle, size kept, so that its top-left corner is (iX, iY).
typedef void (*TShm_MoveRectTo)(PRect lpRect, std::int32_t iX, std::int32_t iY);
typedef void (*TShm_MoveLine)(PLine lpLine, std::int32_t iDX, std::int32_t iDY);
// Moves the figure so that its middle point is lpMidPoint.
typedef void (*TShm_MoveRectByMidPoint)(PRect lpRect, PPoint lpMidPoint);
typedef void (*TShm_MoveRotRectByMidPoint)(PRotRect lpRotRect, PPoint lpMidPoint);
typedef void (*TShm_MoveLineByMidPoint)(PLine lpLine, PPoint lpMidPoint);

// ---- areas and bounds
// Width x height in pixels, 0 for an empty rectangle, at most 4294967295.
typedef DWORD (*TShm_RectArea)(PRect lpRect);
typedef double (*TShm_RotRectArea)(PRotRect lpRotRect);
// Moves each edge outwards by its amount (inwards for a negative one).
typedef void (*TShm_InflateRect)(PRect lpRect, std::int32_t iLeft, std::int32_t iTop, std::int32_t iRight,
                                 std::int32_t iBottom);
// Moves lpRect into lpBounds, shrinking it to the bounds where it is larger.
typedef void (*TShm_RectEnsureNoOutsides)(PRect lpRect, PRect lpBounds);
// Scales the nCount values so that they add up to fpTotal; values that add
// up to 0 are each set to an equal share.
typedef void (*TShm_NormalizeDoublePrecisionSet)(double* lpSet, DWORD nCount, double fpTotal);

} // extern "C"

// Every entry, in the order in which the binding resolves them.
#define SHAPEMATH_ENTRIES(ENTRY)                                                                                     \
    ENTRY(Shm_CenterRectangle)                                                                                       \
    ENTRY(Shm_CenterRectangleIntoRectangle)                                                                          \
    ENTRY(Shm_FitRectangleIntoArea)                                                                                  \
    ENTRY(Shm_FitRectangleIntoRectangle)                                                                             \
    ENTRY(Shm_StretchRectangleIntoArea)                                                                              \
    ENTRY(Shm_StretchRectangleIntoRectangle)                                                                         \
    ENTRY(Shm_AlignRectangleIntoRectangle)                                                                           \
    ENTRY(Shm_NormalizeRect)                                                                                         \
    ENTRY(Shm_RectWidth)                                                                                             \
    ENTRY(Shm_RectHeight)                                                                                            \
    ENTRY(Shm_DiffRectWidth)                                                                                         \
    ENTRY(Shm_DiffRectHeight)                                                                                        \
    ENTRY(Shm_LineLength)                                                                                            \
    ENTRY(Shm_LineAngle)                                                                                             \
    ENTRY(Shm_LineDirection)                                                                                         \
    ENTRY(Shm_LineMidPoint)                                                                                          \
    ENTRY(Shm_RectMidPoint)                                                                                          \
    ENTRY(Shm_RotRectMidPoint)                                                                                       \
    ENTRY(Shm_PtInRotRect)                                                                                           \
    ENTRY(Shm_RotatePoint)                                                                                           \
    ENTRY(Shm_RotateLine)                                                                                            \
    ENTRY(Shm_RotateRect)                                                                                            \
    ENTRY(Shm_RotateLineByMidPoint)                                                                                  \
    ENTRY(Shm_RotateRectByMidPoint)                                                                                  \
    ENTRY(Shm_RectToRotable)                                                                                         \
    ENTRY(Shm_RotableToRect)                                                                                         \
    ENTRY(Shm_FitRotRectIntoBounds)                                                                                  \
    ENTRY(Shm_DiagonalToRect)                                                                                        \
    ENTRY(Shm_RadToDeg)                                                                                              \
    ENTRY(Shm_DegToRad)                                                                                              \
    ENTRY(Shm_RotateRect2)                                                                                           \
    ENTRY(Shm_IsOnRectBorder)                                                                                        \
    ENTRY(Shm_FitIn)                                                                                                 \
    ENTRY(Shm_ScaleRect)                                                                                             \
    ENTRY(Shm_ScaleAreaByPerCent)                                                                                    \
    ENTRY(Shm_MoveRect)                                                                                              \
    ENTRY(Shm_MovePoint)                                                                                             \
    ENTRY(Shm_MoveRotRect)                                                                                           \
    ENTRY(Shm_MoveRectTo)                                                                                            \
    ENTRY(Shm_MoveLine)                                                                                              \
    ENTRY(Shm_MoveRectByMidPoint)                                                                                    \
    ENTRY(Shm_MoveRotRectByMidPoint)                                                                                 \
    ENTRY(Shm_MoveLineByMidPoint)                                                                                    \
    ENTRY(Shm_RectArea)                                                                                              \
    ENTRY(Shm_RotRectArea)                                                                                           \
    ENTRY(Shm_InflateRect)                                                                                           \
    ENTRY(Shm_RectEnsureNoOutsides)                                                                                  \
    ENTRY(Shm_NormalizeDoublePrecisionSet)
