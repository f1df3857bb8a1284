#pragma once
// The page range dialog: all pages or the pages "od:" ... "do:".
#include "frame/BaseForm.h"
#include "platform/Application.h"

namespace Ui {
class TPrintRangeWnd;
}
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

// The class library's print range.
enum TPrintRange { prAllPages, prSelection, prPageNums };

class TPrintRangeWnd : public TBaseForm {
    Q_OBJECT
public:
    explicit TPrintRangeWnd(QWidget* AOwner = nullptr);
    ~TPrintRangeWnd() override;

    QRadioButton* RBAllPages;
    QRadioButton* RBPageNums;
    QLabel* LFrom;
    // The edit and its up-down control are one spin box here: EFrom is its
    // text field, UDFrom the box with its minimum, maximum and position.
    QLineEdit* EFrom;
    QSpinBox* UDFrom;
    QLabel* LTo;
    QLineEdit* ETo;
    QSpinBox* UDTo;
    QFrame* Bevel1;
    QPushButton* BOK;
    QPushButton* BCancel;

    TPrintRange PrintRange() { return GetPrintRange(); }
    int MinPage() { return GetMinPage(); }
    int MaxPage() { return GetMaxPage(); }
    int PageFrom() { return GetPageFrom(); }
    int PageTo() { return GetPageTo(); }

    virtual void UpdateInterface();
    virtual void SetPrintRange(TPrintRange ARange);
    virtual TPrintRange GetPrintRange();
    virtual int GetMaxPage();
    virtual void SetMaxPage(int AValue);
    virtual int GetMinPage();
    virtual void SetMinPage(int AValue);
    virtual int GetPageFrom();
    virtual void SetPageFrom(int AValue);
    virtual int GetPageTo();
    virtual void SetPageTo(int AValue);

    void RBAllPagesClick();
    void BOKClick();
    void BCancelClick();

private:
    Ui::TPrintRangeWnd* FUi;
};

extern TLazyForm<TPrintRangeWnd> PrintRangeWnd;
