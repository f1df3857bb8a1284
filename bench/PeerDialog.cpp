// The peer of a calculator's start-up: what a Qt developer writes for a
// calculator's window without the suite. A dialog of a calculator's size
// with a dozen controls carrying Polish text in the application's default
// font, linked against the Qt modules a calculator links, shown and then
// registered with the window registry under a class name of its own, as the
// suite's programs do.
#include "platform/WinWindows.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Okno porównawcze"));
    dialog.setFixedSize(360, 430);

    auto* layout = new QVBoxLayout(&dialog);
    auto* numberRow = new QHBoxLayout;
    numberRow->addWidget(new QLabel(QStringLiteral("Nr rachunku:")));
    auto* number = new QLineEdit;
    number->setPlaceholderText(QStringLiteral("26 cyfr numeru NRB"));
    number->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9 ]{0,32}")), number));
    numberRow->addWidget(number, 1);
    numberRow->addWidget(new QPushButton(QStringLiteral("Sprawdź")));
    layout->addLayout(numberRow);

    auto* result = new QGroupBox(QStringLiteral("Wynik sprawdzenia"));
    auto* grid = new QGridLayout(result);
    grid->addWidget(new QLabel(QStringLiteral("Poprawność:")), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("numer poprawny")), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Właściciel:")), 1, 0);
    grid->addWidget(new QLabel(QStringLiteral("Oddział:")), 2, 0);
    int row = 1;
    for (const QString& text : {QStringLiteral("Powszechna Kasa Oszczędności Bank Polski"),
                                QStringLiteral("Oddział 1 w Łodzi, ul. Żółkiewskiego 10")}) {
        auto* edit = new QLineEdit(text);
        edit->setReadOnly(true);
        edit->setCursorPosition(0);
        grid->addWidget(edit, row++, 1);
    }
    layout->addWidget(result);

    layout->addWidget(new QCheckBox(QStringLiteral("Sprawdzaj w rejestrze banków przez Internet")));
    layout->addStretch(1);

    auto* buttons = new QHBoxLayout;
    auto* print = new QPushButton(QStringLiteral("Drukuj..."));
    // The print preview is there to be opened, as a calculator's is; it
    // also keeps Qt's print support among the program's libraries.
    QObject::connect(print, &QPushButton::clicked, &dialog, [&dialog] {
        QPrinter printer;
        QPrintPreviewDialog preview(&printer, &dialog);
        preview.exec();
    });
    buttons->addWidget(print);
    buttons->addWidget(new QPushButton(QStringLiteral("Pomoc")));
    buttons->addStretch(1);
    auto* close = new QPushButton(QStringLiteral("Zamknij"));
    QObject::connect(close, &QPushButton::clicked, &dialog, &QDialog::close);
    buttons->addWidget(close);
    layout->addLayout(buttons);

    // Shown first and then registered, as the suite's programs do.
    dialog.show();
    if (!RegisterWindowClass(&dialog, QStringLiteral("TPZBENCH_PEER")))
        return 1;
    return application.exec();
}
