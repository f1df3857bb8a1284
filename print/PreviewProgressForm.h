#pragma once
// The progress box of printing, preview and PDF output: one line of text
// and Cancel, on top of the other windows, shown without being modal.
#include "frame/BaseForm.h"
#include "platform/Application.h"

namespace Ui {
class TPreviewProgressWnd;
}
class QLabel;
class QPushButton;

class TPreviewProgressWnd : public TBaseForm {
    Q_OBJECT
public:
    explicit TPreviewProgressWnd(QWidget* AOwner = nullptr);
    ~TPreviewProgressWnd() override;

    QLabel* LMessage;
    QPushButton* BCancel;

    // True while the work may go on; false once Cancel was pressed.
    bool Status() const { return FStatus; }
    void SetStatus(bool value) { FStatus = value; }

    void SetForPrinting();
    void SetForPreview();
    void SetForPDF();

    void FormCreate();
    void FormShow();
    void BCancelClick();

private:
    bool FStatus = true;
    Ui::TPreviewProgressWnd* FUi;
};

extern TLazyForm<TPreviewProgressWnd> PreviewProgressWnd;
