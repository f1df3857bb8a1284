#include "platform/Graphics.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>

#include <algorithm>
#include <map>
#include <memory>

namespace {

// A window's reference context: a painter on a one-pixel picture with the
// window's resolution, so that what is made for it gets that resolution.
struct TWindowDC {
    QImage Picture;
    QPainter Painter;
};

std::map<HDC, std::unique_ptr<TWindowDC>>& WindowDCs()
{
    static std::map<HDC, std::unique_ptr<TWindowDC>> dcs;
    return dcs;
}

std::map<HDC, int>& GraphicsModes()
{
    static std::map<HDC, int> modes;
    return modes;
}

QPainter* ActivePainter(HDC dc)
{
    auto* painter = static_cast<QPainter*>(dc);
    return painter && painter->isActive() ? painter : nullptr;
}

void SetResolution(QImage& picture, int dpiX, int dpiY)
{
    picture.setDotsPerMeterX(qRound(dpiX / 0.0254));
    picture.setDotsPerMeterY(qRound(dpiY / 0.0254));
}

} // namespace

// ---- TCanvas

TCanvas::~TCanvas() { ReleaseHandle(); }

HDC TCanvas::Handle()
{
    if (!FPainter && FPicture && !FPicture->isNull()) {
        auto painter = std::make_unique<QPainter>();
        if (painter->begin(FPicture))
            FPainter = painter.release();
    }
    return FPainter;
}

void TCanvas::ReleaseHandle()
{
    if (FPainter) {
        GraphicsModes().erase(FPainter);
        FPainter->end();
        delete FPainter;
        FPainter = nullptr;
    }
}

void TCanvas::FillRect(const QRect& ARect, const QColor& AColor)
{
    if (QPainter* painter = static_cast<QPainter*>(Handle())) {
        painter->save();
        painter->resetTransform();
        painter->fillRect(ARect, AColor);
        painter->restore();
    }
}

// ---- TImage

TImage::TImage(QWidget* AParent) : QWidget(AParent) {}

TImage::~TImage() { delete FCanvas; }

TCanvas* TImage::Canvas()
{
    if (FPicture.isNull()) {
        FPicture = QImage(std::max(1, width()), std::max(1, height()), QImage::Format_RGB32);
        FPicture.fill(Qt::white);
        SetResolution(FPicture, ScreenPixelsPerInch(), ScreenPixelsPerInch());
    }
    if (!FCanvas)
        FCanvas = new TCanvas(&FPicture);
    return FCanvas;
}

void TImage::paintEvent(QPaintEvent*)
{
    if (FPicture.isNull())
        return;
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), FPicture);
}

// ---- TScrollBox

TScrollBox::TScrollBox(QWidget* AParent) : QScrollArea(AParent)
{
    setWidgetResizable(false);
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("ScrollBoxContent"));
    setWidget(content);
    content->installEventFilter(this);
}

int TScrollBox::ClientWidth() const { return viewport()->width(); }
int TScrollBox::ClientHeight() const { return viewport()->height(); }
int TScrollBox::HorzPosition() const { return horizontalScrollBar()->value(); }
int TScrollBox::VertPosition() const { return verticalScrollBar()->value(); }
void TScrollBox::SetHorzPosition(int value) { horizontalScrollBar()->setValue(value); }
void TScrollBox::SetVertPosition(int value) { verticalScrollBar()->setValue(value); }

void TScrollBox::UpdateRange()
{
    QWidget* content = widget();
    QRect extent;
    for (QWidget* child : content->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!child->isHidden())
            extent |= child->geometry();
    const QSize size(std::max(extent.right() + 1, 0), std::max(extent.bottom() + 1, 0));
    // Only the scroll bars that are needed: the area is at least what is
    // left of the client once the other direction's bar is shown.
    QSize area = maximumViewportSize();
    const bool horz = size.width() > area.width();
    const bool vert = size.height() > area.height();
    if (vert)
        area.rwidth() -= verticalScrollBar()->sizeHint().width();
    if (horz)
        area.rheight() -= horizontalScrollBar()->sizeHint().height();
    content->resize(std::max(size.width(), area.width()), std::max(size.height(), area.height()));
}

void TScrollBox::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    UpdateRange();
}

bool TScrollBox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == widget()) {
        if (event->type() == QEvent::ChildAdded)
            if (auto* child = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child()))
                child->installEventFilter(this);
        if (event->type() == QEvent::ChildRemoved)
            UpdateRange();
    } else if (event->type() == QEvent::Move || event->type() == QEvent::Resize || event->type() == QEvent::Show ||
               event->type() == QEvent::Hide) {
        UpdateRange();
    }
    return QScrollArea::eventFilter(watched, event);
}

// ---- device contexts

int ScreenPixelsPerInch()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? qRound(screen->logicalDotsPerInch()) : 96;
}

HDC GetDC(QWidget* AWindow)
{
    auto dc = std::make_unique<TWindowDC>();
    dc->Picture = QImage(1, 1, QImage::Format_RGB32);
    const int dpiX = AWindow ? AWindow->logicalDpiX() : ScreenPixelsPerInch();
    const int dpiY = AWindow ? AWindow->logicalDpiY() : ScreenPixelsPerInch();
    SetResolution(dc->Picture, dpiX, dpiY);
    if (!dc->Painter.begin(&dc->Picture))
        return nullptr;
    HDC handle = &dc->Painter;
    WindowDCs()[handle] = std::move(dc);
    return handle;
}

int ReleaseDC(QWidget*, HDC ADC)
{
    GraphicsModes().erase(ADC);
    return WindowDCs().erase(ADC) ? 1 : 0;
}

int SetGraphicsMode(HDC ADC, int AMode)
{
    if (!ActivePainter(ADC) || (AMode != GM_COMPATIBLE && AMode != GM_ADVANCED))
        return 0;
    int& mode = GraphicsModes().try_emplace(ADC, GM_COMPATIBLE).first->second;
    const int previous = mode;
    mode = AMode;
    if (AMode == GM_COMPATIBLE)
        GraphicsModes().erase(ADC);
    return previous;
}

BOOL SetWorldTransform(HDC ADC, const XFORM* AXform)
{
    QPainter* painter = ActivePainter(ADC);
    if (!painter || !AXform)
        return FALSE;
    painter->setWorldTransform(
        QTransform(AXform->eM11, AXform->eM12, AXform->eM21, AXform->eM22, AXform->eDx, AXform->eDy));
    return TRUE;
}

BOOL ModifyWorldTransform(HDC ADC, const XFORM* AXform, DWORD AMode)
{
    QPainter* painter = ActivePainter(ADC);
    if (!painter)
        return FALSE;
    if (AMode == MWT_IDENTITY) {
        painter->resetTransform();
        return TRUE;
    }
    if (!AXform)
        return FALSE;
    const QTransform x(AXform->eM11, AXform->eM12, AXform->eM21, AXform->eM22, AXform->eDx, AXform->eDy);
    // Points are row vectors on both platforms: left multiplying applies
    // the new transform first.
    if (AMode == MWT_LEFTMULTIPLY)
        painter->setWorldTransform(x * painter->worldTransform());
    else if (AMode == MWT_RIGHTMULTIPLY)
        painter->setWorldTransform(painter->worldTransform() * x);
    else
        return FALSE;
    return TRUE;
}

BOOL StretchBlt(HDC ADest, int AXDest, int AYDest, int AWDest, int AHDest, HDC ASrc, int AXSrc, int AYSrc,
                int AWSrc, int AHSrc, DWORD ARop)
{
    QPainter* dest = ActivePainter(ADest);
    QPainter* src = ActivePainter(ASrc);
    if (!dest || !src || ARop != SRCCOPY)
        return FALSE;
    const auto* picture = dynamic_cast<const QImage*>(src->device());
    if (!picture)
        return FALSE;
    dest->save();
    dest->setCompositionMode(QPainter::CompositionMode_Source);
    dest->drawImage(QRect(AXDest, AYDest, AWDest, AHDest), *picture, QRect(AXSrc, AYSrc, AWSrc, AHSrc));
    dest->restore();
    return TRUE;
}

int DrawTextW(HDC ADC, const char16_t* AText, int ACount, TRect* ARect, UINT AFormat)
{
    auto* painter = static_cast<QPainter*>(ADC);
    if (!painter || !AText || !ARect)
        return 0;
    const QString text = ACount < 0 ? QString::fromUtf16(AText) : QString::fromUtf16(AText, ACount);
    int flags = Qt::AlignLeft | Qt::AlignTop;
    if (AFormat & DT_WORDBREAK)
        flags |= Qt::TextWordWrap;
    const int width = std::max(ARect->Right - ARect->Left, 0);
    const int height = std::max(ARect->Bottom - ARect->Top, 0);
    const QRect box(ARect->Left, ARect->Top, (AFormat & DT_WORDBREAK) ? width : 1 << 24, 1 << 24);
    const QRect used = painter->fontMetrics().boundingRect(box, flags, text);
    if (AFormat & DT_CALCRECT) {
        ARect->Right = ARect->Left + std::max(used.width(), (AFormat & DT_WORDBREAK) ? width : 0);
        ARect->Bottom = ARect->Top + used.height();
        return used.height();
    }
    painter->drawText(QRect(ARect->Left, ARect->Top, width, height), flags, text);
    return used.height();
}
