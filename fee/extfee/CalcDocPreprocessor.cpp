#include "fee/extfee/CalcDocPreprocessor.h"

#include "frame/ZidAppCommonsDateUtils.h"
#include "frame/ZidAppCommonsNumUtils.h"

using namespace Pentarataxcalc;

namespace {
QString DateText(const CalendarDate& date) { return DateToText(date.ToDateTime()); }

AnsiString Paragraph(const QString& label, const QString& value, const char* open = "<p>")
{
    return open + StrForRenderW(label + value) + "</p>";
}
} // namespace

TProlongationFeeScript::TProlongationFeeScript() = default;

TProlongationFeeScript::~TProlongationFeeScript() = default;

void TProlongationFeeScript::GenerateBody()
{
    const CProlongationFeeData& data = *FeeData;
    FOutput->append("<p class=\"h1\">" + StrForRenderW(FTitle) + "</p>");
    FOutput->append(Paragraph(QStringLiteral("Pierwszy dzień naliczania opłaty: "), DateText(data.FirstDay)));
    FOutput->append(Paragraph(QStringLiteral("Ostatni dzień naliczania opłaty: "), DateText(data.LastDay)));
    FOutput->append(Paragraph(QStringLiteral("Podstawa obliczenia opłaty: "),
                              QString::fromUtf8(FormatDecimal(data.BaseAmount, 2))));
    FOutput->append(Paragraph(QStringLiteral("Data ustalenia opłaty: "), DateText(data.DecisionDate)));
    FOutput->append(Paragraph(QStringLiteral("Należna opłata prolongacyjna: "),
                              QString::fromUtf8(FormatDecimal(data.Fee, 2)), "<p fontbold=\"on\">"));
    if (data.Amounts && data.Amounts->Count() > 0) {
        FOutput->append("<table class=\"table\"><columns><col width=\"21%\" textalign=\"center\" />"
                        "<col width=\"21%\" textalign=\"center\" /><col width=\"15%\" textalign=\"center\" />"
                        "<col width=\"21%\" textalign=\"center\" /><col width=\"21%\" textalign=\"center\" />"
                        "</columns><trow><tcell>" +
                        StrForRenderW(QStringLiteral("Od")) + "</tcell><tcell>" + StrForRenderW(QStringLiteral("Do")) +
                        "</tcell><tcell>" + StrForRenderW(QStringLiteral("Dni")) + "</tcell><tcell>" +
                        StrForRenderW(QStringLiteral("Stawka %")) + "</tcell><tcell>" +
                        StrForRenderW(QStringLiteral("Kwota")) + "</tcell></trow>");
        for (int i = 0; i < data.Amounts->Count(); ++i) {
            const CInterestAmount& row = *CommonIterator<CInterestAmount>(data.Amounts, i).Current();
            FOutput->append("<trow>");
            FOutput->append("<tcell>" + DateText(row.DateFrom).toUtf8() + "</tcell>");
            FOutput->append("<tcell>" + DateText(row.DateTo).toUtf8() + "</tcell>");
            FOutput->append("<tcell>" + QByteArray::number(DaysInclusive(row.DateFrom, row.DateTo)) + "</tcell>");
            FOutput->append("<tcell>" + FormatDecimal(row.Rate * 100, 4) + "</tcell>");
            FOutput->append("<tcell>" + RowAmountText(data.BaseAmount, row) + "</tcell>");
            FOutput->append("</trow>");
        }
        FOutput->append("</table>");
    }
    GenerateProgramInfo();
}
