#include "travel/LumpSumForm.h"

#include "frame/AboutForm.h"
#include "frame/AppCommons.h"
#include "frame/GoOnlineFrm.h"
#include "frame/ZidAppCommonsNumUtils.h"
#include "platform/Application.h"
#include "platform/Controls.h"
#include "print/PrintResultsFrm.h"
#include "travel/LumpSumScript.h"

#include <QCollator>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace Pentarataxcalc;

namespace {

// A font of the layout; sizes in points at 96 pixels per inch, as the
// layout's pixel geometry is drawn for.
QFont LayoutFont(const QString& family, int points, bool bold = false)
{
    QFont font(family);
    font.setPixelSize((points * 96 + 36) / 72);
    font.setBold(bold);
    return font;
}

// The class library's clMaroon.
const QColor Maroon(128, 0, 0);

// The value in ten-thousandths, as the currency type holds it: the product
// worked out in extended precision and rounded to the nearest, halves to
// even; values beyond the type's range are held at its ends.
qint64 FloatToCurrency(double value)
{
    if (std::isnan(value))
        return 0;
    const long double scaled = std::nearbyint(static_cast<long double>(value) * 10000.0L);
    if (scaled >= static_cast<long double>(std::numeric_limits<qint64>::max()))
        return std::numeric_limits<qint64>::max();
    if (scaled <= static_cast<long double>(std::numeric_limits<qint64>::min()))
        return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(scaled);
}

UnicodeString CurrencyText(const CForeignTripCountry* country)
{
    return country ? QString::fromUtf8(country->Currency) : QString();
}

} // namespace

UnicodeString LumpSumAmountText(double AValue) { return QString::fromUtf8(CurrencyToText(FloatToCurrency(AValue), 2)); }

TLumpSumForm::TLumpSumForm(QWidget* AOwner) : TBaseForm(AOwner) {}

TLumpSumForm::~TLumpSumForm() = default;

void TLumpSumForm::SetUp(QSpinBox* AUpDown, TCalcType ACalcType)
{
    FCountUpDown = AUpDown;
    FCountEdit = AUpDown->findChild<QLineEdit*>();

    // A single border that cannot be resized, the system menu and the
    // minimise button only.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFixedSize(size());

    setFont(LayoutFont(QStringLiteral("Tahoma"), 8));
    for (QWidget* widget : std::initializer_list<QWidget*>{BCalculate, BHelp, BClose})
        widget->setFont(LayoutFont(QStringLiteral("Arial"), 8));
    LRateValue->setFont(LayoutFont(QStringLiteral("Tahoma"), 8, true));
    QFont link = LayoutFont(QStringLiteral("Arial"), 8);
    link.setUnderline(true);
    GoOnlineFrame->LLink->setFont(link);
    LAllowance->setFont(LayoutFont(QStringLiteral("Arial"), 10, true));
    QPalette palette = LAllowance->palette();
    palette.setColor(QPalette::WindowText, Maroon);
    LAllowance->setPalette(palette);

    setWindowTitle(MyApp()->Title());
    GoOnlineFrame->CalcType = ACalcType;

    // The countries in the list's own order, by the user's collation; each
    // item carries its record.
    CForeignTripCountriesArray* countries = GetForeignTripCountries();
    QList<CForeignTripCountry*> records;
    if (countries->Count() > 0) {
        CommonIterator<CForeignTripCountry> it = countries->First();
        do {
            if (CForeignTripCountry* record = it.Current())
                records.append(record);
        } while (it.Next());
    }
    QCollator collator{QLocale()};
    std::stable_sort(records.begin(), records.end(), [&collator](CForeignTripCountry* a, CForeignTripCountry* b) {
        return collator.compare(QString::fromUtf8(a->Name), QString::fromUtf8(b->Name)) < 0;
    });
    for (CForeignTripCountry* record : records)
        CBCountry->addItem(QString::fromUtf8(record->Name), QVariant::fromValue(static_cast<void*>(record)));
    CBCountry->setCurrentIndex(-1);
    // The list drops down below the box, 20 lines high, whatever the style's
    // own habit of popping the list up over the box.
    CBCountry->setStyleSheet(QStringLiteral("QComboBox { combobox-popup: 0; }"));

    // The keyboard's order: the two kinds of trip, the country, the count,
    // "OBLICZ", the results frame's buttons, "?..." and "Zamknij".
    QList<QWidget*> tabOrder{RBDomestic, RBAbroad, CBCountry, FCountUpDown, BCalculate};
    for (QWidget* child : PrintResultsFrame->findChildren<QWidget*>())
        if (child->focusPolicy() & Qt::TabFocus)
            tabOrder.append(child);
    tabOrder << BHelp << BClose;
    for (qsizetype i = 1; i < tabOrder.size(); ++i)
        setTabOrder(tabOrder[i - 1], tabOrder[i]);

    ConnectHandler(this, &TBaseForm::OnShow, this, &TLumpSumForm::FormShow);
    ConnectHandler(RBDomestic, &QRadioButton::clicked, this, &TLumpSumForm::RBDomesticClick);
    ConnectHandler(RBAbroad, &QRadioButton::clicked, this, &TLumpSumForm::RBDomesticClick);
    ConnectHandler(CBCountry, &QComboBox::activated, this, &TLumpSumForm::CBCountrySelect);
    ConnectHandler(BCalculate, &QPushButton::clicked, this, &TLumpSumForm::BCalculateClick);
    ConnectHandler(BHelp, &QPushButton::clicked, this, &TLumpSumForm::BHelpClick);
    ConnectHandler(BClose, &QPushButton::clicked, this, &TLumpSumForm::BCloseClick);
}

CForeignTripCountry* TLumpSumForm::GetSelectedCountry()
{
    if (CBCountry->currentIndex() < 0)
        return nullptr;
    return static_cast<CForeignTripCountry*>(CBCountry->currentData().value<void*>());
}

void TLumpSumForm::UpdateInterface()
{
    const bool abroad = RBAbroad->isChecked();
    CBCountry->setEnabled(abroad);
    CForeignTripCountry* country = GetSelectedCountry();
    if (!abroad)
        LRateValue->setText(LumpSumAmountText(DomesticLumpSumRate()) + QStringLiteral(" PLN"));
    else if (country)
        LRateValue->setText(LumpSumAmountText(ForeignLumpSumRate(country)) + u' ' + CurrencyText(country));
    else
        LRateValue->setText(QString());
    BCalculate->setEnabled(RBDomestic->isChecked() || country);
}

void TLumpSumForm::FormShow() { UpdateInterface(); }

void TLumpSumForm::RBDomesticClick()
{
    UpdateInterface();
    PrintResultsFrame->ClearScript();
}

void TLumpSumForm::CBCountrySelect()
{
    PrintResultsFrame->ClearScript();
    UpdateInterface();
}

void TLumpSumForm::CountChange() { PrintResultsFrame->ClearScript(); }

void TLumpSumForm::BCalculateClick()
{
    // The edit shows the number that is used, whatever was typed into it.
    FCountUpDown->setValue(FCountUpDown->value());

    CLumpSumData data{};
    data.Count = FCountUpDown->value();
    data.Abroad = RBAbroad->isChecked() ? 1 : 0;
    data.Country = data.Abroad ? GetSelectedCountry() : nullptr;
    CalcLumpSum(data);

    LAllowance->setText(LumpSumAmountText(data.Total) + u' ' +
                        (data.Abroad ? CurrencyText(data.Country) : QStringLiteral("PLN")));

    PrintResultsFrame->SetEnabled(false);
    {
        std::unique_ptr<TLumpSumScript> script = CreateScript();
        script->FLumpSumData = &data;
        script->SetTitle(ReportTitle());
        script->Make(PrintResultsFrame->DocumentScript);
    }
    PrintResultsFrame->SetEnabled(true);
}

void TLumpSumForm::BHelpClick() { AboutWnd->ShowModal(); }

void TLumpSumForm::BCloseClick() { close(); }
