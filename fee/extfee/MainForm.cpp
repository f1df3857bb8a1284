#include "fee/extfee/MainForm.h"

#include "frame/AppCommons.h"
#include "frame/GoOnlineFrm.h"

TKRX300VAL26_PF* KRX300VAL26_PF = nullptr;

TKRX300VAL26_PF::TKRX300VAL26_PF(QWidget* AOwner) : TBaseForm(AOwner)
{
    setWindowTitle(MyApp()->Title());
    GoOnlineFrame = new TGoOnlineFrame(this);
    GoOnlineFrame->CalcType = cvtProlongationFee;
}
