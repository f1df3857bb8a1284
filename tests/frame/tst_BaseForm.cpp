// The base window, the message boxes, the wait cursor and the display of
// exceptions that a handler lets escape.
#include "frame/AppCommons.h"
#include "frame/BaseForm.h"
#include "frame/FormLayout.h"
#include "frame/Messageboxes.h"
#include "frame/Waitcursor.h"
#include "platform/Screen.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QButtonGroup>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QKeyEvent>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

// The three kinds of throw the form can make: the program's Exception type, a standard exception
// and a plain int that is no exception class at all.
enum class Throw { VclException, StdException, Integer };

// The click handler is attached with TBaseForm's ConnectHandler, and the test below expects each
// throw that escapes it to appear as an error box while the window stays open.
class TThrowingForm : public TBaseForm {
    Q_OBJECT
public:
    explicit TThrowingForm(Throw kind) : FKind(kind)
    {
        auto* layout = new QVBoxLayout(this);
        BThrow = new QPushButton(QStringLiteral("Rzuć"), this);
        layout->addWidget(BThrow);
        ConnectHandler(BThrow, &QPushButton::clicked, this, &TThrowingForm::BThrowClick);
    }
    void BThrowClick()
    {
        // Counted before the throw, since the handler never returns normally; the count proves
        // that every click reached it.
        ++FClicks;
        switch (FKind) {
        case Throw::VclException: throw Exception(QStringLiteral("Błąd obliczeń: żółć"));
        case Throw::StdException: throw std::runtime_error("zły stan");
        // An int carries no message, so the expected box text for this case is empty.
        case Throw::Integer: throw 42;
        }
    }
    QPushButton* BThrow;
    int FClicks = 0;

private:
    Throw FKind;
};

// A widget that throws straight out of an event, not through a handler.
class TThrowingWidget : public QWidget {
protected:
    // Throws straight from the event handler, with no ConnectHandler in between.
    void mousePressEvent(QMouseEvent*) override { throw Exception(QStringLiteral("ze zdarzenia")); }
};

class TDialogForm : public TBaseForm {
    Q_OBJECT
public:
    explicit TDialogForm(bool withCancel)
    {
        auto* layout = new QVBoxLayout(this);
        BOk = new QPushButton(QStringLiteral("OK"), this);
        BOk->setDefault(true);
        BCancel = new QPushButton(QStringLiteral("Anuluj"), this);
        // The flag decides whether BCancel is registered as the Cancel button that Esc presses;
        // the keyboard test relies on both settings.
        SetCancel(BCancel, withCancel);
        layout->addWidget(BOk);
        layout->addWidget(BCancel);
        // Each button only sets the modal result, which is what ends ShowModal with that value.
        connect(BOk, &QPushButton::clicked, this, [this] { SetModalResult(mrOk); });
        connect(BCancel, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
    }
    QPushButton* BOk;
    QPushButton* BCancel;
};

} // namespace

class TestBaseForm : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs after every test: the cursor must be back to default, and any boxes still recorded are
    // drained so the next test counts only its own.
    void cleanup()
    {
        QCOMPARE(Screen.Cursor(), crDefault);
        MessageBoxSeam::TakeShown();
    }

    void exceptionInHandlerIsShownAndLoopGoesOn_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        QTest::newRow("exception") << int(Throw::VclException) << QStringLiteral("Błąd obliczeń: żółć");
        QTest::newRow("standard exception") << int(Throw::StdException) << QStringLiteral("zły stan");
        QTest::newRow("not an exception") << int(Throw::Integer) << QString();
    }
    void exceptionInHandlerIsShownAndLoopGoesOn()
    {
        QFETCH(int, kind);
        QFETCH(QString, text);
        TThrowingForm form{Throw(kind)};
        form.show();
        QVERIFY(TestSupport::WaitForExposed(&form));
        // An answer is queued before each click, so each error box is answered and the loop can
        // take the second click.
        for (int i = 0; i < 2; ++i) {
            MessageBoxSeam::AnswerNext(IDOK);
            QTest::mouseClick(form.BThrow, Qt::LeftButton);
        }
        // Two clicks means the second reached the handler after the first one threw, so the event
        // loop went on.
        QCOMPARE(form.FClicks, 2);
        const auto shown = MessageBoxSeam::TakeShown();
        QCOMPARE(shown.size(), 2);
        for (const auto& box : shown) {
            QCOMPARE(box.text, text);
            QCOMPARE(box.caption, Application->Title());
            QCOMPARE(box.icon, QStringLiteral("error"));
        }
        // The error leaves the form open.
        QVERIFY(form.isVisible());
    }

    void exceptionFromAnEventIsShown()
    {
        TThrowingWidget widget;
        widget.resize(50, 50);
        widget.show();
        QVERIFY(TestSupport::WaitForExposed(&widget));
        MessageBoxSeam::AnswerNext(IDOK);
        // Only a press is sent, since the throwing handler is mousePressEvent.
        QTest::mousePress(&widget, Qt::LeftButton);
        const auto shown = MessageBoxSeam::TakeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first().text, QStringLiteral("ze zdarzenia"));
    }

    void messageBoxesCaptionIconsAndAnswers()
    {
        QCOMPARE(MyApp()->Title(), QStringLiteral("Okno próbne"));
        MessageBoxSeam::AnswerNext(IDOK);
        WarnMsg("Uwaga: źle");
        MessageBoxSeam::AnswerNext(IDOK);
        NotifyMsg("Gotowe");
        MessageBoxSeam::AnswerNext(IDYES);
        QVERIFY(ConfirmMsg("Czy na pewno?"));
        MessageBoxSeam::AnswerNext(IDNO);
        QVERIFY(!ConfirmMsg("Czy na pewno?"));
        const auto shown = MessageBoxSeam::TakeShown();
        QCOMPARE(shown.size(), 4);
        QCOMPARE(shown[0].icon, QStringLiteral("warning"));
        QCOMPARE(shown[0].text, QStringLiteral("Uwaga: źle"));
        QCOMPARE(shown[1].icon, QStringLiteral("information"));
        QCOMPARE(shown[2].icon, QStringLiteral("question"));
        // Masking with MB_TYPEMASK keeps just the button bits, which must be Yes/No for a
        // confirmation.
        QCOMPARE(shown[2].flags & MB_TYPEMASK, UINT(MB_YESNO));
        for (const auto& box : shown)
            QCOMPARE(box.caption, QStringLiteral("Okno próbne"));
    }

    // The real box: Polish buttons, and the one pressed is the answer.
    void realConfirmBoxSpeaksPolish()
    {
        // The previous handler is kept so it can be put back right after ConfirmMsg returns,
        // before any check that can leave the test early; with it cleared the real box is shown.
        const auto guard = MessageBoxSeam::SetUnexpectedHandler(nullptr);
        QStringList buttons;
        QString caption;
        TestSupport::OnNextModal([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            QVERIFY(box);
            caption = box->windowTitle();
            QAbstractButton* yes = nullptr;
            for (QAbstractButton* b : box->buttons()) {
                // The '&' marks of keyboard shortcuts are stripped so plain words can be compared.
                buttons << b->text().remove(u'&');
                if (box->buttonRole(b) == QMessageBox::YesRole)
                    yes = b;
            }
            QVERIFY(yes);
            yes->click();
        });
        const bool answer = ConfirmMsg("Zamknąć?");
        MessageBoxSeam::SetUnexpectedHandler(guard);
        QVERIFY(answer);
        QCOMPARE(caption, QStringLiteral("Okno próbne"));
        // Sorted so the order the platform puts the buttons in does not matter.
        buttons.sort();
        QCOMPARE(buttons, (QStringList{QStringLiteral("Nie"), QStringLiteral("Tak")}));
    }

    void boxUnderWaitCursorShowsArrow()
    {
        {
            TWaitCursor wait;
            QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
            MessageBoxSeam::AnswerNext(IDOK);
            ErrorMsg("Błąd");
            const auto shown = MessageBoxSeam::TakeShown();
            QCOMPARE(shown.size(), 1);
            // While the box was shown the recorded cursor was -1, not the wait shape; afterwards
            // the wait cursor must be back.
            QCOMPARE(shown.first().overrideCursor, -1);
            QVERIFY(QGuiApplication::overrideCursor());
            QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        }
        // Leaving the scope ends TWaitCursor, which removes the override entirely.
        QVERIFY(!QGuiApplication::overrideCursor());
    }

    void nestedWaitCursorsRestoreInReverse()
    {
        Screen.SetCursor(crHandPoint);
        try {
            TWaitCursor outer;
            // The exception unwinds both wait cursors in reverse: the inner one puts back crIBeam,
            // then the outer one puts back crHandPoint, which it saw before.
            Screen.SetCursor(crIBeam);
            TWaitCursor inner;
            QCOMPARE(Screen.Cursor(), crHourGlass);
            throw Exception(QStringLiteral("przerwane"));
        } catch (const Exception&) {
        }
        QCOMPARE(Screen.Cursor(), crHandPoint);
        // crHandPoint shows as the pointing-hand override cursor.
        QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::PointingHandCursor);
        Screen.SetCursor(crDefault);
        // Setting crDefault removes the override cursor.
        QVERIFY(!QGuiApplication::overrideCursor());
    }

    void opensCentredOnScreen()
    {
        TBaseForm form;
        form.resize(301, 201);
        form.move(3, 4);
        form.show();
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        // Showing overrides the earlier move to (3, 4). On a 1920x1080 screen the form lands at
        // ((1920-301)/2, (1080-201)/2) = (809, 439), integer division dropping the odd pixel.
        QCOMPARE(form.pos(), QPoint(screen.left() + (screen.width() - 301) / 2, screen.top() + (screen.height() - 201) / 2));
    }

    // A window taller or wider than the screen opens shrunk to it, but not
    // below its least size, and never with its top or left edge off it.
    void opensWithinScreen_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QSize>("minimum");
        QTest::addColumn<QSize>("opened");  // in screen sizes: -1 the screen's
        QTest::newRow("taller") << QSize(300, 5000) << QSize(100, 100) << QSize(300, -1);
        QTest::newRow("wider and taller") << QSize(5000, 5000) << QSize(100, 100) << QSize(-1, -1);
        // The least size wins over the screen: the height stays 3000 even where the screen is
        // shorter.
        QTest::newRow("least size taller") << QSize(300, 5000) << QSize(100, 3000) << QSize(300, 3000);
    }
    void opensWithinScreen()
    {
        QFETCH(QSize, size);
        QFETCH(QSize, minimum);
        QFETCH(QSize, opened);
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        TBaseForm form;
        form.setMinimumSize(minimum);
        form.resize(size);
        form.show();
        QCOMPARE(form.size(), QSize(opened.width() < 0 ? screen.width() : opened.width(),
                                    opened.height() < 0 ? screen.height() : opened.height()));
        QVERIFY(form.x() >= screen.left());
        // The top edge sits exactly on the available area's top, since the height was clamped to
        // fit.
        QCOMPARE(form.y(), screen.top());
    }

    void centerOnDesktop_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("small, odd size") << QSize(301, 201);
        QTest::newRow("larger than the desktop") << QSize(5001, 4001);
    }
    void centerOnDesktop()
    {
        QFETCH(QSize, size);
        const QRect desktop = Screen.Desktop();
        TBaseForm form;
        form.resize(size);
        form.CenterOnDesktop();
        // The expected position halves the desktop and the size separately, then clamps to the
        // desktop edge. On a 1920-wide desktop at 0 a 301-wide form gets 960 - 150 = 810, one more
        // than the 809 when centring on show.
        const int left = std::max(desktop.width() / 2 + desktop.left() - size.width() / 2, desktop.left());
        const int top = std::max(desktop.height() / 2 + desktop.top() - size.height() / 2, desktop.top());
        QCOMPARE(form.geometry(), QRect(QPoint(left, top), size));
        // Wider than the desktop, the form's left edge is clamped; this row also expects the top
        // clamped, because it is taller too.
        if (size.width() > desktop.width())
            QCOMPARE(form.geometry().topLeft(), desktop.topLeft());
    }

    void keyboardAndModalResults_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("withCancel");
        QTest::addColumn<bool>("staysOpen");
        QTest::addColumn<int>("result");
        QTest::newRow("Enter presses the default button") << int(Qt::Key_Return) << true << false << int(mrOk);
        QTest::newRow("Esc presses the Cancel button") << int(Qt::Key_Escape) << true << false << int(mrCancel);
        // Esc without a Cancel button leaves the dialog open; the callback then closes it, which
        // also gives mrCancel, so only staysOpen tells this row apart.
        QTest::newRow("Esc without a Cancel button does nothing")
            << int(Qt::Key_Escape) << false << true << int(mrCancel);
    }
    void keyboardAndModalResults()
    {
        QFETCH(int, key);
        QFETCH(bool, withCancel);
        QFETCH(bool, staysOpen);
        QFETCH(int, result);
        TDialogForm form(withCancel);
        bool stillOpen = false;
        TestSupport::OnNextModal([&](QWidget* modal) {
            QTest::keyClick(modal, Qt::Key(key));
            stillOpen = modal->isVisible();
            if (stillOpen)
                modal->close(); // the close box gives mrCancel
        });
        QCOMPARE(form.ShowModal(), result);
        QCOMPARE(stillOpen, staysOpen);
        // BOk must not be auto-default, so only the button set as default answers Enter, not
        // whichever one has the focus.
        QVERIFY(!form.BOk->autoDefault());
    }

    // A held key presses a button once: the repeats of Enter and Esc press
    // neither the focused, the default nor the Cancel button.
    void heldKeysPressOnce_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("focusOnCancel");
        QTest::newRow("Return on the default button") << int(Qt::Key_Return) << false;
        QTest::newRow("Enter on the focused button") << int(Qt::Key_Enter) << true;
        QTest::newRow("Esc") << int(Qt::Key_Escape) << false;
    }
    void heldKeysPressOnce()
    {
        QFETCH(int, key);
        QFETCH(bool, focusOnCancel);
        TDialogForm form(true);
        int presses = 0;
        // Presses of either button are counted, so a repeat that triggers the other button is
        // caught too.
        connect(form.BOk, &QPushButton::clicked, this, [&] { ++presses; });
        connect(form.BCancel, &QPushButton::clicked, this, [&] { ++presses; });
        form.show();
        QVERIFY(TestSupport::WaitForExposed(&form));
        (focusOnCancel ? form.BCancel : form.BOk)->setFocus();
        // Builds a key event with the autorepeat flag and sends it to the focused widget, or to
        // the form when nothing has the focus.
        auto send = [&](QEvent::Type type, bool repeat) {
            QKeyEvent event(type, key, Qt::NoModifier, QString(), repeat);
            QApplication::sendEvent(QApplication::focusWidget() ? QApplication::focusWidget() : &form, &event);
        };
        // One real press, then 20 repeated release/press pairs as a held key produces them, then
        // the final release: only the first press may click a button.
        send(QEvent::KeyPress, false);
        for (int i = 0; i < 20; ++i) {
            send(QEvent::KeyRelease, true);
            send(QEvent::KeyPress, true);
        }
        send(QEvent::KeyRelease, false);
        QCOMPARE(presses, 1);
        form.hide();
    }

    // Tab into a group of radio buttons lands on its checked button, for
    // buttons grouped by their parent and by a button group, also when the
    // check moves from code; the arrow keys still move within the group.
    void tabLandsOnCheckedRadioButton()
    {
        TBaseForm form;
        auto* layout = new QVBoxLayout(&form);
        auto* first = new QPushButton(QStringLiteral("Pierwszy"), &form);
        layout->addWidget(first);
        QList<QRadioButton*> byParent;
        auto* panel = new QWidget(&form);
        auto* panelLayout = new QVBoxLayout(panel);
        // These three radio buttons form a group only through their shared parent panel.
        for (const char* text : {"do 8 godzin", "ponad 8 do 12 godzin", "więcej niż 24 godziny"}) {
            byParent << new QRadioButton(QString::fromUtf8(text), panel);
            panelLayout->addWidget(byParent.last());
        }
        layout->addWidget(panel);
        byParent[2]->setChecked(true);
        QButtonGroup group;
        QList<QRadioButton*> byGroup;
        for (const char* text : {"stawka wg rozporządzenia", "stawka własna"}) {
            byGroup << new QRadioButton(QString::fromUtf8(text), &form);
            group.addButton(byGroup.last());
            layout->addWidget(byGroup.last());
        }
        byGroup[1]->setChecked(true);
        auto* last = new QPushButton(QStringLiteral("Ostatni"), &form);
        layout->addWidget(last);
        form.show();
        QVERIFY(TestSupport::WaitForActive(&form));

        // Four Tabs from the first button; ending back on the first shows the order has exactly
        // four stops.
        const auto stops = [&] {
            first->setFocus();
            QList<QWidget*> order;
            for (int i = 0; i < 4; ++i) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                order << QApplication::focusWidget();
            }
            return order;
        };
        // Only the checked button of each group is a Tab stop.
        QCOMPARE(stops(), (QList<QWidget*>{byParent[2], byGroup[1], last, first}));
        byParent[1]->setChecked(true);
        byGroup[0]->setChecked(true);
        QCOMPARE(stops(), (QList<QWidget*>{byParent[1], byGroup[0], last, first}));
        // The arrow keys move within the group and check as they go.
        byParent[1]->setFocus();
        // Down moves the focus to the next button in the group and checks it, and the Tab stop
        // follows.
        QTest::keyClick(byParent[1], Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(byParent[2]));
        QVERIFY(byParent[2]->isChecked());
        QCOMPARE(stops(), (QList<QWidget*>{byParent[2], byGroup[0], last, first}));
    }

    // The control that has the focus when a window opens shows it from the
    // start, without a key pressed first: a radio button, a button.
    void focusMarkedFromTheStart_data()
    {
        QTest::addColumn<bool>("radio");
        QTest::newRow("radio button") << true;
        QTest::newRow("button") << false;
    }
    void focusMarkedFromTheStart()
    {
        QFETCH(bool, radio);
        TBaseForm form;
        auto* layout = new QVBoxLayout(&form);
        // Created without a parent; adding it to the layout puts it on the form.
        QAbstractButton* focused = radio ? static_cast<QAbstractButton*>(new QRadioButton(QStringLiteral("do 8 godzin")))
                                         : new QPushButton(QStringLiteral("OK"));
        if (radio)
            focused->setChecked(true);
        auto* other = new QPushButton(QStringLiteral("Anuluj"));
        layout->addWidget(focused);
        layout->addWidget(other);
        focused->setFocus();
        form.show();
        QVERIFY(TestSupport::WaitForActive(&form));
        QVERIFY(TestSupport::WaitUntil([&] { return focused->hasFocus(); }));
        // An image taken while the button has the focus; once the focus moves away the image must
        // change, which shows the focus mark was drawn from the start.
        const QImage marked = focused->grab().toImage();
        other->setFocus(Qt::OtherFocusReason);
        QVERIFY(!focused->hasFocus());
        QVERIFY(focused->grab().toImage() != marked);
    }

    // The field that has the focus when a window opens has its text
    // selected, as a Tab into it selects it: typing replaces the text.
    void focusedFieldSelectedAtOpen()
    {
        TBaseForm form;
        auto* layout = new QVBoxLayout(&form);
        auto* field = new QLineEdit(&form);
        layout->addWidget(field);
        layout->addWidget(new QPushButton(QStringLiteral("OBLICZ"), &form));
        field->setText(QStringLiteral("0"));
        form.show();
        QVERIFY(TestSupport::WaitForActive(&form));
        // Polled, since the focus and the selection may arrive only after the window is active.
        QVERIFY(TestSupport::WaitUntil([&] { return field->hasFocus() && field->hasSelectedText(); }));
        QCOMPARE(field->selectedText(), QStringLiteral("0"));
        // Typing over the selection replaces "0", giving "26,2" and not "026,2".
        QTest::keyClicks(field, QStringLiteral("26,2"));
        QCOMPARE(field->text(), QStringLiteral("26,2"));
    }

    // An empty list is no stop of Tab: it has nothing to show the focus
    // on. Once it has rows it is one.
    void emptyListSkippedByTab()
    {
        TBaseForm form;
        auto* layout = new QVBoxLayout(&form);
        auto* before = new QPushButton(QStringLiteral("Zamknij"), &form);
        // A table with two columns and no rows.
        auto* list = new QTableWidget(0, 2, &form);
        auto* after = new QPushButton(QStringLiteral("Drukuj..."), &form);
        for (QWidget* widget : std::initializer_list<QWidget*>{before, list, after})
            layout->addWidget(widget);
        form.show();
        QVERIFY(TestSupport::WaitForActive(&form));
        const auto next = [&] {
            before->setFocus(Qt::TabFocusReason);
            QTest::keyClick(before, Qt::Key_Tab);
            return QApplication::focusWidget();
        };
        // Tab skips the empty list, stops on it once it has a row, and skips it again when the
        // rows are removed.
        QCOMPARE(next(), static_cast<QWidget*>(after));
        list->setRowCount(1);
        QCOMPARE(next(), static_cast<QWidget*>(list));
        list->setRowCount(0);
        QCOMPARE(next(), static_cast<QWidget*>(after));
        // A click still gives it the focus.
        QVERIFY(list->focusPolicy() & Qt::ClickFocus);
    }

    void findsParentForms()
    {
        TBaseForm form;
        auto* outer = new QWidget(&form);
        auto* inner = new QPushButton(outer);
        QCOMPARE(form.FindParentBaseForm(inner), &form);
        QCOMPARE(form.FindParentForm(inner), static_cast<QWidget*>(&form));
        // FindParentForm looks above the widget it is given, so the form itself yields nullptr.
        QCOMPARE(form.FindParentForm(&form), nullptr);
    }

    // A layout's family as the machine has it: itself where installed, else
    // its first installed substitute spelt as the font database spells it,
    // else itself; the font it names draws as the layout's family would.
    void layoutFamilies()
    {
        const QString installed = QFontDatabase::families().value(0);
        QVERIFY(!installed.isEmpty());
        // The family is found whatever its case and returned spelt as the font database has it.
        QCOMPARE(LayoutFamily(installed.toUpper()), installed);
        // A substitution maps a family that is not installed onto the installed one.
        QFont::insertSubstitution(QStringLiteral("Brak Czcionki Próbnej"), installed);
        QCOMPARE(LayoutFamily(QStringLiteral("Brak Czcionki Próbnej")), installed);
        // A missing family with no substitute comes back unchanged.
        QCOMPARE(LayoutFamily(QStringLiteral("Żadna Czcionka")), QStringLiteral("Żadna Czcionka"));
        // The font LayoutFont makes must resolve to the same family as a plain QFont of that name.
        for (const char* family : {"Tahoma", "Arial"})
            QCOMPARE(QFontInfo(LayoutFont(QString::fromLatin1(family), 8)).family(),
                     QFontInfo(QFont(QString::fromLatin1(family), 8)).family());
    }
};

PZ_TEST_MAIN(TestBaseForm)
#include "tst_BaseForm.moc"
