#include "platform/Application.h"

#include "platform/MessageBox.h"
#include "platform/WinWindows.h"

#include <QDialog>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QFont>
#include <QHeaderView>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QTreeView>

#include <algorithm>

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

} // namespace

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    Application = this;
    // Everything the user sees is Polish, Qt's own dialog texts included.
    FTranslator = new QTranslator(this);
    if (FTranslator->load(QStringLiteral("qtbase_pl"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        installTranslator(FTranslator);
    // Our own Polish texts for what Qt's catalogue leaves in English; the
    // translator installed last is asked first.
    FOwnTranslator = new QTranslator(this);
    if (FOwnTranslator->load(QStringLiteral(":/translations/pz_pl.qm")))
        installTranslator(FOwnTranslator);
    // Tahoma has no metric twin among the free fonts; the sans serif of
    // Arial's metrics keeps texts within the widths the layouts give them.
    QFont::insertSubstitution(QStringLiteral("Tahoma"), QStringLiteral("Liberation Sans"));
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
    // Other programs of the suite find the main window by its class name.
    RegisterWindowClass(FMainForm, QString::fromLatin1(FMainForm->metaObject()->className()));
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
