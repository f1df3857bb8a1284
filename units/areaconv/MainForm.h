#pragma once
#include "frame/BaseForm.h"

// The main window of areaconv.
class TKRX300VAL26_AU : public TBaseForm {
    Q_OBJECT
public:
    explicit TKRX300VAL26_AU(QWidget* AOwner = nullptr);
};

extern TKRX300VAL26_AU* KRX300VAL26_AU;
