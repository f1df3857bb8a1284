#include "print/PrintResultsFrm.h"

#include "frame/FormLayout.h"
#include "frame/Messageboxes.h"
#include "platform/Application.h"
#include "print/PrinterSetupForm.h"
#include "platform/WorkerThread.h"
#include "print/Printers.h"
#include "print/Printing.h"
#include "ui_PrintResultsFrm.h"

#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QScopeGuard>
#include <QTimer>

#include <algorithm>

namespace {
// The frame's height in its layout, from which the buttons keep their
// distance to the bottom edge.
constexpr int LayoutHeight = 23;
// The buttons' row: three buttons 90 wide, 6 apart, whose right end keeps
// 5 pixels to the frame's right edge where the frame is wide enough for
// that (the layout's 320) and comes nearer to it in a narrower frame, so
// that the row always lies inside the frame.
constexpr int ButtonWidth = 90;
constexpr int ButtonGap = 6;
constexpr int RowWidth = 3 * ButtonWidth + 2 * ButtonGap;
constexpr int RightMargin = 5;
} // namespace

TPrintResultsFrame::TPrintResultsFrame(QWidget* AOwner) : QFrame(AOwner), FUi(new Ui::TPrintResultsFrame)
{
    FUi->setupUi(this);
    BPrinter = FUi->BPrinter;
    BPreview = FUi->BPreview;
    BPrint = FUi->BPrint;

    const QFont buttons = PixelFont(QStringLiteral("Arial"), 11);
    for (QPushButton* button : {BPrinter, BPreview, BPrint})
        button->setFont(buttons);

    // The second press of a double click is no press of its own.
    for (QPushButton* button : {BPrinter, BPreview, BPrint})
        button->installEventFilter(this);
    ConnectHandler(BPrinter, &QPushButton::clicked, this, &TPrintResultsFrame::BPrinterClick);
    ConnectHandler(BPreview, &QPushButton::clicked, this, &TPrintResultsFrame::BPreviewClick);
    ConnectHandler(BPrint, &QPushButton::clicked, this, &TPrintResultsFrame::BPrintClick);
}

TPrintResultsFrame::~TPrintResultsFrame() { delete FUi; }

void TPrintResultsFrame::SetEnabled(bool AValue)
{
    if (FPrinting) {
        FEnabledMeanwhile = AValue;
        setEnabled(AValue);
        return;
    }
    BPrinter->setEnabled(AValue);
    BPreview->setEnabled(AValue);
    BPrint->setEnabled(AValue);
    setEnabled(AValue);
}

void TPrintResultsFrame::ClearScript()
{
    DocumentScript.clear();
    SetEnabled(false);
}

// One press, one action: while it lasts (a dialog or message of its own
// lets presses through), the frame's buttons do nothing.
class TPrintResultsFrame::TPressGuard {
public:
    explicit TPressGuard(TPrintResultsFrame& AFrame) : FFrame(AFrame), FFirst(!AFrame.FBusy) { FFrame.FBusy = true; }
    ~TPressGuard()
    {
        if (!FFirst)
            return;
        FFrame.FBusy = false;
        // A press made while the GUI thread was busy with this one (laying
        // out, drawing, writing), and the repeats of a held key that the
        // window system could not tell as such meanwhile, would act only
        // now: they are dropped. (The window may close meanwhile: the frame
        // is not touched after.)
        DropInputSoFar();
    }
    TPressGuard(const TPressGuard&) = delete;
    TPressGuard& operator=(const TPressGuard&) = delete;
    bool First() const { return FFirst; }

private:
    TPrintResultsFrame& FFrame;
    bool FFirst;
};

void TPrintResultsFrame::BPrinterClick()
{
    const TPressGuard press(*this);
    if (!press.First())
        return;
    // The dialog belongs to the window that holds the frame and is kept
    // for the next click. Whatever the user confirms applies to the
    // current printer, which every later print and preview uses.
    ChoosePrinter(PrinterSetupDialog, this);
}

void TPrintResultsFrame::BPreviewClick()
{
    const TPressGuard press(*this);
    if (!press.First())
        return;
    if (PreviewDocument(DocumentScript, false, nullptr, false) == mrOk)
        PrintScript();
}

void TPrintResultsFrame::BPrintClick()
{
    const TPressGuard press(*this);
    if (press.First())
        PrintScript();
}

void TPrintResultsFrame::PrintScript()
{
    QPushButton* const buttons[] = {BPrinter, BPreview, BPrint};
    bool enabled[3] = {};
    bool disabled = false;
    QPointer<QWidget> focused;
    // The buttons are disabled once the window is served while the print
    // waits (a slow disk, a slow print service): a print that does not wait
    // leaves them, and the focus, as they are.
    QTimer waiting;
    waiting.setSingleShot(true);
    connect(&waiting, &QTimer::timeout, this, [&] {
        // A focused button that is disabled hands the focus on: it gets it
        // back.
        focused = window()->focusWidget();
        for (int i = 0; i < 3; ++i) {
            enabled[i] = buttons[i]->isEnabled();
            buttons[i]->setEnabled(false);
        }
        disabled = true;
    });
    waiting.start(0);
    FPrinting = true;
    FEnabledMeanwhile.reset();
    const auto restore = qScopeGuard([&] {
        waiting.stop();
        FPrinting = false;
        if (disabled) {
            for (int i = 0; i < 3; ++i)
                buttons[i]->setEnabled(FEnabledMeanwhile.value_or(enabled[i]));
            if (focused && focused->isEnabled() && focused->window() == window())
                focused->setFocus(Qt::OtherFocusReason);
        } else if (FEnabledMeanwhile) {
            for (QPushButton* button : buttons)
                button->setEnabled(*FEnabledMeanwhile);
        }
        FEnabledMeanwhile.reset();
    });
    PrintDocument(DocumentScript, false, 0, 0);
}

bool TPrintResultsFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonDblClick)
        return true;
    return QFrame::eventFilter(watched, event);
}

void TPrintResultsFrame::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    const int rowLeft = std::max(width() - std::clamp(width() - RowWidth, 0, RightMargin) - RowWidth, 0);
    QPushButton* const buttons[] = {BPrinter, BPreview, BPrint};
    for (int i = 0; i < 3; ++i)
        buttons[i]->move(rowLeft + i * (ButtonWidth + ButtonGap), height() - LayoutHeight);
}
