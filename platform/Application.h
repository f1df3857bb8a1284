#pragma once
// The application object of a program: its title, its forms, its message
// loop and the display of exceptions that an event handler lets escape.
#include "platform/SysUtils.h"
#include "platform/WinTypes.h"

#include <QApplication>
#include <QWidget>
#include <QList>
#include <QPointer>
#include <QThread>

#include <exception>
#include <functional>

class QTranslator;
class TApplication;

// A global form variable whose form may be made on its first use. It reads
// as the form's pointer (`AboutWnd->ShowModal()`, `if (AboutWnd)`, passed
// as a pointer). TApplication::CreateFormOnUse gives it its place among the
// application's forms, and the first read of it makes the form there, on
// the GUI thread, so that it is never seen missing. A variable that was not
// declared so reads as the pointer last assigned to it, null at first.
template <class TForm>
class TLazyForm {
public:
    TLazyForm() = default;
    TLazyForm(const TLazyForm&) = delete;
    TLazyForm& operator=(const TLazyForm&) = delete;
    TLazyForm& operator=(TForm* form)
    {
        FForm = form;
        FSlot = -1;
        return *this;
    }

    TForm* get() const
    {
        if (!FForm && FSlot >= 0)
            Make();
        return FForm;
    }
    operator TForm*() const { return get(); }
    TForm* operator->() const { return get(); }

    // The form if it has been made, without making it.
    TForm* Made() const { return FForm; }

private:
    friend class TApplication;
    void Make() const;

    mutable TForm* FForm = nullptr;
    mutable qsizetype FSlot = -1;
};

// The start-up hook that Initialize runs once.
extern void (*InitProc)();

class TApplication : public QApplication {
    Q_OBJECT
public:
    TApplication(int& argc, char** argv);
    ~TApplication() override;

    const QString& Title() const { return FTitle; }
    void SetTitle(const QString& title) { FTitle = title; }

    // Whether the main form owns the task-bar button. Window managers here
    // give every top-level window its own entry, so this changes nothing.
    bool MainFormOnTaskBar = false;

    // Runs the start-up hook once.
    void Initialize();

    // Makes the layouts' face the default font of every window, so that no
    // window has Qt resolve a face it does not draw with. The windows that
    // Qt lays out itself (message boxes, menus, tool tips, its file and
    // print dialogs) and those of `platformFontClasses` keep the platform's
    // font, as they look now.
    void SetDefaultFont(const QFont& layoutFont, const QList<const char*>& platformFontClasses = {});

    // Creates a form into its global variable; the first becomes the main
    // form. The application owns the forms and frees them when it ends.
    template <class TForm>
    void CreateForm(TForm*& reference)
    {
        reference = new TForm(nullptr);
        Adopt(reference);
    }
    template <class TForm>
    void CreateForm(TLazyForm<TForm>& reference)
    {
        reference = new TForm(nullptr);
        Adopt(reference.FForm);
    }
    // Declares a form that is made on the first use of its variable, in the
    // place among the forms that CreateForm would give it now: it is freed
    // in the same order. With no main form yet it is made at once, as the
    // first form is the main form.
    template <class TForm>
    void CreateFormOnUse(TLazyForm<TForm>& reference)
    {
        if (!FMainForm) {
            CreateForm(reference);
            return;
        }
        reference.FForm = nullptr;
        reference.FSlot = Reserve([&reference] { reference.FSlot = -1; });
    }
    void Adopt(QWidget* form);
    // Takes a window that is not a form of the program (a dialog made on
    // first use): freed with the forms, never the main form.
    void Own(QWidget* window);
    QWidget* MainForm() const { return FMainForm; }

    // The warning shown once at the start when the main window cannot be
    // registered for the other programs of the suite to find, "%1" standing
    // for the reason, and its caption. By default what that means for a
    // calculator, captioned with the title.
    void SetRegistryWarning(const QString& caption, const QString& text);

    // Shows the main form and runs the message loop until it closes.
    void Run();

    // Shows an exception's message in a box captioned with the title.
    void ShowException(const std::exception& e);
    // Calls the handler; whatever it throws is shown and swallowed.
    void HandleException(const std::function<void()>& handler);
    int MessageBox(const QString& text, const QString& caption, UINT flags);

    bool notify(QObject* receiver, QEvent* event) override;

private:
    template <class TForm>
    friend class TLazyForm;
    // A place in the form list for a form made later; release forgets the
    // variable's claim on it when the forms are freed.
    qsizetype Reserve(std::function<void()> release);
    void AdoptAt(qsizetype slot, QWidget* form);
    void FreeForms();

    QString FTitle;
    QString FRegistryWarningCaption;
    QString FRegistryWarningText;
    QPointer<QWidget> FMainForm;
    QList<QPointer<QWidget>> FForms;
    QList<std::function<void()>> FReleases;
    QTranslator* FTranslator = nullptr;
    QTranslator* FOwnTranslator = nullptr;
    bool FInitialized = false;
};

extern TApplication* Application;

template <class TForm>
void TLazyForm<TForm>::Make() const
{
    // Windows belong to the GUI thread; elsewhere, or once the application
    // has gone, the variable reads as null.
    if (!Application || QThread::currentThread() != Application->thread())
        return;
    // A constructor that throws leaves the claim for the next use.
    FForm = new TForm(nullptr);
    Application->AdoptAt(FSlot, FForm);
    FSlot = -1;
}

// Runs a handler so that what it throws is shown and does not cross the
// event loop. Handlers connected to signals go through this.
template <class F>
void Guarded(F&& handler)
{
    if (Application)
        Application->HandleException(std::function<void()>(std::forward<F>(handler)));
    else
        handler();
}

// Connects a signal to a handler slot of a form, guarded as above.
template <class Sender, class Signal, class Receiver, class Slot>
QMetaObject::Connection ConnectHandler(Sender* sender, Signal signal, Receiver* receiver, Slot slot)
{
    return QObject::connect(sender, signal, receiver, [receiver, slot](auto&&...) { Guarded([&] { (receiver->*slot)(); }); });
}
