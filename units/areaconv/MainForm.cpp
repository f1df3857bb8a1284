#include "units/areaconv/MainForm.h"

#include "frame/AboutForm.h"
#include "frame/AppCommons.h"
#include "frame/GoOnlineFrm.h"
#include "platform/Application.h"
#include "units/Unitsconverterfrm.h"
#include "units/Unitsmainform.h"
#include "areaconv/ui_MainForm.h"

#include <QPushButton>

TKRX300VAL26_AU* KRX300VAL26_AU = nullptr;

TKRX300VAL26_AU::TKRX300VAL26_AU(QWidget* AOwner) : TBaseForm(AOwner), FUi(std::make_unique<Ui::TKRX300VAL26_AU>())
{
    FUi->setupUi(this);
    UnitsConverterFrame = FUi->UnitsConverterFrame;
    BHelp = FUi->BHelp;
    BClose = FUi->BClose;
    GoOnlineFrame = FUi->GoOnlineFrame;
    Bevel1 = FUi->Bevel1;
    UnitsMainForm::SetUp(this, UnitsConverterFrame, BHelp, BClose, GoOnlineFrame);

    setWindowTitle(MyApp()->Title());
    GoOnlineFrame->CalcType = cvtAreaUnits;

    ConnectHandler(this, &TBaseForm::OnShow, this, &TKRX300VAL26_AU::FormShow);
    ConnectHandler(BHelp, &QPushButton::clicked, this, &TKRX300VAL26_AU::BHelpClick);
    ConnectHandler(BClose, &QPushButton::clicked, this, &TKRX300VAL26_AU::BCloseClick);
}

TKRX300VAL26_AU::~TKRX300VAL26_AU() = default;

void TKRX300VAL26_AU::FormShow()
{
    UnitsMainForm::ShowConverter(UnitsConverterFrame, &FUnitsConverter, QStringLiteral("mi2"), QStringLiteral("km2"),
                                 QStringLiteral("Konwersja jednostek powierzchni"));
}

void TKRX300VAL26_AU::BHelpClick() { AboutWnd->ShowModal(); }

void TKRX300VAL26_AU::BCloseClick() { close(); }
