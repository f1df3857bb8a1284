#pragma once
// The class library's drawing surfaces and the GDI calls the print preview
// makes, on Qt. A device context (HDC) is a QPainter* active on its surface.
//  - TCanvas: the drawing surface of an image control; its Handle is a
//    painter kept active on the control's picture.
//  - TImage: the image control, a widget that shows its picture at (0, 0).
//  - TScrollBox: a scroll box whose children are placed by their own
//    positions; the scrolled area covers them all.
//  - GetDC/ReleaseDC of a window: a reference context with the window's
//    resolution (nothing can be drawn on a window outside its paint event).
//  - graphics mode and world transform: the painter's world transform;
//    StretchBlt: drawing the source painter's image into the destination.
#include "platform/WinTypes.h"

#include <QImage>
#include <QScrollArea>
#include <QWidget>

class QPainter;

class TCanvas {
public:
    explicit TCanvas(QImage* APicture) : FPicture(APicture) {}
    ~TCanvas();
    TCanvas(const TCanvas&) = delete;
    TCanvas& operator=(const TCanvas&) = delete;

    // A painter active on the picture for as long as the canvas lives
    // (until ReleaseHandle); none when the picture is empty.
    HDC Handle();
    // Ends the painter, so that the picture can change size.
    void ReleaseHandle();
    // Fills the rectangle (0, 0, width, height) with the colour.
    void FillRect(const QRect& ARect, const QColor& AColor);

private:
    QImage* FPicture;
    QPainter* FPainter = nullptr;
};

class TImage : public QWidget {
    Q_OBJECT
public:
    explicit TImage(QWidget* AParent = nullptr);
    ~TImage() override;

    // The image's canvas. When the image holds no picture yet, a white
    // picture of the control's size (at least 1 x 1) is made first, at the
    // screen's resolution.
    TCanvas* Canvas();
    const QImage& Picture() const { return FPicture; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage FPicture;
    TCanvas* FCanvas = nullptr;
};

class TScrollBox : public QScrollArea {
    Q_OBJECT
public:
    explicit TScrollBox(QWidget* AParent = nullptr);

    // The widget that the children live in; their positions count from its
    // corner, which is the client area's corner while both positions are 0.
    QWidget* Content() const { return widget(); }
    // Size of the area inside the frame and the scroll bars.
    int ClientWidth() const;
    int ClientHeight() const;
    int HorzPosition() const;
    int VertPosition() const;
    void SetHorzPosition(int value);
    void SetVertPosition(int value);
    // Makes the scrolled area cover every child again (after children moved
    // or changed size); the client area when they all fit in it.
    void UpdateRange();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// DrawTextW's formats that the suite uses.
enum : UINT { DT_TOP = 0, DT_LEFT = 0, DT_WORDBREAK = 0x10, DT_CALCRECT = 0x400, DT_NOPREFIX = 0x800,
              DT_EDITCONTROL = 0x2000 };
// Draws the text (ACount characters, or up to its zero when ACount is -1)
// in the rectangle with the context's font; with DT_CALCRECT only measures
// it: the rectangle's bottom (and, for a line wider than it, its right edge)
// then bound the text. DT_WORDBREAK breaks lines between words to the
// rectangle's width. Returns the text's height, 0 without a context.
int DrawTextW(HDC ADC, const char16_t* AText, int ACount, TRect* ARect, UINT AFormat);

// The screen's pixels per inch.
int ScreenPixelsPerInch();

HDC GetDC(QWidget* AWindow);
int ReleaseDC(QWidget* AWindow, HDC ADC);

struct XFORM {
    float eM11, eM12, eM21, eM22, eDx, eDy;
};
enum : int { GM_COMPATIBLE = 1, GM_ADVANCED = 2 };
enum : DWORD { MWT_IDENTITY = 1, MWT_LEFTMULTIPLY = 2, MWT_RIGHTMULTIPLY = 3 };
enum : DWORD { SRCCOPY = 0x00CC0020 };

// Qt's painter always applies its world transform, so the mode is only
// remembered per context; the previous mode, 0 for no context.
int SetGraphicsMode(HDC ADC, int AMode);
BOOL SetWorldTransform(HDC ADC, const XFORM* AXform);
BOOL ModifyWorldTransform(HDC ADC, const XFORM* AXform, DWORD AMode);
// Copies (SRCCOPY only) the source rectangle of the source context's image
// into the destination rectangle, scaled when the sizes differ.
BOOL StretchBlt(HDC ADest, int AXDest, int AYDest, int AWDest, int AHDest, HDC ASrc, int AXSrc, int AYSrc,
                int AWSrc, int AHSrc, DWORD ARop);
