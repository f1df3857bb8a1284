#pragma once
// The main window of homeallow: the length of a trip at home, the daily
// rate and the free meals in, the per diem out, and a printable report of
// the last calculation.
#include "frame/BaseForm.h"
#include "platform/SysUtils.h"

namespace Ui {
class TKRX300VAL26_DA;
}
class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class TEdit;
class TGoOnlineFrame;
class TPrintResultsFrame;

class TKRX300VAL26_DA : public TBaseForm {
    Q_OBJECT
public:
    explicit TKRX300VAL26_DA(QWidget* AOwner = nullptr);
    ~TKRX300VAL26_DA() override;

    QGroupBox* GroupBox1;
    QRadioButton* RBMaxHalfDay;
    QRadioButton* RBMaxOneDay;
    QRadioButton* RBMoreThanDay;
    QLabel* LWholeDays;
    // The up-down and its edit, which takes no typing.
    QSpinBox* UDWholeDays;
    QLineEdit* EWholeDays;
    QLabel* LTrailingHours;
    QFrame* Panel1;
    QRadioButton* RBNoTrailing;
    QRadioButton* RBTrailingMax8;
    QRadioButton* RBTrailing8Plus;
    QGroupBox* GroupBox4;
    QRadioButton* RBStatutoryRate;
    QRadioButton* RBCustomRate;
    TEdit* ECustomRate;
    QGroupBox* GroupBox3;
    QCheckBox* CBFeeding;
    QCheckBox* CBBreakfast;
    QCheckBox* CBDinner;
    QCheckBox* CBSupper;
    QGroupBox* GroupBox2;
    QLabel* LAllowance;
    QPushButton* BCalculate;
    TPrintResultsFrame* PrintResultsFrame;
    QPushButton* BHelp;
    QPushButton* BClose;
    TGoOnlineFrame* GoOnlineFrame;

    // Enables the controls that depend on the trip's length, the meals and
    // the custom rate.
    virtual void UpdateInterface();

    void FormShow();
    void RBMaxHalfDayClick();
    void CBFeedingClick();
    void RBStatutoryRateClick();
    void RBNoTrailingClick();
    void CBBreakfastClick();
    void ECustomRateChange();
    void BCalculateClick();
    void BHelpClick();
    void BCloseClick();

private:
    Ui::TKRX300VAL26_DA* FUi;
};

extern TKRX300VAL26_DA* KRX300VAL26_DA;
