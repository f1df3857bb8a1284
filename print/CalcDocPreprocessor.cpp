#include "print/CalcDocPreprocessor.h"

#include "frame/AppCommons.h"
#include "frame/RtlUtils.h"
#include "platform/Settings.h"

#include <QDateTime>

TCalcDocScript::TCalcDocScript()
{
    FMarginBottom = 20;
    FMarginRight = 20;
    FMarginTop = 20;
    FMarginLeft = 20;
    FFontName = "Arial";
    FBaseFontSize = 12;
    FStyles.append(R"(<class name="h1" fontsize="15pt" fontbold="on" margin-bottom="1ln" />)");
    FStyles.append(R"(<class name="table" margin-bottom="1ln" cellpadding="2mm" border-top="0.1mm" )"
                   R"(border-right="0.1mm" cellborder-left="0.1mm" cellborder-bottom="0.1mm" />)");
    FStyles.append(R"(<class name="subtext" fontsize="10pt" margin-top="1ln" />)");
}

void TCalcDocScript::GenerateProgramInfo()
{
    TMyApplication* app = MyApp();
    // The web address is the vendor's host without a scheme.
    FOutput->append("<p class=\"subtext\"><text>"
                    + StrForRenderW(app->ProductName() + QStringLiteral(" wersja ") + app->FileVersion())
                    + "</text><text>"
                    + StrForRenderW(QStringLiteral("(C) ") + app->Copyright() + QStringLiteral(" - ") + VendorHost()
                                    + QStringLiteral("/zadozoz"))
                    + "</text></p>");
    FOutput->append("<p class=\"subtext\">"
                    + StrForRenderW(QStringLiteral("Data i czas wygenerowania dokumentu: ")
                                    + DateTimeToStr(QDateTime::currentDateTime()))
                    + "</p>");
}
