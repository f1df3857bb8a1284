#include "travel/townfare/MainForm.h"

#include "platform/Application.h"
#include "travel/townfare/CalcDocPreprocessor.h"
#include "townfare/ui_MainForm.h"

#include <QLineEdit>
#include <QSpinBox>

TKRX300VAL26_LT* KRX300VAL26_LT = nullptr;

TKRX300VAL26_LT::TKRX300VAL26_LT(QWidget* AOwner) : TLumpSumForm(AOwner), FUi(new Ui::TKRX300VAL26_LT)
{
    FUi->setupUi(this);
    UDDays = FUi->UDDays;
    EDays = UDDays->findChild<QLineEdit*>();
    EDays->setObjectName(QStringLiteral("EDays"));
    BindLayout(FUi, UDDays, cvtLocalTravels);
    // The edit reports what is typed; the up-down's steps rewrite the text
    // with the edit's signals blocked and are reported by the up-down.
    ConnectHandler(EDays, &QLineEdit::textChanged, this, &TKRX300VAL26_LT::EDaysChange);
    ConnectHandler(UDDays, &QSpinBox::textChanged, this, &TKRX300VAL26_LT::EDaysChange);
}

TKRX300VAL26_LT::~TKRX300VAL26_LT() { delete FUi; }

void TKRX300VAL26_LT::EDaysChange() { CountChange(); }

std::unique_ptr<TLumpSumScript> TKRX300VAL26_LT::CreateScript() { return std::make_unique<TLocalTravelsAllowanceScript>(); }

UnicodeString TKRX300VAL26_LT::ReportTitle() { return QStringLiteral("Ryczałt za przejazdy miejscowe w podróży służbowej"); }
