#include "fee/extfee/MainForm.h"

#include "fee/Calccommons.h"
#include "fee/DateFrm.h"
#include "fee/extfee/CalcDocPreprocessor.h"
#include "frame/FormLayout.h"
#include "frame/AboutForm.h"
#include "frame/AppCommons.h"
#include "frame/GoOnlineFrm.h"
#include "frame/Messageboxes.h"
#include "frame/RtlUtils.h"
#include "frame/ZidAppCommonsDateUtils.h"
#include "frame/ZidAppCommonsNumUtils.h"
#include "platform/Application.h"
#include "platform/Controls.h"
#include "print/PrintResultsFrm.h"
#include "extfee/ui_MainForm.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTableWidget>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

using namespace Pentarataxcalc;

TKRX300VAL26_PF* KRX300VAL26_PF = nullptr;

namespace {

// The window's client size as laid out; its width is fixed, its height may
// grow from the smallest the window allows.
constexpr int LayoutWidth = 402;
constexpr int LayoutHeight = 514;
constexpr int MinimumHeight = 478;

// The class library's clNavy and clMaroon.
const QColor Navy(0, 0, 128);
const QColor Maroon(128, 0, 0);

QTableWidgetItem* Cell(const QString& text, bool centred)
{
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(centred ? Qt::Alignment(Qt::AlignCenter) : (Qt::AlignLeft | Qt::AlignVCenter));
    return item;
}

QString DateText(const CalendarDate& date) { return DateToText(date.ToDateTime()); }

// The width an edit needs to show the largest amount it accepts.
int LargestAmountWidth(const QLineEdit* edit)
{
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.rect = edit->rect();
    option.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit) : 0;
    const QString largest = QString::fromUtf8(FormatDecimal(999999999999999.0, 2));
    const QMargins margins = edit->textMargins();
    // The line edit keeps two pixels each side of its text besides its frame.
    const int text = edit->fontMetrics().horizontalAdvance(largest) + 4 + margins.left() + margins.right();
    return edit->style()
        ->sizeFromContents(QStyle::CT_LineEdit, &option, QSize(text, edit->height()), edit)
        .width();
}

const char* const AmountTooLarge = "Kwota podstawy obliczenia opłaty jest zbyt duża, aby można było obliczyć opłatę.";

} // namespace

TKRX300VAL26_PF::TKRX300VAL26_PF(QWidget* AOwner) : TBaseForm(AOwner), FUi(new Ui::TKRX300VAL26_PF)
{
    // The controls' font before they are made, so that they start from it
    // instead of each being changed afterwards; the window's own font
    // follows once every control has its own.
    const QFont arial = LayoutFont(QStringLiteral("Arial"), 8);
    setFont(arial);
    FUi->setupUi(this);
    GBData = FUi->GBData;
    Label3 = FUi->Label3;
    FirstDayFrame = FUi->FirstDayFrame;
    Label1 = FUi->Label1;
    LastDayFrame = FUi->LastDayFrame;
    Label2 = FUi->Label2;
    EAmount = FUi->EAmount;
    Label4 = FUi->Label4;
    DecisionDateFrame = FUi->DecisionDateFrame;
    BCalc = FUi->BCalc;
    BAbout = FUi->BAbout;
    BClose = FUi->BClose;
    GBResult = FUi->GBResult;
    PProlongationFee = FUi->PProlongationFee;
    ListView = FUi->ListView;
    PrintResultsFrame = FUi->PrintResultsFrame;
    GoOnlineFrame = FUi->GoOnlineFrame;

    // The system menu and the minimise button; the width stays, the height
    // may grow.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setMinimumSize(LayoutWidth, MinimumHeight);
    setMaximumSize(LayoutWidth, QWIDGETSIZE_MAX);
    resize(LayoutWidth, LayoutHeight);

    // Every control in plain Arial, the titles of the two groups in bold;
    // the parts of a control take its font from it. Each control is given
    // its font once, the groups' controls before the group, so that no font
    // passes down twice.
    for (QGroupBox* group : {GBData, GBResult}) {
        for (QWidget* child : group->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            child->setFont(child == PProlongationFee ? LayoutFont(QStringLiteral("Arial"), 10, true) : arial);
        group->setFont(LayoutFont(QStringLiteral("Arial"), 8, true));
    }
    QFont link = arial;
    link.setUnderline(true);
    GoOnlineFrame->LLink->setFont(link);
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (child != GBData && child != GBResult)
            child->setFont(arial);
    setFont(LayoutFont(QStringLiteral("Tahoma"), 8));
    SetTextColor(PProlongationFee, Maroon);
    SetTextColor(EAmount, Navy);
    SetFigureFieldLength(EAmount);
    for (TTDateFrame* frame : {FirstDayFrame, LastDayFrame, DecisionDateFrame})
        frame->EDate->setAlignment(Qt::AlignCenter);

    // The list: read-only rows with grid lines, whole rows selected and the
    // selection kept in view when the list loses the focus.
    ListView->setColumnCount(5);
    ListView->setHorizontalHeaderLabels({QStringLiteral("Od"), QStringLiteral("Do"), QStringLiteral("Dni"),
                                         QStringLiteral("Stawka %"), QStringLiteral("Kwota")});
    for (int column = 2; column < 5; ++column)
        ListView->horizontalHeaderItem(column)->setTextAlignment(Qt::AlignCenter);
    ListView->horizontalHeaderItem(0)->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    ListView->horizontalHeaderItem(1)->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    ListView->verticalHeader()->hide();
    ListView->verticalHeader()->setDefaultSectionSize(ListView->fontMetrics().height() + 4);
    ListView->horizontalHeader()->setSectionsClickable(false);
    ListView->horizontalHeader()->setHighlightSections(false);
    ListView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // One stop in the tab order, as a list view is: Tab leaves the list,
    // the arrow keys move within it.
    ListView->setTabKeyNavigation(false);
    ListView->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView->setShowGrid(true);
    ListView->setWordWrap(false);
    ListView->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    QPalette listPalette = ListView->palette();
    listPalette.setColor(QPalette::Inactive, QPalette::Highlight,
                         listPalette.color(QPalette::Active, QPalette::Highlight));
    listPalette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                         listPalette.color(QPalette::Active, QPalette::HighlightedText));
    ListView->setPalette(listPalette);

    setWindowTitle(MyApp()->Title());
    FirstDayFrame->SetDate(Now());
    LastDayFrame->SetDate(Now());
    DecisionDateFrame->SetDate(Now());
    for (TTDateFrame* frame : {FirstDayFrame, LastDayFrame, DecisionDateFrame})
        frame->FOnChange = [this](QObject*) { ClearResult(); };

    // The columns share the list's width less a vertical scroll bar's.
    const int width = ListView->viewport()->width() > 0 && ListView->isVisible()
                          ? ListView->viewport()->width()
                          : ListView->width() - 2 * ListView->frameWidth();
    const int w = width - style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, ListView);
    const double shares[5] = {0.21, 0.21, 0.15, 0.21, 0.21};
    for (int column = 0; column < 5; ++column) {
        FColumnWidths[column] = int(shares[column] * w);
        ListView->setColumnWidth(column, FColumnWidths[column]);
    }
    // Every row counts when a column is fitted to its texts.
    ListView->horizontalHeader()->setResizeContentsPrecision(-1);

    GoOnlineFrame->CalcType = cvtProlongationFee;

    SetTabOrderAround({FirstDayFrame->EDate, LastDayFrame->EDate, EAmount, DecisionDateFrame->EDate, BCalc, BAbout,
                       BClose, ListView},
                      PrintResultsFrame);

    EAmount->installEventFilter(this);
    ConnectHandler(this, &TBaseForm::OnShow, this, &TKRX300VAL26_PF::FormShow);
    ConnectHandler(EAmount, &QLineEdit::textChanged, this, &TKRX300VAL26_PF::EAmountChange);
    ConnectHandler(BCalc, &QPushButton::clicked, this, &TKRX300VAL26_PF::BCalcClick);
    ConnectHandler(BAbout, &QPushButton::clicked, this, &TKRX300VAL26_PF::BAboutClick);
    ConnectHandler(BClose, &QPushButton::clicked, this, &TKRX300VAL26_PF::BCloseClick);
}

TKRX300VAL26_PF::~TKRX300VAL26_PF() { delete FUi; }

void TKRX300VAL26_PF::ClearResult() { PrintResultsFrame->ClearScript(); }

void TKRX300VAL26_PF::FormShow()
{
    EAmount->setFocus();
    SetEditText(EAmount, QString::fromUtf8(FormatDecimal(0, 2)));
    // As wide as the date fields, its left edge in line with theirs, and
    // wide enough for the largest amount it accepts to show whole: it grows
    // to the right, at most to the right edge of the group's fields.
    const int left = FirstDayFrame->x() + FirstDayFrame->EDate->x();
    const int width = std::min(std::max(FirstDayFrame->EDate->width(), LargestAmountWidth(EAmount)),
                               GBData->contentsRect().right() - left);
    EAmount->setGeometry(left, EAmount->y(), width, EAmount->height());
}

void TKRX300VAL26_PF::EAmountChange() { PrintResultsFrame->ClearScript(); }

bool TKRX300VAL26_PF::EAmountKeyDown(QKeyEvent* AKey)
{
    if (AKey->key() != Qt::Key_Return && AKey->key() != Qt::Key_Enter)
        return false;
    // A held Enter calculates once.
    if (!IsKeyRepeat(AKey))
        Guarded([this] { BCalcClick(); });
    return true;
}

void TKRX300VAL26_PF::BCalcClick()
{
    CalendarDate firstDay;
    CalendarDate lastDay;
    firstDay.FromDateTime(FirstDayFrame->Date());
    lastDay.FromDateTime(LastDayFrame->Date());
    if (firstDay > lastDay) {
        ErrorMsg("Pierwszy dzień naliczania opłaty nie może być późniejszy niż ostatni.");
        return;
    }

    // Rounded half up as the amount was typed in decimal: 1,005 gives 1,01,
    // though the nearest binary fraction lies just below the half. The fee
    // is worked out on the figure the field then shows; an amount that the
    // field cannot show whole is refused and stays as typed.
    const TTypedFigure shown = TypedFigure(EAmount->text(), 2, true);
    if (!shown) {
        ErrorMsg(AmountTooLarge);
        EAmount->setFocus();
        return;
    }
    SetEditText(EAmount, QString::fromUtf8(shown.Text));
    const double amount = shown.Value;
    if (amount == 0) {
        ErrorMsg("Kwota podstawy obliczenia opłaty musi być większa od 0.");
        return;
    }

    auto amounts = std::make_unique<CInterestAmountsArray>();
    CProlongationFeeData data;
    data.FirstDay = firstDay;
    data.LastDay = lastDay;
    data.DecisionDate.FromDateTime(DecisionDateFrame->Date());
    data.BaseAmount = amount;
    data.Fee = 0;
    data.RatesTable = RatesArrayOfType(1);
    data.Amounts = amounts.get();
    // A fee that the number format cannot show whole is no figure to give.
    std::optional<AnsiString> fee;
    try {
        CalculateProlongationFee(data);
        fee = FormatDecimalWhole(data.Fee, 2);
    } catch (const EOverflow&) {
    }
    if (!fee) {
        ErrorMsg(AmountTooLarge);
        EAmount->setFocus();
        return;
    }

    PProlongationFee->setText(QString::fromUtf8(*fee));
    ListView->setRowCount(0);
    ListView->setRowCount(amounts->Count());
    for (int i = 0; i < amounts->Count(); ++i) {
        const CInterestAmount& row = *CommonIterator<CInterestAmount>(amounts.get(), i).Current();
        ListView->setItem(i, 0, Cell(DateText(row.DateFrom), false));
        ListView->setItem(i, 1, Cell(DateText(row.DateTo), false));
        ListView->setItem(i, 2, Cell(QString::number(DaysInclusive(row.DateFrom, row.DateTo)), true));
        ListView->setItem(i, 3, Cell(QString::fromUtf8(FormatDecimal(row.Rate * 100, 4)), true));
        ListView->setItem(i, 4, Cell(QString::fromUtf8(RowAmountText(data.BaseAmount, row)), true));
    }
    FitColumns();

    PrintResultsFrame->SetEnabled(false);
    auto script = std::make_unique<TProlongationFeeScript>();
    script->FeeData = &data;
    script->SetTitle(QStringLiteral("Opłata prolongacyjna"));
    script->Make(PrintResultsFrame->DocumentScript);
    PrintResultsFrame->SetEnabled(true);
}

void TKRX300VAL26_PF::BAboutClick() { AboutWnd->ShowModal(); }

void TKRX300VAL26_PF::BCloseClick() { close(); }

bool TKRX300VAL26_PF::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == EAmount && event->type() == QEvent::KeyPress && EAmountKeyDown(static_cast<QKeyEvent*>(event)))
        return true;
    return TBaseForm::eventFilter(watched, event);
}

void TKRX300VAL26_PF::resizeEvent(QResizeEvent* event)
{
    TBaseForm::resizeEvent(event);
    // The result group, the list in it, the results frame and the online
    // link follow the window's bottom edge.
    const int grow = height() - LayoutHeight;
    GBResult->resize(GBResult->width(), 268 + grow);
    ListView->resize(ListView->width(), 164 + grow);
    PrintResultsFrame->move(PrintResultsFrame->x(), 234 + grow);
    GoOnlineFrame->move(GoOnlineFrame->x(), 490 + grow);
}

void TKRX300VAL26_PF::FitColumns()
{
    // Each column as wide as its widest text, its heading's included, so
    // that no figure is cut; the room left in the list goes to the columns
    // whose share of it is wider. Only where the texts themselves are wider
    // than the list does it scroll.
    const int columns = ListView->columnCount();
    int room = 0;
    for (int column = 0; column < columns; ++column)
        room += FColumnWidths[column];
    std::vector<int> needed(static_cast<size_t>(columns));
    std::vector<int> widths(static_cast<size_t>(columns));
    int total = 0;
    for (int column = 0; column < columns; ++column) {
        ListView->resizeColumnToContents(column);
        needed[size_t(column)] = ListView->columnWidth(column);
        widths[size_t(column)] = std::max(FColumnWidths[column], needed[size_t(column)]);
        total += widths[size_t(column)];
    }
    // What is over the list's width is taken from the columns wider than
    // their texts, each giving up to the excess of its share.
    for (int column = 0; column < columns && total > room; ++column) {
        const int spare = std::min(widths[size_t(column)] - needed[size_t(column)], total - room);
        widths[size_t(column)] -= spare;
        total -= spare;
    }
    for (int column = 0; column < columns; ++column)
        ListView->setColumnWidth(column, widths[size_t(column)]);
}
