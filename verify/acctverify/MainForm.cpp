#include "verify/acctverify/MainForm.h"

#include "frame/AppCommons.h"
#include "frame/GoOnlineFrm.h"

TKRX300VAL26_NR* KRX300VAL26_NR = nullptr;

TKRX300VAL26_NR::TKRX300VAL26_NR(QWidget* AOwner) : TBaseForm(AOwner)
{
    setWindowTitle(MyApp()->Title());
    GoOnlineFrame = new TGoOnlineFrame(this);
    GoOnlineFrame->CalcType = cvtNrb;
}
