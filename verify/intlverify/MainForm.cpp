#include "verify/intlverify/MainForm.h"

#include "frame/AppCommons.h"
#include "frame/GoOnlineFrm.h"

TKRX300VAL26_IB* KRX300VAL26_IB = nullptr;

TKRX300VAL26_IB::TKRX300VAL26_IB(QWidget* AOwner) : TBaseForm(AOwner)
{
    setWindowTitle(MyApp()->Title());
    GoOnlineFrame = new TGoOnlineFrame(this);
    GoOnlineFrame->CalcType = cvtIban;
}
