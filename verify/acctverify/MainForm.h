#pragma once
// The main window of acctverify: an account number in, whether it is valid
// and which institution and branch its sort code belongs to out, and a
// printable report of the last verification.
#include "frame/BaseForm.h"
#include "platform/SysUtils.h"

namespace Ui {
class TKRX300VAL26_NR;
}
class QLabel;
class QLineEdit;
class QPushButton;
class TEdit;
class TGoOnlineFrame;
class TPrintResultsFrame;
namespace Nrb {
class TNrbClient;
}

class TKRX300VAL26_NR : public TBaseForm {
    Q_OBJECT
public:
    explicit TKRX300VAL26_NR(QWidget* AOwner = nullptr);
    ~TKRX300VAL26_NR() override;

    QLabel* Label1;
    QLineEdit* EAccountNumber;
    QPushButton* BVerify;
    QLabel* Label2;
    QLabel* LValidValue;
    QLabel* Label3;
    TEdit* EOwner;
    QLabel* Label4;
    TEdit* EUnit;
    QLabel* Label6;
    TPrintResultsFrame* PrintResultsFrame;
    QPushButton* BHelp;
    QPushButton* BClose;
    TGoOnlineFrame* GoOnlineFrame;

    // Empties the validity, the institution and the branch.
    virtual void ClearResult();
    // "WERYFIKUJ" is enabled while the number holds more than blanks.
    virtual void UpdateVerifyButton();
    // Sets a read-only field's text and shows it from its first character.
    virtual void SetReadOnlyEdit(QLineEdit* AEdit, const UnicodeString& AText);
    virtual void SetOwner(const UnicodeString& AText);
    virtual void SetUnit(const UnicodeString& AText);

    void BVerifyClick();
    void EAccountNumberChange();
    void FormShow();
    void BHelpClick();
    void BCloseClick();

private:
    Ui::TKRX300VAL26_NR* FUi;
    // The client of the verification under way, which a close cancels.
    Nrb::TNrbClient* FClient = nullptr;
};

extern TKRX300VAL26_NR* KRX300VAL26_NR;
