#pragma once
// The licence agreement, shown from the program's own copy.
#include "frame/BaseForm.h"
#include "platform/Application.h"

namespace Ui {
class TLicenceWnd;
}
class QPlainTextEdit;
class QPushButton;
class QWidget;

class TLicenceWnd : public TBaseForm {
    Q_OBJECT
public:
    explicit TLicenceWnd(QWidget* AOwner = nullptr);
    ~TLicenceWnd() override;

    QPlainTextEdit* Memo;
    QWidget* Panel1;
    QPushButton* BOK;

    void FormShow();
    void BOKClick();

private:
    Ui::TLicenceWnd* FUi;
    QByteArray FLicence;
    bool FLicenceFound = false;
};

extern TLazyForm<TLicenceWnd> LicenceWnd;

// The identifier of the licence text among the program's resources.
constexpr int kLicenceResource = 11000;
