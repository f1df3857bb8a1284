#include "travel/townfare/MainForm.h"

#include "frame/AppCommons.h"
#include "frame/GoOnlineFrm.h"

TKRX300VAL26_LT* KRX300VAL26_LT = nullptr;

TKRX300VAL26_LT::TKRX300VAL26_LT(QWidget* AOwner) : TBaseForm(AOwner)
{
    setWindowTitle(MyApp()->Title());
    GoOnlineFrame = new TGoOnlineFrame(this);
    GoOnlineFrame->CalcType = cvtLocalTravels;
}
