#pragma once
// What the per-diem windows and their reports share: the windows' look,
// the ways of writing the trip's full days, the meals and an amount.
#include "frame/FormLayout.h"
#include "platform/SysUtils.h"

#include <QByteArrayList>
#include <QFont>
#include <QStringList>

#include <cstdint>
#include <initializer_list>
#include <optional>

class QComboBox;
class QDialog;
class QGroupBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class TGoOnlineFrame;

namespace Pentarataxcalc {

// Tahoma 8 pt for every control. Set before the layout creates the
// controls, so that none of them is first laid out in another font.
void SetDialogFont(QDialog* Form);
// A single border of the given size that cannot be resized, the system
// menu and the minimise button only.
void SetFixedDialogFrame(QDialog* Form, int Width, int Height);
// A group's caption in bold Arial, its controls keeping the window's font.
void SetGroupCaptionFont(QGroupBox* Group);
// The sunken result panel: bold maroon Arial 10 pt.
void SetResultPanelLook(QLabel* Panel);
// The online link underlined in Arial 8 pt, as in the other calculators.
void SetOnlineLinkFont(TGoOnlineFrame* Frame);
// The up-down's edit takes no typing: the number changes by the arrows only.
void SetUpDownReadOnly(QSpinBox* UpDown);

// The per-diem window's look and fields: a fixed frame at its layout's
// size, the groups' captions, the result panel, the online link, the custom
// rate field taking any length of text, and the full days changed by the
// arrows only. Returns the up-down's edit, named "EWholeDays".
QLineEdit* SetUpAllowanceWindow(QDialog* Form, std::initializer_list<QGroupBox*> Groups, QLabel* Allowance,
                                TGoOnlineFrame* Online, QLineEdit* CustomRate, QSpinBox* WholeDays);

// The countries of the process's table in the box, by name as a Polish
// reader sorts them, each item carrying its record; none chosen. The list
// drops down below the box.
void FillCountryBox(QComboBox* Box);

// "1 pełna doba", "3 pełne doby", "5 pełnych dób": the number of full days
// with the word that follows it.
UnicodeString WholeDaysText(uint32_t WholeDays);
// The meals joined by "+" without blanks, or "brak" when there are none.
UnicodeString MealsText(const QStringList& Meals);
// One line of a report: the text through StrForRenderW inside the opening
// and "</p>".
AnsiString ReportLine(const UnicodeString& Text, const char* Opening = "<p>");
// The amount with 2 decimals and the regional separators, as the windows
// show it (FormatDecimal); CurrencyText as the reports print an amount of
// money (CurrencyToText of the amount in ten-thousandths).
UnicodeString AmountText(double Amount);
UnicodeString CurrencyText(double Amount);

// The custom rate typed into the field, rounded to grosze as typed (1,005
// gives 1,01; a text that is no number gives 0), written back into the
// field with 2 decimals; the rate is the figure the field then shows.
// Nothing when the field cannot show the rate whole (TypedFigure): the
// field keeps what was typed.
std::optional<double> RewriteCustomRate(QLineEdit* Edit);
// The allowance's text as the window shows it, after the checks of a
// calculation: a custom rate in use must have been shown whole and be above
// 0, and the allowance must be a figure the number format shows whole.
// Otherwise the message is shown, the focus goes to the rate field and the
// result is nothing.
std::optional<UnicodeString> CheckedAllowance(QLineEdit* Edit, bool CustomRateUsed, const std::optional<double>& Rate,
                                              double Allowance);
// The words of a per-diem report that differ by program: the length of a
// trip up to a day by its duration number, the duration number of a trip
// longer than a day, what the last day adds by its number (0 adds nothing)
// and the meals with their shares.
struct TAllowanceReportWords {
    QStringList Durations;
    uint32_t MoreThanDay;
    QStringList Trailing;
    QStringList Meals; // breakfast, dinner, supper
};
// The fields of a calculation that a per-diem report prints.
struct TAllowanceReportData {
    uint32_t Duration;
    uint32_t WholeDays;
    uint32_t Trailing;
    bool CustomRateUsed;
    double Rate; // the daily rate used
    bool Meals[3];
    double Allowance;
};
// The report's lines: the title, the length of the trip, the country (when
// given), the kind and the daily rate, the meals received and, bold, the
// allowance; amounts followed by a blank and `Currency` where one is given
// (an empty currency leaves the blank alone).
void WriteAllowanceReport(QByteArrayList& Output, const UnicodeString& Title, const TAllowanceReportWords& Words,
                          const TAllowanceReportData& Data, const std::optional<QString>& Country,
                          const std::optional<QString>& Currency);

// The message for a custom rate too large to show or to give an allowance.
extern const char RateTooLarge[];

} // namespace Pentarataxcalc
