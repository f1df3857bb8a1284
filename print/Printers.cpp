#include "print/Printers.h"

#include <QCoreApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>

#include <cmath>

namespace {
QPrinter* CurrentPrinter = nullptr;

void FreePrinter()
{
    delete CurrentPrinter;
    CurrentPrinter = nullptr;
}

// The sheet's size in inches, from the page size's own definition: Qt's
// pixel sizes are worked out from the size rounded to whole points, which
// makes A4 595 points (209.9 mm) wide.
QSizeF SheetInches(const QPrinter& printer)
{
    const QPageLayout layout = printer.pageLayout();
    const QPageSize pageSize = layout.pageSize();
    const QSizeF size = pageSize.definitionSize();
    double perInch = 72.0; // units per inch
    switch (pageSize.definitionUnits()) {
    case QPageSize::Millimeter: perInch = 25.4; break;
    case QPageSize::Point: perInch = 72.0; break;
    case QPageSize::Inch: perInch = 1.0; break;
    case QPageSize::Pica: perInch = 6.0; break;
    case QPageSize::Didot: perInch = 25.4 / 0.375; break;
    case QPageSize::Cicero: perInch = 25.4 / 4.5; break;
    }
    QSizeF inches(size.width() / perInch, size.height() / perInch);
    if (layout.orientation() == QPageLayout::Landscape)
        inches.transpose();
    return inches;
}
} // namespace

QPrinter* Printer()
{
    if (!CurrentPrinter) {
        CurrentPrinter = new QPrinter(QPrinter::HighResolution);
        // Qt falls back to its PDF printer when no printer is installed.
        if (CurrentPrinter->outputFormat() == QPrinter::PdfFormat)
            CurrentPrinter->setPageSize(QPageSize(QPageSize::A4));
        qAddPostRoutine(FreePrinter);
    }
    return CurrentPrinter;
}

int GetDeviceCaps(const QPrinter& printer, int index)
{
    switch (index) {
    case LOGPIXELSX: return printer.logicalDpiX();
    case LOGPIXELSY: return printer.logicalDpiY();
    case PHYSICALWIDTH: return int(std::ceil(SheetInches(printer).width() * printer.logicalDpiX()));
    case PHYSICALHEIGHT: return int(std::ceil(SheetInches(printer).height() * printer.logicalDpiY()));
    default: return 0;
    }
}
