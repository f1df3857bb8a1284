#include "platform/MessageBox.h"

#include "platform/WindowFrame.h"
#include "platform/Controls.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QTextStream>

namespace {

struct SeamState {
    QList<int> answers;
    QList<MessageBoxSeam::Shown> shown;
    std::function<int(const MessageBoxSeam::Shown&)> unexpected;
};

SeamState& Seam()
{
    static SeamState state;
    return state;
}

struct ButtonSet {
    QList<QPair<QMessageBox::StandardButton, int>> buttons; // in order, with their identifiers
};

ButtonSet ButtonsOf(UINT flags)
{
    using B = QMessageBox;
    switch (flags & MB_TYPEMASK) {
    case MB_OKCANCEL: return {{{B::Ok, IDOK}, {B::Cancel, IDCANCEL}}};
    case MB_ABORTRETRYIGNORE: return {{{B::Abort, IDABORT}, {B::Retry, IDRETRY}, {B::Ignore, IDIGNORE}}};
    case MB_YESNOCANCEL: return {{{B::Yes, IDYES}, {B::No, IDNO}, {B::Cancel, IDCANCEL}}};
    case MB_YESNO: return {{{B::Yes, IDYES}, {B::No, IDNO}}};
    case MB_RETRYCANCEL: return {{{B::Retry, IDRETRY}, {B::Cancel, IDCANCEL}}};
    default: return {{{B::Ok, IDOK}}};
    }
}

int DefaultIndex(UINT flags, int buttonCount)
{
    const int index = int((flags & MB_DEFMASK) >> 8);
    return index < buttonCount ? index : 0;
}

QString Escaped(QString s)
{
    s.replace(u'\\', QStringLiteral("\\\\"));
    s.replace(u'\n', QStringLiteral("\\n"));
    s.replace(u'\r', QStringLiteral("\\r"));
    s.replace(u'\t', QStringLiteral("\\t"));
    return s;
}

// Drops the repeats of a held key; the box takes no typing.
class TNoKeyRepeats : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress && IsKeyRepeat(static_cast<QKeyEvent*>(event)))
            return true;
        return QObject::eventFilter(watched, event);
    }
};

void AppendToLog(const QString& path, const MessageBoxSeam::Shown& box)
{
    QFile log(path);
    if (!log.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    QTextStream out(&log);
    out.setEncoding(QStringConverter::Utf8);
    out << Escaped(box.caption) << '\t' << box.icon << '\t' << Escaped(box.text) << '\n';
}

} // namespace

QString MessageBoxSeam::IconName(UINT flags)
{
    switch (flags & MB_ICONMASK) {
    case MB_ICONERROR: return QStringLiteral("error");
    case MB_ICONQUESTION: return QStringLiteral("question");
    case MB_ICONWARNING: return QStringLiteral("warning");
    case MB_ICONINFORMATION: return QStringLiteral("information");
    default: return QString();
    }
}

void MessageBoxSeam::AnswerNext(int button) { Seam().answers.append(button); }

std::function<int(const MessageBoxSeam::Shown&)>
MessageBoxSeam::SetUnexpectedHandler(std::function<int(const Shown&)> handler)
{
    std::swap(Seam().unexpected, handler);
    return handler;
}

QList<MessageBoxSeam::Shown> MessageBoxSeam::TakeShown()
{
    QList<Shown> result;
    result.swap(Seam().shown);
    return result;
}

int ShowMessageBox(QWidget* parent, const QString& text, const QString& caption, UINT flags)
{
    const ButtonSet set = ButtonsOf(flags);
    const int defaultIndex = DefaultIndex(flags, int(set.buttons.size()));

    MessageBoxSeam::Shown box;
    box.caption = caption;
    box.text = text;
    box.flags = flags;
    box.icon = MessageBoxSeam::IconName(flags);
    if (const QCursor* c = QGuiApplication::overrideCursor())
        box.overrideCursor = int(c->shape());

    SeamState& seam = Seam();
    const QByteArray logPath = qgetenv("PZ_MSGBOX_LOG");
    if (!logPath.isEmpty()) {
        box.answer = set.buttons.at(defaultIndex).second;
        AppendToLog(QString::fromLocal8Bit(logPath), box);
        seam.shown.append(box);
        return box.answer;
    }
    if (!seam.answers.isEmpty()) {
        box.answer = seam.answers.takeFirst();
        seam.shown.append(box);
        return box.answer;
    }
    if (seam.unexpected) {
        box.answer = seam.unexpected(box);
        seam.shown.append(box);
        return box.answer;
    }

    QMessageBox::Icon icon = QMessageBox::NoIcon;
    switch (flags & MB_ICONMASK) {
    case MB_ICONERROR: icon = QMessageBox::Critical; break;
    case MB_ICONQUESTION: icon = QMessageBox::Question; break;
    case MB_ICONWARNING: icon = QMessageBox::Warning; break;
    case MB_ICONINFORMATION: icon = QMessageBox::Information; break;
    default: break;
    }
    if (!parent)
        parent = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : QApplication::activeWindow();
    QMessageBox dialog(icon, caption, text, QMessageBox::NoButton, parent);
    // Texts may carry what a server or a user wrote: never read as mark-up.
    dialog.setTextFormat(Qt::PlainText);
    QList<QPushButton*> pushButtons;
    for (const auto& b : set.buttons)
        pushButtons.append(dialog.addButton(b.first));
    dialog.setDefaultButton(pushButtons.at(defaultIndex));
    // Esc answers Cancel where there is one and OK in a box with OK alone;
    // otherwise it does nothing.
    for (int i = 0; i < set.buttons.size(); ++i)
        if (set.buttons.at(i).second == IDCANCEL || set.buttons.size() == 1)
            dialog.setEscapeButton(pushButtons.at(i));
    // A box is a fixed dialog: the close button alone in its title bar, as
    // the suite's other fixed dialogs have.
    AskCloseButtonOnly(&dialog);
    // A held key answers once: its repeats press no button (a key held on
    // the button that led here would otherwise close the box unread).
    WatchKeyRepeats();
    TNoKeyRepeats noRepeats;
    dialog.installEventFilter(&noRepeats);
    for (QPushButton* button : pushButtons)
        button->installEventFilter(&noRepeats);
    dialog.exec();
    const int index = int(pushButtons.indexOf(static_cast<QPushButton*>(dialog.clickedButton())));
    box.answer = index >= 0 ? set.buttons.at(index).second : IDCANCEL;
    return box.answer;
}
