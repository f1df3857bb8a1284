#include "units/lengthconv/MainForm.h"

#include "frame/AppCommons.h"
#include "frame/GoOnlineFrm.h"

TKRX300VAL26_DU* KRX300VAL26_DU = nullptr;

TKRX300VAL26_DU::TKRX300VAL26_DU(QWidget* AOwner) : TBaseForm(AOwner)
{
    setWindowTitle(MyApp()->Title());
    GoOnlineFrame = new TGoOnlineFrame(this);
    GoOnlineFrame->CalcType = cvtDistanceUnits;
}
