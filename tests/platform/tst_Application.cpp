// What the application object sets up for every program: Qt's Polish
// catalogue, read only once a text is asked of it, and the platform's style,
// whose group frames are drawn on the painting thread, whose long drop-down
// lists show a scroll bar and whose fields without a frame show the focus.
#include "platform/Application.h"
#include "tests/support/TestSupport.h"
#include "tests/support/XServer.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QProxyStyle>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>
#include <QVBoxLayout>

#include <QScopeGuard>
#include <QTemporaryDir>

#include <memory>
#include <thread>

#include <csignal>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool Mapped(const char* fileName)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(fileName);
}

QString Probe() { return QCoreApplication::applicationDirPath() + QStringLiteral("/pz_application_probe"); }

// The signals a process ignores and blocks, as its status shows them.
quint64 StatusMask(const QByteArray& status, const QByteArray& name)
{
    for (const QByteArray& line : status.split('\n'))
        if (line.startsWith(QByteArray(name + ':')))
            return line.mid(name.size() + 1).trimmed().toULongLong(nullptr, 16);
    return ~quint64(0);
}

int Threads() { return int(QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size()); }

// A group box of a calculator's size drawn in the given style.
QImage DrawnGroup(QStyle* style)
{
    QGroupBox group(QStringLiteral("Należna opłata prolongacyjna:"));
    group.setStyle(style);
    group.resize(400, 420);
    QImage image(group.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    group.render(&image);
    return image;
}

} // namespace

class TestApplication : public QObject {
    Q_OBJECT
    int FArgc = 1;
    char FName[12] = "aplikacja";
    char* FArgv[2] = {FName, nullptr};
    std::unique_ptr<TApplication> FApp;

private Q_SLOTS:
    void initTestCase() { FApp = std::make_unique<TApplication>(FArgc, FArgv); }
    void cleanupTestCase() { FApp.reset(); }

    // Installed at start, read at the first text asked of it (here from a
    // worker thread), and Polish from then on; the page runs from left to
    // right all along.
    void catalogueReadOnFirstText()
    {
        QCoreApplication::processEvents();
        QCOMPARE(QGuiApplication::layoutDirection(), Qt::LeftToRight);
        QVERIFY(!Mapped("qtbase_pl.qm"));
        QString cancel;
        std::thread([&] { cancel = QCoreApplication::translate("QPlatformTheme", "Cancel"); }).join();
        QCOMPARE(cancel, QStringLiteral("Anuluj"));
        QVERIFY(Mapped("qtbase_pl.qm"));
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Anuluj"));
        QCOMPARE(QGuiApplication::layoutDirection(), Qt::LeftToRight);
    }

    // With no file descriptor left, neither catalogue can be read (Qt asks
    // for the text of that error while it reads, the one catalogue of its
    // own asking the other): the program goes on, in the suite's own texts
    // where it has them, also once descriptors are free again.
    void catalogueWithoutDescriptors()
    {
        QProcess probe;
        probe.setChildProcessModifier([] {
            const rlimit few{64, 64};
            ::setrlimit(RLIMIT_NOFILE, &few);
        });
        probe.start(Probe(), {QStringLiteral("texts")});
        QVERIFY(TestSupport::WaitForStarted(probe));
        const auto stop = qScopeGuard([&] {
            probe.kill();
            TestSupport::WaitForFinished(probe);
        });
        QVERIFY2(TestSupport::WaitForFinished(probe), "the program waits on itself");
        QCOMPARE(probe.exitStatus(), QProcess::NormalExit);
        QCOMPARE(probe.exitCode(), 0);
        const QList<QByteArray> lines = probe.readAllStandardOutput().split('\n');
        QCOMPARE(lines.size(), 5);
        for (const int line : {0, 2})
            QVERIFY2(lines.at(line) == "Anuluj" || lines.at(line) == "Cancel", lines.at(line).constData());
        QCOMPARE(lines.at(1), QByteArray("Strony"));
        QCOMPARE(lines.at(3), QByteArray("Strony"));
    }

    // A program, or the browser for a link, that a program of the suite
    // starts begins as one the user starts: no signal ignored, none blocked,
    // though the program catches SIGXFSZ and was itself started ignoring
    // SIGHUP with SIGUSR1 blocked; and with none of the program's
    // descriptors but the standard channels, not even those it was given
    // without close-on-exec (a file at 10, a pipe at 251). Qt starts the
    // browser, which inherits the signals the program was given, but never
    // an ignored SIGXFSZ.
    void startedProgramsBeginAfresh_data()
    {
        QTest::addColumn<bool>("link");
        QTest::addColumn<quint64>("clear");
        QTest::newRow("program") << false << ~quint64(0);
        QTest::newRow("link") << true << (quint64(1) << (SIGXFSZ - 1));
    }
    void startedProgramsBeginAfresh()
    {
        QFETCH(bool, link);
        QFETCH(quint64, clear);
        QTemporaryDir dir;
        const QString status = dir.filePath(QStringLiteral("status"));
        const QString descriptors = dir.filePath(QStringLiteral("descriptors"));
        const QString opener = dir.filePath(link ? QStringLiteral("xdg-open") : QStringLiteral("program"));
        {
            QFile script(opener);
            QVERIFY(script.open(QIODevice::WriteOnly));
            script.write("#!/bin/sh\nls -l /proc/$$/fd/ > \"" + QFile::encodeName(descriptors) +
                         "\"\nexec cat /proc/self/status > \"" + QFile::encodeName(status) + "\"\n");
        }
        QVERIFY(QFile::setPermissions(opener, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        // What the program is given without close-on-exec.
        const QString given = dir.filePath(QStringLiteral("given"));
        {
            QFile file(given);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        const int file = ::open(QFile::encodeName(given).constData(), O_RDONLY | O_CLOEXEC);
        int pipe[2];
        QVERIFY(file >= 0 && ::pipe2(pipe, O_CLOEXEC) == 0);
        const auto closeGiven = qScopeGuard([&] {
            for (int fd : {file, pipe[0], pipe[1]})
                ::close(fd);
        });
        struct stat pipeInfo {};
        QVERIFY(::fstat(pipe[0], &pipeInfo) == 0);

        QProcessEnvironment env = TestSupport::ProgramEnvironment();
        TestSupport::TXServer x;
        if (link) {
            // Qt opens links only on a real display.
            QVERIFY2(x.Start(QSize(800, 600)), qPrintable(x.Error()));
            env = x.Environment();
            env.insert(QStringLiteral("PATH"), dir.path() + u':' + env.value(QStringLiteral("PATH")));
        }
        QProcess probe;
        probe.setProcessEnvironment(env);
        probe.setChildProcessModifier([file, pipe] {
            std::signal(SIGHUP, SIG_IGN);
            sigset_t held;
            sigemptyset(&held);
            sigaddset(&held, SIGUSR1);
            sigprocmask(SIG_BLOCK, &held, nullptr);
            if (::dup2(file, 10) != 10 || ::dup2(pipe[1], 251) != 251)
                ::_exit(111);
        });
        probe.start(Probe(), {QStringLiteral("open"), link ? QStringLiteral("https://www.example.test/") : opener});
        QVERIFY(TestSupport::WaitForStarted(probe));
        QVERIFY(TestSupport::WaitForFinished(probe));
        QCOMPARE(probe.readAllStandardOutput(), QByteArray("42\n"));
        QByteArray seen;
        QVERIFY(TestSupport::WaitUntil([&] {
            QFile file(status);
            seen = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
            return seen.contains("SigCgt:");
        }));
        QCOMPARE(StatusMask(seen, "SigIgn") & clear, quint64(0));
        QCOMPARE(StatusMask(seen, "SigBlk") & clear, quint64(0));
        QFile held(descriptors);
        QVERIFY(held.open(QIODevice::ReadOnly));
        const QByteArray list = held.readAll();
        QVERIFY2(list.contains(" 2 -> "), list.constData());
        QVERIFY2(!list.contains(QFile::encodeName(given)), list.constData());
        const QByteArray pipeName = "pipe:[" + QByteArray::number(quint64(pipeInfo.st_ino)) + ']';
        QVERIFY2(!list.contains(pipeName), list.constData());
    }

    // A tall group frame: the pixels of the platform's own style, and no
    // worker thread started to draw them.
    void groupFrameDrawnOnThePaintingThread()
    {
        const auto* style = qobject_cast<QProxyStyle*>(QApplication::style());
        QVERIFY(style && style->baseStyle());
        std::unique_ptr<QStyle> platform(QStyleFactory::create(style->baseStyle()->name()));
        QVERIFY(platform);
        const int before = Threads();
        const QImage ours = DrawnGroup(QApplication::style());
        QCOMPARE(Threads(), before);
        QCOMPARE(ours, DrawnGroup(platform.get()));
    }

    // A drop-down list of about two hundred names, opened from the keyboard
    // as Alt+Down does, drops down below its box with 20 lines and a scroll
    // bar beside them; the scroll bar moves the list.
    void longDropDownListScrolls()
    {
        QWidget window;
        auto* box = new QComboBox(&window);
        for (int i = 0; i < 190; ++i)
            box->addItem(QStringLiteral("Kraj %1").arg(i, 3, 10, QChar(u'0')));
        box->setMaxVisibleItems(20);
        box->setGeometry(10, 10, 200, 22);
        window.resize(220, 60);
        window.show();
        QVERIFY(TestSupport::WaitForActive(&window));
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Down, Qt::AltModifier);
        QAbstractItemView* view = box->view();
        QVERIFY(TestSupport::WaitUntil([&] { return view->isVisible(); }));
        QScrollBar* bar = view->verticalScrollBar();
        QVERIFY(bar->isVisible());
        QVERIFY(bar->maximum() > bar->minimum());
        QVERIFY(view->rect().contains(bar->geometry()));
        QCOMPARE(view->viewport()->height() / view->sizeHintForRow(0), 20);
        QVERIFY(view->window()->geometry().top() >= box->mapToGlobal(QPoint(0, box->height() - 1)).y());
        const int first = view->indexAt(QPoint(2, 2)).row();
        bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
        QVERIFY(view->indexAt(QPoint(2, 2)).row() > first);
        box->hidePopup();
    }

    // A read-only field without a frame shows a mark while it has the
    // focus, also when it is empty and so has no text to select, and none
    // once the focus has gone on.
    void framelessFieldShowsFocus()
    {
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* field = new QLineEdit(&window);
        field->setFrame(false);
        field->setReadOnly(true);
        auto* next = new QLineEdit(&window);
        layout->addWidget(field);
        layout->addWidget(next);
        window.show();
        QVERIFY(TestSupport::WaitForActive(&window));
        next->setFocus();
        const QImage unfocused = field->grab().toImage();
        QTest::keyClick(next, Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(field));
        const QImage focused = field->grab().toImage();
        QVERIFY(focused != unfocused);
        QTest::keyClick(field, Qt::Key_Tab);
        QCOMPARE(field->grab().toImage(), unfocused);
    }
};

int main(int argc, char** argv)
{
    TestApplication test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_Application.moc"
