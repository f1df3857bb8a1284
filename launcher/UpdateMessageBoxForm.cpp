#include "launcher/UpdateMessageBoxForm.h"

#include "frame/Messageboxes.h"
#include "launcher/Calcupdate.h"
#include "launcher/LayoutFonts.h"
#include "platform/Application.h"
#include "platform/Controls.h"
#include "platform/WinShell.h"

#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QUrl>

#include <algorithm>

TLazyForm<TUpdateMessageBoxWnd> UpdateMessageBoxWnd;

namespace {
// The window's layout: the message area at (70, 13), 436 wide and at least
// 40 high; the link 4 pixels under it and at least 20 high; 15 pixels from
// the link to the buttons panel, which is 52 high; 10 pixels on the right.
constexpr int AreaLeft = 70;
constexpr int AreaTop = 13;
constexpr int AreaWidth = 436;
constexpr int MessageHeight = 40;
constexpr int LinkGap = 4;
constexpr int LinkHeight = 20;
constexpr int BelowLink = 15;
constexpr int ButtonsHeight = 52;
constexpr int RightMargin = 10;
// What the window manager's frame takes of the screen, about.
constexpr int FrameAllowance = 24;
// A longer link is cut short after so many lines.
constexpr int LinkLines = 3;

// The pieces of an address between the places where a line may end: after
// a "/", before a "?" or an "&", so that a value in the address is never
// cut.
QStringList AddressPieces(const QString& AText)
{
    QStringList pieces;
    QString piece;
    for (const QChar c : AText) {
        if ((c == u'?' || c == u'&') && !piece.isEmpty()) {
            pieces << piece;
            piece.clear();
        }
        piece += c;
        if (c == u'/') {
            pieces << piece;
            piece.clear();
        }
    }
    if (!piece.isEmpty())
        pieces << piece;
    return pieces;
}

// The address in lines of at most AWidth pixels, each ending where a line
// of an address may end; only a piece wider than a line by itself is
// broken where it reaches the width.
QString BreakAddress(const QString& AText, const QFontMetrics& AMetrics, int AWidth)
{
    QStringList lines;
    QString line;
    for (const QString& piece : AddressPieces(AText)) {
        if (!line.isEmpty() && AMetrics.horizontalAdvance(line + piece) > AWidth) {
            lines << line;
            line.clear();
        }
        for (const QChar c : piece) {
            if (!line.isEmpty() && AMetrics.horizontalAdvance(line + c) > AWidth) {
                lines << line;
                line.clear();
            }
            line += c;
        }
    }
    lines << line;
    return lines.join(u'\n');
}

// The height and the widest line of a text word-wrapped at AWidth pixels.
QRect Wrapped(const QString& AText, const QFontMetrics& AMetrics, int AWidth)
{
    return AMetrics.boundingRect(QRect(0, 0, AWidth, 1 << 20), Qt::TextWordWrap, AText);
}
} // namespace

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
    const UnicodeString message = QStringLiteral("Znaleziono nowszą aniżeli zainstalowana wersję programu (") +
                                  FVersion + QStringLiteral("). Kliknij link poniżej, aby uzyskać więcej informacji.");
    MessageLabel->setText(message);
    SetIconResID(kInformationIcon);
    LayOut(message, ShownLink());
    show();
    raise();
    activateWindow();
}

AnsiString TUpdateMessageBoxWnd::LinkAddress() const { return QUrl(FLink).toEncoded(); }

UnicodeString TUpdateMessageBoxWnd::ShownLink() const { return ReadableAddress(FLink); }

void TUpdateMessageBoxWnd::LayOut(const UnicodeString& AMessage, const UnicodeString& ALink)
{
    // The layout's size holds the usual texts; a longer version or link
    // widens the window, then the lines grow in number, within the screen.
    const QScreen* screen = this->screen();
    const QRect available = screen ? screen->availableGeometry() : QRect(0, 0, 1 << 14, 1 << 14);
    const int widest = std::max(AreaWidth, available.width() - FrameAllowance - AreaLeft - RightMargin);
    const QFontMetrics messageMetrics(MessageLabel->font());
    const QFontMetrics linkMetrics(LLink->font());
    const int area = std::clamp(Wrapped(AMessage, messageMetrics, AreaWidth).width(), AreaWidth, widest);

    // The link wraps within the message's width where an address may be
    // broken, and a very long one ends after a few lines with "…"; a click
    // opens it whole.
    QStringList lines = BreakAddress(ALink, linkMetrics, area).split(u'\n');
    if (lines.size() > LinkLines) {
        lines = lines.mid(0, LinkLines);
        QString& last = lines.last();
        while (!last.isEmpty() && linkMetrics.horizontalAdvance(last + QChar(0x2026)) > area)
            last.chop(1);
        last += QChar(0x2026);
    }
    const QString link = lines.join(u'\n');
    LLink->setText(link);
    const int linkHeight = std::max(LinkHeight, linkMetrics.boundingRect(QRect(0, 0, area, 1 << 20), 0, link).height());
    const int below = LinkGap + linkHeight + BelowLink + ButtonsHeight;
    const int messageHeight = std::clamp(Wrapped(AMessage, messageMetrics, area).height(), MessageHeight,
                                         std::max(MessageHeight, available.height() - FrameAllowance - AreaTop - below));

    const int width = AreaLeft + area + RightMargin;
    const int height = AreaTop + messageHeight + below;
    const bool resized = size() != QSize(width, height);
    setFixedSize(width, height);
    // Placed anew for its new size, so that it stays on the screen.
    if (resized)
        CenterOnDesktop();
    MessagePanel->setGeometry(AreaLeft, AreaTop, area, messageHeight);
    MessageLabel->setGeometry(0, 0, area, messageHeight);
    LLink->setGeometry(AreaLeft, AreaTop + messageHeight + LinkGap, area, linkHeight);
    ButtonsPanel->setGeometry(0, height - ButtonsHeight, width, ButtonsHeight);
    BOK->move(width - 13 - BOK->width(), BOK->y());
}

void TUpdateMessageBoxWnd::LLinkClick()
{
    // The address that the window shows.
    OpenLink(QString::fromUtf8(LinkAddress()), SW_SHOW);
}

void TUpdateMessageBoxWnd::BOKClick() { close(); }

void TUpdateMessageBoxWnd::Resize() { Q_EMIT OnResize(); }
