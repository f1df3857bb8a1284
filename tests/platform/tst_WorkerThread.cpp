// Waiting for work on a worker thread: the window keeps serving its timers
// meanwhile, and the user's clicks and keys that come during the wait are
// dropped (a press would otherwise start the same work once more after
// it), but for the widgets a wait leaves live.
#include "platform/WorkerThread.h"
#include "tests/support/TestSupport.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <atomic>
#include <chrono>
#include <thread>

class TestWorkerThread : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void inputDuringTheWaitIsDropped_data()
    {
        QTest::addColumn<bool>("live");
        QTest::newRow("no live widget") << false;
        QTest::newRow("the button live") << true;
    }
    void inputDuringTheWaitIsDropped()
    {
        QFETCH(bool, live);
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* button = new QPushButton(QStringLiteral("Weryfikuj"), &window);
        auto* edit = new QLineEdit(&window);
        layout->addWidget(button);
        layout->addWidget(edit);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        int presses = 0;
        connect(button, &QPushButton::clicked, this, [&] { ++presses; });

        std::atomic<bool> served{false};
        QTimer during;
        during.setSingleShot(true);
        connect(&during, &QTimer::timeout, this, [&] {
            QTest::mouseClick(button, Qt::LeftButton);
            QTest::keyClicks(edit, QStringLiteral("12"));
            served = true;
        });
        {
            const TInputDuringWork keep(live ? QList<QWidget*>{button} : QList<QWidget*>{});
            during.start(0);
            RunOnWorkerThread([&] {
                // Until the window has had the input; bounded all the same.
                for (int i = 0; i < 60000 && !served; ++i)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
            });
        }
        QCoreApplication::processEvents();
        QVERIFY(served);
        QCOMPARE(presses, live ? 1 : 0);
        QCOMPARE(edit->text(), QString());
    }
};

PZ_TEST_MAIN(TestWorkerThread)
#include "tst_WorkerThread.moc"
