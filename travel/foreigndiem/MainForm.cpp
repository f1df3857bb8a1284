#include "travel/foreigndiem/MainForm.h"

#include "frame/AppCommons.h"
#include "frame/GoOnlineFrm.h"

TKRX300VAL26_AA* KRX300VAL26_AA = nullptr;

TKRX300VAL26_AA::TKRX300VAL26_AA(QWidget* AOwner) : TBaseForm(AOwner)
{
    setWindowTitle(MyApp()->Title());
    GoOnlineFrame = new TGoOnlineFrame(this);
    GoOnlineFrame->CalcType = cvtAbroadAllowance;
}
