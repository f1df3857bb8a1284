// Qt's own dialogs that the suite opens read Polish: the printer set-up
// dialog with its printer properties and its file chooser. A text of Qt's
// that its Polish catalogue leaves in English fails the test, so that a Qt
// update showing further English texts is noticed and the list below grows
// with the texts seen in its screenshots.
#include "platform/Application.h"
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
#include <QPrintDialog>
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

QAbstractButton* ButtonNamed(QWidget* dialog, const char* name)
{
    return dialog->findChild<QAbstractButton*>(QLatin1String(name));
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

    // Confirmed with "OK"; no choice of pages, also at its second showing.
    void printerSetupDialog()
    {
        const std::unique_ptr<QPrintDialog> dialog(NewPrinterSetupDialog(FWindow.get()));
        for (int round = 0; round < 2; ++round) {
            bool checked = false;
            TestSupport::OnNextModal([&](QWidget* modal) {
                QCOMPARE(modal, static_cast<QWidget*>(dialog.get()));
                auto* buttons = dialog->findChild<QDialogButtonBox*>();
                QVERIFY(buttons);
                QCOMPARE(buttons->button(QDialogButtonBox::Ok)->text(), QStringLiteral("OK"));
                QWidget* range = dialog->findChild<QWidget*>(QStringLiteral("gbPrintRange"));
                QVERIFY(range);
                QVERIFY(!range->isVisible());
                VerifyPolish(dialog.get());
                checked = true;
                dialog->reject();
            });
            dialog->exec();
            QVERIFY(checked);
        }
    }

    // The dialog is shown without a modal loop of its own, so that the one
    // modal dialog each of these opens is the one the test answers.
    void printerProperties()
    {
        const std::unique_ptr<QPrintDialog> dialog(NewPrinterSetupDialog(FWindow.get()));
        dialog->show();
        QAbstractButton* properties = ButtonNamed(dialog.get(), "properties");
        QVERIFY(properties);
        bool checked = false;
        TestSupport::OnNextModal([&](QWidget* modal) {
            VerifyPolish(modal);
            checked = true;
            static_cast<QDialog*>(modal)->reject();
        });
        properties->click();
        QVERIFY(checked);
        dialog->hide();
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
        Printer()->setOutputFileName(dir.filePath(QStringLiteral("wydruk.pdf")));
        const std::unique_ptr<QPrintDialog> dialog(NewPrinterSetupDialog(FWindow.get()));
        dialog->show();
        QAbstractButton* browse = ButtonNamed(dialog.get(), "fileBrowser");
        QVERIFY(browse);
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
    // printer afterwards: the PDF printer with the file typed in the dialog,
    // also beside a system printer; and back to the system printer.
    void printerChosen()
    {
        QTemporaryDir dir;
        QStringList choices{QStringLiteral("Drukuj do pliku (PDF)")};
        if (TestSupport::PrintService()) {
            Printer()->setPrinterName(TestSupport::TPrivateCups::QueueName());
            choices << TestSupport::TPrivateCups::QueueName();
        }
        const std::unique_ptr<QPrintDialog> dialog(NewPrinterSetupDialog(FWindow.get()));
        for (const QString& choice : choices) {
            bool chosen = false;
            TestSupport::OnNextModal([&](QWidget*) {
                auto close = qScopeGuard([&] { dialog->reject(); });
                auto* printers = dialog->findChild<QComboBox*>(QStringLiteral("printers"));
                QVERIFY(printers);
                const int index = printers->findText(choice);
                QVERIFY(index >= 0);
                printers->setCurrentIndex(index);
                if (auto* file = dialog->findChild<QLineEdit*>(QStringLiteral("filename")); file && file->isEnabled())
                    file->setText(dir.filePath(QStringLiteral("wydruk.pdf")));
                close.dismiss();
                chosen = true;
                dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
            });
            dialog->exec();
            PrinterSetupDone(*Printer());
            QVERIFY(chosen);
            QCOMPARE(dialog->result(), int(QDialog::Accepted));
            QCOMPARE(IsPdfPrinter(*Printer()), choice != TestSupport::TPrivateCups::QueueName());
            if (!IsPdfPrinter(*Printer()))
                QCOMPARE(Printer()->printerName(), choice);
            QCOMPARE(Printer()->outputFileName(),
                     IsPdfPrinter(*Printer()) ? dir.filePath(QStringLiteral("wydruk.pdf")) : QString());
        }
    }
};

PZ_TEST_MAIN(TestQtDialogs)
#include "tst_QtDialogs.moc"
