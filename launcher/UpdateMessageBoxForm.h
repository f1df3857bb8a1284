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

    // Fills the message and the link from FVersion and FLink, sizes the
    // window to hold them (within the screen) and shows it, not modally, in
    // front. GUI thread only.
    virtual void ShowUpdateMessage();

    void LLinkClick();
    void BOKClick();

    // The link as the address that is opened: fully encoded, so that a
    // right-to-left mark or a letter of another alphabet shows for what it
    // is (the host of such an address in its ACE form).
    AnsiString LinkAddress() const;
    // The link as the window shows it: that address with the letters that
    // its encoding hides shown as letters, Polish ones among them; every
    // other escape stays, and a host of other letters than Latin ones keeps
    // its ACE form.
    UnicodeString ShownLink() const;

protected:
    // The window keeps its fixed layout: only OnResize is called.
    void Resize() override;

private:
    // Sizes the window to the message and the link shown.
    void LayOut(const UnicodeString& AMessage, const UnicodeString& ALink);
};

extern TLazyForm<TUpdateMessageBoxWnd> UpdateMessageBoxWnd;

// The system's information icon.
constexpr quint16 kInformationIcon = 32516;
