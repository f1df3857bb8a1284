#pragma once
// The working area of every converter program: a source value and unit, a
// target unit with the converted value, the relation of the two units, the
// swap and calculate buttons and the print buttons of the last conversion.
#include "platform/SysUtils.h"
#include "units/Unitsconverter.h"

#include <QFrame>

namespace Ui {
class TUnitsConverterFrame;
}
class QLabel;
class QLineEdit;
class QPushButton;
class TPrintResultsFrame;
class TUnitsDictionaryFrame;

class TUnitsConverterFrame : public QFrame {
    Q_OBJECT
public:
    explicit TUnitsConverterFrame(QWidget* AOwner = nullptr);
    ~TUnitsConverterFrame() override;

    QLabel* Label1;
    QLineEdit* ESrcValue;
    TUnitsDictionaryFrame* SrcUnitFrame;
    QLabel* Label2;
    QLineEdit* EDstValue;
    TUnitsDictionaryFrame* DstUnitFrame;
    QLabel* LUnitsRelation;
    QPushButton* BRevert;
    QPushButton* BCalculate;
    TPrintResultsFrame* PrintResultsFrame;

    // Set by the main window before RefreshUnits. The converter is not owned.
    Unitsconverter::TUnitsConverter* FConverter = nullptr;
    UnicodeString FPrintTitle;
    UnicodeString FDefaultSrcUnit;
    UnicodeString FDefaultDstUnit;

    // "1 <source symbol> = <factor> <target symbol>".
    virtual void UpdateRelation();
    virtual void SrcUnitChanged();
    virtual void DstUnitChanged();
    // Converts the source value, shows the result and writes the report.
    virtual void Calculate();
    // Fills both lists from the converter, selects the start units and
    // shows zeros.
    virtual void RefreshUnits();

    void ESrcValueChange();
    void ESrcValueKeyDown(int AKey);
    void BRevertClick();
    void BCalculateClick();

protected:
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
    Ui::TUnitsConverterFrame* FUi;
};
