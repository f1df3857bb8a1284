#include "print/PdfPreviewForm.h"

#include <QPushButton>

TLazyForm<TPdfPreviewWnd> PdfPreviewWnd;

TPdfPreviewWnd::TPdfPreviewWnd(QWidget* AOwner) : TPrintPreviewWnd(AOwner)
{
    setWindowTitle(QStringLiteral("PdfPreviewWnd"));
    BPrinter->setVisible(false);
    BClose->move(714, BClose->y());
    BPrint->setText(QStringLiteral("Zapisz"));
}

// Every window of the suite has its layout, so the class library's forms
// without one are made as the layout's form as well.
TPdfPreviewWnd* TPdfPreviewWnd::CreateNew(QWidget* AOwner) { return new TPdfPreviewWnd(AOwner); }

TPdfPreviewWnd* TPdfPreviewWnd::CreateScaledNew(QWidget* AOwner) { return new TPdfPreviewWnd(AOwner); }

void TPdfPreviewWnd::SetPage(int, int)
{
    const int width = FPageWidth;
    const int height = FPageHeight;
    TPrintPreviewWnd::SetPage(width, height);
}
