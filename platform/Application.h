#pragma once
// The application object of a program: its title, its forms, its message
// loop and the display of exceptions that an event handler lets escape.
#include "platform/SysUtils.h"
#include "platform/WinTypes.h"

#include <QApplication>
#include <QWidget>
#include <QList>
#include <QPointer>

#include <exception>
#include <functional>

class QTranslator;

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

    // Creates a form into its global variable; the first becomes the main
    // form. The application owns the forms and frees them when it ends.
    template <class TForm>
    void CreateForm(TForm*& reference)
    {
        reference = new TForm(nullptr);
        Adopt(reference);
    }
    void Adopt(QWidget* form);
    // Takes a window that is not a form of the program (a dialog made on
    // first use): freed with the forms, never the main form.
    void Own(QWidget* window);
    QWidget* MainForm() const { return FMainForm; }

    // Shows the main form and runs the message loop until it closes.
    void Run();

    // Shows an exception's message in a box captioned with the title.
    void ShowException(const std::exception& e);
    // Calls the handler; whatever it throws is shown and swallowed.
    void HandleException(const std::function<void()>& handler);
    int MessageBox(const QString& text, const QString& caption, UINT flags);

    bool notify(QObject* receiver, QEvent* event) override;

private:
    void FreeForms();

    QString FTitle;
    QPointer<QWidget> FMainForm;
    QList<QPointer<QWidget>> FForms;
    QTranslator* FTranslator = nullptr;
    QTranslator* FOwnTranslator = nullptr;
    bool FInitialized = false;
};

extern TApplication* Application;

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
