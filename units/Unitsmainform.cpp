#include "units/Unitsmainform.h"

#include "frame/BaseForm.h"
#include "frame/GoOnlineFrm.h"
#include "platform/Controls.h"
#include "units/UnitsLayout.h"
#include "units/Unitsconverterfrm.h"

#include <QPushButton>

namespace UnitsMainForm {

void SetUp(TBaseForm* AForm, TUnitsConverterFrame* AFrame, QPushButton* ABHelp, QPushButton* ABClose,
           TGoOnlineFrame* AGoOnline)
{
    AForm->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    AForm->setFixedSize(AForm->size());
    AForm->setFont(UnitsLayout::Font(QStringLiteral("Tahoma")));
    const QFont arial = UnitsLayout::Font(QStringLiteral("Arial"));
    ABHelp->setFont(arial);
    ABClose->setFont(arial);
    QFont link = arial;
    link.setUnderline(true);
    AGoOnline->LLink->setFont(link);

    // After the frame's own order (which ends with its print buttons).
    QWidget* last = AFrame->ESrcValue;
    for (QWidget* next = last->nextInFocusChain(); next != AFrame->ESrcValue && AFrame->isAncestorOf(next);
         next = next->nextInFocusChain())
        if (next->focusPolicy() & Qt::TabFocus)
            last = next;
    QWidget::setTabOrder(last, ABHelp);
    QWidget::setTabOrder(ABHelp, ABClose);
}

void ShowConverter(TUnitsConverterFrame* AFrame, Unitsconverter::TUnitsConverter* AConverter,
                   const UnicodeString& ASrcUnit, const UnicodeString& ADstUnit, const UnicodeString& APrintTitle)
{
    AFrame->FConverter = AConverter;
    AFrame->FDefaultSrcUnit = ASrcUnit;
    AFrame->FDefaultDstUnit = ADstUnit;
    AFrame->FPrintTitle = APrintTitle;
    AFrame->RefreshUnits();
}

} // namespace UnitsMainForm
