#include "launcher/launchpad/MainForm.h"

#include "frame/AppCommons.h"

TKRX300VAL26* KRX300VAL26 = nullptr;

TKRX300VAL26::TKRX300VAL26(QWidget* AOwner) : TBaseForm(AOwner)
{
    setWindowTitle(MyApp()->Title());
}
