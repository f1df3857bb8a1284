#pragma once
// The window that tells of a newer version of the suite, with the link
// that the site gave.
#include "launcher/CustomMessageFormBase.h"
#include "platform/Application.h"

class QPushButton;
class TLabel;

class TUpdateMessageBoxWnd : public TCustomMessageWndBase {
    Q_OBJECT
public:
    explicit TUpdateMessageBoxWnd(QWidget* AOwner = nullptr);

    TLabel* LLink;
    QPushButton* BOK;

    UnicodeString FLink;
    UnicodeString FVersion;

    // Fills the message and the link from FVersion and FLink and shows the
    // window, not modally, in front. GUI thread only.
    virtual void ShowUpdateMessage();

    void LLinkClick();
    void BOKClick();

protected:
    // The window keeps its fixed layout: only OnResize is called.
    void Resize() override;
};

extern TLazyForm<TUpdateMessageBoxWnd> UpdateMessageBoxWnd;

// The system's information icon.
constexpr quint16 kInformationIcon = 32516;
