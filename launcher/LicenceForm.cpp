#include "launcher/LicenceForm.h"

#include "frame/RtlUtils.h"
#include "launcher/LayoutFonts.h"
#include "platform/Application.h"
#include "platform/CodePages.h"
#include "platform/WinResources.h"
#include "ui_LicenceForm.h"

#include <QPlainTextEdit>
#include <QPushButton>

namespace Launchpad {

TLazyForm<TLicenceWnd> LicenceWnd;

TLicenceWnd::TLicenceWnd(QWidget* AOwner) : TBaseForm(AOwner), FUi(new Ui::TLicenceWnd)
{
    FUi->setupUi(this);
    Panel1 = FUi->Panel1;
    BClose = FUi->BClose;
    Memo = FUi->Memo;
    // A sizeable window.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowCloseButtonHint);
    resize(640, 480);
    Memo->setFont(PixelFont(QStringLiteral("Arial"), 12));
    QPalette palette = Memo->palette();
    palette.setColor(QPalette::Text, QColor(0, 0, 128));
    Memo->setPalette(palette);

    ConnectHandler(BClose, &QPushButton::clicked, this, &TLicenceWnd::BCloseClick);
    connect(this, &TBaseForm::OnShow, this, &TLicenceWnd::FormShow);
    connect(this, &TBaseForm::OnActivate, this, &TLicenceWnd::FormActivate);
    FormCreate();
}

TLicenceWnd::~TLicenceWnd() { delete FUi; }

void TLicenceWnd::FormCreate()
{
    // Loaded once: the text keeps its scroll position between showings.
    // It is stored in code page 1250 with CR LF line ends.
    QByteArray bytes;
    FindRCData(kLicenceResource, &bytes);
    QStringList lines;
    StringListSetText(lines, DecodeCodePage(bytes, 1250));
    Memo->setPlainText(lines.join(u'\n'));

    FMinWidth = width();
    FMinHeight = height();
    // The window manager keeps the window at least this large.
    setMinimumSize(FMinWidth, FMinHeight);
}

void TLicenceWnd::FormShow() { Memo->setFocus(); }

void TLicenceWnd::FormResize() {}

void TLicenceWnd::resizeEvent(QResizeEvent* event)
{
    TBaseForm::resizeEvent(event);
    // "Zamknij" keeps its place at the panel's top right corner.
    BClose->move(width() - 8 - BClose->width(), BClose->y());
    Guarded([this] { FormResize(); });
}

void TLicenceWnd::FormActivate() {}

void TLicenceWnd::BCloseClick() { close(); }

bool TLicenceWnd::FormCanResize(int NewWidth, int NewHeight) const
{
    return NewHeight >= FMinHeight && NewWidth >= FMinWidth;
}

void TLicenceWnd::OnBeforeShellLoad() {}

void TLicenceWnd::OnShellLoaded() {}

} // namespace Launchpad
