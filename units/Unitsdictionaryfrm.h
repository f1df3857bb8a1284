#pragma once
// A drop-down list of the units of one table, from which the user picks one.
#include "units/Unitsconverter.h"

#include <QFrame>

#include <functional>

namespace Ui {
class TUnitsDictionaryFrame;
}
class QComboBox;

// An event handler taking its sender.
using TNotifyEvent = std::function<void(QObject* Sender)>;

class TUnitsDictionaryFrame : public QFrame {
    Q_OBJECT
public:
    explicit TUnitsDictionaryFrame(QWidget* AOwner = nullptr);
    ~TUnitsDictionaryFrame() override;

    QComboBox* CBUnits;
    // The units shown; not owned.
    Unitsconverter::TUnitsList* FUnits = nullptr;
    // Called when the user picks a unit (not when code selects one).
    TNotifyEvent FOnUnitChanged;

    // The unit of the selected item; null when none is selected.
    virtual Unitsconverter::TUnit* SelectedUnit() const;
    // Selects the first item of the unit; no event, and no change when no
    // item carries it.
    virtual void SelectUnit(Unitsconverter::TUnit* AUnit);
    // Lists every unit of FUnits by its display name; nothing selected.
    virtual void FillUnits();

    void CBUnitsSelect();

private:
    Ui::TUnitsDictionaryFrame* FUi;
};
