#pragma once
#include "frame/BaseForm.h"

// The main window of launchpad.
class TKRX300VAL26 : public TBaseForm {
    Q_OBJECT
public:
    explicit TKRX300VAL26(QWidget* AOwner = nullptr);
};

extern TKRX300VAL26* KRX300VAL26;
