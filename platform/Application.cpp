#include "platform/Application.h"

#include "platform/MessageBox.h"
#include "platform/WinWindows.h"

#include <QDialog>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QFileInfo>
#include <QFont>
#include <QHeaderView>
#include <QImage>
#include <QLibraryInfo>
#include <QLocale>
#include <QPainter>
#include <QProxyStyle>
#include <QTranslator>
#include <QTreeView>

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>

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
        std::call_once(FLoaded, [this] {
            FCatalogue = std::make_unique<QTranslator>();
            if (!FCatalogue->load(FFileName))
                FCatalogue.reset();
            else if (QCoreApplication* application = QCoreApplication::instance())
                FCatalogue->moveToThread(application->thread());  // freed with this one, on the GUI thread
        });
        return FCatalogue ? FCatalogue->translate(Context, SourceText, Disambiguation, N) : QString();
    }

private:
    const QString FFileName;
    mutable std::once_flag FLoaded;
    mutable std::unique_ptr<QTranslator> FCatalogue;
};

// The platform's style, with one change in how (not what) it draws: Qt's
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
};

} // namespace

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    Application = this;
    setStyle(new TApplicationStyle);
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
        !fault.isEmpty())
        MessageBox(QStringLiteral("Program uruchamiający pakietu nie odnajdzie okna tego programu: nie będzie "
                                  "mógł go przywołać ani zamknąć. Przyczyna: %1.")
                       .arg(fault),
                   FTitle, MB_OK | MB_ICONWARNING);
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
