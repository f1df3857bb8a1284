#pragma once
#include "frame/BaseForm.h"

class TGoOnlineFrame;

// The main window of areaconv.
class TKRX300VAL26_AU : public TBaseForm {
    Q_OBJECT
public:
    explicit TKRX300VAL26_AU(QWidget* AOwner = nullptr);

    TGoOnlineFrame* GoOnlineFrame;
};

extern TKRX300VAL26_AU* KRX300VAL26_AU;
