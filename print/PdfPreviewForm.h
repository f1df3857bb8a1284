#pragma once
// The preview window's variant for PDF output: its Print button reads
// "Zapisz", its printer button is hidden and its page size never changes
// through SetPage.
#include "platform/Application.h"
#include "print/PrintPreviewForm.h"

class TPdfPreviewWnd : public TPrintPreviewWnd {
    Q_OBJECT
public:
    explicit TPdfPreviewWnd(QWidget* AOwner = nullptr);
    // The class library's two other constructor forms; both leave the title
    // empty as this one does.
    static TPdfPreviewWnd* CreateNew(QWidget* AOwner);
    static TPdfPreviewWnd* CreateScaledNew(QWidget* AOwner);

    // Keeps the page size as it is.
    void SetPage(int AWidth, int AHeight) override;
};

extern TLazyForm<TPdfPreviewWnd> PdfPreviewWnd;
