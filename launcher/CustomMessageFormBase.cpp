/*
 * The constructor wires the designer's widgets into the public fields. SetMessage and SetIconResID
 * store their value and lay the window out again. Resize measures the word-wrapped text to size
 * the message panel and the window's height. Display shows the window modally, tied to the
 * parent's top-level window while it shows.
 */
#include "launcher/CustomMessageFormBase.h"

#include "frame/FormLayout.h"
#include "platform/Application.h"
#include "platform/Graphics.h"
#include "platform/WinResources.h"
#include "ui_CustomMessageFormBase.h"

#include <QPainter>
#include <QWindow>

#include <algorithm>

TLazyForm<TCustomMessageWndBase> CustomMessageWndBase;

TCustomMessageWndBase::TCustomMessageWndBase(QWidget* AOwner)
    : TBaseForm(AOwner), FIconResID(0), FUi(new Ui::TCustomMessageWndBase)
{
    FUi->setupUi(this);
    IconImage = FUi->IconImage;
    MessagePanel = FUi->MessagePanel;
    MessageLabel = FUi->MessageLabel;
    ButtonsPanel = FUi->ButtonsPanel;
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setFont(PixelFont(QStringLiteral("Tahoma"), 11));
}

TCustomMessageWndBase::~TCustomMessageWndBase() { delete FUi; }

void TCustomMessageWndBase::SetMessage(const UnicodeString& AText)
{
    FMessage = AText;
    MessageLabel->setText(AText);
    Resize();
}

void TCustomMessageWndBase::SetIconResID(quint16 AID)
{
    FIconResID = AID;
    const QPixmap icon = LoadSystemIcon(AID);
    IconImage->setPixmap(icon);
    // The picture takes the size of its content.
    IconImage->resize(icon.isNull() ? QSize(0, 0) : icon.deviceIndependentSize().toSize());
    Resize();
}

int TCustomMessageWndBase::Display(QWidget* AParent)
{
    // Over the parent while it shows; the parent is let go afterwards, also
    // when showing fails.
    struct TPopupParent {
        TCustomMessageWndBase* Form;
        ~TPopupParent()
        {
            Form->UninitializeDynamicPopup();
            if (QWindow* handle = Form->windowHandle())
                handle->setTransientParent(nullptr);
        }
    } popup{this};
    InitializeDynamicPopup(AParent);
    // winId creates the native window, so windowHandle is not null when the transient parent is
    // set.
    winId();
    if (QWindow* handle = windowHandle())
        handle->setTransientParent(AParent && AParent->window() ? AParent->window()->windowHandle() : nullptr);
    return ShowModal();
}

void TCustomMessageWndBase::Resize()
{
    // The resize() call below can raise resizeEvent, which calls Resize again. The flag makes that
    // inner call return.
    if (FInResize)
        return;
    FInResize = true;
    const int iconLeft = IconImage->x();
    // The message starts after the icon with its margin on both sides. An icon at x 8 that is 32
    // wide gives left 48 and a panel 56 narrower than the window.
    const int left = 2 * iconLeft + IconImage->width();
    const int panelWidth = width() - left - iconLeft;

    int textHeight = 0;
    if (!FMessage.isEmpty()) {
        QImage surface(1, 1, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&surface);
        painter.setFont(MessageLabel->font());
        // The 1x1 image only serves as a paint device. With DT_CALCRECT, DrawTextW returns the
        // wrapped height without drawing.
        TRect rect{0, 0, std::max(panelWidth - 1, 0), 0};
        const std::u16string text = FMessage.toStdU16String();
        textHeight = DrawTextW(&painter, text.c_str(), -1, &rect, DT_CALCRECT | DT_WORDBREAK | DT_EDITCONTROL);
    }
    const int panelHeight = std::max(textHeight, IconImage->height());
    MessagePanel->setGeometry(left, MessagePanel->y(), panelWidth, panelHeight);
    MessageLabel->setGeometry(0, 0, panelWidth, panelHeight);
    // The panel's top margin is repeated under it, and the buttons panel goes at the bottom.
    const int clientHeight = 2 * MessagePanel->y() + panelHeight + ButtonsPanel->height();
    resize(width(), clientHeight);
    ButtonsPanel->setGeometry(0, clientHeight - ButtonsPanel->height(), width(), ButtonsPanel->height());
    FInResize = false;
    Q_EMIT OnResize();
}

void TCustomMessageWndBase::resizeEvent(QResizeEvent* event)
{
    TBaseForm::resizeEvent(event);
    Guarded([this] { Resize(); });
}
