#pragma once
#include "frame/BaseForm.h"

class TGoOnlineFrame;

// The main window of volumeconv.
class TKRX300VAL26_VU : public TBaseForm {
    Q_OBJECT
public:
    explicit TKRX300VAL26_VU(QWidget* AOwner = nullptr);

    TGoOnlineFrame* GoOnlineFrame;
};

extern TKRX300VAL26_VU* KRX300VAL26_VU;
