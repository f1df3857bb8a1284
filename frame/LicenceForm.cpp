#include "frame/LicenceForm.h"

#include "platform/Application.h"
#include "platform/CodePages.h"
#include "platform/WinResources.h"
#include "ui_LicenceForm.h"

TLazyForm<TLicenceWnd> LicenceWnd;

TLicenceWnd::TLicenceWnd(QWidget* AOwner) : TBaseForm(AOwner), FUi(new Ui::TLicenceWnd)
{
    FUi->setupUi(this);
    Memo = FUi->Memo;
    Panel1 = FUi->Panel1;
    BOK = FUi->BOK;
    // Resizable, with the system menu and the maximise box only.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowCloseButtonHint);
    connect(this, &TBaseForm::OnShow, this, &TLicenceWnd::FormShow);
    ConnectHandler(BOK, &QPushButton::clicked, this, &TLicenceWnd::BOKClick);
}

TLicenceWnd::~TLicenceWnd() { delete FUi; }

void TLicenceWnd::FormShow()
{
    if (!FLicenceFound)
        FLicenceFound = FindRCData(kLicenceResource, &FLicence);
    // The text is stored in code page 1250 with CR LF line ends; it is
    // loaded afresh at every showing, so it always starts at the top.
    QString text = DecodeCodePage(FLicence, 1250);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (text.endsWith(u'\n'))
        text.chop(1);
    Memo->setPlainText(text);
}

void TLicenceWnd::BOKClick() { close(); }
