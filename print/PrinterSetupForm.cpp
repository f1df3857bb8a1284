/*
 * Shows the print service's printers in a modal dialog and turns the user's pick into the current
 * printer. SetPrinters takes a list that was fetched beforehand and preselects the printer in use;
 * FillPapers then lists that printer's paper sizes and records which printer they belong to.
 * CBPrinterChange uses that record to keep the chosen paper when the user switches printers, and
 * Choice reads the result back. ChoosePrinter runs the whole sequence: list, show, apply. A
 * printer with an empty name stands for the PDF printer, and only that entry enables the file
 * controls.
 */
#include "print/PrinterSetupForm.h"

#include "frame/FormLayout.h"
#include "frame/Messageboxes.h"
#include "platform/Application.h"
#include "ui_PrinterSetupForm.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPageLayout>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>

TPrinterSetupWnd::TPrinterSetupWnd(QWidget* AOwner) : TBaseForm(AOwner), FUi(new Ui::TPrinterSetupWnd)
{
    FUi->setupUi(this);
    GBPrinter = FUi->GBPrinter;
    LPrinter = FUi->LPrinter;
    CBPrinter = FUi->CBPrinter;
    LFile = FUi->LFile;
    EFile = FUi->EFile;
    BFile = FUi->BFile;
    GBPaper = FUi->GBPaper;
    LPaper = FUi->LPaper;
    CBPaper = FUi->CBPaper;
    GBOrientation = FUi->GBOrientation;
    RBPortrait = FUi->RBPortrait;
    RBLandscape = FUi->RBLandscape;
    BOK = FUi->BOK;
    BCancel = FUi->BCancel;

    // Runs after setupUi, so every control the form builds gets the font.
    const QFont font = PixelFont(QStringLiteral("Arial"), 11);
    for (QWidget* control : findChildren<QWidget*>())
        control->setFont(font);

    ConnectHandler(CBPrinter, &QComboBox::currentIndexChanged, this, &TPrinterSetupWnd::CBPrinterChange);
    ConnectHandler(BFile, &QPushButton::clicked, this, &TPrinterSetupWnd::BFileClick);
    ConnectHandler(BOK, &QPushButton::clicked, this, &TPrinterSetupWnd::BOKClick);
    ConnectHandler(BCancel, &QPushButton::clicked, this, &TPrinterSetupWnd::BCancelClick);
}

TPrinterSetupWnd::~TPrinterSetupWnd() { delete FUi; }

void TPrinterSetupWnd::SetPrinters(const TServicePrinters& AList, const QPrinter& ACurrent)
{
    FList = AList;
    const bool pdf = IsPdfPrinter(ACurrent);
    int current = -1;
    {
        // Without blocking, clear() and addItem would fire CBPrinterChange against the previous
        // FPapersOf and paper list; FillPapers is called once below instead.
        const QSignalBlocker quiet(CBPrinter);
        CBPrinter->clear();
        for (qsizetype i = 0; i < FList.Printers.size(); ++i) {
            const TServicePrinter& printer = FList.Printers.at(i);
            CBPrinter->addItem(printer.Name.isEmpty() ? PdfPrinterName() : printer.Name);
            // A PDF printer matches the entry with the empty name, and any other printer matches
            // by queue name.
            if (pdf ? printer.Name.isEmpty() : printer.Name == ACurrent.printerName())
                current = int(i);
        }
        // A printer the service no longer lists: its default, else the first.
        if (current < 0)
            current = std::max(0, CBPrinter->findText(FList.Default));
        CBPrinter->setCurrentIndex(current);
    }
    EFile->setText(pdf ? ACurrent.outputFileName() : QString());
    const QPageLayout layout = ACurrent.pageLayout();
    // Must follow setCurrentIndex, since FillPapers lists the papers of the printer now selected.
    FillPapers(layout.pageSize());
    (layout.orientation() == QPageLayout::Landscape ? RBLandscape : RBPortrait)->setChecked(true);
}

void TPrinterSetupWnd::FillPapers(const QPageSize& APaper)
{
    const int index = CBPrinter->currentIndex();
    const bool known = index >= 0 && index < FList.Printers.size();
    CBPaper->clear();
    // Lets CBPrinterChange find the paper still shown after CBPrinter has already moved to another
    // printer.
    FPapersOf = known ? index : -1;
    if (!known)
        return;
    const TServicePrinter& printer = FList.Printers.at(index);
    int chosen = -1;
    int fallback = 0;
    for (qsizetype i = 0; i < printer.Papers.size(); ++i) {
        const QPageSize& paper = printer.Papers.at(i);
        CBPaper->addItem(paper.name());
        // The first equivalent paper wins, else the printer's default, else entry 0. With papers
        // A4 and Letter, a wanted Legal and a default of Letter, index 1 is chosen.
        if (chosen < 0 && paper.isEquivalentTo(APaper))
            chosen = int(i);
        if (paper.isEquivalentTo(printer.DefaultPaper))
            fallback = int(i);
    }
    CBPaper->setCurrentIndex(chosen >= 0 ? chosen : fallback);
    const bool pdf = printer.Name.isEmpty();
    for (QWidget* file : {static_cast<QWidget*>(LFile), static_cast<QWidget*>(EFile), static_cast<QWidget*>(BFile)})
        file->setEnabled(pdf);
}

void TPrinterSetupWnd::CBPrinterChange()
{
    // Only what was listed: the service is not asked. The paper chosen
    // stays chosen where the printer now chosen takes it.
    const int paper = CBPaper->currentIndex();
    // CBPaper still lists FPapersOf's papers here. An empty QPageSize matches no paper, so the new
    // printer's default is taken.
    const bool shown = FPapersOf >= 0 && FPapersOf < FList.Printers.size() && paper >= 0 &&
                       paper < FList.Printers.at(FPapersOf).Papers.size();
    FillPapers(shown ? FList.Printers.at(FPapersOf).Papers.at(paper) : QPageSize());
}

TPrinterChoice TPrinterSetupWnd::Choice() const
{
    TPrinterChoice choice;
    const int index = CBPrinter->currentIndex();
    if (index < 0 || index >= FList.Printers.size())
        return choice;
    const TServicePrinter& printer = FList.Printers.at(index);
    choice.Printer = printer.Name;
    const int paper = CBPaper->currentIndex();
    // With no paper selected, the printer's default is used.
    choice.Paper = paper >= 0 && paper < printer.Papers.size() ? printer.Papers.at(paper) : printer.DefaultPaper;
    choice.Landscape = RBLandscape->isChecked();
    // A file name is kept only for the PDF entry.
    if (printer.Name.isEmpty())
        choice.File = EFile->text().trimmed();
    return choice;
}

void TPrinterSetupWnd::BFileClick()
{
    QFileDialog dialog(this, QStringLiteral("Drukuj do pliku"));
    SetUpPdfSaveDialog(dialog);
    const QString typed = EFile->text().trimmed();
    // Made absolute so the dialog opens in that file's folder.
    if (!typed.isEmpty())
        dialog.selectFile(QFileInfo(typed).absoluteFilePath());
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        EFile->setText(dialog.selectedFiles().constFirst());
}

void TPrinterSetupWnd::BOKClick() { SetModalResult(mrOk); }

void TPrinterSetupWnd::BCancelClick() { SetModalResult(mrCancel); }

bool ChoosePrinter(TPrinterSetupWnd*& ADialog, QWidget* AOwner)
{
    TServicePrinters list;
    // Passing true waits anew because this call follows a press. Either failure is reported with
    // the service's last fault.
    if (!PrinterIfAnswered(true) || !ListServicePrinters(list)) {
        ErrorMsg(PrintServiceMessage(QStringLiteral("Nie można otworzyć ustawień drukarki")).toUtf8());
        return false;
    }
    // The dialog is made once and then reused through ADialog.
    if (!ADialog)
        ADialog = new TPrinterSetupWnd(AOwner);
    ADialog->SetPrinters(list, *Printer());
    if (ADialog->ShowModal() != mrOk)
        return false;
    if (!UsePrinterChoice(ADialog->Choice())) {
        ErrorMsg(PrintServiceMessage(QStringLiteral("Nie można zmienić drukarki")).toUtf8());
        return false;
    }
    // A PDF file chosen here is used for the next job only.
    PrinterSetupDone(*Printer());
    return true;
}
