#include "verify/acctverify/MainForm.h"

#include "frame/FormLayout.h"
#include "frame/AboutForm.h"
#include "frame/AppCommons.h"
#include "frame/GoOnlineFrm.h"
#include "frame/Messageboxes.h"
#include "frame/RtlUtils.h"
#include "frame/Waitcursor.h"
#include "platform/Application.h"
#include "platform/Controls.h"
#include "platform/WorkerThread.h"
#include "print/PrintResultsFrm.h"
#include "acctverify/ui_MainForm.h"
#include "verify/Nrb.h"
#include "verify/acctverify/CalcDocPreprocessor.h"

#include <memory>

TKRX300VAL26_NR* KRX300VAL26_NR = nullptr;

namespace {

// The class library's clGreen, clRed and clNavy.
const QColor Green(0, 128, 0);
const QColor Red(255, 0, 0);
const QColor Navy(0, 0, 128);

} // namespace

TKRX300VAL26_NR::TKRX300VAL26_NR(QWidget* AOwner) : TBaseForm(AOwner), FUi(new Ui::TKRX300VAL26_NR)
{
    FUi->setupUi(this);
    Label1 = FUi->Label1;
    EAccountNumber = FUi->EAccountNumber;
    BVerify = FUi->BVerify;
    Label2 = FUi->Label2;
    LValidValue = FUi->LValidValue;
    Label3 = FUi->Label3;
    EOwner = FUi->EOwner;
    Label4 = FUi->Label4;
    EUnit = FUi->EUnit;
    Label6 = FUi->Label6;
    PrintResultsFrame = FUi->PrintResultsFrame;
    BHelp = FUi->BHelp;
    BClose = FUi->BClose;
    GoOnlineFrame = FUi->GoOnlineFrame;

    // A single border that cannot be resized, the system menu and the
    // minimise button only.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFixedSize(369, 413);

    setFont(LayoutFont(QStringLiteral("Tahoma"), 8));
    for (QWidget* widget : std::initializer_list<QWidget*>{Label3, Label4, Label6, BVerify, BHelp, BClose})
        widget->setFont(LayoutFont(QStringLiteral("Arial"), 8));
    for (QWidget* widget : std::initializer_list<QWidget*>{Label1, Label2, LValidValue})
        widget->setFont(LayoutFont(QStringLiteral("Arial"), 8, true));
    QFont link = LayoutFont(QStringLiteral("Arial"), 8);
    link.setUnderline(true);
    GoOnlineFrame->LLink->setFont(link);
    EAccountNumber->setFont(LayoutFont(QStringLiteral("Courier New"), 9, true));
    SetTextColor(EAccountNumber, Navy);

    // The institution and the branch read as text on the window's face.
    for (TEdit* edit : {EOwner, EUnit}) {
        QPalette palette = edit->palette();
        palette.setColor(QPalette::Base, palette.color(QPalette::Window));
        edit->setPalette(palette);
        edit->SetAutoSelect(false);
    }

    setWindowTitle(MyApp()->Title());
    GoOnlineFrame->CalcType = cvtNrb;

    // The keyboard's order: the number, "WERYFIKUJ", the two names, the
    // results frame's buttons, "?..." and "Zamknij".
    SetTabOrderAround({EAccountNumber, BVerify, EOwner, EUnit}, PrintResultsFrame, {BHelp, BClose});

    ConnectHandler(this, &TBaseForm::OnShow, this, &TKRX300VAL26_NR::FormShow);
    ConnectHandler(EAccountNumber, &QLineEdit::textChanged, this, &TKRX300VAL26_NR::EAccountNumberChange);
    ConnectHandler(BVerify, &QPushButton::clicked, this, &TKRX300VAL26_NR::BVerifyClick);
    ConnectHandler(BHelp, &QPushButton::clicked, this, &TKRX300VAL26_NR::BHelpClick);
    ConnectHandler(BClose, &QPushButton::clicked, this, &TKRX300VAL26_NR::BCloseClick);
    // A close during the look-up (the close button, the window's close box,
    // another program's close command) ends the request with it, so that
    // the program ends at once rather than when the registry gives up.
    connect(this, &TBaseForm::OnClose, this, [this] {
        if (FClient)
            FClient->Cancel();
    });
}

TKRX300VAL26_NR::~TKRX300VAL26_NR() { delete FUi; }

void TKRX300VAL26_NR::ClearResult()
{
    LValidValue->setText(QString());
    SetOwner(QString());
    SetUnit(QString());
}

void TKRX300VAL26_NR::UpdateVerifyButton() { BVerify->setEnabled(!Trim(EAccountNumber->text()).isEmpty()); }

void TKRX300VAL26_NR::SetReadOnlyEdit(QLineEdit* AEdit, const UnicodeString& AText)
{
    AEdit->setText(AText);
    AEdit->setSelection(0, 0);
    AEdit->setCursorPosition(0);
}

void TKRX300VAL26_NR::SetOwner(const UnicodeString& AText) { SetReadOnlyEdit(EOwner, AText); }

void TKRX300VAL26_NR::SetUnit(const UnicodeString& AText) { SetReadOnlyEdit(EUnit, AText); }

void TKRX300VAL26_NR::FormShow()
{
    ClearResult();
    UpdateVerifyButton();
    EAccountNumber->setFocus();
}

void TKRX300VAL26_NR::EAccountNumberChange()
{
    ClearResult();
    UpdateVerifyButton();
}

void TKRX300VAL26_NR::BVerifyClick()
{
    auto info = std::make_unique<Nrb::TNrbInfo>();
    info->Number = EAccountNumber->text();
    auto client = std::make_unique<Nrb::TNrbClient>();
    {
        TWaitCursor waitCursor;
        const TInputDuringWork closeStillActs({BClose});
        FClient = client.get();
        client->VerifyNrbInfo(*info);
        FClient = nullptr;
    }
    // The window was closed meanwhile: nothing more is shown.
    if (client->Cancelled())
        return;

    ClearResult();
    if (info->Valid) {
        SetEditText(EAccountNumber, Nrb::FormatNrb(EAccountNumber->text()));
        if (info->Lookup.Answered) {
            SetOwner(info->Lookup.Owner);
            SetUnit(info->Lookup.Unit);
        } else {
            SetOwner(QStringLiteral("???"));
            SetUnit(QStringLiteral("???"));
        }
    }
    LValidValue->setText(info->Valid ? QStringLiteral("TAK") : QStringLiteral("NIE"));
    SetTextColor(LValidValue, info->Valid ? Green : Red);

    if (info->Lookup.Error)
        WarnMsg((QStringLiteral("Błąd połączenia z internetem. Nie można pobrać informacji o instytucji "
                                "finansowej. Komunikat błędu: ") +
                 info->Lookup.ErrorText)
                    .toUtf8());

    // Every verification, valid or not, leaves a printable report.
    PrintResultsFrame->SetEnabled(false);
    {
        auto script = std::make_unique<TNrbScript>();
        script->FNrbInfo = info.get();
        script->SetTitle(QStringLiteral("Weryfikacja numeru rachunku bankowego (NRB)"));
        script->Make(PrintResultsFrame->DocumentScript);
    }
    PrintResultsFrame->SetEnabled(true);
}

void TKRX300VAL26_NR::BHelpClick() { AboutWnd->ShowModal(); }

void TKRX300VAL26_NR::BCloseClick() { close(); }
