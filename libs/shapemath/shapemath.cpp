// libshapemath.so: rectangle, line and point arithmetic (conventions in
// shapemath.h). Intermediate results are computed in 64-bit (128-bit for
// products of two sizes) or double precision and clamped to the 32-bit
// range, so that no input makes the arithmetic overflow.
#include "libs/shapemath/shapemath.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <type_traits>

// Every entry is declared from its procedural type, so a definition that does
// not match the shared interface does not compile.
#define SHAPEMATH_DECLARE_ENTRY(name)                                                                                \
    extern "C" __attribute__((visibility("default"))) std::remove_pointer_t<T##name> name;
SHAPEMATH_ENTRIES(SHAPEMATH_DECLARE_ENTRY)
#undef SHAPEMATH_DECLARE_ENTRY

namespace {

using i64 = std::int64_t;
__extension__ typedef __int128 i128;

constexpr i64 MinInt = std::numeric_limits<std::int32_t>::min();
constexpr i64 MaxInt = std::numeric_limits<std::int32_t>::max();

std::int32_t Clamp32(i64 value) { return std::int32_t(std::clamp(value, MinInt, MaxInt)); }

std::int32_t Round32(double value)
{
    if (std::isnan(value))
        return 0;
    if (value <= double(MinInt))
        return std::int32_t(MinInt);
    if (value >= double(MaxInt))
        return std::int32_t(MaxInt);
    return std::int32_t(std::lround(value));
}

// Division rounding towards minus infinity (b > 0).
i64 FloorDiv(i64 a, i64 b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

i64 Width(const TRect& r) { return i64(r.Right) - r.Left + 1; }
i64 Height(const TRect& r) { return i64(r.Bottom) - r.Top + 1; }

void SetRect(TRect& r, i64 left, i64 top, i64 width, i64 height)
{
    r.Left = Clamp32(left);
    r.Top = Clamp32(top);
    r.Right = Clamp32(left + width - 1);
    r.Bottom = Clamp32(top + height - 1);
}

// The largest width x height of the proportions sw : sh within aw x ah,
// rounded to the nearest pixel and never larger than the area.
void FitSize(i64 sw, i64 sh, i64 aw, i64 ah, i64& nw, i64& nh)
{
    if (i128(aw) * sh <= i128(ah) * sw) {
        nw = aw;
        nh = i64((i128(sh) * aw * 2 + sw) / (i128(sw) * 2));
    } else {
        nh = ah;
        nw = i64((i128(sw) * ah * 2 + sh) / (i128(sh) * 2));
    }
    nw = std::max<i64>(nw, aw > 0 ? 1 : 0);
    nh = std::max<i64>(nh, ah > 0 ? 1 : 0);
}

void FitInto(i64 ax, i64 ay, i64 aw, i64 ah, TRect& r, bool center)
{
    const i64 sw = Width(r);
    const i64 sh = Height(r);
    if (sw <= 0 || sh <= 0)
        return; // an empty rectangle has no proportions to keep
    aw = std::max<i64>(aw, 0);
    ah = std::max<i64>(ah, 0);
    i64 nw = 0;
    i64 nh = 0;
    FitSize(sw, sh, aw, ah, nw, nh);
    const i64 left = ax + (center ? (aw - nw) / 2 : 0);
    const i64 top = ay + (center ? (ah - nh) / 2 : 0);
    SetRect(r, left, top, nw, nh);
}

struct TPointF {
    double X;
    double Y;
};

TPointF Rotated(double x, double y, double angle, TPointF center)
{
    const double rad = angle * std::numbers::pi / 180.0;
    const double c = std::cos(rad);
    const double s = std::sin(rad);
    const double dx = x - center.X;
    const double dy = y - center.Y;
    return {center.X + dx * c - dy * s, center.Y + dx * s + dy * c};
}

void RotateAround(TPoint& p, double angle, TPointF center)
{
    const TPointF q = Rotated(p.X, p.Y, angle, center);
    p.X = Round32(q.X);
    p.Y = Round32(q.Y);
}

TPoint* Corners(TRotRect& r) { return &r.TopLeft; }
static_assert(sizeof(TRotRect) == 4 * sizeof(TPoint), "the corners lie one after another");

TPointF ExactMid(TRotRect& r)
{
    TPointF m{0, 0};
    for (int i = 0; i < 4; ++i) {
        m.X += Corners(r)[i].X / 4.0;
        m.Y += Corners(r)[i].Y / 4.0;
    }
    return m;
}

void Bounds(TRotRect& r, TRect& out)
{
    TPoint* c = Corners(r);
    out = {c[0].X, c[0].Y, c[0].X, c[0].Y};
    for (int i = 1; i < 4; ++i) {
        out.Left = std::min(out.Left, c[i].X);
        out.Top = std::min(out.Top, c[i].Y);
        out.Right = std::max(out.Right, c[i].X);
        out.Bottom = std::max(out.Bottom, c[i].Y);
    }
}

void Move(TPoint& p, i64 dx, i64 dy)
{
    p.X = Clamp32(p.X + dx);
    p.Y = Clamp32(p.Y + dy);
}

void Normalized(TRect& r)
{
    if (r.Left > r.Right)
        std::swap(r.Left, r.Right);
    if (r.Top > r.Bottom)
        std::swap(r.Top, r.Bottom);
}

double Angle(const TLine& l)
{
    const double dx = double(l._End.X) - l._Begin.X;
    const double dy = double(l._End.Y) - l._Begin.Y;
    if (dx == 0 && dy == 0)
        return 0;
    double a = std::atan2(dy, dx) * 180.0 / std::numbers::pi;
    if (a < 0)
        a += 360.0;
    return a >= 360.0 ? 0.0 : a;
}

} // namespace

// ---------------------------------------------------------------- fitting and aligning

void Shm_CenterRectangle(DWORD dwAreaWdt, DWORD dwAreaHgt, PRect lpRec)
{
    if (!lpRec)
        return;
    const i64 w = Width(*lpRec);
    const i64 h = Height(*lpRec);
    SetRect(*lpRec, FloorDiv(i64(dwAreaWdt) - w, 2), FloorDiv(i64(dwAreaHgt) - h, 2), w, h);
}

void Shm_CenterRectangleIntoRectangle(PRect lpAreaRect, PRect lpRec)
{
    if (!lpAreaRect || !lpRec)
        return;
    const i64 w = Width(*lpRec);
    const i64 h = Height(*lpRec);
    SetRect(*lpRec, lpAreaRect->Left + FloorDiv(Width(*lpAreaRect) - w, 2),
            lpAreaRect->Top + FloorDiv(Height(*lpAreaRect) - h, 2), w, h);
}

void Shm_FitRectangleIntoArea(DWORD dwAreaWdt, DWORD dwAreaHgt, PRect lpRec, bool bCenter)
{
    if (lpRec)
        FitInto(0, 0, dwAreaWdt, dwAreaHgt, *lpRec, bCenter);
}

void Shm_FitRectangleIntoRectangle(PRect lpAreaRect, PRect lpRec, bool bCenter)
{
    if (lpAreaRect && lpRec)
        FitInto(lpAreaRect->Left, lpAreaRect->Top, Width(*lpAreaRect), Height(*lpAreaRect), *lpRec, bCenter);
}

void Shm_StretchRectangleIntoArea(DWORD dwAreaWdt, DWORD dwAreaHgt, PRect lpRec)
{
    if (lpRec)
        SetRect(*lpRec, 0, 0, dwAreaWdt, dwAreaHgt);
}

void Shm_StretchRectangleIntoRectangle(PRect lpAreaRect, PRect lpRec)
{
    if (lpAreaRect && lpRec)
        *lpRec = *lpAreaRect;
}

void Shm_AlignRectangleIntoRectangle(PRect lpAreaRect, PRect lpFitRect, UINT uHorzAlignment, UINT uVertAlignment)
{
    if (!lpAreaRect || !lpFitRect)
        return;
    const TRect& a = *lpAreaRect;
    const i64 w = Width(*lpFitRect);
    const i64 h = Height(*lpFitRect);
    i64 left = lpFitRect->Left;
    i64 top = lpFitRect->Top;
    switch (uHorzAlignment) {
    case SHM_ALIGN_LEFT: left = a.Left; break;
    case SHM_ALIGN_CENTER: left = a.Left + FloorDiv(Width(a) - w, 2); break;
    case SHM_ALIGN_RIGHT: left = i64(a.Right) - w + 1; break;
    default: break; // an unknown code leaves that direction as it is
    }
    switch (uVertAlignment) {
    case SHM_ALIGN_TOP: top = a.Top; break;
    case SHM_ALIGN_MIDDLE: top = a.Top + FloorDiv(Height(a) - h, 2); break;
    case SHM_ALIGN_BOTTOM: top = i64(a.Bottom) - h + 1; break;
    default: break;
    }
    SetRect(*lpFitRect, left, top, w, h);
}

void Shm_NormalizeRect(PRect lpRect)
{
    if (lpRect)
        Normalized(*lpRect);
}

// ---------------------------------------------------------------- measures

std::int32_t Shm_RectWidth(PRect lpRect) { return lpRect ? Clamp32(Width(*lpRect)) : 0; }

std::int32_t Shm_RectHeight(PRect lpRect) { return lpRect ? Clamp32(Height(*lpRect)) : 0; }

std::int32_t Shm_DiffRectWidth(PRect lpRect1, PRect lpRect2)
{
    return lpRect1 && lpRect2 ? Clamp32(Width(*lpRect1) - Width(*lpRect2)) : 0;
}

std::int32_t Shm_DiffRectHeight(PRect lpRect1, PRect lpRect2)
{
    return lpRect1 && lpRect2 ? Clamp32(Height(*lpRect1) - Height(*lpRect2)) : 0;
}

double Shm_LineLength(PLine lpLine)
{
    if (!lpLine)
        return 0;
    return std::hypot(double(lpLine->_End.X) - lpLine->_Begin.X, double(lpLine->_End.Y) - lpLine->_Begin.Y);
}

double Shm_LineAngle(PLine lpLine) { return lpLine ? Angle(*lpLine) : 0; }

BYTE Shm_LineDirection(PLine lpLine)
{
    if (!lpLine || (lpLine->_Begin.X == lpLine->_End.X && lpLine->_Begin.Y == lpLine->_End.Y))
        return SHM_DIR_NONE;
    // Eight sectors of 45 degrees, each centred on its direction.
    const int sector = int(std::floor((Angle(*lpLine) + 22.5) / 45.0)) % 8;
    return BYTE(SHM_DIR_EAST + sector);
}

void Shm_LineMidPoint(PLine lpLine, PPoint lpMidPoint)
{
    if (!lpLine || !lpMidPoint)
        return;
    lpMidPoint->X = Clamp32(FloorDiv(i64(lpLine->_Begin.X) + lpLine->_End.X, 2));
    lpMidPoint->Y = Clamp32(FloorDiv(i64(lpLine->_Begin.Y) + lpLine->_End.Y, 2));
}

void Shm_RectMidPoint(PRect lpRect, PPoint lpMidPoint)
{
    if (!lpRect || !lpMidPoint)
        return;
    lpMidPoint->X = Clamp32(FloorDiv(i64(lpRect->Left) + lpRect->Right, 2));
    lpMidPoint->Y = Clamp32(FloorDiv(i64(lpRect->Top) + lpRect->Bottom, 2));
}

void Shm_RotRectMidPoint(PRotRect lpRotRect, PPoint lpMidPoint)
{
    if (!lpRotRect || !lpMidPoint)
        return;
    const TPointF m = ExactMid(*lpRotRect);
    lpMidPoint->X = Round32(m.X);
    lpMidPoint->Y = Round32(m.Y);
}

bool Shm_PtInRotRect(PRotRect lpRotRect, PPoint lpPoint)
{
    if (!lpRotRect || !lpPoint)
        return false;
    // Inside a convex quadrilateral the point lies on the same side of all
    // four edges (or on one of them).
    TPoint* c = Corners(*lpRotRect);
    bool anyPositive = false;
    bool anyNegative = false;
    for (int i = 0; i < 4; ++i) {
        const TPoint& a = c[i];
        const TPoint& b = c[(i + 1) % 4];
        const i64 cross = (i64(b.X) - a.X) * (i64(lpPoint->Y) - a.Y) - (i64(b.Y) - a.Y) * (i64(lpPoint->X) - a.X);
        anyPositive = anyPositive || cross > 0;
        anyNegative = anyNegative || cross < 0;
    }
    if (anyPositive && anyNegative)
        return false;
    TRect bounds;
    Bounds(*lpRotRect, bounds); // a flat figure: the point must lie on the segment
    return lpPoint->X >= bounds.Left && lpPoint->X <= bounds.Right && lpPoint->Y >= bounds.Top &&
           lpPoint->Y <= bounds.Bottom;
}

// ---------------------------------------------------------------- rotation

void Shm_RotatePoint(PPoint lpPoint, double fpAngle, PPoint lpCenter)
{
    if (lpPoint && lpCenter)
        RotateAround(*lpPoint, fpAngle, {double(lpCenter->X), double(lpCenter->Y)});
}

void Shm_RotateLine(PLine lpLine, double fpAngle, PPoint lpCenter)
{
    if (!lpLine || !lpCenter)
        return;
    const TPointF c{double(lpCenter->X), double(lpCenter->Y)};
    RotateAround(lpLine->_Begin, fpAngle, c);
    RotateAround(lpLine->_End, fpAngle, c);
}

void Shm_RotateRect(PRotRect lpRotRect, double fpAngle, PPoint lpCenter)
{
    if (!lpRotRect || !lpCenter)
        return;
    const TPointF c{double(lpCenter->X), double(lpCenter->Y)};
    for (int i = 0; i < 4; ++i)
        RotateAround(Corners(*lpRotRect)[i], fpAngle, c);
}

void Shm_RotateLineByMidPoint(PLine lpLine, double fpAngle)
{
    if (!lpLine)
        return;
    const TPointF c{(double(lpLine->_Begin.X) + lpLine->_End.X) / 2, (double(lpLine->_Begin.Y) + lpLine->_End.Y) / 2};
    RotateAround(lpLine->_Begin, fpAngle, c);
    RotateAround(lpLine->_End, fpAngle, c);
}

void Shm_RotateRectByMidPoint(PRotRect lpRotRect, double fpAngle)
{
    if (!lpRotRect)
        return;
    const TPointF c = ExactMid(*lpRotRect);
    for (int i = 0; i < 4; ++i)
        RotateAround(Corners(*lpRotRect)[i], fpAngle, c);
}

void Shm_RectToRotable(PRect lpRect, PRotRect lpRotRect)
{
    if (!lpRect || !lpRotRect)
        return;
    const TRect r = *lpRect;
    lpRotRect->TopLeft = {r.Left, r.Top};
    lpRotRect->TopRight = {r.Right, r.Top};
    lpRotRect->BottomRight = {r.Right, r.Bottom};
    lpRotRect->BottomLeft = {r.Left, r.Bottom};
}

void Shm_RotableToRect(PRotRect lpRotRect, PRect lpRect)
{
    if (lpRotRect && lpRect)
        Bounds(*lpRotRect, *lpRect);
}

void Shm_FitRotRectIntoBounds(PRotRect lpRotRect, PRect lpBounds)
{
    if (!lpRotRect || !lpBounds)
        return;
    TRect box;
    Bounds(*lpRotRect, box);
    TRect fitted = box;
    FitInto(lpBounds->Left, lpBounds->Top, Width(*lpBounds), Height(*lpBounds), fitted, true);
    // Map the bounding box onto the fitted one, corner by corner.
    const double sx = box.Right > box.Left ? (double(fitted.Right) - fitted.Left) / (double(box.Right) - box.Left) : 0;
    const double sy = box.Bottom > box.Top ? (double(fitted.Bottom) - fitted.Top) / (double(box.Bottom) - box.Top) : 0;
    for (int i = 0; i < 4; ++i) {
        TPoint& p = Corners(*lpRotRect)[i];
        p.X = Round32(fitted.Left + (double(p.X) - box.Left) * sx);
        p.Y = Round32(fitted.Top + (double(p.Y) - box.Top) * sy);
    }
}

void Shm_DiagonalToRect(PLine lpDiagonal, PRect lpRect)
{
    if (!lpDiagonal || !lpRect)
        return;
    *lpRect = {lpDiagonal->_Begin.X, lpDiagonal->_Begin.Y, lpDiagonal->_End.X, lpDiagonal->_End.Y};
    Normalized(*lpRect);
}

double Shm_RadToDeg(double fpRadians) { return fpRadians * 180.0 / std::numbers::pi; }

double Shm_DegToRad(double fpDegrees) { return fpDegrees * std::numbers::pi / 180.0; }

void Shm_RotateRect2(PRect lpRect, double fpAngle, PPoint lpCenter, PRotRect lpRotRect)
{
    if (!lpRect || !lpCenter || !lpRotRect)
        return;
    Shm_RectToRotable(lpRect, lpRotRect);
    Shm_RotateRect(lpRotRect, fpAngle, lpCenter);
}

bool Shm_IsOnRectBorder(PRect lpRect, PPoint lpPoint, DWORD dwTolerance)
{
    if (!lpRect || !lpPoint)
        return false;
    TRect r = *lpRect;
    Normalized(r);
    const i64 t = dwTolerance;
    const i64 x = lpPoint->X;
    const i64 y = lpPoint->Y;
    const bool withinX = x >= r.Left - t && x <= r.Right + t;
    const bool withinY = y >= r.Top - t && y <= r.Bottom + t;
    const bool nearVertical = std::llabs(x - r.Left) <= t || std::llabs(x - r.Right) <= t;
    const bool nearHorizontal = std::llabs(y - r.Top) <= t || std::llabs(y - r.Bottom) <= t;
    return (nearVertical && withinY) || (nearHorizontal && withinX);
}

std::int32_t Shm_FitIn(std::int32_t iValue, std::int32_t iMin, std::int32_t iMax)
{
    // With iMin above iMax the lower limit wins.
    if (iValue > iMax)
        iValue = iMax;
    if (iValue < iMin)
        iValue = iMin;
    return iValue;
}

// ---------------------------------------------------------------- scaling and moving

void Shm_ScaleRect(PRect lpRec, double fpScale, bool bScaleCoordinates)
{
    if (!lpRec)
        return;
    const i64 w = std::max<i64>(Round32(double(Width(*lpRec)) * fpScale), 0);
    const i64 h = std::max<i64>(Round32(double(Height(*lpRec)) * fpScale), 0);
    i64 left = lpRec->Left;
    i64 top = lpRec->Top;
    if (bScaleCoordinates) {
        left = Round32(double(left) * fpScale);
        top = Round32(double(top) * fpScale);
    }
    SetRect(*lpRec, left, top, w, h);
}

void Shm_ScaleAreaByPerCent(PRect lpRect, double fpPerCent)
{
    if (!lpRect)
        return;
    const double cx = (double(lpRect->Left) + lpRect->Right) / 2;
    const double cy = (double(lpRect->Top) + lpRect->Bottom) / 2;
    const i64 w = std::max<i64>(Round32(double(Width(*lpRect)) * fpPerCent / 100.0), 0);
    const i64 h = std::max<i64>(Round32(double(Height(*lpRect)) * fpPerCent / 100.0), 0);
    SetRect(*lpRect, Round32(cx - double(w - 1) / 2), Round32(cy - double(h - 1) / 2), w, h);
}

void Shm_MoveRect(PRect lpRect, std::int32_t iDX, std::int32_t iDY)
{
    if (!lpRect)
        return;
    SetRect(*lpRect, i64(lpRect->Left) + iDX, i64(lpRect->Top) + iDY, Width(*lpRect), Height(*lpRect));
}

void Shm_MovePoint(PPoint lpPoint, std::int32_t iDX, std::int32_t iDY)
{
    if (lpPoint)
        Move(*lpPoint, iDX, iDY);
}

void Shm_MoveRotRect(PRotRect lpRotRect, std::int32_t iDX, std::int32_t iDY)
{
    if (!lpRotRect)
        return;
    for (int i = 0; i < 4; ++i)
        Move(Corners(*lpRotRect)[i], iDX, iDY);
}

void Shm_MoveRectTo(PRect lpRect, std::int32_t iX, std::int32_t iY)
{
    if (lpRect)
        SetRect(*lpRect, iX, iY, Width(*lpRect), Height(*lpRect));
}

void Shm_MoveLine(PLine lpLine, std::int32_t iDX, std::int32_t iDY)
{
    if (!lpLine)
        return;
    Move(lpLine->_Begin, iDX, iDY);
    Move(lpLine->_End, iDX, iDY);
}

void Shm_MoveRectByMidPoint(PRect lpRect, PPoint lpMidPoint)
{
    if (!lpRect || !lpMidPoint)
        return;
    TPoint mid;
    Shm_RectMidPoint(lpRect, &mid);
    Shm_MoveRect(lpRect, Clamp32(i64(lpMidPoint->X) - mid.X), Clamp32(i64(lpMidPoint->Y) - mid.Y));
}

void Shm_MoveRotRectByMidPoint(PRotRect lpRotRect, PPoint lpMidPoint)
{
    if (!lpRotRect || !lpMidPoint)
        return;
    TPoint mid;
    Shm_RotRectMidPoint(lpRotRect, &mid);
    Shm_MoveRotRect(lpRotRect, Clamp32(i64(lpMidPoint->X) - mid.X), Clamp32(i64(lpMidPoint->Y) - mid.Y));
}

void Shm_MoveLineByMidPoint(PLine lpLine, PPoint lpMidPoint)
{
    if (!lpLine || !lpMidPoint)
        return;
    TPoint mid;
    Shm_LineMidPoint(lpLine, &mid);
    Shm_MoveLine(lpLine, Clamp32(i64(lpMidPoint->X) - mid.X), Clamp32(i64(lpMidPoint->Y) - mid.Y));
}

// ---------------------------------------------------------------- areas and bounds

DWORD Shm_RectArea(PRect lpRect)
{
    if (!lpRect)
        return 0;
    const i64 w = Width(*lpRect);
    const i64 h = Height(*lpRect);
    if (w <= 0 || h <= 0)
        return 0;
    const i128 area = i128(w) * h;
    return area > i128(std::numeric_limits<DWORD>::max()) ? std::numeric_limits<DWORD>::max() : DWORD(area);
}

double Shm_RotRectArea(PRotRect lpRotRect)
{
    if (!lpRotRect)
        return 0;
    // The shoelace formula over the four corner points.
    TPoint* c = Corners(*lpRotRect);
    double twice = 0;
    for (int i = 0; i < 4; ++i) {
        const TPoint& a = c[i];
        const TPoint& b = c[(i + 1) % 4];
        twice += double(a.X) * b.Y - double(b.X) * a.Y;
    }
    return std::fabs(twice) / 2;
}

void Shm_InflateRect(PRect lpRect, std::int32_t iLeft, std::int32_t iTop, std::int32_t iRight, std::int32_t iBottom)
{
    if (!lpRect)
        return;
    lpRect->Left = Clamp32(i64(lpRect->Left) - iLeft);
    lpRect->Top = Clamp32(i64(lpRect->Top) - iTop);
    lpRect->Right = Clamp32(i64(lpRect->Right) + iRight);
    lpRect->Bottom = Clamp32(i64(lpRect->Bottom) + iBottom);
}

void Shm_RectEnsureNoOutsides(PRect lpRect, PRect lpBounds)
{
    if (!lpRect || !lpBounds)
        return;
    TRect b = *lpBounds;
    Normalized(b);
    Normalized(*lpRect);
    const i64 w = std::min(Width(*lpRect), Width(b));
    const i64 h = std::min(Height(*lpRect), Height(b));
    i64 left = std::max<i64>(lpRect->Left, b.Left);
    i64 top = std::max<i64>(lpRect->Top, b.Top);
    left = std::min<i64>(left, i64(b.Right) - w + 1);
    top = std::min<i64>(top, i64(b.Bottom) - h + 1);
    SetRect(*lpRect, left, top, w, h);
}

void Shm_NormalizeDoublePrecisionSet(double* lpSet, DWORD nCount, double fpTotal)
{
    if (!lpSet || nCount == 0)
        return;
    double sum = 0;
    for (DWORD i = 0; i < nCount; ++i)
        sum += lpSet[i];
    if (sum == 0 || !std::isfinite(sum)) {
        for (DWORD i = 0; i < nCount; ++i)
            lpSet[i] = fpTotal / nCount;
    } else {
        const double factor = fpTotal / sum;
        for (DWORD i = 0; i < nCount; ++i)
            lpSet[i] *= factor;
    }
    // The last value takes up what rounding left over, so the set adds up
    // to the total exactly.
    double others = 0;
    for (DWORD i = 0; i + 1 < nCount; ++i)
        others += lpSet[i];
    lpSet[nCount - 1] = fpTotal - others;
}
