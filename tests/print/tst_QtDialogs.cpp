// The dialogs that the suite opens read Polish: the printer set-up and
// Qt's file chooser that it opens. A text of Qt's
// that its Polish catalogue leaves in English fails the test, so that a Qt
// update showing further English texts is noticed and the list below grows
// with the texts seen in its screenshots.
#include "platform/Application.h"
#include "print/PrinterSetupForm.h"
#include "print/Printers.h"
#include "tests/support/PrivateCups.h"
#include "tests/support/TestSupport.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QPrinter>
#include <QPushButton>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeView>

#include <memory>

namespace {

// Texts that Qt shows in these dialogs when no Polish text is found.
const QStringList EnglishTexts{
    "Pages",          "Double Sided Printing", "Off",      "Long side binding", "Short side binding",
    "Advanced",       "Print",                 "Options",  "Page",              "Job Options",
    "Printer Properties", "Custom",            "Cancel",   "Save",              "Open",
    "Print range",    "Print all",             "Pages from", "Copies",          "Collate",
    "Reverse",        "Color Mode",            "Color",    "Grayscale",         "Look in:",
    "File name:",     "Files of type:",        "Name",     "Size",              "Type",
    "Date Modified",  "Kind",                  "Paper",    "Orientation",       "Portrait",
    "Landscape",      "Margins",               "Page size:", "Width:",          "Height:",
};

// Whether the widget would be seen when its dialog shows the page it is on:
// a page of a tab or stack counts as seen, a control hidden on purpose not.
bool Shown(const QWidget* widget, const QWidget* dialog)
{
    for (const QWidget* w = widget; w && w != dialog; w = w->parentWidget()) {
        if (w->isHidden() && !qobject_cast<const QStackedWidget*>(w->parentWidget()))
            return false;
    }
    return true;
}

// Every text the dialog shows, without the accelerator marks.
QStringList Texts(const QWidget* dialog)
{
    QStringList texts{dialog->windowTitle()};
    for (const QWidget* w : dialog->findChildren<QWidget*>()) {
        if (!Shown(w, dialog))
            continue;
        if (auto* label = qobject_cast<const QLabel*>(w))
            texts << label->text();
        if (auto* button = qobject_cast<const QAbstractButton*>(w))
            texts << button->text();
        if (auto* group = qobject_cast<const QGroupBox*>(w))
            texts << group->title();
        if (auto* combo = qobject_cast<const QComboBox*>(w)) {
            for (int i = 0; i < combo->count(); ++i)
                texts << combo->itemText(i);
        }
        if (auto* tabs = qobject_cast<const QTabWidget*>(w)) {
            for (int i = 0; i < tabs->count(); ++i)
                texts << tabs->tabText(i);
        }
        if (auto* view = qobject_cast<const QTreeView*>(w)) {
            const QAbstractItemModel* model = view->model();
            for (int i = 0; model && i < model->columnCount(); ++i)
                texts << model->headerData(i, Qt::Horizontal).toString();
        }
    }
    for (QString& text : texts)
        text.remove(u'&');
    return texts;
}

void VerifyPolish(const QWidget* dialog)
{
    QStringList english;
    for (const QString& text : Texts(dialog)) {
        if (EnglishTexts.contains(text.trimmed()))
            english << text;
    }
    QVERIFY2(english.isEmpty(), qPrintable(dialog->metaObject()->className() + QStringLiteral(": ") +
                                            english.join(QStringLiteral(", "))));
}

} // namespace

class TestQtDialogs : public QObject {
    Q_OBJECT
    std::unique_ptr<QWidget> FWindow;

private Q_SLOTS:
    void initTestCase()
    {
        FWindow = std::make_unique<QWidget>();
        FWindow->resize(300, 200);
        FWindow->show();
    }
    void cleanupTestCase() { FWindow.reset(); }

    // The suite's own set-up: Polish, confirmed with "OK", filled from the
    // list of the print service, the current printer chosen.
    void printerSetupDialog()
    {
        TServicePrinters list;
        QVERIFY(ListServicePrinters(list));
        TPrinterSetupWnd dialog(FWindow.get());
        dialog.SetPrinters(list, *Printer());
        VerifyPolish(&dialog);
        QCOMPARE(dialog.BOK->text(), QStringLiteral("OK"));
        QCOMPARE(dialog.BCancel->text(), QStringLiteral("Anuluj"));
        QCOMPARE(dialog.CBPrinter->itemText(dialog.CBPrinter->count() - 1), PdfPrinterName());
        QCOMPARE(dialog.CBPrinter->currentText(),
                 IsPdfPrinter(*Printer()) ? PdfPrinterName() : Printer()->printerName());
        QVERIFY(dialog.CBPaper->count() > 0);
        QCOMPARE(dialog.EFile->isEnabled(), IsPdfPrinter(*Printer()));
    }

    // The output file's chooser: Polish, and its columns wide enough for
    // their headings and for what a folder shows in them (a PDF file's
    // kind, a date in the Polish form).
    void fileChooser()
    {
        QTemporaryDir dir;
        QFile listed(dir.filePath(QStringLiteral("zestawienie.pdf")));
        QVERIFY(listed.open(QIODevice::WriteOnly));
        listed.write("%PDF-1.4\n");
        listed.close();
        const std::unique_ptr<TPrinterSetupWnd> dialog(new TPrinterSetupWnd(FWindow.get()));
        TServicePrinters list;
        QVERIFY(ListServicePrinters(list));
        dialog->SetPrinters(list, *Printer());
        dialog->CBPrinter->setCurrentIndex(dialog->CBPrinter->findText(PdfPrinterName()));
        dialog->EFile->setText(dir.filePath(QStringLiteral("wydruk.pdf")));
        dialog->show();
        QAbstractButton* browse = dialog->BFile;
        QVERIFY(browse->isEnabled());
        bool checked = false;
        TestSupport::OnNextModal([&](QWidget* modal) {
            auto close = qScopeGuard([modal] { static_cast<QDialog*>(modal)->reject(); });
            VerifyPolish(modal);
            auto* tree = modal->findChild<QTreeView*>(QStringLiteral("treeView"));
            QVERIFY(tree);
            QTRY_COMPARE_WITH_TIMEOUT(tree->model()->rowCount(tree->rootIndex()), 1, TestSupport::LongWaitMs);
            const QHeaderView* header = tree->header();
            const auto* view = static_cast<const QAbstractItemView*>(tree);
            for (int i = 0; i < header->count(); ++i) {
                if (header->isSectionHidden(i))
                    continue;
                const QString title = header->model()->headerData(i, Qt::Horizontal).toString();
                QTRY_VERIFY2_WITH_TIMEOUT(header->sectionSize(i) >= header->sectionSizeHint(i), qPrintable(title),
                                          TestSupport::LongWaitMs);
                QTRY_VERIFY2_WITH_TIMEOUT(header->sectionSize(i) >= view->sizeHintForColumn(i), qPrintable(title),
                                          TestSupport::LongWaitMs);
            }
            // All within the list's width, without scrolling.
            QVERIFY2(header->length() <= tree->viewport()->width(),
                     qPrintable(QStringLiteral("%1 > %2").arg(header->length()).arg(tree->viewport()->width())));
            checked = true;
        });
        browse->click();
        QVERIFY(checked);
        dialog->hide();
    }

    // The file choosers of this test, used and closed, have left nothing in
    // the user's configuration folder, which starts empty (Qt's file dialog
    // would keep its folders and history there).
    void fileChooserKeepsNothing()
    {
        const QString config = QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME"));
        QVERIFY(!config.isEmpty());
        const auto entries = [&config] {
            return QDir(config).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        };
        QTemporaryDir dir;
        TestSupport::OnNextModal([&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            QVERIFY(dialog);
            dialog->setDirectory(dir.path());
            dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(dir.filePath(QStringLiteral("a.pdf")));
            static_cast<QDialog*>(dialog)->accept();
        });
        QCOMPARE(AskForPrintFile(QStringLiteral("Raport"), FWindow.get()), dir.filePath(QStringLiteral("a.pdf")));
        QCOMPARE(entries(), QStringList());
    }

    // The printer chosen in the set-up and confirmed with OK is the current
    // printer afterwards, with the paper and orientation chosen: the PDF
    // printer with the file typed in the dialog, also beside a system
    // printer; and back to the system printer.
    void printerChosen()
    {
        QTemporaryDir dir;
        QStringList choices{PdfPrinterName()};
        if (TestSupport::PrintService()) {
            Printer()->setPrinterName(TestSupport::TPrivateCups::QueueName());
            choices << TestSupport::TPrivateCups::QueueName();
        }
        TPrinterSetupWnd* dialog = nullptr;
        for (const QString& choice : choices) {
            bool chosen = false;
            TestSupport::OnNextModal([&](QWidget* modal) {
                auto* setup = qobject_cast<TPrinterSetupWnd*>(modal);
                QVERIFY(setup);
                auto close = qScopeGuard([&] { setup->BCancel->click(); });
                const int index = setup->CBPrinter->findText(choice);
                QVERIFY(index >= 0);
                setup->CBPrinter->setCurrentIndex(index);
                if (setup->EFile->isEnabled())
                    setup->EFile->setText(dir.filePath(QStringLiteral("wydruk.pdf")));
                const int a5 = setup->CBPaper->findText(QPageSize(QPageSize::A5).name());
                QVERIFY(a5 >= 0);
                setup->CBPaper->setCurrentIndex(a5);
                setup->RBLandscape->setChecked(true);
                close.dismiss();
                chosen = true;
                setup->BOK->click();
            });
            QVERIFY(ChoosePrinter(dialog, FWindow.get()));
            QVERIFY(chosen);
            QCOMPARE(IsPdfPrinter(*Printer()), choice != TestSupport::TPrivateCups::QueueName());
            if (!IsPdfPrinter(*Printer()))
                QCOMPARE(Printer()->printerName(), choice);
            QCOMPARE(Printer()->outputFileName(),
                     IsPdfPrinter(*Printer()) ? dir.filePath(QStringLiteral("wydruk.pdf")) : QString());
            QVERIFY(Printer()->pageLayout().pageSize().isEquivalentTo(QPageSize(QPageSize::A5)));
            QCOMPARE(Printer()->pageLayout().orientation(), QPageLayout::Landscape);
        }
        delete dialog;
    }
};

PZ_TEST_MAIN(TestQtDialogs)
#include "tst_QtDialogs.moc"
