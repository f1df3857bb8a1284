#pragma once
#include "frame/BaseForm.h"

class TGoOnlineFrame;

// The main window of intlverify.
class TKRX300VAL26_IB : public TBaseForm {
    Q_OBJECT
public:
    explicit TKRX300VAL26_IB(QWidget* AOwner = nullptr);

    TGoOnlineFrame* GoOnlineFrame;
};

extern TKRX300VAL26_IB* KRX300VAL26_IB;
