#include "launcher/UpdateMessageBoxForm.h"

#include "launcher/LayoutFonts.h"
#include "platform/Application.h"
#include "platform/Controls.h"
#include "platform/WinShell.h"

#include <QLabel>
#include <QPushButton>

TLazyForm<TUpdateMessageBoxWnd> UpdateMessageBoxWnd;

TUpdateMessageBoxWnd::TUpdateMessageBoxWnd(QWidget* AOwner) : TCustomMessageWndBase(AOwner)
{
    // Its fixed layout: a dialog frame, white, 516 x 144.
    setWindowTitle(QStringLiteral("Dostępna nowsza wersja programu"));
    setFixedSize(516, 144);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);

    MessagePanel->setGeometry(70, 13, 436, 40);
    MessageLabel->setGeometry(0, 0, 436, 40);
    ButtonsPanel->setGeometry(0, 144 - 52, 516, 52);

    LLink = new TLabel(this);
    LLink->setObjectName(QStringLiteral("LLink"));
    LLink->setGeometry(70, 57, 436, 20);
    LLink->setTextFormat(Qt::PlainText);
    LLink->setFont(PixelFont(QStringLiteral("Tahoma"), 11, false, true));
    SetFontColor(LLink, QColor(0, 0, 128));
    LLink->setCursor(Qt::PointingHandCursor);

    BOK = new QPushButton(QStringLiteral("OK"), ButtonsPanel);
    BOK->setObjectName(QStringLiteral("BOK"));
    BOK->setGeometry(516 - 13 - 97, 13, 97, 26);

    ConnectHandler(LLink, &TLabel::Click, this, &TUpdateMessageBoxWnd::LLinkClick);
    ConnectHandler(BOK, &QPushButton::clicked, this, &TUpdateMessageBoxWnd::BOKClick);
}

void TUpdateMessageBoxWnd::ShowUpdateMessage()
{
    MessageLabel->setText(QStringLiteral("Znaleziono nowszą aniżeli zainstalowana wersję programu (") + FVersion +
                          QStringLiteral("). Kliknij link poniżej, aby uzyskać więcej informacji."));
    SetIconResID(kInformationIcon);
    LLink->setText(FLink);
    show();
    raise();
    activateWindow();
}

void TUpdateMessageBoxWnd::LLinkClick()
{
    const AnsiString link = FLink.toUtf8();
    ShellExecuteA(nullptr, "open", link.constData(), nullptr, nullptr, SW_SHOW);
}

void TUpdateMessageBoxWnd::BOKClick() { close(); }

void TUpdateMessageBoxWnd::Resize() { Q_EMIT OnResize(); }
