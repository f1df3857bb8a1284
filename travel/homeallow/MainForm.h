#pragma once
#include "frame/BaseForm.h"

class TGoOnlineFrame;

// The main window of homeallow.
class TKRX300VAL26_DA : public TBaseForm {
    Q_OBJECT
public:
    explicit TKRX300VAL26_DA(QWidget* AOwner = nullptr);

    TGoOnlineFrame* GoOnlineFrame;
};

extern TKRX300VAL26_DA* KRX300VAL26_DA;
