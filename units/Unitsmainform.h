#pragma once
// What the main windows of the four converters share: their frame, fonts
// and keyboard order, and handing the converter to the converter frame.
#include "platform/SysUtils.h"

class QPushButton;
class TBaseForm;
class TGoOnlineFrame;
class TUnitsConverterFrame;
namespace Unitsconverter {
class TUnitsConverter;
}

namespace UnitsMainForm {

// A single border at the layout's client size, the system menu and the
// minimise button only; Tahoma 8, the two buttons and the link Arial 8; the
// keyboard's order: the converter frame, "?...", "Zamknij".
void SetUp(TBaseForm* AForm, TUnitsConverterFrame* AFrame, QPushButton* ABHelp, QPushButton* ABClose,
           TGoOnlineFrame* AGoOnline);

// The window's converter, start units and report title, then the lists.
void ShowConverter(TUnitsConverterFrame* AFrame, Unitsconverter::TUnitsConverter* AConverter,
                   const UnicodeString& ASrcUnit, const UnicodeString& ADstUnit, const UnicodeString& APrintTitle);

} // namespace UnitsMainForm
