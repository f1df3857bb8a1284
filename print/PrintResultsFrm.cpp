#include "print/PrintResultsFrm.h"

#include "frame/FormLayout.h"
#include "platform/Application.h"
#include "print/Printers.h"
#include "print/Printing.h"
#include "ui_PrintResultsFrm.h"

#include <QPrintDialog>
#include <QPushButton>
#include <QResizeEvent>

namespace {
// The frame's size in its layout, from which the buttons keep their
// distances to the right and bottom edges.
constexpr int LayoutWidth = 320;
constexpr int LayoutHeight = 23;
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

    ConnectHandler(BPrinter, &QPushButton::clicked, this, &TPrintResultsFrame::BPrinterClick);
    ConnectHandler(BPreview, &QPushButton::clicked, this, &TPrintResultsFrame::BPreviewClick);
    ConnectHandler(BPrint, &QPushButton::clicked, this, &TPrintResultsFrame::BPrintClick);
}

TPrintResultsFrame::~TPrintResultsFrame() { delete FUi; }

void TPrintResultsFrame::SetEnabled(bool AValue)
{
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

void TPrintResultsFrame::BPrinterClick()
{
    // The dialog belongs to the window that holds the frame. Whatever the
    // user confirms applies to the current printer, which every later print
    // and preview uses; the result itself is not needed.
    // It is made at the first click and kept: building Qt's print dialog
    // (its printer list, its file-name completer) costs as much as the rest
    // of a calculator's start-up.
    if (!PrinterSetupDialog) {
        PrinterSetupDialog = NewPrinterSetupDialog(this);
    }
    PrinterSetupDialog->exec();
    PrinterSetupDone(*Printer());
}

void TPrintResultsFrame::BPreviewClick()
{
    if (PreviewDocument(DocumentScript, false, nullptr, false) == mrOk)
        PrintDocument(DocumentScript, false, 0, 0);
}

void TPrintResultsFrame::BPrintClick() { PrintDocument(DocumentScript, false, 0, 0); }

void TPrintResultsFrame::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    static const int lefts[] = {33, 129, 225};
    QPushButton* const buttons[] = {BPrinter, BPreview, BPrint};
    for (int i = 0; i < 3; ++i)
        buttons[i]->move(width() - (LayoutWidth - lefts[i]), height() - LayoutHeight);
}
