/*
 * The shared main window of the lump-sum calculators. BindLayout calls SetUp once the program's
 * layout exists, and SetUp styles the controls, fills the country list and connects the handlers.
 * Changing the kind of trip or the country refreshes the shown rate and clears the report.
 * "OBLICZ" runs CalcLumpSum, shows the total and has the program's script write the report into
 * the results frame.
 */
#include "travel/LumpSumForm.h"

#include "frame/FormLayout.h"
#include "frame/AboutForm.h"
#include "frame/AppCommons.h"
#include "frame/GoOnlineFrm.h"
#include "frame/RtlUtils.h"
#include "platform/Application.h"
#include "platform/Controls.h"
#include "print/PrintResultsFrm.h"
#include "travel/AllowanceCommons.h"
#include "travel/LumpSumScript.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include <algorithm>

using namespace Pentarataxcalc;

namespace {

// The currency is empty when there is no country, and also when the country's record holds no
// currency.
UnicodeString CountryCurrency(const CForeignTripCountry* country)
{
    return country ? QString::fromUtf8(country->Currency) : QString();
}

} // namespace

// The font is set here, before BindLayout and SetUp, so that the controls are laid out in it from
// the start.
TLumpSumForm::TLumpSumForm(QWidget* AOwner) : TBaseForm(AOwner) { SetDialogFont(this); }

TLumpSumForm::~TLumpSumForm() = default;

void TLumpSumForm::SetUp(QSpinBox* AUpDown, TCalcType ACalcType)
{
    FCountUpDown = AUpDown;
    FCountEdit = AUpDown->findChild<QLineEdit*>();

    // The frame is fixed at the window's current size, so SetUp must run after the layout has
    // sized the window.
    SetFixedDialogFrame(this, width(), height());
    for (QWidget* widget : std::initializer_list<QWidget*>{BCalculate, BHelp, BClose})
        widget->setFont(LayoutFont(QStringLiteral("Arial"), 8));
    SetGroupCaptionFont(GroupBox1);
    SetGroupCaptionFont(GroupBox2);
    LRateValue->setFont(LayoutFont(QStringLiteral("Tahoma"), 8, true));
    SetOnlineLinkFont(GoOnlineFrame);
    SetResultPanelLook(LAllowance);

    setWindowTitle(MyApp()->Title());
    GoOnlineFrame->CalcType = ACalcType;

    FillCountryBox(CBCountry);

    // The keyboard's order: the two kinds of trip, the country, the count,
    // "OBLICZ", the results frame's buttons, "?..." and "Zamknij".
    SetTabOrderAround({RBDomestic, RBAbroad, CBCountry, FCountUpDown, BCalculate}, PrintResultsFrame, {BHelp, BClose});

    ConnectHandler(this, &TBaseForm::OnShow, this, &TLumpSumForm::FormShow);
    // Both radio buttons share one handler, which reads the buttons' checked state rather than
    // which one was clicked.
    ConnectHandler(RBDomestic, &QRadioButton::clicked, this, &TLumpSumForm::RBDomesticClick);
    ConnectHandler(RBAbroad, &QRadioButton::clicked, this, &TLumpSumForm::RBDomesticClick);
    ConnectHandler(CBCountry, &QComboBox::activated, this, &TLumpSumForm::CBCountrySelect);
    ConnectHandler(BCalculate, &QPushButton::clicked, this, &TLumpSumForm::BCalculateClick);
    ConnectHandler(BHelp, &QPushButton::clicked, this, &TLumpSumForm::BHelpClick);
    ConnectHandler(BClose, &QPushButton::clicked, this, &TLumpSumForm::BCloseClick);
}

CForeignTripCountry* TLumpSumForm::GetSelectedCountry()
{
    if (CBCountry->currentIndex() < 0)
        return nullptr;
    // FillCountryBox stores each item's record as a void pointer, and this cast gives that record
    // back; the table owns it.
    return static_cast<CForeignTripCountry*>(CBCountry->currentData().value<void*>());
}

void TLumpSumForm::UpdateInterface()
{
    const bool abroad = RBAbroad->isChecked();
    CBCountry->setEnabled(abroad);
    CForeignTripCountry* country = GetSelectedCountry();
    if (!abroad)
        LRateValue->setText(CurrencyText(DomesticLumpSumRate()) + QStringLiteral(" PLN"));
    else if (country)
        LRateValue->setText(CurrencyText(ForeignLumpSumRate(country)) + u' ' + CountryCurrency(country));
    else
        LRateValue->setText(QString());
    // Abroad, "OBLICZ" stays disabled until a country is chosen, so the enabled button never
    // starts a trip abroad without a country.
    BCalculate->setEnabled(RBDomestic->isChecked() || country);
}

void TLumpSumForm::FormShow() { UpdateInterface(); }

void TLumpSumForm::RBDomesticClick()
{
    UpdateInterface();
    // Any change of the kind of trip invalidates the report on show, because that report was made
    // from the previous choice.
    PrintResultsFrame->ClearScript();
}

void TLumpSumForm::CBCountrySelect()
{
    PrintResultsFrame->ClearScript();
    UpdateInterface();
}

void TLumpSumForm::CountChange() { PrintResultsFrame->ClearScript(); }

void TLumpSumForm::BCalculateClick()
{
    // The edit shows the number that is used, whatever was typed into it.
    FCountUpDown->setValue(FCountUpDown->value());

    CLumpSumData data{};
    data.Count = FCountUpDown->value();
    data.Abroad = RBAbroad->isChecked() ? 1 : 0;
    data.Country = data.Abroad ? GetSelectedCountry() : nullptr;
    CalcLumpSum(data);

    // CurrencyText gives the shown figure, because CalcLumpSum leaves Total unrounded.
    LAllowance->setText(CurrencyText(data.Total) + u' ' +
                        (data.Abroad ? CountryCurrency(data.Country) : QStringLiteral("PLN")));

    // The results frame stays disabled while the script writes into its DocumentScript.
    PrintResultsFrame->SetEnabled(false);
    {
        // The script holds a pointer to the local data, so the inner block destroys the script
        // before data goes out of scope.
        std::unique_ptr<TLumpSumScript> script = CreateScript();
        script->FLumpSumData = &data;
        script->SetTitle(ReportTitle());
        script->Make(PrintResultsFrame->DocumentScript);
    }
    PrintResultsFrame->SetEnabled(true);
}

void TLumpSumForm::BHelpClick() { AboutWnd->ShowModal(); }

void TLumpSumForm::BCloseClick() { close(); }
