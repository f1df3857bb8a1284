#include "print/PrintPreviewForm.h"

#include "frame/FormLayout.h"
#include "frame/Messageboxes.h"
#include "frame/Pixkit.h"
#include "frame/RtlUtils.h"
#include "frame/Shapemathlib.h"
#include "frame/Waitcursor.h"
#include "platform/Application.h"
#include "platform/Graphics.h"
#include "platform/Screen.h"
#include "platform/WinResources.h"
#include "platform/WinVersion.h"
#include "print/PageComposer.h"
#include "print/PrintRangeForm.h"
#include "print/PrinterSetupForm.h"
#include "print/Printers.h"
#include "ui_PrintPreviewForm.h"

#include <QComboBox>
#include <QIcon>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>
#include <QWheelEvent>

#include <climits>
#include <memory>
#include <cmath>

TLazyForm<TPrintPreviewWnd> PrintPreviewWnd;

namespace {

// The window whose page canvas the printer set-up's new layout draws on.
TPrintPreviewWnd* GPageBreakWindow = nullptr;

bool PreviewPageBreak(PAGEBREAKPARAMS* AParams)
{
    if (AParams && GPageBreakWindow)
        AParams->hCanvas = GPageBreakWindow->PageCanvas()->Handle();
    return true;
}

// The whole number of per cent of a scale. A scale typed as n per cent is
// n / 100, which a double may hold a hair below n / 100: such a scale still
// reads n %.
int ScalePercent(double AScale) { return int(std::floor(AScale * 100 + 1e-9)); }

} // namespace

TPrintPreviewWnd::TPrintPreviewWnd(QWidget* AOwner) : TBaseForm(AOwner), FUi(new Ui::TPrintPreviewWnd)
{
    FUi->setupUi(this);
    Panel = FUi->Panel;
    BPrint = FUi->BPrint;
    BPrinter = FUi->BPrinter;
    BRange = FUi->BRange;
    BFirst = FUi->BFirst;
    BPrevious = FUi->BPrevious;
    LPageNumber = FUi->LPageNumber;
    BNext = FUi->BNext;
    BLast = FUi->BLast;
    CBScale = FUi->CBScale;
    SBZoomOut = FUi->SBZoomOut;
    SBZoomIn = FUi->SBZoomIn;
    SBFit = FUi->SBFit;
    BClose = FUi->BClose;
    ScrollBox = FUi->ScrollBox;
    UpPanel = FUi->UpPanel;
    SBUp = FUi->SBUp;
    DownPanel = FUi->DownPanel;
    SBDown = FUi->SBDown;
    const struct {
        QToolButton* Button;
        const char* Picture;
    } pictures[] = {{BFirst, "first"},     {BPrevious, "previous"}, {BNext, "next"}, {BLast, "last"},
                    {SBZoomOut, "zoomout"}, {SBZoomIn, "zoomin"},   {SBFit, "fit"},  {SBUp, "up"},
                    {SBDown, "down"}};
    for (const auto& item : pictures)
        item.Button->setIcon(
            QIcon(LoadPicture(QStringLiteral(":/pictures/%1.png").arg(QLatin1String(item.Picture)))));
    Image = nullptr;

    // Buttons in Arial 8 pt; the page number in bold, the scale in navy.
    const QFont buttons = PixelFont(QStringLiteral("Arial"), 11);
    for (QWidget* control : Panel->findChildren<QWidget*>())
        control->setFont(buttons);
    QFont bold = buttons;
    bold.setBold(true);
    LPageNumber->setFont(bold);
    QPalette navy = CBScale->palette();
    navy.setColor(QPalette::Text, QColor(0, 0, 128));
    navy.setColor(QPalette::ButtonText, QColor(0, 0, 128));
    CBScale->setPalette(navy);
    CBScale->setCompleter(nullptr);
    CBScale->setEditText(QStringLiteral("100%"));

    // Both scroll bars follow the mouse while dragged.
    ScrollBox->horizontalScrollBar()->setTracking(true);
    ScrollBox->verticalScrollBar()->setTracking(true);
    ScrollBox->setFrameShape(QFrame::StyledPanel);

    connect(this, &TBaseForm::OnShow, this, &TPrintPreviewWnd::FormShow);
    connect(this, &TBaseForm::OnActivate, this, &TPrintPreviewWnd::FormActivate);
    connect(this, &TBaseForm::OnClose, this, &TPrintPreviewWnd::FormClose);
    ConnectHandler(BPrint, &QPushButton::clicked, this, &TPrintPreviewWnd::BPrintClick);
    ConnectHandler(BPrinter, &QPushButton::clicked, this, &TPrintPreviewWnd::BPrinterClick);
    ConnectHandler(BRange, &QPushButton::clicked, this, &TPrintPreviewWnd::BRangeClick);
    ConnectHandler(BFirst, &QToolButton::clicked, this, &TPrintPreviewWnd::BFirstClick);
    ConnectHandler(BPrevious, &QToolButton::clicked, this, &TPrintPreviewWnd::BPreviousClick);
    ConnectHandler(BNext, &QToolButton::clicked, this, &TPrintPreviewWnd::BNextClick);
    ConnectHandler(BLast, &QToolButton::clicked, this, &TPrintPreviewWnd::BLastClick);
    ConnectHandler(SBUp, &QToolButton::clicked, this, &TPrintPreviewWnd::BPreviousClick);
    ConnectHandler(SBDown, &QToolButton::clicked, this, &TPrintPreviewWnd::BNextClick);
    ConnectHandler(SBZoomOut, &QToolButton::clicked, this, &TPrintPreviewWnd::SBZoomOutClick);
    ConnectHandler(SBZoomIn, &QToolButton::clicked, this, &TPrintPreviewWnd::SBZoomInClick);
    ConnectHandler(SBFit, &QToolButton::clicked, this, &TPrintPreviewWnd::SBFitClick);
    ConnectHandler(CBScale, &QComboBox::activated, this, &TPrintPreviewWnd::CBScaleSelect);
    ConnectHandler(BClose, &QPushButton::clicked, this, &TPrintPreviewWnd::BCloseClick);

    // Enter in the scale field and the wheel anywhere in the window come
    // here first.
    for (QWidget* control : findChildren<QWidget*>())
        control->installEventFilter(this);

    CreateImage();
    FormCreate();
}

TPrintPreviewWnd::~TPrintPreviewWnd()
{
    if (GPageBreakWindow == this)
        GPageBreakWindow = nullptr;
    delete FUi;
}

void TPrintPreviewWnd::FormCreate()
{
    FMinWidth = width();
    FMinHeight = height();
    setMinimumSize(FMinWidth, FMinHeight);
    FFirstActivate = true;
    FScaleSelected = false;
    FAllowPaperSizeChange = false;
    FAllowPrintRange = false;
    FOnPageSizeChange = nullptr;
    FScript = nullptr;
    FPrecisePreview = true;
}

// ---- properties and virtual operations

void TPrintPreviewWnd::WheelScroll(int ADelta)
{
    QScrollBar* bar = ScrollBox->verticalScrollBar();
    bar->setValue(bar->value() - ADelta);
}

TCanvas* TPrintPreviewWnd::GetPageCanvas() { return Image->Canvas(); }

int TPrintPreviewWnd::GetPreviewWidth() { return CanScale() ? int(std::floor(FPageWidth * FScale)) : FPageWidth; }

int TPrintPreviewWnd::GetPreviewHeight() { return CanScale() ? int(std::floor(FPageHeight * FScale)) : FPageHeight; }

double TPrintPreviewWnd::GetMaxScale() { return 5.0; }

double TPrintPreviewWnd::GetMinScale() { return 0.25; }

void TPrintPreviewWnd::DoSelectScale()
{
    // The digits of the text in order, everything else ignored; no digits
    // or a number too large for an integer count as 0.
    qint64 value = 0;
    bool digits = false;
    for (const QChar c : CBScale->currentText()) {
        if (c < u'0' || c > u'9')
            continue;
        digits = true;
        value = value * 10 + (c.unicode() - u'0');
        if (value > INT_MAX) {
            value = 0;
            break;
        }
    }
    if (!digits || value == 0)
        return;
    FScale = std::clamp(double(value) / 100, GetMinScale(), GetMaxScale());
    RefreshView();
    UpdateInterface();
}

bool TPrintPreviewWnd::CanScale()
{
    OSVERSIONINFOW info{};
    info.dwOSVersionInfoSize = sizeof info;
    return GetVersionExW(&info) && info.dwMajorVersion >= 5;
}

void TPrintPreviewWnd::SetTitle(const AnsiString& ATitle)
{
    FTitle = ATitle;
    setWindowTitle(QStringLiteral("Podgląd wydruku [") + QString::fromUtf8(ATitle) + u']');
}

void TPrintPreviewWnd::SetPage(int AWidth, int AHeight)
{
    FPageWidth = AWidth;
    FPageHeight = AHeight;
}

// ---- drawing

int TPrintPreviewWnd::PageCount() const { return int(PageComp_GetPageCount(FRendObj)); }

void TPrintPreviewWnd::CreateImage()
{
    Image = new TImage(ScrollBox->Content());
    Image->setObjectName(QStringLiteral("Image"));
    Image->resize(GetPreviewWidth(), GetPreviewHeight());
    Image->show();
}

void TPrintPreviewWnd::RefreshView()
{
    Screen.SetCursor(crHourGlass);
    DWORD bitmap = PIXKIT_NO_INDEX;
    HDC windowDC = nullptr;
    auto cleanUp = [&] {
        Screen.SetCursor(crDefault);
        if (std::int32_t(bitmap) >= 0)
            PixKit_ContextBitmap_Destroy(bitmap);
        if (windowDC)
            ReleaseDC(this, windowDC);
    };
    try {
        delete Image;
        Image = nullptr;
        CreateImage();
        PositionImage();

        // Normal mode: the renderer draws the page at 100 % and the world
        // transform scales it to the preview.
        const XFORM transform{float(FScale), 0, 0, float(FScale), 0, 0};
        windowDC = GetDC(this);
        if (FPrecisePreview)
            bitmap = PixKit_ContextBitmap_Create(windowDC, std::int32_t(FRenderParams->uPhysicalWidth),
                                                 std::int32_t(FRenderParams->uPhysicalHeight), 24);
        else
            bitmap = PixKit_ContextBitmap_Create(windowDC, GetPreviewWidth(), GetPreviewHeight(), 24);
        ReleaseDC(this, windowDC);
        windowDC = nullptr;

        PixKit_ContextBitmap_Clear(bitmap, 0x00FFFFFF);
        const bool transformed = !FPrecisePreview && CanScale();
        if (transformed) {
            SetGraphicsMode(PixKit_ContextBitmap_GetDC(bitmap), GM_ADVANCED);
            SetWorldTransform(PixKit_ContextBitmap_GetDC(bitmap), &transform);
        }

        PAGECOMPOSER params{};
        params.hDevice = nullptr;
        params.hCanvas = PixKit_ContextBitmap_GetDC(bitmap);
        if (FPrecisePreview) {
            params.uResolution = FRenderParams->uResolution;
            params.uPhysicalWidth = FRenderParams->uPhysicalWidth;
            params.uPhysicalHeight = FRenderParams->uPhysicalHeight;
        } else {
            params.uResolution = DWORD(ScreenPixelsPerInch());
            params.uPhysicalWidth = DWORD(FPageWidth);
            params.uPhysicalHeight = DWORD(FPageHeight);
        }
        params.uFirstPage = params.uLastPage = DWORD(FCurrentPage + 1);
        params.bCountPages = false;
        params.bSavePagesToFiles = false;
        params.lpPageBreakProc = nullptr;
        PageComp_RenderRange(FRendObj, &params);

        if (transformed) {
            ModifyWorldTransform(PixKit_ContextBitmap_GetDC(bitmap), nullptr, MWT_IDENTITY);
            SetGraphicsMode(PixKit_ContextBitmap_GetDC(bitmap), GM_COMPATIBLE);
        }

        HDC imageDC = Image->Canvas()->Handle();
        if (FPrecisePreview)
            PixKit_ContextBitmap_Draw(bitmap, imageDC, 0, 0, DWORD(Image->width()), DWORD(Image->height()));
        else
            StretchBlt(imageDC, 0, 0, Image->width(), Image->height(), PixKit_ContextBitmap_GetDC(bitmap), 0, 0,
                       Image->width(), Image->height(), SRCCOPY);
        Image->update();
    } catch (...) {
        cleanUp();
        throw;
    }
    cleanUp();
}

void TPrintPreviewWnd::UpdateInterface()
{
    const int n = PageCount();
    LPageNumber->setText(QStringLiteral("Strona %1 z %2").arg(FCurrentPage + 1).arg(n));
    for (QToolButton* button : {BFirst, BPrevious, BNext, BLast})
        button->setText(QString());
    BRange->setEnabled(FAllowPrintRange);
    if (n < 2) {
        for (QToolButton* button : {BPrevious, SBUp, BNext, SBDown, BFirst, BLast})
            button->setEnabled(false);
    } else {
        for (QToolButton* button : {BPrevious, SBUp, BFirst})
            button->setEnabled(FCurrentPage > 0);
        for (QToolButton* button : {BNext, SBDown, BLast})
            button->setEnabled(FCurrentPage < n - 1);
    }
    SBZoomIn->setEnabled(FScale < GetMaxScale() && CanScale());
    SBZoomOut->setEnabled(FScale > GetMinScale() && CanScale());
    if (!FScaleSelected) {
        CBScale->setCurrentIndex(-1);
        CBScale->setEditText(QString::number(ScalePercent(FScale)) + u'%');
    }
    SBFit->setEnabled(CanScale());
    CBScale->setEnabled(CanScale());
}

void TPrintPreviewWnd::PositionImage()
{
    if (!Image)
        return;
    ScrollBox->SetHorzPosition(0);
    ScrollBox->SetVertPosition(0);
    // Centred in the whole scroll box, its scroll bars included.
    const int left = ScrollBox->width() > Image->width() ? (ScrollBox->width() - Image->width() + 1) / 2 : 0;
    const int top = ScrollBox->height() > Image->height() ? (ScrollBox->height() - Image->height() + 1) / 2 : 0;
    Image->move(left, top);
    ScrollBox->UpdateRange();
}

void TPrintPreviewWnd::PositionNaviButtons()
{
    UpPanel->move(ScrollBox->ClientWidth() - SBUp->width(), ScrollBox->y() + 3);
    DownPanel->move(ScrollBox->ClientWidth() - SBDown->width(),
                    ScrollBox->y() + ScrollBox->ClientHeight() - SBDown->height());
}

void TPrintPreviewWnd::ClearPage() { GetPageCanvas()->FillRect(Image->rect(), Qt::white); }

// ---- handlers

void TPrintPreviewWnd::FormShow()
{
    CBScale->clear();
    CBScale->addItems({QStringLiteral("25%"), QStringLiteral("50%"), QStringLiteral("75%"), QStringLiteral("100%"),
                       QStringLiteral("125%"), QStringLiteral("150%"), QStringLiteral("200%"),
                       QStringLiteral("300%"), QStringLiteral("400%"), QStringLiteral("500%")});
    FCurrentPage = 0;
    FPageFrom = 0;
    FPageTo = 0;
    if (PrintRangeWnd)
        PrintRangeWnd->SetPrintRange(prAllPages);
    FScale = std::clamp(1.0, GetMinScale(), GetMaxScale());
    RefreshView();
    UpdateInterface();
}

void TPrintPreviewWnd::FormActivate()
{
    if (!FFirstActivate)
        return;
    FFirstActivate = false;
    setWindowState(windowState() | Qt::WindowMaximized);
}

void TPrintPreviewWnd::FormClose()
{
    if (result() == mrNone)
        setResult(mrCancel);
}

void TPrintPreviewWnd::FormResize()
{
    PositionImage();
    PositionNaviButtons();
}

void TPrintPreviewWnd::BPrintClick() { SetModalResult(mrOk); }

void TPrintPreviewWnd::BCloseClick() { SetModalResult(mrCancel); }

void TPrintPreviewWnd::BFirstClick()
{
    FCurrentPage = 0;
    RefreshView();
    UpdateInterface();
}

void TPrintPreviewWnd::BPreviousClick()
{
    if (FCurrentPage <= 0)
        return;
    --FCurrentPage;
    RefreshView();
    UpdateInterface();
}

void TPrintPreviewWnd::BNextClick()
{
    if (FCurrentPage >= PageCount() - 1)
        return;
    ++FCurrentPage;
    RefreshView();
    UpdateInterface();
}

void TPrintPreviewWnd::BLastClick()
{
    FCurrentPage = PageCount() - 1;
    RefreshView();
    UpdateInterface();
}

void TPrintPreviewWnd::SBZoomInClick()
{
    TWaitCursor wait;
    FScale = std::min(FScale + 0.25, GetMaxScale());
    RefreshView();
    UpdateInterface();
}

void TPrintPreviewWnd::SBZoomOutClick()
{
    TWaitCursor wait;
    FScale = std::max(FScale - 0.25, GetMinScale());
    RefreshView();
    UpdateInterface();
}

void TPrintPreviewWnd::SBOneToOneClick()
{
    TWaitCursor wait;
    FScale = std::clamp(1.0, GetMinScale(), GetMaxScale());
    RefreshView();
    UpdateInterface();
}

void TPrintPreviewWnd::SBFitClick()
{
    if (FPageWidth == 0 || FPageHeight == 0)
        return;
    TRect page{0, 0, FPageWidth - 1, FPageHeight - 1};
    Shm_FitRectangleIntoArea(DWORD(ScrollBox->ClientWidth()), DWORD(ScrollBox->ClientHeight()), &page, true);
    FScale = double(Shm_RectWidth(&page)) / FPageWidth;
    RefreshView();
    UpdateInterface();
}

void TPrintPreviewWnd::CBScaleKeyPress(char16_t& AKey)
{
    if (AKey == 13)
        DoSelectScale();
}

void TPrintPreviewWnd::CBScaleSelect()
{
    FScaleSelected = true;
    try {
        DoSelectScale();
    } catch (...) {
        FScaleSelected = false;
        throw;
    }
    FScaleSelected = false;
}

void TPrintPreviewWnd::BPrinterClick()
{
    try {
        // The printers are listed off the GUI thread, the choice made there.
        TPrinterSetupWnd* made = nullptr;
        const bool chosen = ChoosePrinter(made, this);
        const std::unique_ptr<TPrinterSetupWnd> dialog(made);
        if (!chosen)
            return;
        // The pages are laid out again for the paper now chosen, as the
        // printing after the preview will lay them out; a window that
        // allows it first has its script rewritten for the new paper.
        if (FAllowPaperSizeChange && FOnPageSizeChange) {
            FOnPageSizeChange(this, FScript);
            if (!FScript)
                throw Exception(QStringLiteral("No script to lay out again"));
            const AnsiString stream = StringListGetText(*FScript);
            FRenderParams->lpXMLBuffer = stream.constData();
            FRenderParams->nXMLBufferSize = DWORD(stream.size());
            PageComp_LoadXML(FRendObj, FRenderParams);
            PageComp_BuildTree(FRendObj, FRenderParams);
            // The record must not keep pointing at the released stream.
            FRenderParams->lpXMLBuffer = nullptr;
            FRenderParams->nXMLBufferSize = 0;
            char16_t title[256] = {};
            PageComp_GetDocTitle(FRendObj, title, 256);
            SetTitle(Trim(QString::fromUtf16(title)).toUtf8());
        }
        const QPrinter& printer = *Printer();
        const qint64 resolution = FRenderParams->uResolution;
        const qint64 dpi = GetDeviceCaps(printer, LOGPIXELSY);
        FRenderParams->uPhysicalWidth = DWORD(GetDeviceCaps(printer, PHYSICALWIDTH) * resolution / dpi);
        FRenderParams->uPhysicalHeight = DWORD(GetDeviceCaps(printer, PHYSICALHEIGHT) * resolution / dpi);
        SetPage(int(FRenderParams->uPhysicalWidth), int(FRenderParams->uPhysicalHeight));
        FRenderParams->lpPageBreakProc = &PreviewPageBreak;
        FRenderParams->hCanvas = GetPageCanvas()->Handle();
        GPageBreakWindow = this;
        PageComp_Paginate(FRendObj, FRenderParams);
        FCurrentPage = 0;
        RefreshView();
        UpdateInterface();
    } catch (...) {
        ErrorMsg("Nie można wywołać ustawień drukarki.");
    }
}

void TPrintPreviewWnd::BRangeClick()
{
    if (!FAllowPrintRange || !PrintRangeWnd)
        return;
    TPrintRangeWnd* dialog = PrintRangeWnd;
    dialog->SetMinPage(1);
    dialog->SetMaxPage(PageCount());
    dialog->InitializeDynamicPopup(this);
    // Its corner on the corner of the range button, once it is shown (a
    // window opens centred on the screen).
    const QPoint corner = BRange->mapToGlobal(QPoint(0, 0));
    dialog->move(corner);
    connect(dialog, &TBaseForm::OnShow, dialog, [dialog, corner] { dialog->move(corner); },
            Qt::SingleShotConnection);
    try {
        if (dialog->ShowModal() == mrOk) {
            if (dialog->PrintRange() == prPageNums) {
                FPageFrom = dialog->PageFrom();
                FPageTo = dialog->PageTo();
            } else {
                FPageFrom = 0;
                FPageTo = 0;
            }
        }
    } catch (...) {
        dialog->UninitializeDynamicPopup();
        throw;
    }
    dialog->UninitializeDynamicPopup();
}

// ---- events

bool TPrintPreviewWnd::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Wheel) {
        const int delta = static_cast<QWheelEvent*>(event)->angleDelta().y();
        Guarded([this, delta] { WheelScroll(delta); });
        return true;
    }
    if (event->type() == QEvent::KeyPress && (watched == CBScale || watched == CBScale->lineEdit())) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            char16_t character = 13;
            Guarded([this, &character] { CBScaleKeyPress(character); });
            return true;
        }
    }
    return TBaseForm::eventFilter(watched, event);
}

void TPrintPreviewWnd::resizeEvent(QResizeEvent* event)
{
    TBaseForm::resizeEvent(event);
    // The panel along the top, the scroll box filling the rest.
    Panel->setGeometry(0, 0, width(), Panel->height());
    ScrollBox->setGeometry(0, Panel->height(), width(), std::max(0, height() - Panel->height()));
    Guarded([this] { FormResize(); });
}

void TPrintPreviewWnd::wheelEvent(QWheelEvent* event)
{
    Guarded([this, event] { WheelScroll(event->angleDelta().y()); });
    event->accept();
}
