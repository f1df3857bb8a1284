#include "verify/intlverify/MainForm.h"

#include "frame/AboutForm.h"
#include "frame/AppCommons.h"
#include "frame/FormLayout.h"
#include "frame/GoOnlineFrm.h"
#include "frame/RtlUtils.h"
#include "platform/Application.h"
#include "platform/Controls.h"
#include "print/PrintResultsFrm.h"
// Named with its folder, so that the other verifier's MainForm.ui in this
// library cannot clash with it.
#include "intlverify/ui_MainForm.h"
#include "verify/Iban.h"
#include "verify/intlverify/CalcDocPreprocessor.h"

#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>

#include <memory>

TKRX300VAL26_IB* KRX300VAL26_IB = nullptr;

namespace {
// The class library's colours.
const QColor clGreen(0, 128, 0);
const QColor clRed(255, 0, 0);
const QColor clNavy(0, 0, 128);

// A font of the layout: 8 pt is 11 pixels and 9 pt 12 pixels on the
// 96-dpi screen the layout was drawn for.

void SetTextColor(QWidget* widget, QPalette::ColorRole role, const QColor& color)
{
    QPalette palette = widget->palette();
    palette.setColor(role, color);
    widget->setPalette(palette);
}
} // namespace

TKRX300VAL26_IB::TKRX300VAL26_IB(QWidget* AOwner) : TBaseForm(AOwner), FUi(new Ui::TKRX300VAL26_IB)
{
    FUi->setupUi(this);
    Label1 = FUi->Label1;
    EIban = FUi->EIban;
    BVerify = FUi->BVerify;
    Label2 = FUi->Label2;
    LValidValue = FUi->LValidValue;
    Label3 = FUi->Label3;
    LCountryValue = FUi->LCountryValue;
    Label4 = FUi->Label4;
    LLengthValue = FUi->LLengthValue;
    Label5 = FUi->Label5;
    LSepaValue = FUi->LSepaValue;
    Label6 = FUi->Label6;
    PrintResultsFrame = FUi->PrintResultsFrame;
    BHelp = FUi->BHelp;
    BClose = FUi->BClose;
    GoOnlineFrame = FUi->GoOnlineFrame;

    // A sizeable window with the system menu and the minimise button only.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowCloseButtonHint);
    resize(359, 431);
    // It grows, but never below its designed size: smaller, it would clip
    // its controls.
    setMinimumSize(359, 431);

    setFont(PixelFont(QStringLiteral("Tahoma"), 11));
    const QFont arial = PixelFont(QStringLiteral("Arial"), 11);
    const QFont arialBold = PixelFont(QStringLiteral("Arial"), 11, true);
    for (QWidget* control : {static_cast<QWidget*>(Label3), static_cast<QWidget*>(LCountryValue),
                             static_cast<QWidget*>(Label4), static_cast<QWidget*>(LLengthValue),
                             static_cast<QWidget*>(Label5), static_cast<QWidget*>(LSepaValue),
                             static_cast<QWidget*>(Label6), static_cast<QWidget*>(BVerify),
                             static_cast<QWidget*>(BHelp), static_cast<QWidget*>(BClose)})
        control->setFont(arial);
    for (QLabel* label : {Label1, Label2, LValidValue})
        label->setFont(arialBold);
    EIban->setFont(PixelFont(QStringLiteral("Courier New"), 12, true));
    SetTextColor(EIban, QPalette::Text, clNavy);

    setWindowTitle(MyApp()->Title());
    GoOnlineFrame->CalcType = cvtIban;

    ConnectHandler(this, &TBaseForm::OnShow, this, &TKRX300VAL26_IB::FormShow);
    ConnectHandler(EIban, &QLineEdit::textChanged, this, &TKRX300VAL26_IB::EIbanChange);
    ConnectHandler(BVerify, &QPushButton::clicked, this, &TKRX300VAL26_IB::BVerifyClick);
    ConnectHandler(BHelp, &QPushButton::clicked, this, &TKRX300VAL26_IB::BHelpClick);
    ConnectHandler(BClose, &QPushButton::clicked, this, &TKRX300VAL26_IB::BCloseClick);
}

TKRX300VAL26_IB::~TKRX300VAL26_IB() { delete FUi; }

void TKRX300VAL26_IB::ClearResult()
{
    LValidValue->setText(QString());
    LCountryValue->setText(QString());
    LSepaValue->setText(QString());
    LLengthValue->setText(QString());
}

void TKRX300VAL26_IB::UpdateVerifyButton() { BVerify->setEnabled(!Trim(EIban->text()).isEmpty()); }

void TKRX300VAL26_IB::FormShow()
{
    ClearResult();
    UpdateVerifyButton();
}

void TKRX300VAL26_IB::EIbanChange()
{
    ClearResult();
    UpdateVerifyButton();
}

void TKRX300VAL26_IB::FormClick() {}

void TKRX300VAL26_IB::BHelpClick()
{
    if (AboutWnd)
        AboutWnd->ShowModal();
}

void TKRX300VAL26_IB::BCloseClick() { close(); }

void TKRX300VAL26_IB::BVerifyClick()
{
    Iban::TIbanTable* table = Iban::GetIbanTable();
    Iban::TIbanInfo info;
    info.Iban = EIban->text();
    table->Validate(info);

    // A valid number is shown in groups of four, letters as typed, from its
    // start (a long number does not fit the field); setting the text
    // empties the value labels through EIbanChange.
    if (info.Valid)
        SetEditText(EIban, table->Format(EIban->text()));

    const Iban::TIbanCountry* country = table->FindByCode(table->Clean(EIban->text()).left(2));

    LValidValue->setText(info.Valid ? QStringLiteral("TAK") : QStringLiteral("NIE"));
    SetTextColor(LValidValue, QPalette::WindowText, info.Valid ? clGreen : clRed);
    LCountryValue->setText(country ? country->PolishName : QString());
    LLengthValue->setText(country ? QString::number(country->Length) : QString());
    LSepaValue->setText(country ? (country->Sepa ? QStringLiteral("TAK") : QStringLiteral("NIE")) : QString());

    PrintResultsFrame->SetEnabled(false);
    {
        // Released on every path, also when writing the script fails.
        auto script = std::make_unique<TIbanScript>();
        script->FIbanInfo = &info;
        script->SetTitle(QStringLiteral("Weryfikacja IBAN"));
        script->Make(PrintResultsFrame->DocumentScript);
    }
    PrintResultsFrame->SetEnabled(true);
}

void TKRX300VAL26_IB::mouseReleaseEvent(QMouseEvent* event)
{
    TBaseForm::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton)
        Guarded([this] { FormClick(); });
}
