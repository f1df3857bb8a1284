#include "units/areaconv/MainForm.h"

#include "frame/AppCommons.h"
#include "frame/GoOnlineFrm.h"

TKRX300VAL26_AU* KRX300VAL26_AU = nullptr;

TKRX300VAL26_AU::TKRX300VAL26_AU(QWidget* AOwner) : TBaseForm(AOwner)
{
    setWindowTitle(MyApp()->Title());
    GoOnlineFrame = new TGoOnlineFrame(this);
    GoOnlineFrame->CalcType = cvtAreaUnits;
}
