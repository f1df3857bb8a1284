#pragma once
#include "frame/BaseForm.h"

class TGoOnlineFrame;

// The main window of weightconv.
class TKRX300VAL26_MU : public TBaseForm {
    Q_OBJECT
public:
    explicit TKRX300VAL26_MU(QWidget* AOwner = nullptr);

    TGoOnlineFrame* GoOnlineFrame;
};

extern TKRX300VAL26_MU* KRX300VAL26_MU;
