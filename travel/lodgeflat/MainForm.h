#pragma once
#include "frame/BaseForm.h"

class TGoOnlineFrame;

// The main window of lodgeflat.
class TKRX300VAL26_ST : public TBaseForm {
    Q_OBJECT
public:
    explicit TKRX300VAL26_ST(QWidget* AOwner = nullptr);

    TGoOnlineFrame* GoOnlineFrame;
};

extern TKRX300VAL26_ST* KRX300VAL26_ST;
