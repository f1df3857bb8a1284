// The peer of a calculator's start-up: the least a Qt program does to show a
// window that other programs can find and close, an empty dialog registered
// with the window registry under a class name of its own.
#include "platform/WinWindows.h"

#include <QApplication>
#include <QDialog>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Okno porównawcze"));
    // Shown first and then registered, as the suite's programs do.
    dialog.show();
    if (!RegisterWindowClass(&dialog, QStringLiteral("TPZBENCH_PEER")))
        return 1;
    return application.exec();
}
