#pragma once
// launchpad's licence viewer: the suite's licence agreement, loaded once,
// in a window that cannot become smaller than it started.
#include "frame/BaseForm.h"
#include "platform/Application.h"

class QPlainTextEdit;
class QPushButton;
class QWidget;

namespace Launchpad {

namespace Ui {
class TLicenceWnd;
}

class TLicenceWnd : public TBaseForm {
    Q_OBJECT
public:
    explicit TLicenceWnd(QWidget* AOwner = nullptr);
    ~TLicenceWnd() override;

    QWidget* Panel1;
    QPushButton* BClose;
    QPlainTextEdit* Memo;

    void FormCreate();
    void FormShow();
    void FormResize();
    void FormActivate();
    void BCloseClick();
    // True when the window may take the new size.
    bool FormCanResize(int NewWidth, int NewHeight) const;

    void OnBeforeShellLoad() override;
    void OnShellLoaded() override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    Ui::TLicenceWnd* FUi;
    int FMinWidth = 0;
    int FMinHeight = 0;
};

extern TLazyForm<TLicenceWnd> LicenceWnd;

// The identifier of launchpad's copy of the licence text.
constexpr int kLicenceResource = 1001;

} // namespace Launchpad
