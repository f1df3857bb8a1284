#include "travel/homeallow/MainForm.h"

#include "frame/AppCommons.h"
#include "frame/GoOnlineFrm.h"

TKRX300VAL26_DA* KRX300VAL26_DA = nullptr;

TKRX300VAL26_DA::TKRX300VAL26_DA(QWidget* AOwner) : TBaseForm(AOwner)
{
    setWindowTitle(MyApp()->Title());
    GoOnlineFrame = new TGoOnlineFrame(this);
    GoOnlineFrame->CalcType = cvtDomesticAllowance;
}
