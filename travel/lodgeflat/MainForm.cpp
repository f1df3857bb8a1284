#include "travel/lodgeflat/MainForm.h"

#include "frame/AppCommons.h"
#include "frame/GoOnlineFrm.h"

TKRX300VAL26_ST* KRX300VAL26_ST = nullptr;

TKRX300VAL26_ST::TKRX300VAL26_ST(QWidget* AOwner) : TBaseForm(AOwner)
{
    setWindowTitle(MyApp()->Title());
    GoOnlineFrame = new TGoOnlineFrame(this);
    GoOnlineFrame->CalcType = cvtStays;
}
