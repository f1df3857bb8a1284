#pragma once
#include "frame/BaseForm.h"

class TGoOnlineFrame;

// The main window of foreigndiem.
class TKRX300VAL26_AA : public TBaseForm {
    Q_OBJECT
public:
    explicit TKRX300VAL26_AA(QWidget* AOwner = nullptr);

    TGoOnlineFrame* GoOnlineFrame;
};

extern TKRX300VAL26_AA* KRX300VAL26_AA;
