#pragma once
// The main window of foreigndiem: the length of a trip abroad, the country,
// the daily rate and the free meals in, the per diem out, and a printable
// report of the last calculation.
#include "frame/BaseForm.h"
#include "platform/SysUtils.h"

namespace Ui {
class TKRX300VAL26_AA;
}
namespace Pentarataxcalc {
struct CForeignTripCountry;
}
class QCheckBox;
class QComboBox;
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

class TKRX300VAL26_AA : public TBaseForm {
    Q_OBJECT
public:
    explicit TKRX300VAL26_AA(QWidget* AOwner = nullptr);
    ~TKRX300VAL26_AA() override;

    QGroupBox* GroupBox1;
    QRadioButton* RBMax8Hours;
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
    QRadioButton* RBTrailingMax12;
    QRadioButton* RBTrailing12Plus;
    QGroupBox* GroupBox4;
    QComboBox* CBCountry;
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

    // Enables the controls that depend on the trip's length, the meals, the
    // custom rate and the chosen country.
    virtual void UpdateInterface();
    // The record of the chosen country; null while none is chosen.
    virtual Pentarataxcalc::CForeignTripCountry* GetSelectedCountry();

    void FormShow();
    void RBMax8HoursClick();
    void CBFeedingClick();
    void RBStatutoryRateClick();
    void CBCountrySelect();
    void RBTrailing12PlusClick();
    void CBBreakfastClick();
    void ECustomRateChange();
    void BCalculateClick();
    void BHelpClick();
    void BCloseClick();

private:
    Ui::TKRX300VAL26_AA* FUi;
};

extern TKRX300VAL26_AA* KRX300VAL26_AA;
