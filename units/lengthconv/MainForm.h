#pragma once
#include "frame/BaseForm.h"

class TGoOnlineFrame;

// The main window of lengthconv.
class TKRX300VAL26_DU : public TBaseForm {
    Q_OBJECT
public:
    explicit TKRX300VAL26_DU(QWidget* AOwner = nullptr);

    TGoOnlineFrame* GoOnlineFrame;
};

extern TKRX300VAL26_DU* KRX300VAL26_DU;
