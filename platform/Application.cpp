#include "platform/Application.h"

#include "platform/MessageBox.h"
#include "platform/WinWindows.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QFileInfo>
#include <QFont>
#include <QHeaderView>
#include <QImage>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPalette>
#include <QProxyStyle>
#include <QRegularExpression>
#include <QSettings>
#include <QStyleOption>
#include <QTranslator>
#include <QTreeView>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <utility>

void (*InitProc)() = nullptr;
TApplication* Application = nullptr;

namespace {

// Qt's file dialog sizes its size, kind and date columns for English texts
// ("10/29/81 02:02PM"), so Polish dates ("16.12.2026 14:09") and kinds
// ("Dokument PDF") come out cut short. Whenever the dialog has read a
// folder, those columns follow their headings and contents and the name
// takes the rest of the list's width (with room for a dozen letters at
// least).
void FitFileDialogColumns(QFileDialog* dialog)
{
    auto* view = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
    auto* model = dialog->findChild<QFileSystemModel*>();
    if (!view || !model)
        return;
    const auto fit = [view] {
        QHeaderView* header = view->header();
        int others = 0;
        for (int column = 1; column < header->count(); ++column) {
            if (header->isSectionHidden(column))
                continue;
            view->resizeColumnToContents(column);
            others += header->sectionSize(column);
        }
        const int least = view->fontMetrics().horizontalAdvance(QStringLiteral("wwwwwwwwwwww"));
        header->resizeSection(0, std::max(view->viewport()->width() - others, least));
    };
    fit();
    if (!dialog->property("pzColumnsFitted").toBool()) {
        dialog->setProperty("pzColumnsFitted", true);
        QObject::connect(model, &QFileSystemModel::directoryLoaded, view, fit);
    }
}

// A catalogue read when a text is first asked of it: the windows' own texts
// are Polish already, so most programs never open one of Qt's dialogs and
// never need Qt's catalogue. Texts may be asked from any thread.
class TDeferredTranslator : public QTranslator {
public:
    TDeferredTranslator(QString FileName, QObject* Parent) : QTranslator(Parent), FFileName(std::move(FileName)) {}

    bool isEmpty() const override { return false; }

    QString translate(const char* Context, const char* SourceText, const char* Disambiguation,
                      int N) const override
    {
        // Asked whenever a catalogue is installed; Polish reads from left to
        // right, which is also what no answer means.
        if (Context && SourceText && std::strcmp(Context, "QGuiApplication") == 0 &&
            std::strcmp(SourceText, "QT_LAYOUT_DIRECTION") == 0)
            return {};
        // Reading the catalogue may ask for a text itself (the error of a
        // file that cannot be opened when no descriptor is left): that text
        // stays as it is, rather than waiting on this thread for the read
        // that asks for it.
        if (FLoadingThread.load() == QThread::currentThreadId())
            return {};
        std::call_once(FLoaded, [this] {
            FLoadingThread.store(QThread::currentThreadId());
            // A catalogue that cannot be read (no descriptor left, a damaged
            // file) stays empty and translates nothing. It is not freed
            // here: a translator that goes removes itself from the
            // application, which first waits for the texts being asked, this
            // one among them.
            FCatalogue = std::make_unique<QTranslator>();
            static_cast<void>(FCatalogue->load(FFileName));
            if (QCoreApplication* application = QCoreApplication::instance())
                FCatalogue->moveToThread(application->thread());  // freed with this one, on the GUI thread
            FLoadingThread.store(nullptr);
        });
        return FCatalogue->translate(Context, SourceText, Disambiguation, N);
    }

private:
    const QString FFileName;
    mutable std::atomic<Qt::HANDLE> FLoadingThread{nullptr};
    mutable std::once_flag FLoaded;
    mutable std::unique_ptr<QTranslator> FCatalogue;
};

// The platform's style, with three changes. A drop-down list drops down
// below its box as a list with a scroll bar, never pops up over the box as a
// menu, whose long lists show neither a scroll bar nor, once a box has a
// style of its own, scroll arrows. A line edit without a frame of its own (a
// read-only value shown as plain text) shows a focus mark while it has the
// focus, since it shows no caret; the edits inside spin boxes and combo
// boxes leave that to their box's frame. And one change in how (not what)
// it draws: Qt's
// raster engine hands every blend of 96 spans or more to a pool of worker
// threads, which it starts, one a processor, at the first such blend. Fusion
// draws a group's frame by stretching a small picture over it (about two
// spans a line) and a scroll bar with gradients over its whole length (one a
// line), so a window with a tall group or a tall scroll bar would start
// those threads at its first paint. Both are drawn in bands low enough to
// stay on the painting thread, with the same pixels: a group's frame clipped
// to each band, a scroll bar into a picture of each band, since a clip
// would move the lines that outline its slider.
class TApplicationStyle : public QProxyStyle {
public:
    int styleHint(StyleHint Hint, const QStyleOption* Option, const QWidget* Widget,
                  QStyleHintReturn* ReturnData) const override
    {
        if (Hint == SH_ComboBox_Popup)
            return 0;
        return QProxyStyle::styleHint(Hint, Option, Widget, ReturnData);
    }

    void drawComplexControl(ComplexControl Control, const QStyleOptionComplex* Option, QPainter* Painter,
                            const QWidget* Widget) const override
    {
        const qreal ratio = Painter && Painter->device() ? std::max<qreal>(Painter->device()->devicePixelRatio(), 1) : 1;
        const int band = std::max(8, int(95 / ratio));
        if (Control != CC_ScrollBar || !Option || !Painter || Option->rect.height() <= band) {
            QProxyStyle::drawComplexControl(Control, Option, Painter, Widget);
            return;
        }
        const QRect area = Option->rect;
        for (int top = area.top(); top <= area.bottom(); top += band) {
            const QRect part(area.left(), top, area.width(), std::min(band, area.bottom() + 1 - top));
            QImage picture(part.size() * ratio, QImage::Format_ARGB32_Premultiplied);
            picture.setDevicePixelRatio(ratio);
            picture.fill(Qt::transparent);
            QPainter bandPainter(&picture);
            bandPainter.setRenderHints(Painter->renderHints());
            bandPainter.setPen(Painter->pen());
            bandPainter.setBrush(Painter->brush());
            bandPainter.setFont(Painter->font());
            bandPainter.setBackground(Painter->background());
            bandPainter.translate(-part.topLeft());
            // Only the band's own lines reach the raster engine: a rectangle
            // that the style outlines over the whole scroll bar would
            // otherwise still be handed over as one blend of all its lines.
            bandPainter.setClipRect(part);
            QProxyStyle::drawComplexControl(Control, Option, &bandPainter, Widget);
            bandPainter.end();
            Painter->drawImage(part.topLeft(), picture);
        }
    }

    void drawPrimitive(PrimitiveElement Element, const QStyleOption* Option, QPainter* Painter,
                       const QWidget* Widget) const override
    {
        // The blends of a band at most 47 device lines high stay on the
        // calling thread.
        if (Element == PE_PanelLineEdit && Option && Painter && FramelessFocusedEdit(Option, Widget)) {
            QProxyStyle::drawPrimitive(Element, Option, Painter, Widget);
            QStyleOptionFocusRect focus;
            focus.QStyleOption::operator=(*Option);
            focus.state |= State_KeyboardFocusChange;
            focus.backgroundColor = Option->palette.color(QPalette::Window);
            QProxyStyle::drawPrimitive(PE_FrameFocusRect, &focus, Painter, Widget);
            return;
        }
        const qreal ratio = Painter && Painter->device() ? Painter->device()->devicePixelRatio() : 1;
        const int band = std::max(8, int(47 / std::max<qreal>(ratio, 1)));
        if (Element != PE_FrameGroupBox || !Option || !Painter || Option->rect.height() <= band) {
            QProxyStyle::drawPrimitive(Element, Option, Painter, Widget);
            return;
        }
        const QRect area = Option->rect;
        for (int top = area.top(); top <= area.bottom(); top += band) {
            Painter->save();
            Painter->setClipRect(QRect(area.left(), top, area.width(), band), Qt::IntersectClip);
            QProxyStyle::drawPrimitive(Element, Option, Painter, Widget);
            Painter->restore();
        }
    }

private:
    static bool FramelessFocusedEdit(const QStyleOption* Option, const QWidget* Widget)
    {
        const auto* panel = qstyleoption_cast<const QStyleOptionFrame*>(Option);
        if (!panel || panel->lineWidth > 0 || !(Option->state & State_HasFocus) || !qobject_cast<const QLineEdit*>(Widget))
            return false;
        const QWidget* box = Widget->parentWidget();
        return !qobject_cast<const QAbstractSpinBox*>(box) && !qobject_cast<const QComboBox*>(box);
    }
};

// Qt's messages while the application object connects to the display.
// When the graphics platform cannot start (no DISPLAY, a server that is
// gone, a platform plug-in that cannot be loaded) Qt ends the process with a
// fatal message and SIGABRT; the program ends with a message of its own
// instead, which says which it was. The other messages are held back and
// passed on once the connection stands.
struct THeldMessage {
    QtMsgType Type;
    QByteArray File, Function, Category;
    int Line;
    QString Text;
};
QtMessageHandler GPlatformStartPrevious = nullptr;
QList<THeldMessage>* GPlatformStartHeld = nullptr;

// Why the platform did not start, from Qt's fatal message and the messages
// before it: the X platform warns that it could not connect to the display
// (Wayland's that it could not create the display's connection) before Qt
// gives up on the plug-in.
QString PlatformStartFailure(const QString& fatal)
{
    QStringList texts;
    for (const THeldMessage& m : std::as_const(*GPlatformStartHeld))
        texts.append(m.Text);
    texts.append(fatal);
    for (const QString& text : std::as_const(texts)) {
        if (text.contains(QLatin1String("could not connect to display"), Qt::CaseInsensitive) ||
            text.contains(QLatin1String("Failed to create wl_display"), Qt::CaseInsensitive))
            return QStringLiteral("brak połączenia z ekranem graficznym");
    }
    static const QRegularExpression pluginName(QStringLiteral("platform plugin \"([^\"]*)\""));
    QString plugin;
    for (const QString& text : std::as_const(texts)) {
        if (const QRegularExpressionMatch found = pluginName.match(text); found.hasMatch()) {
            plugin = found.captured(1);
            break;
        }
    }
    if (fatal.contains(QLatin1String("platform plugin"), Qt::CaseInsensitive))
        return plugin.isEmpty()
                   ? QStringLiteral("nie można wczytać wtyczki platformy graficznej")
                   : QStringLiteral("nie można wczytać wtyczki platformy graficznej „%1”").arg(plugin);
    QString first = fatal.section(u'\n', 0, 0).trimmed();
    while (first.endsWith(u'.'))
        first.chop(1);
    return QStringLiteral("błąd platformy graficznej: %1").arg(first);
}

void PlatformStartMessage(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type == QtFatalMsg) {
        const QString message =
            QStringLiteral("Nie można uruchomić programu: ") + PlatformStartFailure(text) + QStringLiteral(".\n");
        std::fputs(message.toUtf8().constData(), stderr);
        std::fflush(stderr);
        std::_Exit(1);
    }
    GPlatformStartHeld->append(
        {type, context.file, context.function, context.category, context.line, text});
}

int& BeforePlatformStart(int& argc)
{
    GPlatformStartHeld = new QList<THeldMessage>;
    GPlatformStartPrevious = qInstallMessageHandler(&PlatformStartMessage);
    return argc;
}

void AfterPlatformStart()
{
    qInstallMessageHandler(GPlatformStartPrevious);
    const std::unique_ptr<QList<THeldMessage>> held(std::exchange(GPlatformStartHeld, nullptr));
    for (const THeldMessage& m : *held) {
        const QMessageLogContext context(m.File.isNull() ? nullptr : m.File.constData(), m.Line,
                                         m.Function.isNull() ? nullptr : m.Function.constData(),
                                         m.Category.isNull() ? nullptr : m.Category.constData());
        GPlatformStartPrevious(m.Type, context, m.Text);
    }
}

// The suite's windows draw the colours of their layouts (navy links and
// inputs, dark red results, white panels) over the system's colours, and
// those colours are chosen for a light window face. So every window and
// dialog of the suite, Qt's own included, takes one light palette of the
// suite's own, whatever the desktop's theme gives (a dark GTK theme
// through Qt's GTK platform theme, for instance): every role of every
// colour group is set, so none is filled in from the theme, now or when
// the theme changes while a program runs. The colours are those of Qt's
// Fusion style in its light form, which the layouts were drawn for.
QPalette SuitePalette()
{
    const QColor window(239, 239, 239);
    const QColor base(Qt::white);
    const QColor text(Qt::black);
    const QColor light = window.lighter(150);
    const QColor mid = window.darker(130);
    const QColor dark = window.darker(150);
    const QColor shadow = dark.darker(135);
    const QColor disabledText(190, 190, 190);
    QColor placeholder = text;
    placeholder.setAlpha(128);

    QPalette palette;
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const bool disabled = group == QPalette::Disabled;
        palette.setColor(group, QPalette::WindowText, disabled ? disabledText : text);
        palette.setColor(group, QPalette::Window, window);
        palette.setColor(group, QPalette::Button, window);
        palette.setColor(group, QPalette::ButtonText, disabled ? disabledText : text);
        palette.setColor(group, QPalette::Light, light);
        palette.setColor(group, QPalette::Midlight, mid.lighter(110));
        palette.setColor(group, QPalette::Mid, mid);
        palette.setColor(group, QPalette::Dark, disabled ? QColor(209, 209, 209).darker(110) : dark);
        palette.setColor(group, QPalette::Shadow, disabled ? shadow.lighter(150) : shadow);
        palette.setColor(group, QPalette::Text, disabled ? disabledText : text);
        palette.setColor(group, QPalette::BrightText, Qt::white);
        palette.setColor(group, QPalette::Base, disabled ? window : base);
        palette.setColor(group, QPalette::AlternateBase, QColor(247, 247, 247));
        palette.setColor(group, QPalette::Highlight, disabled ? QColor(145, 145, 145) : QColor(48, 140, 198));
        palette.setColor(group, QPalette::HighlightedText, Qt::white);
        palette.setColor(group, QPalette::Link, QColor(0, 0, 255));
        palette.setColor(group, QPalette::LinkVisited, QColor(255, 0, 255));
        palette.setColor(group, QPalette::ToolTipBase, QColor(255, 255, 220));
        palette.setColor(group, QPalette::ToolTipText, text);
        palette.setColor(group, QPalette::PlaceholderText, placeholder);
    }
    return palette;
}

// The classes of widget for which a platform theme may give colours of
// their own; the suite's palette replaces those as well.
const char* const kThemedWidgetClasses[] = {
    "QToolButton", "QAbstractButton", "QCheckBox", "QRadioButton", "QHeaderView", "QAbstractItemView",
    "QMessageBoxLabel", "QTabBar", "QLabel", "QGroupBox", "QMenu", "QMenuBar", "QTextEdit", "QTextControl",
    "QLineEdit", "QTipLabel",
};

// A signal that changes nothing, caught where ignoring it would be passed on
// to the programs started from here.
void IgnoreSignal(int) {}

} // namespace

TApplication::TApplication(int& argc, char** argv) : QApplication(BeforePlatformStart(argc), argv)
{
    AfterPlatformStart();
    Application = this;
    setStyle(new TApplicationStyle);
    const QPalette palette = SuitePalette();
    setPalette(palette);
    for (const char* className : kThemedWidgetClasses)
        setPalette(palette, className);
    // Everything the user sees is Polish, Qt's own dialog texts included.
    const QString qtCatalogue = QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_pl.qm");
    if (QFileInfo::exists(qtCatalogue)) {
        FTranslator = new TDeferredTranslator(qtCatalogue, this);
        installTranslator(FTranslator);
    }
    // Our own Polish texts for what Qt's catalogue leaves in English; the
    // translator installed last is asked first.
    FOwnTranslator = new TDeferredTranslator(QStringLiteral(":/translations/pz_pl.qm"), this);
    installTranslator(FOwnTranslator);
    // Tahoma has no metric twin among the free fonts; the sans serif of
    // Arial's metrics keeps texts within the widths the layouts give them.
    QFont::insertSubstitution(QStringLiteral("Tahoma"), QStringLiteral("Liberation Sans"));
    // Arial's metric twin, as the system's font configuration has it too.
    QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
    // The main form ends the message loop, not the last visible window.
    setQuitOnLastWindowClosed(false);
    // A write beyond the file-size limit fails, and is reported as such,
    // instead of ending the program with the user's work. The signal is
    // caught, not ignored: a program started from here (a calculator, the
    // browser) begins with the default, as one the user starts does.
    struct sigaction fileSizeExceeded {};
    fileSizeExceeded.sa_handler = &IgnoreSignal;
    fileSizeExceeded.sa_flags = SA_RESTART;
    sigemptyset(&fileSizeExceeded.sa_mask);
    sigaction(SIGXFSZ, &fileSizeExceeded, nullptr);
    // The suite keeps no settings in the user's home. Qt's file dialogs
    // would keep their folders, history and column widths in Qt's own
    // settings file there; those settings now lead nowhere: nothing is
    // read and nothing is written.
    for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(format, QSettings::UserScope, QStringLiteral("/dev/null"));
}

TApplication::~TApplication()
{
    FreeForms();
    if (Application == this)
        Application = nullptr;
}

void TApplication::Initialize()
{
    if (FInitialized)
        return;
    FInitialized = true;
    if (InitProc)
        InitProc();
}

void TApplication::SetDefaultFont(const QFont& layoutFont, const QList<const char*>& platformFontClasses)
{
    const QFont platformFont = font();
    setFont(layoutFont);
    for (const char* className : {"QMessageBox", "QMenu", "QTipLabel", "QFileDialog", "QPrintDialog",
                                  "QPageSetupDialog", "QPrintPropertiesDialog"})
        setFont(platformFont, className);
    for (const char* className : platformFontClasses)
        setFont(platformFont, className);
}

void TApplication::Adopt(QWidget* form)
{
    FForms.append(form);
    if (!FMainForm)
        FMainForm = form;
}

void TApplication::Own(QWidget* window) { FForms.append(window); }

qsizetype TApplication::Reserve(std::function<void()> release)
{
    FForms.append(nullptr);
    FReleases.append(std::move(release));
    return FForms.size() - 1;
}

void TApplication::AdoptAt(qsizetype slot, QWidget* form)
{
    if (slot < FForms.size())
        FForms[slot] = form;
    else
        FForms.append(form);
}

void TApplication::SetRegistryWarning(const QString& caption, const QString& text)
{
    FRegistryWarningCaption = caption;
    FRegistryWarningText = text;
}

void TApplication::Run()
{
    if (!FMainForm)
        return;
    connect(FMainForm.data(), &QObject::destroyed, this, &QCoreApplication::quit);
    if (auto* dialog = qobject_cast<QDialog*>(FMainForm.data()))
        connect(dialog, &QDialog::finished, this, &QCoreApplication::quit);
    FMainForm->show();
    // Other programs of the suite find the main window by its class name;
    // where that cannot be, the user learns it once, at the start.
    QString fault;
    if (!RegisterWindowClass(FMainForm, QString::fromLatin1(FMainForm->metaObject()->className()), &fault) &&
        !fault.isEmpty()) {
        const QString text = FRegistryWarningText.isEmpty()
                                 ? QStringLiteral("Program uruchamiający pakietu nie odnajdzie okna tego programu: nie "
                                                  "będzie mógł go przywołać ani zamknąć. Przyczyna: %1.")
                                 : FRegistryWarningText;
        MessageBox(text.arg(fault), FRegistryWarningCaption.isEmpty() ? FTitle : FRegistryWarningCaption,
                   MB_OK | MB_ICONWARNING);
    }
    exec();
}

void TApplication::FreeForms()
{
    // No form is made any more once the forms go.
    for (const auto& release : FReleases)
        release();
    FReleases.clear();
    for (qsizetype i = FForms.size() - 1; i >= 0; --i)
        delete FForms.at(i).data();
    FForms.clear();
}

int TApplication::MessageBox(const QString& text, const QString& caption, UINT flags)
{
    return ShowMessageBox(nullptr, text, caption, flags);
}

void TApplication::ShowException(const std::exception& e)
{
    MessageBox(ExceptionMessage(e), FTitle, MB_OK | MB_ICONERROR);
}

void TApplication::HandleException(const std::function<void()>& handler)
{
    try {
        handler();
    } catch (const std::exception& e) {
        ShowException(e);
    } catch (...) {
        ShowException(Exception(QString()));
    }
}

bool TApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        // Every file dialog, the suite's own and those Qt's dialogs open.
        if (event->type() == QEvent::Show) {
            if (auto* dialog = qobject_cast<QFileDialog*>(receiver))
                FitFileDialogColumns(dialog);
        }
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        ShowException(e);
    } catch (...) {
        ShowException(Exception(QString()));
    }
    return false;
}
