#pragma once
#include "frame/BaseForm.h"

// The main window of volumeconv.
class TKRX300VAL26_VU : public TBaseForm {
    Q_OBJECT
public:
    explicit TKRX300VAL26_VU(QWidget* AOwner = nullptr);
};

extern TKRX300VAL26_VU* KRX300VAL26_VU;
