// Forms declared to be made on first use: each is made when its variable is
// first read, on the GUI thread, and takes the place among the
// application's forms that it was declared in, so the forms are freed in
// the order of their declaration whatever order they were used in.
#include "platform/Application.h"

#include <QStringList>
#include <QTest>

#include <stdexcept>
#include <thread>

namespace {

QStringList GLog;
int GThrowsLeft = 0;

template <char Name>
class TProbeForm : public QWidget {
public:
    explicit TProbeForm(QWidget* parent) : QWidget(parent)
    {
        if (Name == 'T' && GThrowsLeft-- > 0)
            throw std::runtime_error("not now");
        GLog << QStringLiteral("made ") + QChar(Name);
    }
    ~TProbeForm() override { GLog << QStringLiteral("freed ") + QChar(Name); }
};

TLazyForm<TProbeForm<'M'>> MainWnd;
TLazyForm<TProbeForm<'A'>> AWnd;
TLazyForm<TProbeForm<'B'>> BWnd;
TLazyForm<TProbeForm<'C'>> CWnd;
TLazyForm<TProbeForm<'T'>> TWnd;

// An application object of the test's own, freed at the end of a case.
struct TOwnApplication {
    int Argc = 1;
    char Name[8] = "lazy";
    char* Argv[2] = {Name, nullptr};
    TApplication* App = nullptr;
    TOwnApplication() : App(new TApplication(Argc, Argv)) {}
    ~TOwnApplication() { delete App; }
};

} // namespace

class TestLazyForms : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { GLog.clear(); }

    void madeOnFirstUseFreedInDeclaredOrder()
    {
        {
            TOwnApplication own;
            Application->CreateForm(MainWnd);
            Application->CreateFormOnUse(AWnd);
            Application->CreateFormOnUse(BWnd);
            Application->CreateFormOnUse(CWnd);
            QCOMPARE(GLog, QStringList{QStringLiteral("made M")});
            QVERIFY(!AWnd.Made() && !BWnd.Made() && !CWnd.Made());

            // B is used before A, and C never.
            QWidget* b = BWnd;
            QVERIFY(b);
            QCOMPARE(BWnd->parentWidget(), nullptr);
            QVERIFY(AWnd);
            QCOMPARE(static_cast<QWidget*>(BWnd), b); // made once
            QCOMPARE(Application->MainForm(), static_cast<QWidget*>(MainWnd));
            QCOMPARE(GLog, (QStringList{"made M", "made B", "made A"}));
        }
        QCOMPARE(GLog, (QStringList{"made M", "made B", "made A", "freed B", "freed A", "freed M"}));
        // Once the forms are gone, a form never used is not made any more.
        QVERIFY(!CWnd);
    }

    void firstFormIsTheMainForm()
    {
        TOwnApplication own;
        Application->CreateFormOnUse(AWnd);
        QCOMPARE(GLog, QStringList{QStringLiteral("made A")});
        QCOMPARE(Application->MainForm(), static_cast<QWidget*>(AWnd));
    }

    void assignedPointerAndUndeclared()
    {
        TOwnApplication own;
        Application->CreateForm(MainWnd);
        // Never declared: null, as a plain variable.
        CWnd = nullptr;
        QVERIFY(!CWnd);
        // Declared, then set by hand: the pointer set wins and nothing is made.
        Application->CreateFormOnUse(BWnd);
        TProbeForm<'B'> own_b(nullptr);
        BWnd = &own_b;
        QCOMPARE(BWnd.get(), &own_b);
        BWnd = nullptr;
        QVERIFY(!BWnd);
        QCOMPARE(GLog, (QStringList{"made M", "made B"}));
    }

    void failedConstructionIsTriedAgain()
    {
        TOwnApplication own;
        Application->CreateForm(MainWnd);
        Application->CreateFormOnUse(TWnd);
        GThrowsLeft = 1;
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, TWnd.get());
        QVERIFY(!TWnd.Made());
        QVERIFY(TWnd);
        QCOMPARE(GLog, (QStringList{"made M", "made T"}));
    }

    void notMadeOffTheGuiThread()
    {
        TOwnApplication own;
        Application->CreateForm(MainWnd);
        Application->CreateFormOnUse(AWnd);
        QWidget* seen = reinterpret_cast<QWidget*>(1);
        std::thread([&] { seen = AWnd; }).join();
        QCOMPARE(seen, nullptr);
        QVERIFY(!AWnd.Made());
        QVERIFY(AWnd);
    }
};

int main(int argc, char** argv)
{
    TestLazyForms test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_LazyForms.moc"
