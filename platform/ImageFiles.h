#pragma once
// A look at image data before it goes to Qt's image readers.
#include "platform/RegularFile.h"

#include <QByteArray>
#include <QFile>
#include <QIODevice>
#include <QImage>
#include <QImageReader>
#include <QString>
#include <QtEndian>

// False for PNG data with a chunk that claims more bytes than the data
// holds. The PNG library sets aside (and clears) the length a chunk claims
// before it reads the chunk, so a file of a few hundred bytes could make a
// reader take a gigabyte and seconds on end. Other data, and PNG data whose
// chunks fit, gives true. The device stays where it was.
inline bool ImageDataFits(QIODevice& device)
{
    static const QByteArray signature("\x89PNG\r\n\x1a\n", 8);
    if (device.isSequential() || device.peek(8) != signature)
        return true;
    const qint64 start = device.pos();
    const qint64 size = device.size() - start;
    bool fits = true;
    for (qint64 pos = 8; pos + 8 <= size;) {
        if (!device.seek(start + pos))
            break;
        const QByteArray head = device.read(8);
        if (head.size() < 8)
            break;
        // length, type, data, CRC
        const qint64 length = qFromBigEndian<quint32>(head.constData());
        if (length > size - pos - 12) {
            fits = false;
            break;
        }
        if (head.mid(4, 4) == "IEND")
            break;
        pos += 12 + length;
    }
    device.seek(start);
    return fits;
}

// The picture of an image file, turned upright as its orientation says; a
// null image when it cannot be read or fails the check above.
inline QImage ReadImageFile(const QString& fileName)
{
    QFile file;
    if (!OpenRegularFile(file, fileName) || !ImageDataFits(file))
        return QImage();
    QImageReader reader(&file);
    reader.setAutoTransform(true);
    return reader.read();
}
