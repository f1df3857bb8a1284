#pragma once
// What the per-diem windows and their reports share: the windows' look,
// the ways of writing the trip's full days, the meals and an amount.
#include "frame/FormLayout.h"
#include "platform/SysUtils.h"

#include <QFont>
#include <QStringList>

#include <cstdint>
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

// The custom rate typed into the field, rounded to grosze (StrToRoundedFloat;
// a text that is no number gives 0), written back into the field with 2
// decimals and shown from its start; the rate is the figure the field then
// shows. Nothing when no figure of the field can show the rate (beyond the
// range of a double, or written with an exponent): the field keeps what was
// typed.
std::optional<double> RewriteCustomRate(QLineEdit* Edit);
// The message for a custom rate too large to show or to give an allowance.
extern const char RateTooLarge[];

} // namespace Pentarataxcalc
