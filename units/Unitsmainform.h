#pragma once
// The main window of the four converters: the converter frame over the
// program's unit table, "?..." and "Zamknij" and the online link. What
// differs by program is data (TUnitsProgram), its layout and its converter.
#include "frame/BaseForm.h"
#include "frame/Calcs.h"
#include "platform/SysUtils.h"

class QFrame;
class QPushButton;
class TGoOnlineFrame;
class TUnitsConverterFrame;
namespace Unitsconverter {
class TUnitsConverter;
}

// A converter program's start units, report title and calculator number.
struct TUnitsProgram {
    const char16_t* SrcUnit;
    const char16_t* DstUnit;
    const char16_t* PrintTitle;
    TCalcType CalcType;
};

class TUnitsMainForm : public TBaseForm {
    Q_OBJECT
public:
    ~TUnitsMainForm() override;

    TUnitsConverterFrame* UnitsConverterFrame = nullptr;
    QPushButton* BHelp = nullptr;
    QPushButton* BClose = nullptr;
    TGoOnlineFrame* GoOnlineFrame = nullptr;
    QFrame* Bevel1 = nullptr;

    void FormShow();
    void BHelpClick();
    void BCloseClick();

protected:
    TUnitsMainForm(QWidget* AOwner, const TUnitsProgram& AProgram);

    // The program's layout on the window, then what every converter window
    // does with it (SetUp); the converter is the program's, loaded already.
    template <class TUi> void Build(TUi& AUi, Unitsconverter::TUnitsConverter& AConverter)
    {
        AUi.setupUi(this);
        UnitsConverterFrame = AUi.UnitsConverterFrame;
        BHelp = AUi.BHelp;
        BClose = AUi.BClose;
        GoOnlineFrame = AUi.GoOnlineFrame;
        Bevel1 = AUi.Bevel1;
        SetUp(AConverter);
    }

private:
    // A single border at the layout's client size, the system menu and the
    // minimise button only; Tahoma 8, the two buttons and the link Arial 8;
    // the keyboard's order: the converter frame, "?...", "Zamknij"; the
    // caption, the calculator number and the handlers.
    void SetUp(Unitsconverter::TUnitsConverter& AConverter);

    const TUnitsProgram& FProgram;
    Unitsconverter::TUnitsConverter* FConverter = nullptr;
};
