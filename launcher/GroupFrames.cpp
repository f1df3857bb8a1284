/*
 * Builds each group from a table. The shared constructor sets the caption and picture and sizes
 * the panels to the given height. It then creates one item frame per table row, 37 pixels apart,
 * and stores each one in the subclass field that the row points at. The six subclasses only supply
 * the caption, picture, height and table.
 */
#include "launcher/GroupFrames.h"

#include "launcher/ItemFrm.h"
#include "platform/WinResources.h"

#include <QLabel>

namespace {
// Items start 6 pixels down and 4 in, inside Panel2. Item n, counted from 0, stands at 6 + 37n:
// the fifth travel item is at 154.
constexpr int kItemTop = 6;
constexpr int kItemStep = 37;
constexpr int kItemLeft = 4;
} // namespace

TCalcGroupFrame::TCalcGroupFrame(QWidget* AOwner, const char16_t* ACaption, const char* APicture, int AHeight,
                                 std::initializer_list<TItem> AItems)
    : TGroupFrame(AOwner)
{
    SetCaption(QString::fromUtf16(ACaption));
    Image1->setPixmap(LoadPicture(QStringLiteral(":/pictures/") + QLatin1String(APicture)));
    // Panel2 is inset by its own top offset at both top and bottom. An offset of y gives it a
    // height of AHeight - 2y.
    Panel1->resize(Panel1->width(), AHeight);
    Panel2->resize(Panel2->width(), AHeight - 2 * Panel2->y());
    int top = kItemTop;
    for (const TItem& item : AItems) {
        auto* frame = new TItemFrame(Panel2);
        frame->setObjectName(QLatin1String(item.Name));
        frame->move(kItemLeft, top);
        frame->SetCaption(QString::fromUtf16(item.Caption));
        // The table's int becomes a TCalcType. The tables fill it from the cvt enumerators.
        frame->CalcType = TCalcType(item.CalcType);
        *item.Frame = frame;
        FItems.append(frame);
        top += kItemStep;
    }
    // Makes the group frame as high as Panel1, that is AHeight.
    FrameResize();
}

// Two items in a 143-pixel panel, with tops at 6 and 43.
TWagesFrame::TWagesFrame(QWidget* AOwner)
    : TCalcGroupFrame(AOwner, u"Wynagrodzenia", "group-wages.png", 143,
                      {{&LaborSalaryFrame, "LaborSalaryFrame", u"Wynagrodzenia wg prawa pracy", cvtLSalary},
                       {&CivilSalaryFrame, "CivilSalaryFrame", u"Wynagrodzenia cywilnoprawne", cvtCSalary}})
{
}

// Four items with tops at 6, 43, 80 and 117, in a 167-pixel panel.
TInterestFrame::TInterestFrame(QWidget* AOwner)
    : TCalcGroupFrame(AOwner, u"Odsetki", "group-interest.png", 167,
                      {{&TaxInterestFrame, "TaxInterestFrame", u"Odsetki podatkowe", cvtTaxInterest},
                       {&CivilInterestFrame, "CivilInterestFrame", u"Odsetki ustawowe", cvtStatutoryInterest},
                       {&CommerceInterestFrame, "CommerceInterestFrame", u"Odsetki handlowe", cvtCommercialInterest},
                       {&ContractInterestFrame, "ContractInterestFrame", u"Odsetki umowne", cvtContractInterest}})
{
}

// Five items, the last at top 154. At 208 pixels this is the tallest of the six groups.
TTravelsFrame::TTravelsFrame(QWidget* AOwner)
    : TCalcGroupFrame(AOwner, u"Podróże", "group-travels.png", 208,
                      {{&MileageAllowanceFrame, "MileageAllowanceFrame", u"Kilometrówka", cvtMileage},
                       {&DomesticAllowanceFrame, "DomesticAllowanceFrame", u"Diety krajowe", cvtDomesticAllowance},
                       {&AbroadAllowanceFrame, "AbroadAllowanceFrame", u"Diety zagraniczne", cvtAbroadAllowance},
                       {&StaysFrame, "StaysFrame", u"Noclegi", cvtStays},
                       {&LocalTravelsFrame, "LocalTravelsFrame", u"Przejazdy miejscowe", cvtLocalTravels}})
{
}

// Laid out like the converters and miscellaneous groups: four items in 168 pixels.
TVerifiersFrame::TVerifiersFrame(QWidget* AOwner)
    : TCalcGroupFrame(AOwner, u"Weryfikatory", "group-verifiers.png", 168,
                      {{&NipFrame, "NipFrame", u"NIP / REGON / PESEL", cvtIdentifiers},
                       {&ViesFrame, "ViesFrame", u"VIES", cvtVies},
                       {&IbanFrame, "IbanFrame", u"IBAN", cvtIban},
                       {&NrbFrame, "NrbFrame", u"Numer rachunku bankowego (NRB)", cvtNrb}})
{
}

TConvertersFrame::TConvertersFrame(QWidget* AOwner)
    : TCalcGroupFrame(AOwner, u"Konwertery", "group-converters.png", 168,
                      {{&DistanceFrame, "DistanceFrame", u"Odległość", cvtDistanceUnits},
                       {&AreaFrame, "AreaFrame", u"Powierzchnia", cvtAreaUnits},
                       {&VolumeFrame, "VolumeFrame", u"Objętość", cvtVolumeUnits},
                       {&MassFrame, "MassFrame", u"Masa", cvtMassUnits}})
{
}

TMiscelaneousFrame::TMiscelaneousFrame(QWidget* AOwner)
    : TCalcGroupFrame(AOwner, u"Różne", "group-miscellaneous.png", 168,
                      {{&ProlongationFeeFrame, "ProlongationFeeFrame", u"Opłata prolongacyjna", cvtProlongationFee},
                       {&DepreciationFrame, "DepreciationFrame", u"Amortyzacja", cvtDepreciation},
                       {&CurrenciesFrame, "CurrenciesFrame", u"Waluty", cvtCurrencies},
                       {&VatFrame, "VatFrame", u"VAT netto-brutto", cvtVat}})
{
}
