#include "units/weightconv/MainForm.h"

#include "frame/AppCommons.h"
#include "frame/GoOnlineFrm.h"

TKRX300VAL26_MU* KRX300VAL26_MU = nullptr;

TKRX300VAL26_MU::TKRX300VAL26_MU(QWidget* AOwner) : TBaseForm(AOwner)
{
    setWindowTitle(MyApp()->Title());
    GoOnlineFrame = new TGoOnlineFrame(this);
    GoOnlineFrame->CalcType = cvtMassUnits;
}
