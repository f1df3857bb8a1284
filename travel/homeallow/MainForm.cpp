#include "travel/homeallow/MainForm.h"

#include "frame/AboutForm.h"
#include "frame/AppCommons.h"
#include "frame/GoOnlineFrm.h"
#include "frame/Messageboxes.h"
#include "frame/ZidAppCommonsNumUtils.h"
#include "platform/Application.h"
#include "platform/Controls.h"
#include "print/PrintResultsFrm.h"
#include "homeallow/ui_MainForm.h"
#include "travel/AllowanceCommons.h"
#include "travel/Calccommons.h"
#include "travel/homeallow/CalcDocPreprocessor.h"

#include <cmath>
#include <memory>
#include <optional>

using namespace Pentarataxcalc;

TKRX300VAL26_DA* KRX300VAL26_DA = nullptr;

TKRX300VAL26_DA::TKRX300VAL26_DA(QWidget* AOwner) : TBaseForm(AOwner), FUi(new Ui::TKRX300VAL26_DA)
{
    SetDialogFont(this);
    FUi->setupUi(this);
    GroupBox1 = FUi->GroupBox1;
    RBMaxHalfDay = FUi->RBMaxHalfDay;
    RBMaxOneDay = FUi->RBMaxOneDay;
    RBMoreThanDay = FUi->RBMoreThanDay;
    LWholeDays = FUi->LWholeDays;
    UDWholeDays = FUi->UDWholeDays;
    LTrailingHours = FUi->LTrailingHours;
    Panel1 = FUi->Panel1;
    RBNoTrailing = FUi->RBNoTrailing;
    RBTrailingMax8 = FUi->RBTrailingMax8;
    RBTrailing8Plus = FUi->RBTrailing8Plus;
    GroupBox4 = FUi->GroupBox4;
    RBStatutoryRate = FUi->RBStatutoryRate;
    RBCustomRate = FUi->RBCustomRate;
    ECustomRate = FUi->ECustomRate;
    GroupBox3 = FUi->GroupBox3;
    CBFeeding = FUi->CBFeeding;
    CBBreakfast = FUi->CBBreakfast;
    CBDinner = FUi->CBDinner;
    CBSupper = FUi->CBSupper;
    GroupBox2 = FUi->GroupBox2;
    LAllowance = FUi->LAllowance;
    BCalculate = FUi->BCalculate;
    PrintResultsFrame = FUi->PrintResultsFrame;
    BHelp = FUi->BHelp;
    BClose = FUi->BClose;
    GoOnlineFrame = FUi->GoOnlineFrame;

    EWholeDays = SetUpAllowanceWindow(this, {GroupBox1, GroupBox4, GroupBox3, GroupBox2}, LAllowance, GoOnlineFrame,
                                      ECustomRate, UDWholeDays);

    setWindowTitle(MyApp()->Title());
    GoOnlineFrame->CalcType = cvtDomesticAllowance;
    UDWholeDays->setValue(1);
    SetEditText(ECustomRate, AmountText(45));

    ConnectHandler(this, &TBaseForm::OnShow, this, &TKRX300VAL26_DA::FormShow);
    for (QRadioButton* button : {RBMaxHalfDay, RBMaxOneDay, RBMoreThanDay})
        ConnectHandler(button, &QRadioButton::clicked, this, &TKRX300VAL26_DA::RBMaxHalfDayClick);
    ConnectHandler(CBFeeding, &QCheckBox::clicked, this, &TKRX300VAL26_DA::CBFeedingClick);
    for (QRadioButton* button : {RBStatutoryRate, RBCustomRate})
        ConnectHandler(button, &QRadioButton::clicked, this, &TKRX300VAL26_DA::RBStatutoryRateClick);
    for (QRadioButton* button : {RBNoTrailing, RBTrailingMax8, RBTrailing8Plus})
        ConnectHandler(button, &QRadioButton::clicked, this, &TKRX300VAL26_DA::RBNoTrailingClick);
    for (QCheckBox* box : {CBBreakfast, CBDinner, CBSupper})
        ConnectHandler(box, &QCheckBox::clicked, this, &TKRX300VAL26_DA::CBBreakfastClick);
    ConnectHandler(ECustomRate, &QLineEdit::textChanged, this, &TKRX300VAL26_DA::ECustomRateChange);
    ConnectHandler(BCalculate, &QPushButton::clicked, this, &TKRX300VAL26_DA::BCalculateClick);
    ConnectHandler(BHelp, &QPushButton::clicked, this, &TKRX300VAL26_DA::BHelpClick);
    ConnectHandler(BClose, &QPushButton::clicked, this, &TKRX300VAL26_DA::BCloseClick);
}

TKRX300VAL26_DA::~TKRX300VAL26_DA() { delete FUi; }

void TKRX300VAL26_DA::UpdateInterface()
{
    const bool moreThanDay = RBMoreThanDay->isChecked();
    for (QWidget* control : std::initializer_list<QWidget*>{LWholeDays, EWholeDays, UDWholeDays, LTrailingHours,
                                                             RBNoTrailing, RBTrailingMax8, RBTrailing8Plus})
        control->setEnabled(moreThanDay);
    for (QCheckBox* box : {CBBreakfast, CBDinner, CBSupper})
        box->setEnabled(CBFeeding->isChecked());
    ECustomRate->setEnabled(RBCustomRate->isChecked());
}

void TKRX300VAL26_DA::FormShow() { UpdateInterface(); }

void TKRX300VAL26_DA::RBMaxHalfDayClick()
{
    UpdateInterface();
    PrintResultsFrame->ClearScript();
}

void TKRX300VAL26_DA::CBFeedingClick()
{
    UpdateInterface();
    PrintResultsFrame->ClearScript();
}

void TKRX300VAL26_DA::RBStatutoryRateClick()
{
    UpdateInterface();
    PrintResultsFrame->ClearScript();
}

void TKRX300VAL26_DA::RBNoTrailingClick() { PrintResultsFrame->ClearScript(); }

void TKRX300VAL26_DA::CBBreakfastClick() { PrintResultsFrame->ClearScript(); }

void TKRX300VAL26_DA::ECustomRateChange() { PrintResultsFrame->ClearScript(); }

void TKRX300VAL26_DA::BCalculateClick()
{
    const std::optional<double> rewrittenRate = RewriteCustomRate(ECustomRate);
    const double customRate = rewrittenRate.value_or(0);

    CDomesticAllowanceData data;
    data.Duration = RBMaxHalfDay->isChecked() ? 0 : RBMaxOneDay->isChecked() ? 1 : 2;
    data.Trailing = RBNoTrailing->isChecked() ? 0 : RBTrailingMax8->isChecked() ? 1 : 2;
    data.WholeDays = uint32_t(UDWholeDays->value());
    data.CustomRateUsed = !RBStatutoryRate->isChecked();
    // The figure the field shows, as reading the field again would give it.
    data.CustomRate = customRate;
    data.Breakfast = CBFeeding->isChecked() && CBBreakfast->isChecked();
    data.Dinner = CBFeeding->isChecked() && CBDinner->isChecked();
    data.Supper = CBFeeding->isChecked() && CBSupper->isChecked();
    CalcDomesticAllowance(data);

    const std::optional<UnicodeString> allowance =
        CheckedAllowance(ECustomRate, RBCustomRate->isChecked(), rewrittenRate, data.Allowance);
    if (!allowance)
        return;
    LAllowance->setText(*allowance);

    PrintResultsFrame->SetEnabled(false);
    {
        auto script = std::make_unique<TDomesticAllowanceScript>();
        script->FAllowanceData = &data;
        script->SetTitle(QStringLiteral("Dieta w krajowej podróży służbowej"));
        script->Make(PrintResultsFrame->DocumentScript);
    }
    PrintResultsFrame->SetEnabled(true);
}

void TKRX300VAL26_DA::BHelpClick() { AboutWnd->ShowModal(); }

void TKRX300VAL26_DA::BCloseClick() { close(); }
