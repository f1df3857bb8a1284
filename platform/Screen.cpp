#include "platform/Screen.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

TScreen Screen;

namespace {
Qt::CursorShape ShapeOf(TCursor cursor)
{
    switch (cursor) {
    case crHourGlass: return Qt::WaitCursor;
    case crCross: return Qt::CrossCursor;
    case crIBeam: return Qt::IBeamCursor;
    case crHandPoint: return Qt::PointingHandCursor;
    default: return Qt::ArrowCursor;
    }
}
} // namespace

void TScreen::SetCursor(TCursor value)
{
    if (value == FCursor)
        return;
    FCursor = value;
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return;
    if (value == crDefault) {
        if (FOverridden)
            QGuiApplication::restoreOverrideCursor();
        FOverridden = false;
    } else if (FOverridden) {
        QGuiApplication::changeOverrideCursor(QCursor(ShapeOf(value)));
    } else {
        QGuiApplication::setOverrideCursor(QCursor(ShapeOf(value)));
        FOverridden = true;
    }
}

QRect TScreen::Desktop() const
{
    QRect all;
    for (const QScreen* s : QGuiApplication::screens())
        all = all.united(s->geometry());
    return all;
}

int TScreen::Width() const
{
    const QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->geometry().width() : 0;
}

int TScreen::Height() const
{
    const QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->geometry().height() : 0;
}
