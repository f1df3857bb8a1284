#include "platform/Application.h"

#include "platform/MessageBox.h"
#include "platform/WinWindows.h"

#include <QDialog>
#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

void (*InitProc)() = nullptr;
TApplication* Application = nullptr;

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
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        ShowException(e);
    } catch (...) {
        ShowException(Exception(QString()));
    }
    return false;
}
