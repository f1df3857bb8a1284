#pragma once
// The main window of intlverify: an IBAN of any country is checked against
// the built-in country table, rewritten in groups of four when valid, and
// its country, required length and SEPA membership are shown and reported.
#include "frame/BaseForm.h"

namespace Ui {
class TKRX300VAL26_IB;
}
class QLabel;
class QLineEdit;
class QPushButton;
class TGoOnlineFrame;
class TPrintResultsFrame;

class TKRX300VAL26_IB : public TBaseForm {
    Q_OBJECT
public:
    explicit TKRX300VAL26_IB(QWidget* AOwner = nullptr);
    ~TKRX300VAL26_IB() override;

    QLabel* Label1;
    QLineEdit* EIban;
    QPushButton* BVerify;
    QLabel* Label2;
    QLabel* LValidValue;
    QLabel* Label3;
    QLabel* LCountryValue;
    QLabel* Label4;
    QLabel* LLengthValue;
    QLabel* Label5;
    QLabel* LSepaValue;
    QLabel* Label6;
    TPrintResultsFrame* PrintResultsFrame;
    QPushButton* BHelp;
    QPushButton* BClose;
    TGoOnlineFrame* GoOnlineFrame;

    // Empties the four value labels.
    virtual void ClearResult();
    // "WERYFIKUJ" is enabled while the IBAN field holds more than blanks.
    virtual void UpdateVerifyButton();

    void BVerifyClick();
    void EIbanChange();
    void FormShow();
    void FormClick();
    void BHelpClick();
    void BCloseClick();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    Ui::TKRX300VAL26_IB* FUi;
};

extern TKRX300VAL26_IB* KRX300VAL26_IB;
