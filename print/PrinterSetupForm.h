#pragma once
// The printer set-up: the printer, its paper and the orientation, chosen
// from what the print service listed beforehand, so that no step of the
// choice waits on the service.
#include "frame/BaseForm.h"
#include "print/Printers.h"

namespace Ui {
class TPrinterSetupWnd;
}
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPrinter;
class QPushButton;
class QRadioButton;

class TPrinterSetupWnd : public TBaseForm {
    Q_OBJECT
public:
    explicit TPrinterSetupWnd(QWidget* AOwner = nullptr);
    ~TPrinterSetupWnd() override;

    QGroupBox* GBPrinter;
    QLabel* LPrinter;
    QComboBox* CBPrinter;
    QLabel* LFile;
    QLineEdit* EFile;
    QPushButton* BFile;
    QGroupBox* GBPaper;
    QLabel* LPaper;
    QComboBox* CBPaper;
    QGroupBox* GBOrientation;
    QRadioButton* RBPortrait;
    QRadioButton* RBLandscape;
    QPushButton* BOK;
    QPushButton* BCancel;

    // Offers the listed printers, the current printer and its settings
    // chosen.
    void SetPrinters(const TServicePrinters& AList, const QPrinter& ACurrent);
    // What is chosen.
    TPrinterChoice Choice() const;

    void CBPrinterChange();
    void BFileClick();
    void BOKClick();
    void BCancelClick();

private:
    // The paper of the chosen printer, the paper like APaper chosen (or
    // the printer's own default).
    void FillPapers(const QPageSize& APaper);

    Ui::TPrinterSetupWnd* FUi;
    TServicePrinters FList;
    // The printer whose paper CBPaper lists.
    int FPapersOf = -1;
};

// The printer set-up of a press of "Drukarka...": the print service's
// printers are listed off the GUI thread, the dialog (made owned by AOwner
// when ADialog is null) offers them, and the choice confirmed becomes the
// current printer, which every later print and preview uses. A service
// that does not answer, is down or fails is named in a message instead.
// True when a new choice is the current printer.
bool ChoosePrinter(TPrinterSetupWnd*& ADialog, QWidget* AOwner);
