#include "launcher/launchpad/MainForm.h"

#include "frame/AppCommons.h"
#include "frame/Calcs.h"
#include "frame/Messageboxes.h"
#include "launcher/AboutFormEx.h"
#include "launcher/CalcsListFrm.h"
#include "launcher/ItemFrm.h"
#include "launcher/LayoutFonts.h"
#include "platform/Application.h"
#include "platform/Controls.h"
#include "platform/Settings.h"
#include "platform/WinResources.h"
#include "platform/WinShell.h"
#include "ui_MainForm.h"

#include <QPushButton>
#include <QResizeEvent>

TKRX300VAL26* KRX300VAL26 = nullptr;

namespace {
// The layout's client size; the list takes up what the height adds or loses.
constexpr int kClientWidth = 480;
constexpr int kClientHeight = 811;
} // namespace

TKRX300VAL26::TKRX300VAL26(QWidget* AOwner) : TBaseForm(AOwner), FUi(new Ui::TKRX300VAL26)
{
    FUi->setupUi(this);
    Image1 = FUi->Image1;
    Image1->setPixmap(LoadPicture(QStringLiteral(":/pictures/banner.png")));
    Bevel1 = FUi->Bevel1;
    CalcsListFrame = FUi->CalcsListFrame;
    Bevel2 = FUi->Bevel2;
    Label1 = FUi->Label1;
    Label2 = FUi->Label2;
    Bevel3 = FUi->Bevel3;
    BInfo = FUi->BInfo;
    BClose = FUi->BClose;

    // A sizeable window with the system menu and the minimise box only,
    // 494 to 496 pixels wide and at least 500 high with its frame.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setMinimumSize(494 - FrameWidth, 500 - FrameHeight);
    setMaximumWidth(496 - FrameWidth);
    resize(kClientWidth, kClientHeight);

    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);

    setFont(PixelFont(QStringLiteral("Tahoma"), 11));
    Label1->setFont(PixelFont(QStringLiteral("Arial"), 11));
    for (QPushButton* button : {BInfo, BClose})
        button->setFont(PixelFont(QStringLiteral("Arial"), 11));
    Label2->setFont(PixelFont(QStringLiteral("Arial"), 13, true, true));
    Label2->setText(VendorHost() + QStringLiteral("/zadozoz"));

    setWindowTitle(MyApp()->Title());
    SetFontColor(Label2, LinkBlue);

    // Tab goes from "?..." through the calculators' entries to "Zamknij".
    QWidget* previous = BInfo;
    for (QWidget* item : CalcsListFrame->Items()) {
        setTabOrder(previous, item);
        previous = item;
    }
    setTabOrder(previous, BClose);

    ConnectHandler(Label2, &TLabel::Click, this, &TKRX300VAL26::Label2Click);
    ConnectHandler(BInfo, &QPushButton::clicked, this, &TKRX300VAL26::BInfoClick);
    ConnectHandler(BClose, &QPushButton::clicked, this, &TKRX300VAL26::BCloseClick);
    connect(this, &TBaseForm::OnClose, this, &TKRX300VAL26::FormClose);
}

TKRX300VAL26::~TKRX300VAL26() { delete FUi; }

void TKRX300VAL26::Label2Click()
{
    OpenLink(QStringLiteral("https://") + VendorHost() + QStringLiteral("/zadozoz/index.php?cid=0&action=launchpad"),
             SW_SHOW);
}

void TKRX300VAL26::BInfoClick() { Launchpad::AboutWndEx->ShowModal(); }

void TKRX300VAL26::BCloseClick() { close(); }

// Every calculator that runs is closed before the launcher goes.
void TKRX300VAL26::FormClose() { ShutDownAllCalcs(); }

void TKRX300VAL26::resizeEvent(QResizeEvent* event)
{
    TBaseForm::resizeEvent(event);
    // The list is anchored to the top and the bottom, everything under it
    // to the bottom.
    const int offset = height() - kClientHeight;
    CalcsListFrame->resize(CalcsListFrame->width(), 557 + offset);
    const struct {
        QWidget* Control;
        int Top;
    } anchored[] = {{Bevel2, 667}, {Label1, 681}, {Label2, 718}, {Bevel3, 752}, {BInfo, 771}, {BClose, 771}};
    for (const auto& item : anchored)
        item.Control->move(item.Control->x(), item.Top + offset);
}
