#include "travel/lodgeflat/MainForm.h"

#include "platform/Application.h"
#include "travel/lodgeflat/CalcDocPreprocessor.h"
#include "lodgeflat/ui_MainForm.h"

#include <QLineEdit>
#include <QSpinBox>

TKRX300VAL26_ST* KRX300VAL26_ST = nullptr;

TKRX300VAL26_ST::TKRX300VAL26_ST(QWidget* AOwner) : TLumpSumForm(AOwner), FUi(new Ui::TKRX300VAL26_ST)
{
    FUi->setupUi(this);
    UDStays = FUi->UDStays;
    EStays = UDStays->findChild<QLineEdit*>();
    EStays->setObjectName(QStringLiteral("EStays"));
    BindLayout(FUi, UDStays, cvtStays);
    // The edit reports what is typed; the up-down's steps rewrite the text
    // with the edit's signals blocked and are reported by the up-down.
    ConnectHandler(EStays, &QLineEdit::textChanged, this, &TKRX300VAL26_ST::EStaysChange);
    ConnectHandler(UDStays, &QSpinBox::textChanged, this, &TKRX300VAL26_ST::EStaysChange);
}

TKRX300VAL26_ST::~TKRX300VAL26_ST() { delete FUi; }

void TKRX300VAL26_ST::EStaysChange() { CountChange(); }

std::unique_ptr<TLumpSumScript> TKRX300VAL26_ST::CreateScript() { return std::make_unique<TStaysAllowanceScript>(); }

UnicodeString TKRX300VAL26_ST::ReportTitle() { return QStringLiteral("Ryczałt za noclegi w podróży służbowej"); }
