#include "units/Unitsdictionaryfrm.h"

#include "platform/Application.h"
#include "units/UnitsLayout.h"
#include "ui_Unitsdictionaryfrm.h"

#include <QComboBox>

using Unitsconverter::TUnit;

TUnitsDictionaryFrame::TUnitsDictionaryFrame(QWidget* AOwner) : QFrame(AOwner), FUi(new Ui::TUnitsDictionaryFrame)
{
    FUi->setupUi(this);
    CBUnits = FUi->CBUnits;
    CBUnits->setFont(UnitsLayout::Font(QStringLiteral("Arial")));
    // The list takes the focus for the frame in the window's tab order.
    setFocusProxy(CBUnits);
    ConnectHandler(CBUnits, &QComboBox::activated, this, &TUnitsDictionaryFrame::CBUnitsSelect);
}

TUnitsDictionaryFrame::~TUnitsDictionaryFrame() { delete FUi; }

TUnit* TUnitsDictionaryFrame::SelectedUnit() const
{
    const int index = CBUnits->currentIndex();
    if (index < 0)
        return nullptr;
    return static_cast<TUnit*>(CBUnits->itemData(index).value<void*>());
}

void TUnitsDictionaryFrame::SelectUnit(TUnit* AUnit)
{
    for (int i = 0; i < CBUnits->count(); ++i) {
        if (CBUnits->itemData(i).value<void*>() == AUnit) {
            CBUnits->setCurrentIndex(i);
            return;
        }
    }
}

void TUnitsDictionaryFrame::FillUnits()
{
    CBUnits->clear();
    if (FUnits)
        for (int i = 0; i < FUnits->GetCount(); ++i) {
            TUnit* unit = FUnits->GetItem(i);
            CBUnits->addItem(unit->GetDisplayName(), QVariant::fromValue(static_cast<void*>(unit)));
        }
    CBUnits->setCurrentIndex(-1);
}

void TUnitsDictionaryFrame::CBUnitsSelect()
{
    if (FOnUnitChanged)
        FOnUnitChanged(this);
}
