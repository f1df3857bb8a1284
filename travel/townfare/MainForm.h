#pragma once
#include "frame/BaseForm.h"

class TGoOnlineFrame;

// The main window of townfare.
class TKRX300VAL26_LT : public TBaseForm {
    Q_OBJECT
public:
    explicit TKRX300VAL26_LT(QWidget* AOwner = nullptr);

    TGoOnlineFrame* GoOnlineFrame;
};

extern TKRX300VAL26_LT* KRX300VAL26_LT;
