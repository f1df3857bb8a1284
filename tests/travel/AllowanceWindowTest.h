#pragma once
// What the tests of the two per-diem windows share: the shared libraries,
// the windows a calculator creates, the report's body, the printed text.
#include "frame/AboutForm.h"
#include "frame/Charmap.h"
#include "frame/Pixkit.h"
#include "frame/Shapemathlib.h"
#include "platform/MessageBox.h"
#include "print/PageComposer.h"
#include "print/PreviewProgressForm.h"
#include "print/PrintPreviewForm.h"
#include "print/PrintResultsFrm.h"
#include "print/Printers.h"
#include "tests/support/TestSupport.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPageSize>
#include <QPrinter>
#include <QPushButton>
#include <QScrollBar>

namespace AllowanceWindowTest {

inline void LoadLibrariesAndWindows()
{
    InitCharmap(TestSupport::SharedLibraryPath("libcharmap.so"));
    InitPageComposer(TestSupport::SharedLibraryPath("libpagecomposer.so"));
    InitPixKit(TestSupport::SharedLibraryPath("libpixkit.so"));
    InitShapemathLib(TestSupport::SharedLibraryPath("libshapemath.so"));
    Printer()->setOutputFormat(QPrinter::PdfFormat);
    Printer()->setPageSize(QPageSize(QPageSize::A4));
    Application->CreateForm(AboutWnd);
    Application->CreateForm(PreviewProgressWnd);
    Application->CreateForm(PrintPreviewWnd);
}

inline bool PrintButtonsEnabled(TPrintResultsFrame* frame)
{
    return frame->BPrinter->isEnabled() && frame->BPreview->isEnabled() && frame->BPrint->isEnabled();
}
inline bool PrintButtonsDisabled(TPrintResultsFrame* frame)
{
    return !frame->BPrinter->isEnabled() && !frame->BPreview->isEnabled() && !frame->BPrint->isEnabled();
}

using TestSupport::ReportBody;

// The frame's report printed into a PDF file and read back as text lines.
inline QStringList PrintedLines(TPrintResultsFrame* frame, const QString& pdf)
{
    Printer()->setOutputFileName(pdf);
    QTest::mouseClick(frame->BPrint, Qt::LeftButton);
    const TestSupport::ProcessResult r = TestSupport::RunProcess(
        QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf,
                                      QStringLiteral("-")});
    if (!r.finished || r.exitCode != 0)
        return {};
    QStringList lines;
    for (const QString& line : QString::fromUtf8(r.out).split(u'\n'))
        if (!line.simplified().isEmpty())
            lines.append(line.simplified());
    return lines;
}

// The message boxes shown while the action ran, each answered with OK.
template <class F> QList<MessageBoxSeam::Shown> BoxesDuring(F&& action)
{
    const auto previous = MessageBoxSeam::SetUnexpectedHandler([](const MessageBoxSeam::Shown&) { return IDOK; });
    action();
    MessageBoxSeam::SetUnexpectedHandler(previous);
    return MessageBoxSeam::TakeShown();
}

inline void Screenshot(QWidget* window, const QString& name)
{
    const QString dir = QString::fromLocal8Bit(qgetenv("PZ_SCREENSHOT_DIR"));
    if (!dir.isEmpty())
        window->grab().save(QDir(dir).filePath(name));
}

// The country list opened from the keyboard (Alt+Down on the box): it drops
// down below the box with 20 lines and a scroll bar beside them that moves
// it, and Esc closes it with the choice unchanged. Empty when all of that
// holds, else what does not.
inline QString CountryListFaults(QComboBox* box, const QString& screenshot)
{
    const int chosen = box->currentIndex();
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Down, Qt::AltModifier);
    QAbstractItemView* view = box->view();
    if (!TestSupport::WaitUntil([&] { return view->isVisible(); }, 5000))
        return QStringLiteral("the list does not open");
    Screenshot(view->window(), screenshot);
    QStringList faults;
    QScrollBar* bar = view->verticalScrollBar();
    if (!bar->isVisible() || !view->rect().contains(bar->geometry()))
        faults << QStringLiteral("no scroll bar");
    if (view->viewport()->height() / view->sizeHintForRow(0) != 20)
        faults << QStringLiteral("not 20 lines");
    if (view->window()->geometry().top() < box->mapToGlobal(QPoint(0, box->height() - 1)).y())
        faults << QStringLiteral("over the box");
    const int first = view->indexAt(QPoint(2, 2)).row();
    bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    if (view->indexAt(QPoint(2, 2)).row() <= first)
        faults << QStringLiteral("the scroll bar does not move the list");
    QTest::keyClick(view, Qt::Key_Escape);
    if (!TestSupport::WaitUntil([&] { return !view->isVisible(); }, 5000))
        faults << QStringLiteral("Esc leaves the list open");
    if (box->currentIndex() != chosen)
        faults << QStringLiteral("the choice changed");
    return faults.join(QStringLiteral(", "));
}

const QString CustomRateError = QStringLiteral(
    "Jeśli wybrano zastosowanie własnej stawki diety, należy wprowadzić jej poprawną większą od 0 wartość liczbową.");

const QString RateTooLarge =
    QStringLiteral("Własna stawka diety jest zbyt duża, aby można było obliczyć należną dietę.");


// What a press of the window's button leaves: the rate field, the result,
// the report and the messages shown, as one text.
template <class TWindow> QString PressOutcome(TWindow* window)
{
    QStringList messages;
    for (const MessageBoxSeam::Shown& box :
         BoxesDuring([window] { QTest::mouseClick(window->BCalculate, Qt::LeftButton); }))
        messages << box.text;
    return QStringList{window->ECustomRate->text(), window->LAllowance->text(),
                       ReportBody(window->PrintResultsFrame->DocumentScript).join(u'/'), messages.join(u'/')}
        .join(u'|');
}

// The window, with the custom rate chosen and typed, pressed twice: both
// presses leave the same; the rate refused as too large with the field as
// typed (`written` empty), or shown in the field, the result (followed by
// `suffix`) and the report's rate line from its start.
template <class TWindow>
void CheckRewrittenRate(TWindow* window, const QString& written, const QString& suffix, int reportRateLine)
{
    const QString typed = window->ECustomRate->text();
    const QString first = PressOutcome(window);
    const QString second = PressOutcome(window);
    // Compared in full, shown in part: a typed text may be long.
    QCOMPARE(second.left(300), first.left(300));
    QVERIFY(second == first);
    if (written.isEmpty()) {
        QCOMPARE(window->ECustomRate->text(), typed);
        QVERIFY(first.endsWith(u'|' + RateTooLarge));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(window->ECustomRate));
        QVERIFY(PrintButtonsDisabled(window->PrintResultsFrame));
        return;
    }
    const QString shown = QString(written).replace(u' ', QChar(0xA0));
    QCOMPARE(window->ECustomRate->text(), shown);
    QCOMPARE(window->LAllowance->text(), shown + suffix);
    QCOMPARE(ReportBody(window->PrintResultsFrame->DocumentScript).value(reportRateLine),
             QStringLiteral("<p>Stawka dzienna: %1</p>").arg(shown + suffix));
    QVERIFY(first.endsWith(u'|'));
    const QString startFault = TestSupport::EditStartFault(window->ECustomRate);
    QVERIFY2(startFault.isEmpty(), qPrintable(startFault));
}

} // namespace AllowanceWindowTest
