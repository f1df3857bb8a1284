#include "units/volumeconv/MainForm.h"

#include "frame/AboutForm.h"
#include "frame/AppCommons.h"
#include "frame/GoOnlineFrm.h"
#include "platform/Application.h"
#include "print/PrintResultsFrm.h"
#include "units/Unitsconverterfrm.h"
#include "units/Unitsmainform.h"
#include "volumeconv/ui_MainForm.h"
#include "units/Unitsdictionaryfrm.h"

#include <QLabel>
#include <QPushButton>

TKRX300VAL26_VU* KRX300VAL26_VU = nullptr;

TKRX300VAL26_VU::TKRX300VAL26_VU(QWidget* AOwner) : TBaseForm(AOwner), FUi(std::make_unique<Ui::TKRX300VAL26_VU>())
{
    FUi->setupUi(this);
    UnitsConverterFrame = FUi->UnitsConverterFrame;
    BHelp = FUi->BHelp;
    BClose = FUi->BClose;
    GoOnlineFrame = FUi->GoOnlineFrame;
    Bevel1 = FUi->Bevel1;
    UnitsMainForm::SetUp(this, UnitsConverterFrame, BHelp, BClose, GoOnlineFrame);

    // The window is 100 pixels wider than the other converters': so are the
    // unit lists, the buttons (the print buttons too) move with their right
    // edge, and the relation spans the frame, right-aligned.
    UnitsConverterFrame->SrcUnitFrame->setGeometry(124, 26, 286, 22);
    UnitsConverterFrame->DstUnitFrame->setGeometry(124, 82, 286, 22);
    UnitsConverterFrame->BRevert->move(219, UnitsConverterFrame->BRevert->y());
    UnitsConverterFrame->BCalculate->move(315, UnitsConverterFrame->BCalculate->y());
    UnitsConverterFrame->PrintResultsFrame->move(128, UnitsConverterFrame->PrintResultsFrame->y());
    UnitsConverterFrame->LUnitsRelation->setGeometry(0, UnitsConverterFrame->LUnitsRelation->y(), 405,
                                                     UnitsConverterFrame->LUnitsRelation->height());
    UnitsConverterFrame->LUnitsRelation->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    setWindowTitle(MyApp()->Title());
    GoOnlineFrame->CalcType = cvtVolumeUnits;

    ConnectHandler(this, &TBaseForm::OnShow, this, &TKRX300VAL26_VU::FormShow);
    ConnectHandler(BHelp, &QPushButton::clicked, this, &TKRX300VAL26_VU::BHelpClick);
    ConnectHandler(BClose, &QPushButton::clicked, this, &TKRX300VAL26_VU::BCloseClick);
}

TKRX300VAL26_VU::~TKRX300VAL26_VU() = default;

void TKRX300VAL26_VU::FormShow()
{
    UnitsMainForm::ShowConverter(UnitsConverterFrame, &FUnitsConverter, QStringLiteral("imp_gal"), QStringLiteral("l"),
                                 QStringLiteral("Konwersja jednostek objętości"));
}

void TKRX300VAL26_VU::BHelpClick() { AboutWnd->ShowModal(); }

void TKRX300VAL26_VU::BCloseClick() { close(); }
