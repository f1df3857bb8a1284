#include "units/Unitsconverterfrm.h"

#include "frame/FormLayout.h"
#include "frame/Messageboxes.h"
#include "frame/RtlUtils.h"
#include "frame/ZidAppCommonsNumUtils.h"
#include "platform/Application.h"
#include "platform/Controls.h"
#include "print/PrintResultsFrm.h"
#include "units/CalcDocPreprocessor.h"
#include "units/UnitsLayout.h"
#include "units/Unitsdictionaryfrm.h"
#include "ui_Unitsconverterfrm.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cmath>
#include <memory>

using Unitsconverter::TUnit;

namespace {

// The text of 0 with no decimals.
UnicodeString Zero() { return QString::fromUtf8(FormatDecimal(0, 0)); }

// The first symbol of the unit; empty when it has none.
UnicodeString FirstSymbol(const TUnit* AUnit)
{
    if (!AUnit || AUnit->FSymbols->GetCount() == 0)
        return UnicodeString();
    return AUnit->FSymbols->GetItem(0)->FSymbol;
}

// The number of a shown text: NaN when the text cannot be read, an
// infinity where it names a number too large to read or to hold.
double ReadValue(const UnicodeString& AText) { return ReadDecimalValue(AText); }

} // namespace

TUnitsConverterFrame::TUnitsConverterFrame(QWidget* AOwner) : QFrame(AOwner), FUi(new Ui::TUnitsConverterFrame)
{
    FUi->setupUi(this);
    Label1 = FUi->Label1;
    ESrcValue = FUi->ESrcValue;
    SrcUnitFrame = FUi->SrcUnitFrame;
    Label2 = FUi->Label2;
    EDstValue = FUi->EDstValue;
    DstUnitFrame = FUi->DstUnitFrame;
    LUnitsRelation = FUi->LUnitsRelation;
    BRevert = FUi->BRevert;
    BCalculate = FUi->BCalculate;
    PrintResultsFrame = FUi->PrintResultsFrame;

    const QFont arial = UnitsLayout::Font(QStringLiteral("Arial"));
    for (QWidget* widget : std::initializer_list<QWidget*>{Label1, Label2, ESrcValue, EDstValue})
        widget->setFont(arial);
    UnitsLayout::SetColor(ESrcValue, QPalette::Text, UnitsLayout::clNavy);
    SetFigureFieldLength(ESrcValue);
    UnitsLayout::SetColor(EDstValue, QPalette::Text, UnitsLayout::clMaroon);
    // The result reads as a field of the window's face that is not typed into.
    UnitsLayout::SetColor(EDstValue, QPalette::Base, palette().color(QPalette::Button));
    // Every value the converter writes, up to 21 characters, shows whole.
    ShowFigureWhole(ESrcValue);
    ShowFigureWhole(EDstValue);

    // The keyboard's order: the source value and unit, the target value and
    // unit, "Zamień", "OBLICZ", the print buttons.
    SetTabOrderAround({ESrcValue, SrcUnitFrame->CBUnits, EDstValue, DstUnitFrame->CBUnits, BRevert, BCalculate},
                      PrintResultsFrame);

    ESrcValue->installEventFilter(this);
    ConnectHandler(ESrcValue, &QLineEdit::textChanged, this, &TUnitsConverterFrame::ESrcValueChange);
    ConnectHandler(BRevert, &QPushButton::clicked, this, &TUnitsConverterFrame::BRevertClick);
    ConnectHandler(BCalculate, &QPushButton::clicked, this, &TUnitsConverterFrame::BCalculateClick);
}

TUnitsConverterFrame::~TUnitsConverterFrame() { delete FUi; }

bool TUnitsConverterFrame::eventFilter(QObject* AWatched, QEvent* AEvent)
{
    if (AWatched == ESrcValue && AEvent->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(AEvent)->key();
        // A held Enter calculates once.
        const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
        if (!(enter && IsKeyRepeat(static_cast<QKeyEvent*>(AEvent))))
            Guarded([&] { ESrcValueKeyDown(key); });
        // Enter has done its work here; the window's own Enter handling
        // would press a button besides.
        if (enter)
            return true;
    }
    return QFrame::eventFilter(AWatched, AEvent);
}

void TUnitsConverterFrame::RefreshUnits()
{
    SrcUnitFrame->FUnits = FConverter->FUnits;
    SrcUnitFrame->FillUnits();
    SrcUnitFrame->SelectUnit(FConverter->FUnits->FindBySysId(FDefaultSrcUnit));
    SrcUnitFrame->FOnUnitChanged = [this](QObject*) { SrcUnitChanged(); };

    DstUnitFrame->FUnits = FConverter->FUnits;
    DstUnitFrame->FillUnits();
    DstUnitFrame->SelectUnit(FConverter->FUnits->FindBySysId(FDefaultDstUnit));
    DstUnitFrame->FOnUnitChanged = [this](QObject*) { DstUnitChanged(); };

    ESrcValue->setText(Zero());
    EDstValue->setText(Zero());
    PrintResultsFrame->ClearScript();
    UpdateRelation();
}

void TUnitsConverterFrame::UpdateRelation()
{
    const TUnit* source = SrcUnitFrame->SelectedUnit();
    const TUnit* target = DstUnitFrame->SelectedUnit();
    // Without both units there is no relation to show.
    if (!source || !target) {
        LUnitsRelation->setText(UnicodeString());
        return;
    }
    LUnitsRelation->setText(QStringLiteral("1 ") + FirstSymbol(source) + QStringLiteral(" = ") +
                            UnitsValueText(source->FBaseUnits / target->FBaseUnits) + u' ' + FirstSymbol(target));
}

void TUnitsConverterFrame::SrcUnitChanged()
{
    EDstValue->setText(Zero());
    PrintResultsFrame->ClearScript();
    UpdateRelation();
}

void TUnitsConverterFrame::DstUnitChanged()
{
    EDstValue->setText(Zero());
    PrintResultsFrame->ClearScript();
    UpdateRelation();
}

void TUnitsConverterFrame::ESrcValueChange()
{
    EDstValue->setText(Zero());
    PrintResultsFrame->ClearScript();
}

void TUnitsConverterFrame::ESrcValueKeyDown(int AKey)
{
    if (AKey == Qt::Key_Return || AKey == Qt::Key_Enter)
        Calculate();
}

void TUnitsConverterFrame::BCalculateClick() { Calculate(); }

void TUnitsConverterFrame::Calculate()
{
    const auto refuse = [this](const QString& AMessage) {
        ErrorMsg(AMessage.toUtf8());
        ESrcValue->setFocus();
    };
    const QString notPositive = QStringLiteral("Należy podać prawidłową dodatnią wartość źródłową.");
    // The value is converted as the field shows it, which is as it was
    // typed: a figure that the value text cannot show whole stays as typed
    // and is named for what it is.
    const TTypedFigure typed = TypedFigure(ESrcValue->text(), -1);
    if (!typed) {
        if (typed.Refusal == TFigureRefusal::NotANumber || typed.Negative)
            refuse(notPositive);
        else if (typed.Refusal == TFigureRefusal::TooLarge)
            refuse(QStringLiteral("Wartość źródłowa jest zbyt duża, aby można ją było przeliczyć."));
        else
            refuse(QStringLiteral("Wartość źródłowa ma zbyt wiele cyfr, aby można ją było przeliczyć."));
        return;
    }
    SetEditText(ESrcValue, QString::fromUtf8(typed.Text));
    const double value = typed.Value;
    if (!(value > 0)) {
        refuse(notPositive);
        return;
    }
    Unitsconverter::TUnitsConversionData conversion;
    conversion.SrcUnit = SrcUnitFrame->SelectedUnit();
    conversion.DstUnit = DstUnitFrame->SelectedUnit();
    if (!conversion.SrcUnit || !conversion.DstUnit)
        return;
    conversion.SrcValue = value;
    FConverter->Convert(conversion);
    // A result beyond the range of a double is no value to show or print,
    // nor one so near zero that a double holds it as 0 or with fewer
    // digits than the value text shows; the source value itself was valid.
    const double result = double(conversion.DstValue);
    if (!std::isfinite(result)) {
        refuse(QStringLiteral("Wynik przeliczenia jest zbyt duży, aby można go było wyświetlić."));
        return;
    }
    if (std::fpclassify(result) != FP_NORMAL) {
        refuse(QStringLiteral("Wynik przeliczenia jest zbyt mały, aby można go było wyświetlić."));
        return;
    }

    SetEditText(ESrcValue, UnitsValueText(conversion.SrcValue));
    SetEditText(EDstValue, UnitsValueText(conversion.DstValue));

    PrintResultsFrame->SetEnabled(false);
    {
        auto script = std::make_unique<TUnitsConversionScript>();
        script->FConversion = &conversion;
        script->SetTitle(FPrintTitle);
        script->Make(PrintResultsFrame->DocumentScript);
    }
    PrintResultsFrame->SetEnabled(true);
    UpdateRelation();
}

void TUnitsConverterFrame::BRevertClick()
{
    if (ReadValue(EDstValue->text()) != 0) {
        const UnicodeString source = ESrcValue->text();
        const UnicodeString target = EDstValue->text();
        ESrcValue->setText(target);
        EDstValue->setText(source);
    } else {
        ESrcValue->setText(Zero());
        EDstValue->setText(Zero());
    }
    TUnit* source = SrcUnitFrame->SelectedUnit();
    TUnit* target = DstUnitFrame->SelectedUnit();
    SrcUnitFrame->SelectUnit(target);
    DstUnitFrame->SelectUnit(source);
    PrintResultsFrame->ClearScript();
    UpdateRelation();
}
