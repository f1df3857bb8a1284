#include "platform/WinResources.h"

#include <QApplication>
#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QPixmapCache>
#include <QScreen>
#include <QStyle>

bool FindRCData(const QString& name, QByteArray* data)
{
    if (name.isEmpty())
        return false;
    // Resource names are not case-sensitive; they are stored in upper case.
    QFile file(QStringLiteral(":/rcdata/") + name.toUpper());
    if (!file.open(QIODevice::ReadOnly))
        return false;
    if (data)
        *data = file.readAll();
    return true;
}

bool FindRCData(int id, QByteArray* data) { return FindRCData(QString::number(id), data); }

QByteArray LoadRCData(const QString& name)
{
    QByteArray data;
    if (!FindRCData(name, &data))
        throw EResNotFound(QStringLiteral("Resource %1 not found").arg(name));
    return data;
}

QByteArray LoadRCData(int id) { return LoadRCData(QString::number(id)); }

QPixmap LoadBitmapResource(const QString& name)
{
    if (name.isEmpty())
        return QPixmap();
    return LoadPicture(QStringLiteral(":/bitmap/") + name.toUpper());
}

namespace {

QImage ReadPng(const QString& path)
{
    QImageReader reader(path, "png");
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

// The name of a picture's variant drawn twice as large: "x@2x.png" for
// "x.png", "NAME@2x" for "NAME".
QString DoubleSizeName(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    const qsizetype dot = path.lastIndexOf(u'.');
    const qsizetype at = dot > slash ? dot : path.size();
    return path.left(at) + QStringLiteral("@2x") + path.mid(at);
}

} // namespace

QPixmap LoadPicture(const QString& path)
{
    // On a high-density screen the picture is drawn from its variant twice
    // as large, at as many pixels as the screen gives it: neither enlarged
    // (with steps at its edges) nor shrunk by the painter.
    const qreal ratio = qobject_cast<QGuiApplication*>(QCoreApplication::instance())
                            ? QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->devicePixelRatio() : 1.0
                            : 1.0;
    const QString key = QStringLiteral("pz-picture:%1:%2").arg(ratio).arg(path);
    QPixmap picture;
    if (QPixmapCache::find(key, &picture))
        return picture;
    QImage image;
    if (ratio > 1.0) {
        image = ReadPng(DoubleSizeName(path));
        if (!image.isNull()) {
            const QSize size = (QSizeF(image.size()) / 2.0 * ratio).toSize();
            if (size != image.size())
                image = image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            image.setDevicePixelRatio(ratio);
        }
    }
    if (image.isNull())
        image = ReadPng(path);
    picture = QPixmap::fromImage(image);
    if (!picture.isNull())
        QPixmapCache::insert(key, picture);
    return picture;
}

QPixmap LoadSystemIcon(int id)
{
    QStyle::StandardPixmap icon;
    switch (id) {
    case 32512:
        icon = QStyle::SP_DesktopIcon;
        break;
    case 32513:
        icon = QStyle::SP_MessageBoxCritical;
        break;
    case 32514:
        icon = QStyle::SP_MessageBoxQuestion;
        break;
    case 32515:
        icon = QStyle::SP_MessageBoxWarning;
        break;
    case 32516:
        icon = QStyle::SP_MessageBoxInformation;
        break;
    default:
        return QPixmap();
    }
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return QPixmap();
    return QApplication::style()->standardIcon(icon).pixmap(32, 32);
}
