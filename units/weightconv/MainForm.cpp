#include "units/weightconv/MainForm.h"

#include "frame/AboutForm.h"
#include "frame/AppCommons.h"
#include "frame/GoOnlineFrm.h"
#include "platform/Application.h"
#include "units/Unitsconverterfrm.h"
#include "units/Unitsmainform.h"
#include "weightconv/ui_MainForm.h"

#include <QPushButton>

TKRX300VAL26_MU* KRX300VAL26_MU = nullptr;

TKRX300VAL26_MU::TKRX300VAL26_MU(QWidget* AOwner) : TBaseForm(AOwner), FUi(std::make_unique<Ui::TKRX300VAL26_MU>())
{
    FUi->setupUi(this);
    UnitsConverterFrame = FUi->UnitsConverterFrame;
    BHelp = FUi->BHelp;
    BClose = FUi->BClose;
    GoOnlineFrame = FUi->GoOnlineFrame;
    Bevel1 = FUi->Bevel1;
    UnitsMainForm::SetUp(this, UnitsConverterFrame, BHelp, BClose, GoOnlineFrame);

    setWindowTitle(MyApp()->Title());
    GoOnlineFrame->CalcType = cvtMassUnits;

    ConnectHandler(this, &TBaseForm::OnShow, this, &TKRX300VAL26_MU::FormShow);
    ConnectHandler(BHelp, &QPushButton::clicked, this, &TKRX300VAL26_MU::BHelpClick);
    ConnectHandler(BClose, &QPushButton::clicked, this, &TKRX300VAL26_MU::BCloseClick);
}

TKRX300VAL26_MU::~TKRX300VAL26_MU() = default;

void TKRX300VAL26_MU::FormShow()
{
    UnitsMainForm::ShowConverter(UnitsConverterFrame, &FUnitsConverter, QStringLiteral("lb"), QStringLiteral("kg"),
                                 QStringLiteral("Konwersja jednostek masy"));
}

void TKRX300VAL26_MU::BHelpClick() { AboutWnd->ShowModal(); }

void TKRX300VAL26_MU::BCloseClick() { close(); }
