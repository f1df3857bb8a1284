#pragma once
// The about box that launchpad shows: its own about box without the help
// button and the mail link.
#include "launcher/AboutForm.h"
#include "platform/Application.h"

namespace Launchpad {

class TAboutWndEx : public TAboutWnd {
    Q_OBJECT
public:
    explicit TAboutWndEx(QWidget* AOwner = nullptr);
};

extern TLazyForm<TAboutWndEx> AboutWndEx;

} // namespace Launchpad
