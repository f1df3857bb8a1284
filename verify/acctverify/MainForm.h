#pragma once
#include "frame/BaseForm.h"

class TGoOnlineFrame;

// The main window of acctverify.
class TKRX300VAL26_NR : public TBaseForm {
    Q_OBJECT
public:
    explicit TKRX300VAL26_NR(QWidget* AOwner = nullptr);

    TGoOnlineFrame* GoOnlineFrame;
};

extern TKRX300VAL26_NR* KRX300VAL26_NR;
