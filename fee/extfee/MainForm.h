#pragma once
#include "frame/BaseForm.h"

class TGoOnlineFrame;

// The main window of extfee.
class TKRX300VAL26_PF : public TBaseForm {
    Q_OBJECT
public:
    explicit TKRX300VAL26_PF(QWidget* AOwner = nullptr);

    TGoOnlineFrame* GoOnlineFrame;
};

extern TKRX300VAL26_PF* KRX300VAL26_PF;
