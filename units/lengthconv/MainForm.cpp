#include "units/lengthconv/MainForm.h"

#include "frame/AboutForm.h"
#include "frame/AppCommons.h"
#include "frame/GoOnlineFrm.h"
#include "platform/Application.h"
#include "units/Unitsconverterfrm.h"
#include "units/Unitsmainform.h"
#include "lengthconv/ui_MainForm.h"

#include <QPushButton>

TKRX300VAL26_DU* KRX300VAL26_DU = nullptr;

TKRX300VAL26_DU::TKRX300VAL26_DU(QWidget* AOwner) : TBaseForm(AOwner), FUi(std::make_unique<Ui::TKRX300VAL26_DU>())
{
    FUi->setupUi(this);
    UnitsConverterFrame = FUi->UnitsConverterFrame;
    BHelp = FUi->BHelp;
    BClose = FUi->BClose;
    GoOnlineFrame = FUi->GoOnlineFrame;
    Bevel1 = FUi->Bevel1;
    UnitsMainForm::SetUp(this, UnitsConverterFrame, BHelp, BClose, GoOnlineFrame);

    setWindowTitle(MyApp()->Title());
    GoOnlineFrame->CalcType = cvtDistanceUnits;

    ConnectHandler(this, &TBaseForm::OnShow, this, &TKRX300VAL26_DU::FormShow);
    ConnectHandler(BHelp, &QPushButton::clicked, this, &TKRX300VAL26_DU::BHelpClick);
    ConnectHandler(BClose, &QPushButton::clicked, this, &TKRX300VAL26_DU::BCloseClick);
}

TKRX300VAL26_DU::~TKRX300VAL26_DU() = default;

void TKRX300VAL26_DU::FormShow()
{
    UnitsMainForm::ShowConverter(UnitsConverterFrame, &FUnitsConverter, QStringLiteral("mi"), QStringLiteral("km"),
                                 QStringLiteral("Konwersja jednostek odległości"));
}

void TKRX300VAL26_DU::BHelpClick() { AboutWnd->ShowModal(); }

void TKRX300VAL26_DU::BCloseClick() { close(); }
