// The messages on a window's socket: the input read as what a window
// received (a request, answered by a window of this process) and as what a
// program received in reply to its request.
#include "platform/WinWindows.h"

#include <QApplication>
#include <QWidget>

#include <cstdlib>

namespace {
QWidget* Window()
{
    static QWidget* window = [] {
        auto* w = new QWidget;
        w->setWindowTitle(QStringLiteral("Weryfikator numeru IBAN"));
        return w;
    }();
    return window;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace WindowMessages;
    const QByteArray received(reinterpret_cast<const char*>(data), qsizetype(size));

    QByteArray request;
    switch (TakeLine(received, MaxRequest, &request)) {
    case TLine::Complete: {
        if (request.size() > MaxRequest || request.contains('\n'))
            std::abort();
        const QByteArray reply = Handle(Window(), request.trimmed());
        if (reply.isEmpty() || reply.contains('\n'))
            std::abort();
        break;
    }
    case TLine::TooLong:
        if (received.size() <= MaxRequest)
            std::abort();
        break;
    case TLine::Incomplete:
        if (received.contains('\n'))
            std::abort();
        break;
    }

    QByteArray reply;
    if (TakeLine(received, MaxReply, &reply) == TLine::Complete) {
        if (reply.size() > MaxReply)
            std::abort();
        (void)QString::fromUtf8(reply);  // a title
    }
    return 0;
}
