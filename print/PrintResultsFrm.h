#pragma once
// The strip of Printer, Preview and Print buttons below a calculator's
// result. It holds the calculator's current document script, which the
// calculator window writes after each calculation, and is the calculator's
// only way to the printer.
#include <QByteArrayList>
#include <QFrame>
#include <QStringList>

#include <optional>

namespace Ui {
class TPrintResultsFrame;
}
class TPrinterSetupWnd;
class QPushButton;

class TPrintResultsFrame : public QFrame {
    Q_OBJECT
public:
    explicit TPrintResultsFrame(QWidget* AOwner = nullptr);
    ~TPrintResultsFrame() override;

    QPushButton* BPrinter;
    QPushButton* BPreview;
    QPushButton* BPrint;
    // The printer set-up dialog; none until the printer button is first
    // clicked and the print service has listed its printers.
    TPrinterSetupWnd* PrinterSetupDialog = nullptr;
    // The current document script, one UTF-8 line per item; the frame owns
    // it and lends it to the printing functions for the length of a call.
    QByteArrayList DocumentScript;

    // The three buttons, then the frame itself.
    virtual void SetEnabled(bool AValue);
    // Empties the script and disables the frame: the result is stale.
    virtual void ClearScript();

    void BPrinterClick();
    void BPreviewClick();
    void BPrintClick();

protected:
    // The buttons keep their distances to the right and bottom edges.
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class TPressGuard;
    // Prints the script. Meanwhile the buttons are disabled: a print can
    // wait long on a slow disk or print service, with the window painted.
    void PrintScript();

    Ui::TPrintResultsFrame* FUi;
    // A button's work is under way: a press meanwhile does nothing.
    bool FBusy = false;
    // A print is under way; what the window asked of the buttons meanwhile
    // (SetEnabled), which they take when it ends.
    bool FPrinting = false;
    std::optional<bool> FEnabledMeanwhile;
};
