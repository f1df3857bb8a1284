#include "units/volumeconv/MainForm.h"

#include "frame/AppCommons.h"
#include "frame/GoOnlineFrm.h"

TKRX300VAL26_VU* KRX300VAL26_VU = nullptr;

TKRX300VAL26_VU::TKRX300VAL26_VU(QWidget* AOwner) : TBaseForm(AOwner)
{
    setWindowTitle(MyApp()->Title());
    GoOnlineFrame = new TGoOnlineFrame(this);
    GoOnlineFrame->CalcType = cvtVolumeUnits;
}
