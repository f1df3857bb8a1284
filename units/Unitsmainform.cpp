#include "units/Unitsmainform.h"

#include "frame/AboutForm.h"
#include "frame/AppCommons.h"
#include "frame/GoOnlineFrm.h"
#include "platform/Application.h"
#include "platform/Controls.h"
#include "units/UnitsLayout.h"
#include "units/Unitsconverterfrm.h"

#include <QPushButton>

TUnitsMainForm::TUnitsMainForm(QWidget* AOwner, const TUnitsProgram& AProgram)
    : TBaseForm(AOwner), FProgram(AProgram)
{
}

TUnitsMainForm::~TUnitsMainForm() = default;

void TUnitsMainForm::SetUp(Unitsconverter::TUnitsConverter& AConverter)
{
    FConverter = &AConverter;
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFixedSize(size());
    setFont(UnitsLayout::Font(QStringLiteral("Tahoma")));
    const QFont arial = UnitsLayout::Font(QStringLiteral("Arial"));
    BHelp->setFont(arial);
    BClose->setFont(arial);
    QFont link = arial;
    link.setUnderline(true);
    GoOnlineFrame->LLink->setFont(link);

    // After the frame's own order (which ends with its print buttons).
    QWidget* last = UnitsConverterFrame->ESrcValue;
    for (QWidget* next = last->nextInFocusChain();
         next != UnitsConverterFrame->ESrcValue && UnitsConverterFrame->isAncestorOf(next);
         next = next->nextInFocusChain())
        if (next->focusPolicy() & Qt::TabFocus)
            last = next;
    QWidget::setTabOrder(last, BHelp);
    QWidget::setTabOrder(BHelp, BClose);

    setWindowTitle(MyApp()->Title());
    GoOnlineFrame->CalcType = FProgram.CalcType;

    ConnectHandler(this, &TBaseForm::OnShow, this, &TUnitsMainForm::FormShow);
    ConnectHandler(BHelp, &QPushButton::clicked, this, &TUnitsMainForm::BHelpClick);
    ConnectHandler(BClose, &QPushButton::clicked, this, &TUnitsMainForm::BCloseClick);
}

void TUnitsMainForm::FormShow()
{
    UnitsConverterFrame->FConverter = FConverter;
    UnitsConverterFrame->FDefaultSrcUnit = QString::fromUtf16(FProgram.SrcUnit);
    UnitsConverterFrame->FDefaultDstUnit = QString::fromUtf16(FProgram.DstUnit);
    UnitsConverterFrame->FPrintTitle = QString::fromUtf16(FProgram.PrintTitle);
    UnitsConverterFrame->RefreshUnits();
}

void TUnitsMainForm::BHelpClick() { AboutWnd->ShowModal(); }

void TUnitsMainForm::BCloseClick() { close(); }
