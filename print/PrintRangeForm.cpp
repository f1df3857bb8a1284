/*
 * The page range dialog: two radio buttons choose all pages or a from/to range, held in two spin
 * boxes whose text fields are taken as the boxes' child line edits. The from/to controls are
 * enabled only while the page-number choice is checked. The minimum and maximum setters give both
 * spin boxes the same bound. OK refuses a from page above the to page and otherwise closes with
 * mrOk; Cancel closes with mrCancel.
 */
#include "print/PrintRangeForm.h"

#include "frame/FormLayout.h"
#include "frame/Messageboxes.h"
#include "platform/Application.h"
#include "ui_PrintRangeForm.h"

#include <QLineEdit>
#include <QSpinBox>

TLazyForm<TPrintRangeWnd> PrintRangeWnd;

TPrintRangeWnd::TPrintRangeWnd(QWidget* AOwner) : TBaseForm(AOwner), FUi(new Ui::TPrintRangeWnd)
{
    FUi->setupUi(this);
    // A tool window with a close box only.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    RBAllPages = FUi->RBAllPages;
    RBPageNums = FUi->RBPageNums;
    LFrom = FUi->LFrom;
    UDFrom = FUi->UDFrom;
    EFrom = UDFrom->findChild<QLineEdit*>();
    LTo = FUi->LTo;
    UDTo = FUi->UDTo;
    ETo = UDTo->findChild<QLineEdit*>();
    Bevel1 = FUi->Bevel1;
    BOK = FUi->BOK;
    BCancel = FUi->BCancel;

    const QFont font = PixelFont(QStringLiteral("Arial"), 11);
    for (QWidget* control : findChildren<QWidget*>())
        control->setFont(font);

    ConnectHandler(RBAllPages, &QRadioButton::clicked, this, &TPrintRangeWnd::RBAllPagesClick);
    // Both radio buttons share one handler, since either click only needs the enabled state of the
    // range controls worked out again.
    ConnectHandler(RBPageNums, &QRadioButton::clicked, this, &TPrintRangeWnd::RBAllPagesClick);
    ConnectHandler(BOK, &QPushButton::clicked, this, &TPrintRangeWnd::BOKClick);
    ConnectHandler(BCancel, &QPushButton::clicked, this, &TPrintRangeWnd::BCancelClick);
    // Run once here so that the from/to controls start enabled or disabled to match the radio
    // state the layout set.
    UpdateInterface();
}

TPrintRangeWnd::~TPrintRangeWnd() { delete FUi; }

void TPrintRangeWnd::UpdateInterface()
{
    const bool pages = RBPageNums->isChecked();
    for (QWidget* control : {static_cast<QWidget*>(LFrom), static_cast<QWidget*>(EFrom),
                             static_cast<QWidget*>(UDFrom), static_cast<QWidget*>(LTo), static_cast<QWidget*>(ETo),
                             static_cast<QWidget*>(UDTo)})
        control->setEnabled(pages);
}

void TPrintRangeWnd::SetPrintRange(TPrintRange ARange)
{
    // prSelection checks neither button and leaves the current choice as it is, though the
    // interface is still refreshed.
    if (ARange == prAllPages)
        RBAllPages->setChecked(true);
    else if (ARange == prPageNums)
        RBPageNums->setChecked(true);
    UpdateInterface();
}

TPrintRange TPrintRangeWnd::GetPrintRange() { return RBPageNums->isChecked() ? prPageNums : prAllPages; }

int TPrintRangeWnd::GetMaxPage() { return UDTo->maximum(); }

void TPrintRangeWnd::SetMaxPage(int AValue)
{
    // Both boxes take the same bound, so either page can be the last one; for example,
    // SetMaxPage(5) caps both from and to at 5.
    UDTo->setMaximum(AValue);
    UDFrom->setMaximum(AValue);
}

int TPrintRangeWnd::GetMinPage() { return UDFrom->minimum(); }

void TPrintRangeWnd::SetMinPage(int AValue)
{
    UDFrom->setMinimum(AValue);
    UDTo->setMinimum(AValue);
}

int TPrintRangeWnd::GetPageFrom() { return UDFrom->value(); }
void TPrintRangeWnd::SetPageFrom(int AValue) { UDFrom->setValue(AValue); }
int TPrintRangeWnd::GetPageTo() { return UDTo->value(); }
void TPrintRangeWnd::SetPageTo(int AValue) { UDTo->setValue(AValue); }

void TPrintRangeWnd::RBAllPagesClick() { UpdateInterface(); }

void TPrintRangeWnd::BOKClick()
{
    // Checked only for the page-number choice. For example, from 4 and to 2 shows the error and
    // leaves the dialog open, while with all pages checked the same numbers pass.
    if (GetPrintRange() == prPageNums && GetPageFrom() > GetPageTo()) {
        ErrorMsg("Strona od nie może być większa niż strona do.");
        return;
    }
    SetModalResult(mrOk);
}

void TPrintRangeWnd::BCancelClick() { SetModalResult(mrCancel); }
