#pragma once
// The main window of extfee: the first and the last day of the fee, the
// amount it is charged on and the date it is determined on in; the fee and
// one row per rate period out, and a printable report of the calculation.
#include "frame/BaseForm.h"
#include "platform/SysUtils.h"

namespace Ui {
class TKRX300VAL26_PF;
}
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class TGoOnlineFrame;
class TPrintResultsFrame;
class TTDateFrame;

class TKRX300VAL26_PF : public TBaseForm {
    Q_OBJECT
public:
    explicit TKRX300VAL26_PF(QWidget* AOwner = nullptr);
    ~TKRX300VAL26_PF() override;

    QGroupBox* GBData;
    QLabel* Label3;
    TTDateFrame* FirstDayFrame;
    QLabel* Label1;
    TTDateFrame* LastDayFrame;
    QLabel* Label2;
    QLineEdit* EAmount;
    QLabel* Label4;
    TTDateFrame* DecisionDateFrame;
    QPushButton* BCalc;
    QPushButton* BAbout;
    QPushButton* BClose;
    QGroupBox* GBResult;
    QLabel* PProlongationFee;
    // Report-style list: "Od", "Do", "Dni", "Stawka %", "Kwota".
    QTableWidget* ListView;
    TPrintResultsFrame* PrintResultsFrame;
    TGoOnlineFrame* GoOnlineFrame;

    // The print buttons are disabled until the next calculation; the fee
    // and the rows stay on view.
    virtual void ClearResult();

    void FormShow();
    void EAmountChange();
    // Enter, with any modifier, calculates.
    bool EAmountKeyDown(QKeyEvent* AKey);
    void BCalcClick();
    void BAboutClick();
    void BCloseClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The columns widened to show their texts whole.
    void FitColumns();

    Ui::TKRX300VAL26_PF* FUi;
    // The columns' shares of the list's width, the least they take.
    int FColumnWidths[5] = {};
};

extern TKRX300VAL26_PF* KRX300VAL26_PF;
