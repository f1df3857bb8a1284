// What the eleven calculators carry beyond the shared main routine: the list
// of their shared windows and, linked in though no calculator initialises
// them, the glossa binding and the language records. Every calculator calls
// CalculatorWindows and so links this file; launchpad does not.
#include "frame/Guiglossa.h"
#include "frame/Languages.h"
#include "programs/common/ProgramMain.h"

namespace {

// A program takes from the static libraries only the objects it refers to:
// this reference brings both units into every calculator.
struct TCarriedUnits {
    void (*Binding)(const AnsiString&);
    TLanguageContainer* (*Languages)();
};
[[gnu::used, gnu::retain]] const TCarriedUnits CarriedUnits{&InitGUIGlossa, &GUILanguages};

} // namespace

QList<TSharedWindow> CalculatorWindows(bool withCalendar, bool withPdfPreview)
{
    QList<TSharedWindow> windows{TSharedWindow::About, TSharedWindow::Licence};
    if (withCalendar)
        windows << TSharedWindow::Calendar;
    windows << TSharedWindow::PreviewProgress << TSharedWindow::PrintPreview << TSharedWindow::PrintRange;
    if (withPdfPreview)
        windows << TSharedWindow::PdfPreview;
    return windows;
}
