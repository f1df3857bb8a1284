#pragma once
// What the main windows of lodgeflat and townfare share: a trip at home or
// abroad (then a country), a number of nights or days, "OBLICZ", the lump
// sum and its report. Each program's window derives from it with its own
// layout, texts and report.
#include "frame/BaseForm.h"
#include "frame/Calcs.h"
#include "platform/SysUtils.h"
#include "travel/Calccommons.h"

#include <memory>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class TGoOnlineFrame;
class TLumpSumScript;
class TPrintResultsFrame;

class TLumpSumForm : public TBaseForm {
    Q_OBJECT
public:
    ~TLumpSumForm() override;

    QGroupBox* GroupBox1 = nullptr;
    QRadioButton* RBDomestic = nullptr;
    QRadioButton* RBAbroad = nullptr;
    QComboBox* CBCountry = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* LRate = nullptr;
    QLabel* LRateValue = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    QLabel* LAllowance = nullptr;
    QPushButton* BCalculate = nullptr;
    TPrintResultsFrame* PrintResultsFrame = nullptr;
    QPushButton* BHelp = nullptr;
    QPushButton* BClose = nullptr;
    TGoOnlineFrame* GoOnlineFrame = nullptr;

    // The country list enabled abroad only, the rate of one night or day,
    // "OBLICZ" enabled at home or with a country chosen.
    virtual void UpdateInterface();
    // The record of the chosen country; null when none is chosen.
    virtual Pentarataxcalc::CForeignTripCountry* GetSelectedCountry();

    void FormShow();
    void RBDomesticClick();
    void CBCountrySelect();
    void BCalculateClick();
    void BHelpClick();
    void BCloseClick();

protected:
    explicit TLumpSumForm(QWidget* AOwner);

    // Takes the controls from the program's layout (already set up on this
    // window), with the count's edit and its up-down, and connects them.
    template <class TUi> void BindLayout(TUi* AUi, QSpinBox* AUpDown, TCalcType ACalcType)
    {
        GroupBox1 = AUi->GroupBox1;
        RBDomestic = AUi->RBDomestic;
        RBAbroad = AUi->RBAbroad;
        CBCountry = AUi->CBCountry;
        Label1 = AUi->Label1;
        LRate = AUi->LRate;
        LRateValue = AUi->LRateValue;
        GroupBox2 = AUi->GroupBox2;
        LAllowance = AUi->LAllowance;
        BCalculate = AUi->BCalculate;
        PrintResultsFrame = AUi->PrintResultsFrame;
        BHelp = AUi->BHelp;
        BClose = AUi->BClose;
        GoOnlineFrame = AUi->GoOnlineFrame;
        SetUp(AUpDown, ACalcType);
    }

    // The count's text changed, by typing or through the up-down.
    void CountChange();

    // The program's report and its title.
    virtual std::unique_ptr<TLumpSumScript> CreateScript() = 0;
    virtual UnicodeString ReportTitle() = 0;

    QLineEdit* FCountEdit = nullptr;
    QSpinBox* FCountUpDown = nullptr;

private:
    void SetUp(QSpinBox* AUpDown, TCalcType ACalcType);
};
