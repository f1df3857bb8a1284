#include "travel/foreigndiem/MainForm.h"

#include "frame/AboutForm.h"
#include "frame/AppCommons.h"
#include "frame/GoOnlineFrm.h"
#include "frame/RtlUtils.h"
#include "frame/Messageboxes.h"
#include "frame/ZidAppCommonsNumUtils.h"
#include "platform/Application.h"
#include "platform/Controls.h"
#include "print/PrintResultsFrm.h"
#include "foreigndiem/ui_MainForm.h"
#include "travel/AllowanceCommons.h"
#include "travel/Calccommons.h"
#include "travel/foreigndiem/CalcDocPreprocessor.h"


#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

using namespace Pentarataxcalc;

TKRX300VAL26_AA* KRX300VAL26_AA = nullptr;

TKRX300VAL26_AA::TKRX300VAL26_AA(QWidget* AOwner) : TBaseForm(AOwner), FUi(new Ui::TKRX300VAL26_AA)
{
    SetDialogFont(this);
    FUi->setupUi(this);
    GroupBox1 = FUi->GroupBox1;
    RBMax8Hours = FUi->RBMax8Hours;
    RBMaxHalfDay = FUi->RBMaxHalfDay;
    RBMaxOneDay = FUi->RBMaxOneDay;
    RBMoreThanDay = FUi->RBMoreThanDay;
    LWholeDays = FUi->LWholeDays;
    UDWholeDays = FUi->UDWholeDays;
    LTrailingHours = FUi->LTrailingHours;
    Panel1 = FUi->Panel1;
    RBNoTrailing = FUi->RBNoTrailing;
    RBTrailingMax8 = FUi->RBTrailingMax8;
    RBTrailingMax12 = FUi->RBTrailingMax12;
    RBTrailing12Plus = FUi->RBTrailing12Plus;
    GroupBox4 = FUi->GroupBox4;
    CBCountry = FUi->CBCountry;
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
    GoOnlineFrame->CalcType = cvtAbroadAllowance;
    UDWholeDays->setValue(1);
    SetEditText(ECustomRate, AmountText(0));

    FillCountryBox(CBCountry);

    ConnectHandler(this, &TBaseForm::OnShow, this, &TKRX300VAL26_AA::FormShow);
    for (QRadioButton* button : {RBMax8Hours, RBMaxHalfDay, RBMaxOneDay, RBMoreThanDay})
        ConnectHandler(button, &QRadioButton::clicked, this, &TKRX300VAL26_AA::RBMax8HoursClick);
    ConnectHandler(CBFeeding, &QCheckBox::clicked, this, &TKRX300VAL26_AA::CBFeedingClick);
    for (QRadioButton* button : {RBStatutoryRate, RBCustomRate})
        ConnectHandler(button, &QRadioButton::clicked, this, &TKRX300VAL26_AA::RBStatutoryRateClick);
    ConnectHandler(CBCountry, &QComboBox::activated, this, &TKRX300VAL26_AA::CBCountrySelect);
    for (QRadioButton* button : {RBNoTrailing, RBTrailingMax8, RBTrailingMax12, RBTrailing12Plus})
        ConnectHandler(button, &QRadioButton::clicked, this, &TKRX300VAL26_AA::RBTrailing12PlusClick);
    for (QCheckBox* box : {CBBreakfast, CBDinner, CBSupper})
        ConnectHandler(box, &QCheckBox::clicked, this, &TKRX300VAL26_AA::CBBreakfastClick);
    ConnectHandler(ECustomRate, &QLineEdit::textChanged, this, &TKRX300VAL26_AA::ECustomRateChange);
    ConnectHandler(BCalculate, &QPushButton::clicked, this, &TKRX300VAL26_AA::BCalculateClick);
    ConnectHandler(BHelp, &QPushButton::clicked, this, &TKRX300VAL26_AA::BHelpClick);
    ConnectHandler(BClose, &QPushButton::clicked, this, &TKRX300VAL26_AA::BCloseClick);
}

TKRX300VAL26_AA::~TKRX300VAL26_AA() { delete FUi; }

void TKRX300VAL26_AA::UpdateInterface()
{
    const bool moreThanDay = RBMoreThanDay->isChecked();
    for (QWidget* control : std::initializer_list<QWidget*>{LWholeDays, EWholeDays, UDWholeDays, LTrailingHours,
                                                             RBNoTrailing, RBTrailingMax8, RBTrailingMax12,
                                                             RBTrailing12Plus})
        control->setEnabled(moreThanDay);
    for (QCheckBox* box : {CBBreakfast, CBDinner, CBSupper})
        box->setEnabled(CBFeeding->isChecked());
    ECustomRate->setEnabled(RBCustomRate->isChecked());
    BCalculate->setEnabled(CBCountry->currentIndex() >= 0);
}

CForeignTripCountry* TKRX300VAL26_AA::GetSelectedCountry()
{
    if (CBCountry->currentIndex() < 0)
        return nullptr;
    return static_cast<CForeignTripCountry*>(CBCountry->currentData().value<void*>());
}

void TKRX300VAL26_AA::FormShow() { UpdateInterface(); }

void TKRX300VAL26_AA::RBMax8HoursClick()
{
    UpdateInterface();
    PrintResultsFrame->ClearScript();
}

void TKRX300VAL26_AA::CBFeedingClick()
{
    UpdateInterface();
    PrintResultsFrame->ClearScript();
}

void TKRX300VAL26_AA::RBStatutoryRateClick()
{
    UpdateInterface();
    PrintResultsFrame->ClearScript();
}

void TKRX300VAL26_AA::CBCountrySelect()
{
    UpdateInterface();
    PrintResultsFrame->ClearScript();
}

void TKRX300VAL26_AA::RBTrailing12PlusClick() { PrintResultsFrame->ClearScript(); }

void TKRX300VAL26_AA::CBBreakfastClick() { PrintResultsFrame->ClearScript(); }

void TKRX300VAL26_AA::ECustomRateChange() { PrintResultsFrame->ClearScript(); }

void TKRX300VAL26_AA::BCalculateClick()
{
    const std::optional<double> rewrittenRate = RewriteCustomRate(ECustomRate);
    const double customRate = rewrittenRate.value_or(0);

    CForeignAllowanceData data;
    data.Duration = RBMax8Hours->isChecked() ? 0 : RBMaxHalfDay->isChecked() ? 1 : RBMaxOneDay->isChecked() ? 2 : 3;
    data.Trailing = RBNoTrailing->isChecked()     ? 0
                    : RBTrailingMax8->isChecked()  ? 1
                    : RBTrailingMax12->isChecked() ? 2
                                                   : 3;
    data.WholeDays = uint32_t(UDWholeDays->value());
    data.CustomRateUsed = !RBStatutoryRate->isChecked();
    data.CustomRate = customRate;
    data.Country = GetSelectedCountry();
    data.Breakfast = CBFeeding->isChecked() && CBBreakfast->isChecked();
    data.Dinner = CBFeeding->isChecked() && CBDinner->isChecked();
    data.Supper = CBFeeding->isChecked() && CBSupper->isChecked();
    CalcForeignAllowance(data);

    const std::optional<UnicodeString> allowance =
        CheckedAllowance(ECustomRate, RBCustomRate->isChecked(), rewrittenRate, data.Allowance);
    if (!allowance)
        return;
    const QString currency = data.Country ? QString::fromUtf8(data.Country->Currency) : QString();
    LAllowance->setText(*allowance + u' ' + currency);

    PrintResultsFrame->SetEnabled(false);
    {
        auto script = std::make_unique<TAbroadAllowanceScript>();
        script->FAllowanceData = &data;
        script->SetTitle(QStringLiteral("Dieta w zagranicznej podróży służbowej"));
        script->Make(PrintResultsFrame->DocumentScript);
    }
    PrintResultsFrame->SetEnabled(true);
}

void TKRX300VAL26_AA::BHelpClick() { AboutWnd->ShowModal(); }

void TKRX300VAL26_AA::BCloseClick() { close(); }
