#pragma once
// The base of the launcher's message windows: an icon, a word-wrapped
// message beside it and a panel of buttons under them. The window lays
// itself out to its message.
#include "frame/BaseForm.h"
#include "platform/Application.h"
#include "platform/SysUtils.h"

namespace Ui {
class TCustomMessageWndBase;
}
class QFrame;
class QLabel;

class TCustomMessageWndBase : public TBaseForm {
    Q_OBJECT
public:
    explicit TCustomMessageWndBase(QWidget* AOwner = nullptr);
    ~TCustomMessageWndBase() override;

    QLabel* IconImage;
    QFrame* MessagePanel;
    QLabel* MessageLabel;
    QFrame* ButtonsPanel;

    virtual void SetMessage(const UnicodeString& AText);
    // One of the system's icons (32512 to 32516); 0 or another number
    // shows none.
    virtual void SetIconResID(quint16 AID);

    // Shows the window modally over AParent and returns its modal result.
    int Display(QWidget* AParent);

Q_SIGNALS:
    void OnResize();

protected:
    // The class's resize handling: the message area and the window's
    // height follow the icon and the message, then OnResize.
    virtual void Resize();
    void resizeEvent(QResizeEvent* event) override;

    UnicodeString FMessage;
    quint16 FIconResID;

private:
    Ui::TCustomMessageWndBase* FUi;
    bool FInResize = false;
};

extern TLazyForm<TCustomMessageWndBase> CustomMessageWndBase;
