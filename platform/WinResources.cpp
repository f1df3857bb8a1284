#include "platform/WinResources.h"

#include <QApplication>
#include <QFile>
#include <QImageReader>
#include <QPixmapCache>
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

QPixmap LoadPicture(const QString& path)
{
    const QString key = QStringLiteral("pz-picture:") + path;
    QPixmap picture;
    if (QPixmapCache::find(key, &picture))
        return picture;
    QImageReader reader(path, "png");
    reader.setAutoDetectImageFormat(false);
    picture = QPixmap::fromImage(reader.read());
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
