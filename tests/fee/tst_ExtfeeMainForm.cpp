// The main window of extfee driven through its controls, with its dates
// picked in the real calendar dialog, over rate table 1 as the program loads
// it; its report, printed into a PDF file and read back.
#include "fee/CalendarForm.h"
#include "fee/Calccommons.h"
#include "fee/DateFrm.h"
#include "fee/Interestcommons.h"
#include "fee/extfee/CalcDocPreprocessor.h"
#include "fee/extfee/MainForm.h"
#include "frame/AboutForm.h"
#include "frame/Charmap.h"
#include "frame/FormLayout.h"
#include "frame/GoOnlineFrm.h"
#include "frame/Pixkit.h"
#include "frame/RtlUtils.h"
#include "frame/Shapemathlib.h"
#include "frame/ZidAppCommonsNumUtils.h"
#include "platform/Controls.h"
#include "print/PageComposer.h"
#include "print/PreviewProgressForm.h"
#include "print/PrintPreviewForm.h"
#include "print/PrintResultsFrm.h"
#include "print/Printers.h"
#include "tests/support/TestSupport.h"

#include <QCalendarWidget>
#include <QClipboard>
#include <QDir>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPageSize>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QElapsedTimer>
#include <QTimer>
#include <QToolButton>

using namespace TestSupport;
using namespace Pentarataxcalc;

namespace {

const QString FirstAfterLast = QStringLiteral("Pierwszy dzień naliczania opłaty nie może być późniejszy niż ostatni.");
const QString NoAmount = QStringLiteral("Kwota podstawy obliczenia opłaty musi być większa od 0.");
const QString AmountTooLarge =
    QStringLiteral("Kwota podstawy obliczenia opłaty jest zbyt duża, aby można było obliczyć opłatę.");
const QString Nbsp = QString(QChar(0x00A0));

QString Today() { return QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")); }

TDateTime DateValue(const QDate& date)
{
    return EncodeDate(quint16(date.year()), quint16(date.month()), quint16(date.day()));
}

const QString TableHead = QStringLiteral(
    "<table class=\"table\"><columns><col width=\"21%\" textalign=\"center\" /><col width=\"21%\" "
    "textalign=\"center\" /><col width=\"15%\" textalign=\"center\" /><col width=\"21%\" textalign=\"center\" />"
    "<col width=\"21%\" textalign=\"center\" /></columns><trow><tcell>Od</tcell><tcell>Do</tcell><tcell>Dni</tcell>"
    "<tcell>Stawka %</tcell><tcell>Kwota</tcell></trow>");

} // namespace

class TestExtfeeMainForm : public QObject {
    Q_OBJECT

    TKRX300VAL26_PF* W = nullptr;
    QTemporaryDir FDir;

    QList<QPushButton*> PrintButtons() const
    {
        return {W->PrintResultsFrame->BPrinter, W->PrintResultsFrame->BPreview, W->PrintResultsFrame->BPrint};
    }
    // 1 all enabled, 0 all disabled, -1 mixed.
    int PrintButtonsState() const
    {
        int enabled = 0;
        for (QPushButton* button : PrintButtons())
            enabled += button->isEnabled() ? 1 : 0;
        return enabled == 3 ? 1 : enabled == 0 ? 0 : -1;
    }

    // Picks the day in the calendar dialog that the frame's button opens,
    // and leaves the dialog with "OK" or, when `cancel`, with "Anuluj".
    void Pick(TTDateFrame* frame, const QDate& date, bool cancel = false)
    {
        bool shown = false;
        QDate offered;
        const QDate before = DateOfDateTime(frame->Date());
        OnNextModal([&](QWidget* modal) {
            shown = modal == CalendarWnd;
            offered = CalendarWnd->Calendar->selectedDate();
            CalendarWnd->Calendar->setSelectedDate(date);
            QTest::mouseClick(cancel ? CalendarWnd->BCancel : CalendarWnd->BOK, Qt::LeftButton);
        });
        QTest::mouseClick(frame->BChange, Qt::LeftButton);
        QVERIFY(shown);
        QVERIFY(!CalendarWnd->isVisible());
        // The dialog opens at the frame's day.
        QCOMPARE(offered, before);
    }
    void PickAll(const QDate& first, const QDate& last, const QDate& decision)
    {
        Pick(W->FirstDayFrame, first);
        Pick(W->LastDayFrame, last);
        Pick(W->DecisionDateFrame, decision);
    }
    void TypeAmount(const QString& text)
    {
        W->EAmount->clear();
        QTest::keyClicks(W->EAmount, text);
    }
    void Calculate() { QTest::mouseClick(W->BCalc, Qt::LeftButton); }
    // The message of the one error box that the action shows.
    template <typename F> QString ErrorOf(F action)
    {
        MessageBoxSeam::AnswerNext(IDOK);
        action();
        const QList<MessageBoxSeam::Shown> boxes = MessageBoxSeam::TakeShown();
        if (boxes.size() != 1)
            return QStringLiteral("%1 boxes").arg(boxes.size());
        if (boxes[0].icon != QLatin1String("error") || boxes[0].caption != W->windowTitle())
            return boxes[0].icon + u' ' + boxes[0].caption;
        return boxes[0].text;
    }
    QStringList Row(int row) const
    {
        QStringList cells;
        for (int column = 0; column < W->ListView->columnCount(); ++column)
            cells << W->ListView->item(row, column)->text();
        return cells;
    }
    QString ShownState() const
    {
        QStringList rows;
        for (int row = 0; row < W->ListView->rowCount(); ++row)
            rows << Row(row).join(u' ');
        return W->PProlongationFee->text() + u'|' + rows.join(u'/') + u'|' + W->EAmount->text() + u'|' +
               QString::number(PrintButtonsState()) + u'|' + QString::number(W->PrintResultsFrame->DocumentScript.size());
    }
    void Screenshot(QWidget* widget, const QString& name)
    {
        const QString dir = QString::fromLocal8Bit(qgetenv("PZ_SCREENSHOT_DIR"));
        if (!dir.isEmpty())
            QVERIFY(widget->grab().save(QDir(dir).filePath(name)));
    }
    QString PdfText(const QString& pdf)
    {
        const ProcessResult r =
            RunProcess(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf,
                                                     QStringLiteral("-")});
        if (!r.finished || r.exitCode != 0)
            return QString::fromUtf8(r.err);
        return QString::fromUtf8(r.out).simplified();
    }

    // In the calendar opened from the keyboard: Tab once round, then the
    // year 2019, November and the day after the picked one, all with the
    // keys; Enter or Esc at the end.
    void KeyboardSteps(bool accept, QStringList& tabs, QString& month, QDate& selected)
    {
        const auto focused = [] { return QApplication::focusWidget(); };
        QVERIFY(TestSupport::WaitUntil([&] { return focused() == CalendarWnd->BOK; }));
        // Each stop shows that it has the focus.
        QList<QImage> unfocused;
        for (const char* name : {"qt_calendar_monthbutton", "qt_calendar_yearbutton"})
            unfocused << CalendarWnd->Calendar->findChild<QWidget*>(QLatin1String(name))->grab().toImage();
        QStringList unmarked;
        for (int i = 0; i < 5; ++i) {
            QTest::keyClick(focused(), Qt::Key_Tab);
            tabs << focused()->objectName();
            if (i == 1 || i == 2)
                if (focused()->grab().toImage() == unfocused[i - 1])
                    unmarked << focused()->objectName();
        }
        QCOMPARE(unmarked, QStringList());
        QCOMPARE(tabs, (QStringList{"BCancel", "qt_calendar_monthbutton", "qt_calendar_yearbutton",
                                    "qt_calendar_calendarview", "BOK"}));
        // The year: from OK back over the days to the year, which
        // Space opens for typing and Enter closes.
        QTest::keyClick(focused(), Qt::Key_Backtab, Qt::ShiftModifier);
        QTest::keyClick(focused(), Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(focused()->objectName(), QStringLiteral("qt_calendar_yearbutton"));
        QTest::keyClick(focused(), Qt::Key_Space);
        auto* edit = CalendarWnd->Calendar->findChild<QSpinBox*>(QStringLiteral("qt_calendar_yearedit"));
        QVERIFY(edit && edit->hasFocus());
        QTest::keyClicks(edit, QStringLiteral("2019"));
        QTest::keyClick(edit, Qt::Key_Return);
        QVERIFY(CalendarWnd->isVisible());
        // The month: back over the year to the month, whose list Space
        // opens on the month shown (December); Up once, and Enter.
        QTest::keyClick(focused(), Qt::Key_Backtab, Qt::ShiftModifier);
        QTest::keyClick(focused(), Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(focused()->objectName(), QStringLiteral("qt_calendar_monthbutton"));
        // The list runs a loop of its own: it is answered once it is
        // open, or not at all within the deadline.
        bool menuShown = false;
        QTimer poll;
        QElapsedTimer since;
        connect(&poll, &QTimer::timeout, [&] {
            QWidget* menu = QApplication::activePopupWidget();
            if (!menu) {
                if (since.elapsed() > TestSupport::LongWaitMs)
                    poll.stop();
                return;
            }
            poll.stop();
            menuShown = true;
            QTest::keyClick(menu, Qt::Key_Up);
            QTest::keyClick(menu, Qt::Key_Return);
        });
        since.start();
        poll.start(10);
        QTest::keyClick(focused(), Qt::Key_Space);
        QVERIFY(menuShown);
        // The list gone, the calendar is active again with the focus back.
        // On a busy machine the offscreen platform may hand the activation
        // to the list's window after the list has closed; the calendar is
        // then activated again, as a window manager does.
        QVERIFY(TestSupport::WaitUntil([&] {
            if (QApplication::activePopupWidget())
                return false;
            if (QApplication::activeWindow() != CalendarWnd) {
                CalendarWnd->activateWindow();
                return false;
            }
            return focused() && focused()->window() == CalendarWnd;
        }));
        month = CalendarWnd->Calendar->findChild<QToolButton*>(QStringLiteral("qt_calendar_monthbutton"))->text();
        // The picked day goes with the month shown.
        QCOMPARE(CalendarWnd->Calendar->selectedDate(), QDate(2019, 11, 9));
        // The day: on to the days, one to the right.
        QTest::keyClick(focused(), Qt::Key_Tab);
        QTest::keyClick(focused(), Qt::Key_Tab);
        QCOMPARE(focused()->objectName(), QStringLiteral("qt_calendar_calendarview"));
        QTest::keyClick(focused(), Qt::Key_Right);
        selected = CalendarWnd->Calendar->selectedDate();
        Screenshot(CalendarWnd, QStringLiteral("extfee-calendar-keyboard.png"));
        QTest::keyClick(focused(), accept ? Qt::Key_Return : Qt::Key_Escape);
    }

private Q_SLOTS:
    void initTestCase()
    {
        InitCharmap(SharedLibraryPath("libcharmap.so"));
        InitPageComposer(SharedLibraryPath("libpagecomposer.so"));
        InitPixKit(SharedLibraryPath("libpixkit.so"));
        InitShapemathLib(SharedLibraryPath("libshapemath.so"));
        Printer()->setOutputFormat(QPrinter::PdfFormat);
        QVERIFY(Printer()->setPageSize(QPageSize(QPageSize::A4)));
        // The table as the program's start-up loads it.
        LoadRatesTable(1);
        QCOMPARE(RatesArrayOfType(1)->Count(), 106);

        Application->CreateForm(KRX300VAL26_PF);
        Application->CreateForm(AboutWnd);
        Application->CreateForm(CalendarWnd);
        Application->CreateForm(PreviewProgressWnd);
        Application->CreateForm(PrintPreviewWnd);
        W = KRX300VAL26_PF;
        W->show();
        QVERIFY(TestSupport::WaitForActive(W));
    }

    void cleanup() { QCOMPARE(MessageBoxSeam::TakeShown().size(), 0); }

    // The window as it opens; Enter in the amount shows the amount message.
    void startState()
    {
        Screenshot(W, QStringLiteral("extfee-start.png"));
        QCOMPARE(W->windowTitle(), QStringLiteral("Kalkulator opłaty prolongacyjnej"));
        QCOMPARE(W->size(), QSize(402, 514));
        QCOMPARE(W->minimumWidth(), 402);
        QCOMPARE(W->maximumWidth(), 402);
        QVERIFY(W->maximumHeight() > 514);
        QCOMPARE(W->GoOnlineFrame->CalcType, 17);
        const QString frameFaults = TestSupport::ResultsFrameFaults(W);
        QVERIFY2(frameFaults.isEmpty(), qPrintable(frameFaults));
        for (TTDateFrame* frame : {W->FirstDayFrame, W->LastDayFrame, W->DecisionDateFrame}) {
            QCOMPARE(frame->EDate->text(), Today());
            QVERIFY(frame->EDate->isReadOnly());
            QVERIFY(!frame->BClear->isVisible());
            QCOMPARE(frame->size(), QSize(124, 24));
            QCOMPARE(frame->BChange->geometry().right(), frame->width() - 1);
            QCOMPARE(frame->EDate->width(), frame->BChange->x() - 1);
            QCOMPARE(frame->EDate->palette().color(QPalette::Text), QColor(0, 0, 128));
        }
        QCOMPARE(W->EAmount->text(), QStringLiteral("0,00"));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(W->EAmount));
        // At least as wide as the date fields, its left edge in line with
        // theirs, wide enough for the largest amount (figuresWhole) and
        // within the group.
        QVERIFY(W->EAmount->width() >= W->FirstDayFrame->EDate->width());
        for (TTDateFrame* frame : {W->FirstDayFrame, W->LastDayFrame, W->DecisionDateFrame})
            QCOMPARE(W->EAmount->x(), frame->x() + frame->EDate->x());
        QVERIFY(W->GBData->contentsRect().contains(W->EAmount->geometry()));
        QVERIFY(W->Label2->geometry().right() < W->EAmount->x());
        QCOMPARE(PrintButtonsState(), 0);
        QCOMPARE(W->PProlongationFee->text(), QString());
        QCOMPARE(W->ListView->rowCount(), 0);

        QCOMPARE(W->GBData->title(), QStringLiteral("Dane:"));
        QCOMPARE(W->GBResult->title(), QStringLiteral("Należna opłata prolongacyjna:"));
        QCOMPARE(W->Label3->text(), QStringLiteral("Pierwszy dzień naliczania opłaty:"));
        QCOMPARE(W->Label1->text(), QStringLiteral("Ostatni dzień naliczania opłaty:"));
        QCOMPARE(W->Label2->text(), QStringLiteral("Podstawa naliczenia opłaty:"));
        QCOMPARE(W->Label4->text(), QStringLiteral("Data ustalenia opłaty:"));
        QCOMPARE(W->BCalc->text(), QStringLiteral("OBLICZ"));
        QCOMPARE(W->BAbout->text(), QStringLiteral("?..."));
        QCOMPARE(W->BClose->text(), QStringLiteral("Zamknij"));
        QCOMPARE(W->PProlongationFee->palette().color(QPalette::WindowText), QColor(128, 0, 0));
        QVERIFY(W->PProlongationFee->font().bold());
        QVERIFY(W->GoOnlineFrame->LLink->sizeHint().width() <= W->GoOnlineFrame->width());
        // Every label shows its whole text.
        for (QLabel* label : {W->Label1, W->Label2, W->Label3, W->Label4})
            QVERIFY2(label->sizeHint().width() <= label->width(), qPrintable(label->text()));

        QCOMPARE(ErrorOf([&] { QTest::keyClick(W->EAmount, Qt::Key_Return); }), NoAmount);
        QCOMPARE(W->EAmount->text(), QStringLiteral("0,00"));
        QCOMPARE(W->ListView->rowCount(), 0);

        // The empty list is no stop of Tab, which goes past it to the
        // print buttons' frame.
        W->BClose->setFocus(Qt::TabFocusReason);
        QTest::keyClick(W->BClose, Qt::Key_Tab);
        QVERIFY(W->focusWidget() != W->BClose && W->focusWidget() != W->ListView);
        W->EAmount->setFocus(Qt::TabFocusReason);
    }

    // Every control and each of its parts (the date frames' fields and
    // buttons, the list's header, the print buttons) draws in Arial 8 points,
    // plain; only the groups' titles, the fee and the link differ.
    void fonts()
    {
        QCOMPARE(W->font().family(), LayoutFamily(QStringLiteral("Tahoma")));
        QCOMPARE(W->font().pixelSize(), 11);
        for (QWidget* widget : W->findChildren<QWidget*>()) {
            if (widget->isWindow())
                continue;
            const QFont font = widget->font();
            const bool title = widget == W->GBData || widget == W->GBResult;
            const bool fee = widget == W->PProlongationFee;
            const QString name = widget->metaObject()->className() + (u' ' + widget->objectName());
            QVERIFY2(font.family() == LayoutFamily(QStringLiteral("Arial")), qPrintable(name + u' ' + font.family()));
            QVERIFY2(font.pixelSize() == (fee ? 13 : 11), qPrintable(name));
            QVERIFY2(font.bold() == (title || fee), qPrintable(name));
            QVERIFY2(font.underline() == (widget == W->GoOnlineFrame->LLink), qPrintable(name));
            QVERIFY2(!font.italic(), qPrintable(name));
        }
    }

    // The five columns and their shares of the list's width less a scroll bar.
    void listColumns()
    {
        QTableWidget* list = W->ListView;
        QCOMPARE(list->columnCount(), 5);
        QStringList heads;
        for (int column = 0; column < 5; ++column)
            heads << list->horizontalHeaderItem(column)->text();
        QCOMPARE(heads, (QStringList{"Od", "Do", "Dni", "Stawka %", "Kwota"}));
        QVERIFY(!list->horizontalHeader()->sectionsClickable());
        QCOMPARE(list->editTriggers(), QAbstractItemView::NoEditTriggers);
        QCOMPARE(list->selectionBehavior(), QAbstractItemView::SelectRows);
        QVERIFY(list->showGrid());
        const int w = list->width() - 2 * list->frameWidth() -
                      list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list);
        const double shares[5] = {0.21, 0.21, 0.15, 0.21, 0.21};
        for (int column = 0; column < 5; ++column)
            QCOMPARE(list->columnWidth(column), int(shares[column] * w));
        QCOMPARE(list->horizontalHeaderItem(2)->textAlignment(), int(Qt::AlignCenter));
    }

    // One day of 2024, picked in the calendar, printed into a PDF file.
    void oneDayPrinted()
    {
        PickAll(QDate(2024, 1, 1), QDate(2024, 1, 1), QDate(2024, 1, 1));
        for (TTDateFrame* frame : {W->FirstDayFrame, W->LastDayFrame, W->DecisionDateFrame}) {
            QCOMPARE(frame->EDate->text(), QStringLiteral("01.01.2024"));
            QCOMPARE(frame->Date(), DateValue(QDate(2024, 1, 1)));
        }
        TypeAmount(QStringLiteral("100000"));
        Calculate();
        QCOMPARE(W->EAmount->text(), "100" + Nbsp + "000,00");
        QCOMPARE(W->PProlongationFee->text(), QStringLiteral("20,00"));
        QCOMPARE(W->ListView->rowCount(), 1);
        QCOMPARE(Row(0), (QStringList{"01.01.2024", "01.01.2024", "1", "7,2500", "19,8630"}));
        QCOMPARE(W->ListView->item(0, 3)->textAlignment(), int(Qt::AlignCenter));
        QCOMPARE(PrintButtonsState(), 1);

        const QString pdf = FDir.filePath(QStringLiteral("oplata.pdf"));
        Printer()->setOutputFileName(pdf);
        QTest::mouseClick(W->PrintResultsFrame->BPrint, Qt::LeftButton);
        const QString text = PdfText(pdf);
        QString previous;
        for (const QString& part : QStringList{
                 QStringLiteral("Opłata prolongacyjna"),
                 QStringLiteral("Pierwszy dzień naliczania opłaty: 01.01.2024"),
                 QStringLiteral("Ostatni dzień naliczania opłaty: 01.01.2024"),
                 QStringLiteral("Podstawa obliczenia opłaty: 100 000,00"),
                 QStringLiteral("Data ustalenia opłaty: 01.01.2024"),
                 QStringLiteral("Należna opłata prolongacyjna: 20,00"),
                 QStringLiteral("Od Do Dni Stawka % Kwota"),
                 QStringLiteral("01.01.2024 01.01.2024 1 7,2500 19,8630"),
                 QStringLiteral("Kalkulator opłaty prolongacyjnej wersja 3.0.0.26012"),
                 QStringLiteral("Data i czas wygenerowania dokumentu: ")}) {
            QVERIFY2(text.contains(part), qPrintable(part + u'\n' + text));
            if (!previous.isEmpty())
                QVERIFY2(text.indexOf(previous) < text.indexOf(part), qPrintable(part));
            previous = part;
        }
    }

    // A report whose table runs over pages: every page of the table starts
    // with its heading row, and every row of the list is printed once.
    void longReportRepeatsHeading()
    {
        PickAll(QDate(2000, 1, 1), QDate(2024, 12, 31), QDate(2024, 12, 31));
        TypeAmount(QStringLiteral("1000"));
        Calculate();
        const int rows = W->ListView->rowCount();
        QVERIFY(rows > 40);
        const QString pdf = FDir.filePath(QStringLiteral("okresy.pdf"));
        Printer()->setOutputFileName(pdf);
        QTest::mouseClick(W->PrintResultsFrame->BPrint, Qt::LeftButton);
        const ProcessResult r = RunProcess(QStringLiteral("pdftotext"),
                                           {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
        QVERIFY(r.finished && r.exitCode == 0);
        QStringList pages = QString::fromUtf8(r.out).split(u'\f');
        pages.removeLast(); // after the form feed that ends the last page
        QVERIFY2(pages.size() >= 3, qPrintable(QString::number(pages.size())));
        const QRegularExpression row(QStringLiteral("\\d\\d\\.\\d\\d\\.\\d{4} \\d\\d\\.\\d\\d\\.\\d{4} \\d+ "));
        const QString heading = QStringLiteral("Od Do Dni Stawka % Kwota");
        int printed = 0;
        for (int page = 0; page < pages.size(); ++page) {
            const QString text = pages[page].simplified();
            const qsizetype first = text.indexOf(row);
            if (first < 0)
                continue;
            QVERIFY2(text.indexOf(heading) >= 0 && text.indexOf(heading) < first,
                     qPrintable(QStringLiteral("page %1: %2").arg(page + 1).arg(text)));
            QCOMPARE(text.count(heading), 1);
            printed += int(text.count(row));
        }
        QCOMPARE(printed, rows);

        // The preview lays the report out alike.
        int pagesShown = 0;
        OnNextModal([&](QWidget*) {
            pagesShown = int(PageComp_GetPageCount(PrintPreviewWnd->RendObj()));
            PrintPreviewWnd->BNext->click();
            Screenshot(PrintPreviewWnd, QStringLiteral("extfee-preview-page2.png"));
            PrintPreviewWnd->BClose->click();
        });
        QTest::mouseClick(W->PrintResultsFrame->BPreview, Qt::LeftButton);
        QCOMPARE(pagesShown, int(pages.size()));
    }

    // Several rows: the whole of 2025, in the window, the report and the
    // preview.
    void severalRows()
    {
        PickAll(QDate(2025, 1, 1), QDate(2025, 12, 31), QDate(2025, 12, 31));
        TypeAmount(QStringLiteral("10000"));
        Calculate();
        QCOMPARE(W->PProlongationFee->text(), QStringLiteral("660,00"));
        QCOMPARE(W->ListView->rowCount(), 7);
        QCOMPARE(Row(0), (QStringList{"01.01.2025", "07.05.2025", "127", "7,2500", "252,2603"}));
        QCOMPARE(Row(6), (QStringList{"04.12.2025", "31.12.2025", "28", "5,5000", "42,1918"}));
        W->ListView->selectRow(2);
        Screenshot(W, QStringLiteral("extfee-rows.png"));

        const QStringList body = ReportBody(W->PrintResultsFrame->DocumentScript);
        QCOMPARE(body.mid(0, 7),
                 (QStringList{QStringLiteral("<p class=\"h1\">Opłata prolongacyjna</p>"),
                              QStringLiteral("<p>Pierwszy dzień naliczania opłaty: 01.01.2025</p>"),
                              QStringLiteral("<p>Ostatni dzień naliczania opłaty: 31.12.2025</p>"),
                              "<p>Podstawa obliczenia opłaty: 10" + Nbsp + "000,00</p>",
                              QStringLiteral("<p>Data ustalenia opłaty: 31.12.2025</p>"),
                              QStringLiteral("<p fontbold=\"on\">Należna opłata prolongacyjna: 660,00</p>"),
                              TableHead}));
        QCOMPARE(body.mid(7, 7), (QStringList{"<trow>", "<tcell>01.01.2025</tcell>", "<tcell>07.05.2025</tcell>",
                                              "<tcell>127</tcell>", "<tcell>7,2500</tcell>",
                                              "<tcell>252,2603</tcell>", "</trow>"}));
        QCOMPARE(body.size(), 7 + 7 * 7 + 1);
        QCOMPARE(body.at(7 + 7 * 7), QStringLiteral("</table>"));

        const QString pdf = FDir.filePath(QStringLiteral("podglad.pdf"));
        Printer()->setOutputFileName(pdf);
        bool shown = false;
        OnNextModal([&](QWidget* modal) {
            shown = modal == PrintPreviewWnd;
            Screenshot(PrintPreviewWnd, QStringLiteral("extfee-preview.png"));
            PrintPreviewWnd->BClose->click();
        });
        QTest::mouseClick(W->PrintResultsFrame->BPreview, Qt::LeftButton);
        QVERIFY(shown);
        QVERIFY(!QFile::exists(pdf));
    }

    // A last day before the first is refused and changes nothing; the same
    // day at another time of day is accepted.
    void firstAfterLast()
    {
        PickAll(QDate(2024, 1, 1), QDate(2024, 1, 1), QDate(2024, 1, 1));
        TypeAmount(QStringLiteral("100000"));
        Calculate();
        Pick(W->FirstDayFrame, QDate(2024, 1, 2));
        TypeAmount(QStringLiteral("5"));
        const QString before = ShownState();
        QCOMPARE(ErrorOf([&] { Calculate(); }), FirstAfterLast);
        QCOMPARE(ShownState(), before);

        W->FirstDayFrame->SetDate(DateValue(QDate(2024, 1, 1)) + 0.9);
        W->LastDayFrame->SetDate(DateValue(QDate(2024, 1, 1)) + 0.1);
        TypeAmount(QStringLiteral("100000"));
        Calculate();
        QCOMPARE(W->PProlongationFee->text(), QStringLiteral("20,00"));
        QCOMPARE(PrintButtonsState(), 1);
    }

    // A decision date before the first rate: no fee, no rows, no table.
    void decisionBeforeFirstRate()
    {
        PickAll(QDate(1989, 9, 1), QDate(1989, 10, 31), QDate(1989, 9, 30));
        TypeAmount(QStringLiteral("1000"));
        Calculate();
        QCOMPARE(W->PProlongationFee->text(), QStringLiteral("0,00"));
        QCOMPARE(W->ListView->rowCount(), 0);
        QCOMPARE(PrintButtonsState(), 1);
        const QStringList body = ReportBody(W->PrintResultsFrame->DocumentScript);
        QCOMPARE(body.size(), 6);
        QCOMPARE(body.last(), QStringLiteral("<p fontbold=\"on\">Należna opłata prolongacyjna: 0,00</p>"));
        for (const QByteArray& line : W->PrintResultsFrame->DocumentScript)
            QVERIFY(!line.contains("<table"));
    }

    // Whatever the amount field holds: the amount message or a finite fee.
    void amountTexts_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("rewritten");
        QTest::addColumn<bool>("refused");
        QTest::newRow("negative") << "-1234,565" << "1" + Nbsp + "234,57" << false;
        QTest::newRow("letters") << "abc" << "0,00" << true;
        QTest::newRow("empty") << "" << "0,00" << true;
        QTest::newRow("below half a grosz") << "-0,004" << "0,00" << true;
        QTest::newRow("half a grosz") << "0,005" << "0,01" << false;
        // 1.005 is just below the half in binary; as typed it rounds up.
        QTest::newRow("half a grosz above 1") << "1,005" << "1,01" << false;
        QTest::newRow("exponent") << "1e308" << "1" + Nbsp + "308,00" << false;
        QTest::newRow("pasted text") << "kwota: 1 000,50 zł" << "1" + Nbsp + "000,50" << false;
        QTest::newRow("two commas") << "1,2,3" << "0,00" << true;
        QTest::newRow("a point") << "12.50" << "1" + Nbsp + "250,00" << false;
    }
    void amountTexts()
    {
        QFETCH(QString, typed);
        QFETCH(QString, rewritten);
        QFETCH(bool, refused);
        PickAll(QDate(2024, 1, 1), QDate(2024, 12, 31), QDate(2024, 12, 31));
        W->EAmount->setText(typed);
        if (refused) {
            QCOMPARE(ErrorOf([&] { Calculate(); }), NoAmount);
            QCOMPARE(PrintButtonsState(), 0);
        } else {
            Calculate();
            QCOMPARE(PrintButtonsState(), 1);
            const double fee = RoundToDigits(ParseAmount(rewritten) * (0.0725 * 366 / 365), 0);
            QCOMPARE(W->PProlongationFee->text(), QString::fromUtf8(FormatDecimal(fee, 2)));
        }
        QCOMPARE(W->EAmount->text(), rewritten);
        for (const QString& text : {W->PProlongationFee->text(), W->EAmount->text()})
            QVERIFY2(!text.contains(u"inf") && !text.contains(u"nan"), qPrintable(text));
    }

    // The amount OBLICZ writes into the field reads back as the same figure:
    // a second press shows the same fee and rows; an amount that the field
    // cannot show, or that lies beyond the range of numbers, is refused as
    // too large and stays as typed. The rewritten amount shows its start.
    void rewrittenAmount_data()
    {
        TestSupport::RewrittenAmountRows();
        QTest::newRow("30 digits") << "123456789012345678901234567890" << "";
        QTest::newRow("100 000 digits") << QString(100000, u'7') << "";
    }
    void rewrittenAmount()
    {
        QFETCH(QString, typed);
        QFETCH(QString, written);
        PickAll(QDate(2024, 1, 1), QDate(2024, 12, 31), QDate(2024, 12, 31));
        W->EAmount->setText(typed);
        const QString before = W->EAmount->text();
        const auto press = [this]() -> QString {
            QStringList messages;
            const auto previous =
                MessageBoxSeam::SetUnexpectedHandler([](const MessageBoxSeam::Shown&) { return IDOK; });
            Calculate();
            MessageBoxSeam::SetUnexpectedHandler(previous);
            for (const MessageBoxSeam::Shown& box : MessageBoxSeam::TakeShown())
                messages << box.text;
            return ShownState() + u'|' + messages.join(u'/');
        };
        const QString first = press();
        const QString second = press();
        // Compared in full, shown in part: a typed text may be long.
        QCOMPARE(second.left(300), first.left(300));
        QVERIFY(second == first);
        if (written.isEmpty()) {
            QCOMPARE(W->EAmount->text(), before);
            QVERIFY(first.endsWith(
                QStringLiteral("|Kwota podstawy obliczenia opłaty jest zbyt duża, aby można było obliczyć opłatę.")));
            QCOMPARE(W->focusWidget(), static_cast<QWidget*>(W->EAmount));
            QCOMPARE(PrintButtonsState(), 0);
        } else {
            const QString shown = QString(written).replace(u' ', Nbsp);
            QCOMPARE(W->EAmount->text(), shown);
            QVERIFY(first.endsWith(u'|'));
            QCOMPARE(PrintButtonsState(), 1);
            const double fee = RoundToDigits(ParseAmount(shown) * (0.0725 * 366 / 365), 0);
            QCOMPARE(W->PProlongationFee->text(), QString::fromUtf8(FormatDecimal(fee, 2)));
            const QString startFault = EditStartFault(W->EAmount);
            QVERIFY2(startFault.isEmpty(), qPrintable(startFault));
        }
    }

    // Every figure of the window and of the printed report is the figure
    // worked out, in full, with amounts of 15, 16 and 17 significant digits
    // over one day of 2024: an amount that the field cannot show whole is
    // refused; the largest accepted one shows whole in the field, its row
    // in the list without scrolling sideways and its printed "Kwota" cell
    // on one line.
    void figuresWhole_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("field"); // blanks for the thousands separator; empty when refused
        QTest::addColumn<QString>("fee");
        QTest::addColumn<QString>("amount");
        QTest::newRow("15 digits") << "1234567890123,45" << "1 234 567 890 123,45" << "245 222 389,00"
                                   << "245 222 389,1341";
        QTest::newRow("15 nines") << "999 999 999 999 999" << "999 999 999 999 999,00" << "198 630 136 986,00"
                                  << "198 630 136 986,3012";
        QTest::newRow("16 digits") << "12345678901234,56" << "" << "" << "";
        QTest::newRow("16 nines") << "99999999999999,99" << "" << "" << "";
        QTest::newRow("17 digits") << "123456789012345,67" << "" << "" << "";
    }
    void figuresWhole()
    {
        QFETCH(QString, typed);
        QFETCH(QString, field);
        QFETCH(QString, fee);
        QFETCH(QString, amount);
        PickAll(QDate(2024, 1, 1), QDate(2024, 1, 1), QDate(2024, 1, 1));
        W->EAmount->clear();
        W->EAmount->insert(typed);
        if (field.isEmpty()) {
            QCOMPARE(ErrorOf([&] { Calculate(); }), AmountTooLarge);
            QCOMPARE(W->EAmount->text(), typed);
            QCOMPARE(PrintButtonsState(), 0);
            return;
        }
        Calculate();
        const auto nbsp = [](QString text) { return text.replace(u' ', Nbsp); };
        QCOMPARE(W->EAmount->text(), nbsp(field));
        QCOMPARE(W->PProlongationFee->text(), nbsp(fee));
        QCOMPARE(Row(0), (QStringList{"01.01.2024", "01.01.2024", "1", "7,2500", nbsp(amount)}));

        // On screen: the field's text and every cell whole, no sideways scroll.
        QStyleOptionFrame option;
        option.initFrom(W->EAmount);
        const QRect room = W->EAmount->style()->subElementRect(QStyle::SE_LineEditContents, &option, W->EAmount);
        QVERIFY2(W->EAmount->fontMetrics().horizontalAdvance(W->EAmount->text()) <= room.width() - 4,
                 qPrintable(QStringLiteral("%1 in %2").arg(W->EAmount->fontMetrics().horizontalAdvance(
                                                               W->EAmount->text())).arg(room.width())));
        QTableWidget* list = W->ListView;
        int total = 0;
        for (int column = 0; column < list->columnCount(); ++column) {
            total += list->columnWidth(column);
            QVERIFY2(list->fontMetrics().horizontalAdvance(list->item(0, column)->text()) < list->columnWidth(column),
                     qPrintable(list->item(0, column)->text()));
        }
        QVERIFY2(total <= list->viewport()->width(), qPrintable(QString::number(total)));
        Screenshot(W, QStringLiteral("extfee-figures-%1.png").arg(QString::fromLatin1(QTest::currentDataTag())));

        const QString pdf = FDir.filePath(QStringLiteral("cyfry.pdf"));
        Printer()->setOutputFileName(pdf);
        QTest::mouseClick(W->PrintResultsFrame->BPrint, Qt::LeftButton);
        const QString text = PdfText(pdf);
        for (const QString& part : QStringList{QStringLiteral("Podstawa obliczenia opłaty: ") + field,
                                    QStringLiteral("Należna opłata prolongacyjna: ") + fee,
                                    QStringLiteral("01.01.2024 01.01.2024 1 7,2500 ") + amount})
            QVERIFY2(text.contains(part), qPrintable(part + u'\n' + text));
    }

    // One rule for a whole report: the rows' amounts follow exact decimals,
    // as the fee does; half a day's rate of May 1990 on 1,00 for 31 days is
    // 0,05425, which ends just below the half in floating point.
    void rowsInExactDecimals()
    {
        PickAll(QDate(1990, 5, 1), QDate(1990, 5, 31), QDate(1990, 5, 31));
        TypeAmount(QStringLiteral("1"));
        Calculate();
        QCOMPARE(Row(0), (QStringList{"01.05.1990", "31.05.1990", "31", "0,1750", "0,0543"}));
        QCOMPARE(W->PProlongationFee->text(), QStringLiteral("0,00"));
        QVERIFY(ReportBody(W->PrintResultsFrame->DocumentScript).contains(QStringLiteral("<tcell>0,0543</tcell>")));
    }

    // A pasted text is taken whole, not cut at a line edit's length: a long
    // row of zeros before the amount reads as the amount.
    void pastedTextWhole()
    {
        PickAll(QDate(2024, 1, 1), QDate(2024, 1, 1), QDate(2024, 1, 1));
        QGuiApplication::clipboard()->setText(QString(40000, u'0') + QStringLiteral("100000"));
        W->EAmount->clear();
        W->EAmount->setFocus();
        QTest::keyClick(W->EAmount, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(W->EAmount->text().size(), 40006);
        Calculate();
        QCOMPARE(W->EAmount->text(), "100" + Nbsp + "000,00");
        QCOMPARE(W->PProlongationFee->text(), QStringLiteral("20,00"));
        QGuiApplication::clipboard()->setText(QString(100000, u'7'));
        W->EAmount->clear();
        QTest::keyClick(W->EAmount, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(W->EAmount->text().size(), 100000);
        QCOMPARE(ErrorOf([&] { Calculate(); }), AmountTooLarge);
    }

    // An amount so large that the fee overflows: a message in the program's
    // box, nothing prints, and no "inf" reaches the window.
    void overflowingAmount()
    {
        PickAll(QDate(1989, 10, 1), QDate(2099, 12, 31), QDate(2099, 12, 31));
        W->EAmount->setText(QString(308, u'9'));
        QCOMPARE(ErrorOf([&] { Calculate(); }),
                 QStringLiteral("Kwota podstawy obliczenia opłaty jest zbyt duża, aby można było obliczyć opłatę."));
        QCOMPARE(W->focusWidget(), static_cast<QWidget*>(W->EAmount));
        QCOMPARE(PrintButtonsState(), 0);
        QVERIFY(W->PrintResultsFrame->DocumentScript.isEmpty());
        QVERIFY(!W->PProlongationFee->text().contains(u"inf"));
    }

    // Three hundred years over the whole table.
    void longRange()
    {
        PickAll(QDate(1800, 1, 1), QDate(2099, 12, 31), QDate(2099, 12, 31));
        TypeAmount(QStringLiteral("1000"));
        Calculate();
        QCOMPARE(W->ListView->rowCount(), 106);
        QCOMPARE(Row(0).mid(0, 2), (QStringList{"01.10.1989", "17.11.1989"}));
        QCOMPARE(Row(105).mid(0, 2), (QStringList{"05.03.2026", "31.12.2099"}));

        // With its rows the list is one stop in the tab order, after
        // "Zamknij": Tab leaves it at once and Shift+Tab comes back; the
        // arrows move from row to row.
        W->BClose->setFocus(Qt::TabFocusReason);
        QTest::keyClick(W->BClose, Qt::Key_Tab);
        QCOMPARE(W->focusWidget(), static_cast<QWidget*>(W->ListView));
        W->ListView->setFocus();
        W->ListView->setCurrentCell(0, 0);
        QTest::keyClick(W->ListView, Qt::Key_Down);
        QCOMPARE(W->ListView->currentRow(), 1);
        QCOMPARE(W->focusWidget(), static_cast<QWidget*>(W->ListView));
        QTest::keyClick(W->ListView, Qt::Key_Tab);
        QWidget* next = W->focusWidget();
        QVERIFY(next != W->ListView);
        QVERIFY(W->PrintResultsFrame->isAncestorOf(next));
        QTest::keyClick(next, Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(W->focusWidget(), static_cast<QWidget*>(W->ListView));
        QCOMPARE(W->ListView->currentRow(), 1);
        Screenshot(W, QStringLiteral("extfee-list.png"));
    }

    // Every text of the list shows whole on screen: a column is as wide as
    // its widest text, and never narrower than its share of the list, also
    // again after a calculation with shorter texts.
    void amountsShownWhole()
    {
        QTableWidget* list = W->ListView;
        const int w = list->width() - 2 * list->frameWidth() -
                      list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list);
        const double shares[5] = {0.21, 0.21, 0.15, 0.21, 0.21};
        // The room a cell leaves its text: a margin on either side.
        const int margins = 2 * (list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1);
        const auto faults = [&] {
            QStringList cut;
            for (int column = 0; column < 5; ++column) {
                for (int row = 0; row < list->rowCount(); ++row) {
                    const QString text = list->item(row, column)->text();
                    if (list->fontMetrics().horizontalAdvance(text) + margins > list->columnWidth(column))
                        cut << text;
                }
            }
            return cut.join(u", ");
        };
        PickAll(QDate(2000, 1, 1), QDate(2024, 12, 31), QDate(2024, 12, 31));
        TypeAmount(QStringLiteral("1000000"));
        Calculate();
        QVERIFY(list->rowCount() > 30);
        QStringList amounts;
        for (int row = 0; row < list->rowCount(); ++row)
            amounts << list->item(row, 4)->text();
        QCOMPARE(amounts.mid(1, 2), (QStringList{QStringLiteral("111") + Nbsp + QStringLiteral("328,7671"),
                                                QStringLiteral("114") + Nbsp + QStringLiteral("684,9315")}));
        QString cut = faults();
        QVERIFY2(cut.isEmpty(), qPrintable(cut));
        // The texts fit in the list: it does not scroll sideways.
        int total = 0;
        for (int column = 0; column < 5; ++column)
            total += list->columnWidth(column);
        QVERIFY2(total <= list->viewport()->width(), qPrintable(QString::number(total)));
        Screenshot(W, QStringLiteral("extfee-amounts.png"));

        PickAll(QDate(2024, 1, 1), QDate(2024, 1, 1), QDate(2024, 1, 1));
        TypeAmount(QStringLiteral("100"));
        Calculate();
        cut = faults();
        QVERIFY2(cut.isEmpty(), qPrintable(cut));
        for (int column = 0; column < 5; ++column)
            QCOMPARE(list->columnWidth(column), int(shares[column] * w));
    }

    // After a calculation any change of the input disables printing but
    // keeps the fee and the rows; Cancel in the calendar changes nothing.
    void changesAfterCalculation()
    {
        PickAll(QDate(2025, 1, 1), QDate(2025, 12, 31), QDate(2025, 12, 31));
        TypeAmount(QStringLiteral("10000"));
        Calculate();
        const auto calculated = [&] {
            Calculate();
            QCOMPARE(PrintButtonsState(), 1);
            QCOMPARE(W->ListView->rowCount(), 7);
        };

        QTest::keyClick(W->EAmount, Qt::Key_End);
        QTest::keyClick(W->EAmount, Qt::Key_Backspace);
        QCOMPARE(PrintButtonsState(), 0);
        QVERIFY(W->PrintResultsFrame->DocumentScript.isEmpty());
        QCOMPARE(W->PProlongationFee->text(), QStringLiteral("660,00"));
        QCOMPARE(W->ListView->rowCount(), 7);

        for (TTDateFrame* frame : {W->FirstDayFrame, W->LastDayFrame, W->DecisionDateFrame}) {
            TypeAmount(QStringLiteral("10000"));
            calculated();
            const QString text = frame->EDate->text();
            const TDateTime date = frame->Date();
            Pick(frame, QDate(2025, 6, 1), true);
            QCOMPARE(frame->EDate->text(), text);
            QCOMPARE(frame->Date(), date);
            QCOMPARE(PrintButtonsState(), 1);
            Pick(frame, DateOfDateTime(date));
            QCOMPARE(PrintButtonsState(), 0);
            QCOMPARE(W->PProlongationFee->text(), QStringLiteral("660,00"));
            QCOMPARE(W->ListView->rowCount(), 7);
        }
    }

    // The calendar dialog: caption, size, Polish names, Monday first; Esc
    // leaves it as "Anuluj" does.
    void calendarDialog()
    {
        QCOMPARE(CalendarWnd->windowTitle(), QStringLiteral("Wybierz datę..."));
        QCOMPARE(CalendarWnd->size(), QSize(174, 211));
        QVERIFY(CalendarWnd->windowFlags() & Qt::Tool);
        QCOMPARE(CalendarWnd->Calendar->firstDayOfWeek(), Qt::Monday);
        QCOMPARE(CalendarWnd->Calendar->locale().language(), QLocale::Polish);
        QCOMPARE(CalendarWnd->BOK->text(), QStringLiteral("OK"));
        QCOMPARE(CalendarWnd->BCancel->text(), QStringLiteral("Anuluj"));
        QCOMPARE(CalendarWnd->Panel->height(), 51);

        Pick(W->FirstDayFrame, QDate(2026, 3, 5));
        const QString text = W->FirstDayFrame->EDate->text();
        bool focused = false;
        bool marked = false;
        OnNextModal([&](QWidget*) {
            focused = QApplication::focusWidget() == CalendarWnd->BOK;
            Screenshot(CalendarWnd, QStringLiteral("extfee-calendar.png"));
            // "OK" shows that it has the focus, without a key pressed first.
            const QImage withFocus = CalendarWnd->BOK->grab().toImage();
            CalendarWnd->BCancel->setFocus(Qt::OtherFocusReason);
            marked = CalendarWnd->BOK->grab().toImage() != withFocus;
            CalendarWnd->Calendar->setSelectedDate(QDate(2020, 1, 1));
            QTest::keyClick(CalendarWnd, Qt::Key_Escape);
        });
        QTest::mouseClick(W->FirstDayFrame->BChange, Qt::LeftButton);
        QVERIFY(focused);
        QVERIFY(marked);
        QCOMPARE(W->FirstDayFrame->EDate->text(), text);
        QCOMPARE(W->FirstDayFrame->Date(), DateValue(QDate(2026, 3, 5)));

        TDateTime date = DateValue(QDate(2024, 2, 29)) + 0.5;
        QLineEdit edit;
        OnNextModal([&](QWidget*) { QTest::mouseClick(CalendarWnd->BOK, Qt::LeftButton); });
        QVERIFY(CalendarWnd->PickDateToEditField(date, &edit));
        QCOMPARE(date, DateValue(QDate(2024, 2, 29)));
        QCOMPARE(edit.text(), QStringLiteral("29.02.2024"));
    }

    // The year typed in the calendar's header: Enter takes it into the
    // picked day and leaves the dialog open; a second Enter, or OK, accepts.
    // OK while the field is open takes the typed year too.
    void calendarYearField_data()
    {
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QString>("year");
        QTest::addColumn<QString>("finish"); // Enter, then "enter" or "ok"; or "ok at once"
        QTest::addColumn<QDate>("picked");
        QTest::newRow("Enter, Enter") << QDate(2026, 12, 9) << "2024" << "enter" << QDate(2024, 12, 9);
        QTest::newRow("Enter, OK") << QDate(2026, 12, 9) << "2024" << "ok" << QDate(2024, 12, 9);
        QTest::newRow("OK, OK") << QDate(2026, 12, 9) << "1999" << "ok at once" << QDate(1999, 12, 9);
        QTest::newRow("29 February") << QDate(2024, 2, 29) << "2023" << "enter" << QDate(2023, 2, 28);
    }
    void calendarYearField()
    {
        QFETCH(QDate, start);
        QFETCH(QString, year);
        QFETCH(QString, finish);
        Pick(W->FirstDayFrame, start);
        bool openAfterEnter = false;
        QDate selectedAfterEnter;
        OnNextModal([&](QWidget*) {
            auto* button = CalendarWnd->Calendar->findChild<QToolButton*>(QStringLiteral("qt_calendar_yearbutton"));
            auto* edit = CalendarWnd->Calendar->findChild<QSpinBox*>(QStringLiteral("qt_calendar_yearedit"));
            QVERIFY(button && edit);
            QTest::mouseClick(button, Qt::LeftButton);
            QVERIFY(edit->isVisible());
            edit->selectAll();
            QTest::keyClicks(edit, year);
            if (finish == QLatin1String("ok at once")) {
                // While the field has the focus the calendar takes the
                // first click to close it; then a second one accepts.
                QTest::mouseClick(CalendarWnd->BOK, Qt::LeftButton);
                if (CalendarWnd->isVisible())
                    QTest::mouseClick(CalendarWnd->BOK, Qt::LeftButton);
                return;
            }
            QTest::keyClick(edit, Qt::Key_Return);
            openAfterEnter = CalendarWnd->isVisible() && !edit->isVisible();
            selectedAfterEnter = CalendarWnd->Calendar->selectedDate();
            if (finish == QLatin1String("enter"))
                QTest::keyClick(CalendarWnd->focusWidget(), Qt::Key_Return);
            else
                QTest::mouseClick(CalendarWnd->BOK, Qt::LeftButton);
        });
        QTest::mouseClick(W->FirstDayFrame->BChange, Qt::LeftButton);
        QVERIFY(!CalendarWnd->isVisible());
        QFETCH(QDate, picked);
        if (finish != QLatin1String("ok at once")) {
            QVERIFY(openAfterEnter);
            QCOMPARE(selectedAfterEnter, picked);
        }
        QCOMPARE(DateOfDateTime(W->FirstDayFrame->Date()), picked);
        QCOMPARE(W->FirstDayFrame->EDate->text(), picked.toString(QStringLiteral("dd.MM.yyyy")));
    }

    // A click on a day while the year typed in the header is still open
    // picks that day in that year at once: a day of the month shown, of
    // the month before or after it (as the grid shows them), or a day the
    // month lacks in that year, which becomes its last.
    void calendarClickAfterYear_data()
    {
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QString>("year");
        QTest::addColumn<int>("day");
        QTest::addColumn<bool>("lastInGrid"); // the day's last cell in the grid, else its first
        QTest::addColumn<QDate>("picked");
        QTest::newRow("day of the month") << QDate(2026, 12, 9) << "2019" << 15 << false << QDate(2019, 12, 15);
        QTest::newRow("month before") << QDate(2026, 12, 9) << "2019" << 30 << false << QDate(2019, 11, 30);
        QTest::newRow("month after") << QDate(2026, 12, 9) << "2019" << 1 << true << QDate(2020, 1, 1);
        QTest::newRow("29 February") << QDate(2024, 2, 10) << "2023" << 29 << true << QDate(2023, 2, 28);
    }
    void calendarClickAfterYear()
    {
        QFETCH(QDate, start);
        QFETCH(QString, year);
        QFETCH(int, day);
        QFETCH(bool, lastInGrid);
        QFETCH(QDate, picked);
        Pick(W->FirstDayFrame, start);
        QDate selectedAfterClick;
        bool fieldClosed = false;
        OnNextModal([&](QWidget*) {
            auto* button = CalendarWnd->Calendar->findChild<QToolButton*>(QStringLiteral("qt_calendar_yearbutton"));
            auto* edit = CalendarWnd->Calendar->findChild<QSpinBox*>(QStringLiteral("qt_calendar_yearedit"));
            auto* grid = CalendarWnd->Calendar->findChild<QTableView*>(QStringLiteral("qt_calendar_calendarview"));
            QVERIFY(button && edit && grid);
            QTest::mouseClick(button, Qt::LeftButton);
            QVERIFY(edit->isVisible());
            edit->selectAll();
            QTest::keyClicks(edit, year);
            QModelIndex cell;
            for (int row = 0; row < grid->model()->rowCount(); ++row)
                for (int column = 0; column < grid->model()->columnCount(); ++column) {
                    const QModelIndex index = grid->model()->index(row, column);
                    if (index.data().toString() == QString::number(day) && (lastInGrid || !cell.isValid()))
                        cell = index;
                }
            QVERIFY(cell.isValid());
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell).center());
            fieldClosed = !edit->isVisible();
            selectedAfterClick = CalendarWnd->Calendar->selectedDate();
            QTest::mouseClick(CalendarWnd->BOK, Qt::LeftButton);
        });
        QTest::mouseClick(W->FirstDayFrame->BChange, Qt::LeftButton);
        QVERIFY(!CalendarWnd->isVisible());
        QVERIFY(fieldClosed);
        QCOMPARE(selectedAfterClick, picked);
        QCOMPARE(DateOfDateTime(W->FirstDayFrame->Date()), picked);
        QCOMPARE(W->FirstDayFrame->EDate->text(), picked.toString(QStringLiteral("dd.MM.yyyy")));
    }

    // Each date opens its calendar from the keyboard, with F4 or Alt+Down
    // as Qt's own date fields do; there Tab goes round the month, the year,
    // the days and the two buttons. A month, a year and a day picked with
    // the keys: Enter on the days accepts them, Esc leaves the date as it
    // was.
    void calendarFromKeyboard_data()
    {
        QTest::addColumn<int>("frame"); // 0 first day, 1 last day, 2 decision date
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("accept");
        QTest::newRow("first day, F4, Enter") << 0 << int(Qt::Key_F4) << int(Qt::NoModifier) << true;
        QTest::newRow("last day, Alt+Down, Enter") << 1 << int(Qt::Key_Down) << int(Qt::AltModifier) << true;
        QTest::newRow("decision date, F4, Esc") << 2 << int(Qt::Key_F4) << int(Qt::NoModifier) << false;
        QTest::newRow("first day, Alt+Down, Esc") << 0 << int(Qt::Key_Down) << int(Qt::AltModifier) << false;
    }
    void calendarFromKeyboard()
    {
        QFETCH(int, frame);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, accept);
        TTDateFrame* field = QList<TTDateFrame*>{W->FirstDayFrame, W->LastDayFrame, W->DecisionDateFrame}[frame];
        Pick(field, QDate(2026, 12, 9));
        const TDateTime before = field->Date();
        const QString beforeText = field->EDate->text();
        bool shown = false;
        QStringList tabs;
        QString month;
        QDate selected;
        OnNextModal([&](QWidget* modal) {
            shown = modal == CalendarWnd;
            // A failed check leaves the steps; the dialog is closed anyway.
            [&] { KeyboardSteps(accept, tabs, month, selected); }();
            if (CalendarWnd->isVisible())
                CalendarWnd->BCancel->click();
        });
        field->EDate->setFocus();
        QTest::keyClick(field->EDate, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QVERIFY(shown);
        QVERIFY(!CalendarWnd->isVisible());
        QCOMPARE(month, QStringLiteral("listopad"));
        QCOMPARE(selected, QDate(2019, 11, 10));
        if (accept) {
            QCOMPARE(DateOfDateTime(field->Date()), QDate(2019, 11, 10));
            QCOMPARE(field->EDate->text(), QStringLiteral("10.11.2019"));
        } else {
            QCOMPARE(field->Date(), before);
            QCOMPARE(field->EDate->text(), beforeText);
        }
        // The window keeps the date as its focused control.
        QCOMPARE(W->focusWidget(), static_cast<QWidget*>(field->EDate));
    }

    // Typing on the day grid changes nothing; the grid shows when it has
    // the focus, and the arrows move the picked day.
    void calendarDayGrid()
    {
        Pick(W->FirstDayFrame, QDate(2026, 12, 16));
        QColor focused;
        QColor unfocused;
        OnNextModal([&](QWidget*) {
            auto* grid = CalendarWnd->Calendar->findChild<QTableView*>(QStringLiteral("qt_calendar_calendarview"));
            QVERIFY(grid);
            unfocused = grid->palette().color(QPalette::Highlight);
            grid->setFocus(Qt::TabFocusReason);
            focused = grid->palette().color(QPalette::Highlight);
            Screenshot(CalendarWnd, QStringLiteral("extfee-calendar-grid.png"));
            // Typed digits that started an edit of the date would also take
            // the arrow below, so the day it picks shows that they did not.
            QTest::keyClicks(grid, QStringLiteral("01012024"));
            QCOMPARE(CalendarWnd->Calendar->selectedDate(), QDate(2026, 12, 16));
            QCOMPARE(CalendarWnd->focusWidget(), static_cast<QWidget*>(grid));
            QTest::keyClick(grid, Qt::Key_Right);
            QTest::mouseClick(CalendarWnd->BOK, Qt::LeftButton);
        });
        QTest::mouseClick(W->FirstDayFrame->BChange, Qt::LeftButton);
        QCOMPARE(DateOfDateTime(W->FirstDayFrame->Date()), QDate(2026, 12, 17));
        QCOMPARE(focused, QApplication::palette().color(QPalette::Highlight));
        QVERIFY(unfocused != focused);
    }

    // Enter with any modifier calculates.
    void enterCalculates_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("Enter") << int(Qt::Key_Return) << int(Qt::NoModifier);
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
        QTest::newRow("Shift+Enter") << int(Qt::Key_Return) << int(Qt::ShiftModifier);
        QTest::newRow("Ctrl+Alt+Enter") << int(Qt::Key_Return) << int(Qt::ControlModifier | Qt::AltModifier);
    }
    void enterCalculates()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        PickAll(QDate(2024, 1, 1), QDate(2024, 1, 1), QDate(2024, 1, 1));
        TypeAmount(QStringLiteral("100000"));
        QCOMPARE(PrintButtonsState(), 0);
        QTest::keyClick(W->EAmount, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(PrintButtonsState(), 1);
        QCOMPARE(W->PProlongationFee->text(), QStringLiteral("20,00"));
        QVERIFY(W->isVisible());
    }

    // The window's height may grow: the list and the results follow.
    void taller()
    {
        const QRect results = W->PrintResultsFrame->geometry();
        const int listHeight = W->ListView->height();
        W->resize(402, 614);
        QCOMPARE(W->width(), 402);
        QCOMPARE(W->ListView->height(), listHeight + 100);
        QCOMPARE(W->PrintResultsFrame->geometry(), results.translated(0, 100));
        QVERIFY(W->GBResult->geometry().contains(W->PrintResultsFrame->geometry().translated(W->GBResult->pos())));
        QVERIFY(W->rect().contains(W->GoOnlineFrame->geometry()));
        W->resize(402, 514);
        QCOMPARE(W->ListView->height(), listHeight);
    }

    // The date frame's own options, which extfee leaves off.
    void dateFrameOptions()
    {
        TTDateFrame frame;
        frame.show();
        frame.resize(150, 24);
        int changes = 0;
        frame.FOnChange = [&](QObject* sender) {
            QCOMPARE(sender, &frame);
            ++changes;
        };
        QCOMPARE(frame.BChange->x(), 150 - 22);
        frame.SetClearButtonVisible(true);
        QCOMPARE(frame.BClear->x(), 150 - 22);
        QCOMPARE(frame.BChange->x(), 150 - 44);
        QCOMPARE(frame.EDate->width(), 150 - 45);

        // Typing changes nothing until the frame is editable.
        frame.EDate->setText(QStringLiteral("05.03.2026"));
        QCOMPARE(changes, 0);
        frame.SetEditable(true);
        QVERIFY(!frame.EDate->isReadOnly());
        QCOMPARE(frame.EDate->palette().color(QPalette::Base), QColor(Qt::white));
        frame.EDate->setText(QStringLiteral(" 5.3.2026 "));
        QCOMPARE(changes, 1);
        QCOMPARE(frame.Date(), DateValue(QDate(2026, 3, 5)));
        frame.EDate->setText(QStringLiteral("31.02.2026"));
        QCOMPARE(changes, 2);
        QCOMPARE(frame.Date(), DateValue(QDate(2026, 3, 5)));

        // Clearing and setting fire no change event.
        frame.BClear->click();
        QCOMPARE(frame.Date(), 0.0);
        QCOMPARE(frame.EDate->text(), QString());
        frame.SetDate(DateValue(QDate(2024, 1, 1)) + 0.5);
        QCOMPARE(frame.EDate->text(), QStringLiteral("01.01.2024"));
        QCOMPARE(changes, 2);

        // An empty frame opens the calendar at today.
        frame.SetDate(0);
        QDate offered;
        OnNextModal([&](QWidget*) {
            offered = CalendarWnd->Calendar->selectedDate();
            QTest::mouseClick(CalendarWnd->BOK, Qt::LeftButton);
        });
        frame.BChange->click();
        QCOMPARE(offered, QDate::currentDate());
        QCOMPARE(changes, 3);
        QCOMPARE(frame.EDate->text(), Today());

        frame.SetEnabled(false);
        QVERIFY(!frame.EDate->isEnabled() && !frame.BChange->isEnabled() && !frame.BClear->isEnabled());
        frame.SetEditable(false);
        QVERIFY(frame.EDate->isReadOnly());
    }

    void aboutBox()
    {
        bool shown = false;
        OnNextModal([&](QWidget* modal) {
            shown = modal == AboutWnd;
            QTest::mouseClick(AboutWnd->BClose, Qt::LeftButton);
        });
        QTest::mouseClick(W->BAbout, Qt::LeftButton);
        QVERIFY(shown);
    }

    void closeButtonClosesWindow()
    {
        QTest::mouseClick(W->BClose, Qt::LeftButton);
        QVERIFY(!W->isVisible());
    }
};

PZ_TEST_MAIN(TestExtfeeMainForm)
#include "tst_ExtfeeMainForm.moc"
