/*
 * Helpers shared by the allowance dialogs: they give a dialog its fixed frame and fonts, fill a
 * country box from the foreign-trip country table, turn figures into text, check the custom rate
 * and the computed allowance, and write the report. SetUpAllowanceWindow applies the look helpers
 * to one window and returns the whole-days editor. The country box gets its own read-only model,
 * whose items carry each country's record under Qt::UserRole. CheckedAllowance relies on the rate
 * that RewriteCustomRate produced and reports each refusal with a message box.
 * WriteAllowanceReport builds its lines with ReportLine, and it uses AmountText for the rate and
 * CurrencyText for the allowance.
 */
#include "travel/AllowanceCommons.h"

#include "frame/GoOnlineFrm.h"
#include "frame/Messageboxes.h"
#include "frame/RtlUtils.h"
#include "frame/ZidAppCommonsMath.h"
#include "frame/ZidAppCommonsNumUtils.h"
#include "platform/Controls.h"
#include "print/DocPreprocessorBase.h"
#include "travel/Calccommons.h"

#include <QAbstractListModel>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace Pentarataxcalc {

void SetDialogFont(QDialog* Form) { Form->setFont(LayoutFont(QStringLiteral("Tahoma"), 8)); }

// With CustomizeWindowHint, only the listed buttons appear, so there is no maximize button. The
// fixed size blocks resizing.
void SetFixedDialogFrame(QDialog* Form, int Width, int Height)
{
    Form->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                         | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    Form->setFixedSize(Width, Height);
}

void SetGroupCaptionFont(QGroupBox* Group)
{
    // Every property set on the children, so that none follows the bold
    // caption font, also where the group's font is the application's.
    QFont controls = Group->font();
    // Marking every property as resolved makes each child's font explicit, so the later change to
    // the group's font does not reach the children.
    controls.setResolveMask(QFont::AllPropertiesResolved);
    for (QWidget* child : Group->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        child->setFont(controls);
    // This must come after the children's fonts are set. Otherwise they would already have
    // inherited the bold caption font.
    Group->setFont(LayoutFont(QStringLiteral("Arial"), 8, true));
}

void SetResultPanelLook(QLabel* Panel)
{
    Panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel->setFont(LayoutFont(QStringLiteral("Arial"), 10, true));
    QPalette palette = Panel->palette();
    palette.setColor(QPalette::WindowText, QColor(128, 0, 0));
    Panel->setPalette(palette);
}

void SetOnlineLinkFont(TGoOnlineFrame* Frame)
{
    QFont link = LayoutFont(QStringLiteral("Arial"), 8);
    link.setUnderline(true);
    Frame->LLink->setFont(link);
}

// Makes the spin box's inner editor read-only, so the value changes only through the arrows. If no
// editor is found, nothing happens.
void SetUpDownReadOnly(QSpinBox* UpDown)
{
    if (QLineEdit* edit = UpDown->findChild<QLineEdit*>())
        edit->setReadOnly(true);
}

// Fixes the dialog at its current size and applies each look helper.
QLineEdit* SetUpAllowanceWindow(QDialog* Form, std::initializer_list<QGroupBox*> Groups, QLabel* Allowance,
                                TGoOnlineFrame* Online, QLineEdit* CustomRate, QSpinBox* WholeDays)
{
    SetFixedDialogFrame(Form, Form->width(), Form->height());
    for (QGroupBox* group : Groups)
        SetGroupCaptionFont(group);
    SetResultPanelLook(Allowance);
    SetOnlineLinkFont(Online);
    SetFigureFieldLength(CustomRate);
    SetUpDownReadOnly(WholeDays);
    // Unlike SetUpDownReadOnly, this line needs WholeDays to have a QLineEdit child. The editor is
    // named "EWholeDays" and returned to the caller.
    QLineEdit* edit = WholeDays->findChild<QLineEdit*>();
    edit->setObjectName(QStringLiteral("EWholeDays"));
    return edit;
}

namespace {
// The countries of a box, read-only: each one's name to show and the table's
// record as the item's data, as the box's own item list would hold them.
class TCountryListModel : public QAbstractListModel {
public:
    using TItems = std::vector<std::pair<QString, CForeignTripCountry*>>;

    // Takes the items by move and never changes them afterwards.
    TCountryListModel(TItems Items, QObject* Parent) : QAbstractListModel(Parent), FItems(std::move(Items)) {}

    // A flat list: only the invalid root index has rows.
    int rowCount(const QModelIndex& Parent) const override { return Parent.isValid() ? 0 : int(FItems.size()); }

    // Rows out of range and unknown roles give an empty QVariant. Qt::UserRole gives the country
    // record as a void pointer.
    QVariant data(const QModelIndex& Index, int Role) const override
    {
        if (!Index.isValid() || Index.row() < 0 || size_t(Index.row()) >= FItems.size())
            return {};
        const auto& [name, country] = FItems[size_t(Index.row())];
        switch (Role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            return name;
        case Qt::UserRole:
            return QVariant::fromValue(static_cast<void*>(country));
        default:
            return {};
        }
    }

private:
    const TItems FItems;
};

} // namespace

// Skips null records. stable_sort keeps the table's order for names that PolishCompareText reports
// as equal.
void FillCountryBox(QComboBox* Box)
{
    // Each name is decoded once, not at every comparison of the sort.
    CForeignTripCountriesArray* countries = GetForeignTripCountries();
    TCountryListModel::TItems items;
    items.reserve(size_t(countries->Count()));
    for (int i = 0; i < countries->Count(); ++i)
        if (CForeignTripCountry* country = *CommonIterator<CForeignTripCountry>(countries, i))
            items.emplace_back(QString::fromUtf8(country->Name), country);
    std::stable_sort(items.begin(), items.end(),
                     [](const auto& a, const auto& b) { return PolishCompareText(a.first, b.first) < 0; });
    // One list of its own instead of an item object for each country.
    Box->setModel(new TCountryListModel(std::move(items), Box));
    // Leaves the box with no country selected.
    Box->setCurrentIndex(-1);
}

// Chooses the Polish plural form: 1 gives "pełna doba", 2 to 4 give "pełne doby", and every other
// count, 0 and 5 included, gives "pełnych dób". For example, 3 gives "3 pełne doby".
UnicodeString WholeDaysText(uint32_t WholeDays)
{
    const UnicodeString number = QString::number(WholeDays);
    if (WholeDays == 1)
        return number + QStringLiteral(" pełna doba");
    if (WholeDays >= 2 && WholeDays <= 4)
        return number + QStringLiteral(" pełne doby");
    return number + QStringLiteral(" pełnych dób");
}

// Two meals are joined with "+", and an empty list gives "brak".
UnicodeString MealsText(const QStringList& Meals)
{
    return Meals.isEmpty() ? QStringLiteral("brak") : Meals.join(u'+');
}

// Wraps the text, converted by StrForRenderW, between the given opening tag and "</p>".
AnsiString ReportLine(const UnicodeString& Text, const char* Opening)
{
    return AnsiString(Opening) + StrForRenderW(Text) + "</p>";
}

UnicodeString AmountText(double Amount) { return QString::fromUtf8(FormatDecimal(Amount, 2)); }

const char RateTooLarge[] = "Własna stawka diety jest zbyt duża, aby można było obliczyć należną dietę.";

// Reads the field as a figure with 2 decimals. If it cannot be read, the text stays as it is and
// nothing is returned. Otherwise the field is rewritten to the figure's own text, so it shows the
// value that will be used.
std::optional<double> RewriteCustomRate(QLineEdit* Edit)
{
    const TTypedFigure shown = TypedFigure(Edit->text(), 2);
    if (!shown)
        return std::nullopt;
    SetEditText(Edit, QString::fromUtf8(shown.Text));
    return shown.Value;
}

// Without a custom rate, Rate is ignored. A rate that could not be read is reported as too large.
// Each refusal shows the message, puts the focus on Edit and returns nothing.
std::optional<UnicodeString> CheckedAllowance(QLineEdit* Edit, bool CustomRateUsed, const std::optional<double>& Rate,
                                              double Allowance)
{
    const auto refuse = [Edit](const char* Message) {
        ErrorMsg(Message);
        Edit->setFocus();
        return std::nullopt;
    };
    if (CustomRateUsed && !Rate)
        return refuse(RateTooLarge);
    // The negated comparison rejects NaN as well as zero and negative rates.
    if (CustomRateUsed && !(*Rate > 0))
        return refuse("Jeśli wybrano zastosowanie własnej stawki diety, należy wprowadzić jej poprawną większą "
                      "od 0 wartość liczbową.");
    // An allowance that the number format cannot show whole, or that leaves
    // the range of a double, is no figure to give.
    const std::optional<AnsiString> shown = FormatDecimalWhole(Allowance, 2);
    if (!shown)
        return refuse(RateTooLarge);
    return QString::fromUtf8(*shown);
}

// A Duration below MoreThanDay picks a phrase by its index. Longer trips give the whole days plus
// a trailing phrase when Trailing is above 0. An index out of range gives empty text through
// value().
void WriteAllowanceReport(QByteArrayList& Output, const UnicodeString& Title, const TAllowanceReportWords& Words,
                          const TAllowanceReportData& Data, const std::optional<QString>& Country,
                          const std::optional<QString>& Currency)
{
    QString length;
    if (Data.Duration < Words.MoreThanDay) {
        length = Words.Durations.value(qsizetype(Data.Duration));
    } else {
        length = WholeDaysText(Data.WholeDays);
        if (Data.Trailing > 0)
            length += Words.Trailing.value(qsizetype(Data.Trailing));
    }
    QStringList meals;
    for (int meal = 0; meal < 3; ++meal)
        if (Data.Meals[meal])
            meals << Words.Meals.value(meal);
    // When a currency is given, it follows each amount after a space.
    const QString currency = Currency ? u' ' + *Currency : QString();

    Output.append(ReportLine(Title, "<p class=\"h1\">"));
    Output.append(ReportLine(QStringLiteral("Czas trwania podróży: ") + length));
    if (Country)
        Output.append(ReportLine(QStringLiteral("Kraj docelowy: ") + *Country));
    Output.append(ReportLine(QStringLiteral("Rodzaj diety: ")
                             + (Data.CustomRateUsed ? QStringLiteral("własna") : QStringLiteral("urzędowa"))));
    Output.append(ReportLine(QStringLiteral("Stawka dzienna: ") + AmountText(Data.Rate) + currency));
    Output.append(ReportLine(QStringLiteral("Otrzymane bezpłatne wyżywienie: ") + MealsText(meals)));
    Output.append(ReportLine(QStringLiteral("Należna dieta: ") + CurrencyText(Data.Allowance) + currency,
                             "<p fontbold=\"on\">"));
}

// Below 9e14, the amount times 10000 stays within the range of long long, so llround cannot
// overflow. NaN and infinities fail the comparison as well. For example, 1.23456 becomes
// llround(12345.6), which is 12346.
UnicodeString CurrencyText(double Amount)
{
    // The currency type holds four decimals; the amount is rounded to them.
    // An amount beyond its range is written as the window shows it.
    if (!(std::fabs(Amount) < 9e14))
        return AmountText(Amount);
    return QString::fromUtf8(CurrencyToText(std::llround(Amount * 10000), 2));
}

} // namespace Pentarataxcalc
