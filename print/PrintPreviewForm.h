#pragma once
// The print preview window: a document laid out by the renderer for the
// current printer, shown one page at a time at a chosen scale. The printing
// pipeline prepares it (script, page size, render parameters, render object,
// title) and shows it modally; Print gives mrOk, Close, Esc and the close box
// mrCancel.
#include "frame/BaseForm.h"
#include "libs/pagecomposer/PageComposerApi.h"
#include "platform/Application.h"
#include "platform/SysUtils.h"

#include <QByteArrayList>

#include <functional>

namespace Ui {
class TPrintPreviewWnd;
}
class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QToolButton;
class TCanvas;
class TImage;
class TScrollBox;

// Called when the printer set-up changes the paper: the handler may rewrite
// the script (a list of UTF-8 lines) for the new paper.
using TPreviewPageSizeChange = std::function<void(QObject* ASender, QByteArrayList* AScript)>;

class TPrintPreviewWnd : public TBaseForm {
    Q_OBJECT
public:
    explicit TPrintPreviewWnd(QWidget* AOwner = nullptr);
    ~TPrintPreviewWnd() override;

    // Controls, named as in the layout.
    QFrame* Panel;
    QPushButton* BPrint;
    QPushButton* BPrinter;
    QPushButton* BRange;
    QToolButton* BFirst;
    QToolButton* BPrevious;
    QLabel* LPageNumber;
    QToolButton* BNext;
    QToolButton* BLast;
    QComboBox* CBScale;
    QToolButton* SBZoomOut;
    QToolButton* SBZoomIn;
    QToolButton* SBFit;
    QPushButton* BClose;
    TScrollBox* ScrollBox;
    // Made anew by every RefreshView.
    TImage* Image;
    QFrame* UpPanel;
    QToolButton* SBUp;
    QFrame* DownPanel;
    QToolButton* SBDown;

    // Properties.
    TCanvas* PageCanvas() { return GetPageCanvas(); }
    int PageWidth() const { return FPageWidth; }
    int PageHeight() const { return FPageHeight; }
    const AnsiString& Title() const { return FTitle; }
    DWORD RendObj() const { return FRendObj; }
    void SetRendObj(DWORD value) { FRendObj = value; }
    PPAGECOMPOSER RenderParams() const { return FRenderParams; }
    void SetRenderParams(PPAGECOMPOSER value) { FRenderParams = value; }
    bool AllowPaperSizeChange() const { return FAllowPaperSizeChange; }
    void SetAllowPaperSizeChange(bool value) { FAllowPaperSizeChange = value; }
    const TPreviewPageSizeChange& OnPageSizeChange() const { return FOnPageSizeChange; }
    void SetOnPageSizeChange(TPreviewPageSizeChange value) { FOnPageSizeChange = std::move(value); }
    QByteArrayList* Script() const { return FScript; }
    void SetScript(QByteArrayList* value) { FScript = value; }
    bool PrecisePreview() const { return FPrecisePreview; }
    void SetPrecisePreview(bool value) { FPrecisePreview = value; }
    bool AllowPrintRange() const { return FAllowPrintRange; }
    void SetAllowPrintRange(bool value) { FAllowPrintRange = value; }
    int PageFrom() const { return FPageFrom; }
    int PageTo() const { return FPageTo; }
    // The current page (0 for the first) and scale (1.0 is 100 %).
    int CurrentPage() const { return FCurrentPage; }
    double Scale() const { return FScale; }

    // Virtual operations.
    virtual void WheelScroll(int ADelta);
    virtual TCanvas* GetPageCanvas();
    virtual int GetPreviewWidth();
    virtual int GetPreviewHeight();
    virtual double GetMaxScale();
    virtual double GetMinScale();
    virtual void DoSelectScale();
    virtual bool CanScale();
    virtual void SetTitle(const AnsiString& ATitle);
    virtual void SetPage(int AWidth, int AHeight);

    void RefreshView();
    void UpdateInterface();
    void PositionImage();
    void PositionNaviButtons();
    void ClearPage();

    // Handlers.
    void FormCreate();
    void FormShow();
    void FormActivate();
    void FormClose();
    void FormResize();
    void BPrintClick();
    void BCloseClick();
    void BFirstClick();
    void BPreviousClick();
    void BNextClick();
    void BLastClick();
    void SBZoomInClick();
    void SBZoomOutClick();
    void SBFitClick();
    void SBOneToOneClick();
    // Enter (character 13) applies the typed scale.
    void CBScaleKeyPress(char16_t& AKey);
    void CBScaleSelect();
    void BPrinterClick();
    void BRangeClick();

protected:
    // FormCanResize: never smaller than the window was made.
    // FormMouseWheel: the wheel scrolls the page.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

    int FMinWidth = 0;
    int FMinHeight = 0;
    bool FFirstActivate = true;
    int FCurrentPage = 0;
    AnsiString FTitle;
    DWORD FRendObj = 0;
    int FPageWidth = 0;
    int FPageHeight = 0;
    double FScale = 1.0;
    bool FScaleSelected = false;
    PPAGECOMPOSER FRenderParams = nullptr;
    bool FAllowPaperSizeChange = false;
    TPreviewPageSizeChange FOnPageSizeChange;
    QByteArrayList* FScript = nullptr;
    bool FPrecisePreview = true;
    bool FAllowPrintRange = false;
    int FPageFrom = 0;
    int FPageTo = 0;

private:
    int PageCount() const;
    void CreateImage();

    Ui::TPrintPreviewWnd* FUi;
};

extern TLazyForm<TPrintPreviewWnd> PrintPreviewWnd;
