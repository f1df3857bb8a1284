// libpixkit.so: off-screen bitmaps, images and colours over Qt's QImage and
// QPainter (the interface and its handle types are described in pixkit.h).
// The tables of bitmaps, images and handed-out memory belong to the thread
// that drives the drawing (the GUI thread in the suite).
#include "libs/pixkit/pixkit.h"
#include "platform/ImageFiles.h"
#include "platform/RegularFile.h"
#include "platform/SaveFile.h"

#include <QBuffer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPaintDevice>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QTransform>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <type_traits>

// Every entry is declared from its procedural type, so a definition that does
// not match the shared interface does not compile.
#define PIXKIT_DECLARE_ENTRY(name) extern "C" __attribute__((visibility("default"))) std::remove_pointer_t<T##name> name;
PIXKIT_ENTRIES(PIXKIT_DECLARE_ENTRY)
#undef PIXKIT_DECLARE_ENTRY

namespace {

// ---------------------------------------------------------------- indices

// Objects by index. Indices count up from 0 and are not given again while
// the table has room below 2^31, so a stale index does not reach a newer
// object; every index stays non-negative when read as a signed integer.
template <class T>
class TIndexTable {
public:
    DWORD Add(std::unique_ptr<T> item)
    {
        constexpr DWORD Limit = 0x80000000u;
        for (DWORD tries = 0; tries < Limit; ++tries) {
            const DWORD index = FNext;
            FNext = (FNext + 1) % Limit;
            if (FItems.find(index) == FItems.end()) {
                FItems.emplace(index, std::move(item));
                return index;
            }
        }
        return PIXKIT_NO_INDEX;
    }
    T* Find(DWORD index) const
    {
        const auto it = FItems.find(index);
        return it == FItems.end() ? nullptr : it->second.get();
    }
    bool Remove(DWORD index) { return FItems.erase(index) > 0; }

private:
    std::map<DWORD, std::unique_ptr<T>> FItems;
    DWORD FNext = 0;
};

// A bitmap with the painter that is its device context. The painter is
// declared after the image, so it ends before the image goes.
struct TContextBitmap {
    QImage Image;
    QPainter Painter;
    BYTE Bpp = 0;
};

struct TImageItem {
    QImage Image;
    DWORD Type = PIXKIT_TYPE_UNKNOWN;
    BYTE JpegQuality = 90;
};

TIndexTable<TContextBitmap>& ContextBitmaps()
{
    static TIndexTable<TContextBitmap> table;
    return table;
}

TIndexTable<TImageItem>& Images()
{
    static TIndexTable<TImageItem> table;
    return table;
}

// ---------------------------------------------------------------- memory handed out

struct TAllocation {
    bool IsImage = false; // a QImage* (MakeBitmap), else a malloc'ed block
    std::size_t Size = 0;
};

std::map<void*, TAllocation>& Allocations()
{
    static std::map<void*, TAllocation> table;
    return table;
}

BYTE* AllocateBlock(const QByteArray& data)
{
    auto* block = static_cast<BYTE*>(std::malloc(std::size_t(std::max<qsizetype>(data.size(), 1))));
    if (!block)
        return nullptr;
    std::memcpy(block, data.constData(), std::size_t(data.size()));
    Allocations()[block] = {false, std::size_t(data.size())};
    return block;
}

// ---------------------------------------------------------------- formats

const char* FormatName(DWORD type)
{
    switch (type) {
    case PIXKIT_TYPE_BMP: return "bmp";
    case PIXKIT_TYPE_PNG: return "png";
    case PIXKIT_TYPE_JPEG: return "jpeg";
    case PIXKIT_TYPE_GIF: return "gif";
    case PIXKIT_TYPE_ICO: return "ico";
    default: return nullptr;
    }
}

DWORD TypeOfFormat(const QByteArray& format)
{
    const QByteArray f = format.toLower();
    if (f == "bmp" || f == "dib")
        return PIXKIT_TYPE_BMP;
    if (f == "png")
        return PIXKIT_TYPE_PNG;
    if (f == "jpeg" || f == "jpg")
        return PIXKIT_TYPE_JPEG;
    if (f == "gif")
        return PIXKIT_TYPE_GIF;
    if (f == "ico")
        return PIXKIT_TYPE_ICO;
    return PIXKIT_TYPE_UNKNOWN;
}

bool KnownReadType(DWORD type) { return type == PIXKIT_TYPE_UNKNOWN || FormatName(type) != nullptr; }

DWORD AddImage(QImage image, DWORD type)
{
    if (image.isNull())
        return PIXKIT_NO_INDEX;
    auto item = std::make_unique<TImageItem>();
    item->Image = std::move(image);
    item->Type = type;
    return Images().Add(std::move(item));
}

DWORD Read(QImageReader& reader, DWORD uImageType)
{
    if (!KnownReadType(uImageType))
        return PIXKIT_NO_INDEX;
    if (uImageType != PIXKIT_TYPE_UNKNOWN)
        reader.setFormat(FormatName(uImageType));
    const DWORD type = TypeOfFormat(reader.format()); // recognised before reading
    QImage image = reader.read();
    return AddImage(std::move(image), type);
}

bool Write(const TImageItem& item, QIODevice* device, const QByteArray& format)
{
    QImageWriter writer(device, format);
    if (TypeOfFormat(format) == PIXKIT_TYPE_JPEG)
        writer.setQuality(item.JpegQuality);
    return writer.write(item.Image);
}

// ---------------------------------------------------------------- packed DIBs

quint32 Le32(const BYTE* p) { return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24; }
quint16 Le16(const BYTE* p) { return quint16(p[0] | p[1] << 8); }

// The layout of a packed DIB from its header: its whole size and where its
// pixels begin. False for a header that no bitmap of ours can have.
bool DibLayout(const BYTE* dib, std::size_t available, std::size_t& total, std::size_t& pixelsAt)
{
    constexpr std::size_t MaxDib = std::size_t(1) << 30;
    if (available < 40)
        return false;
    const quint32 headerSize = Le32(dib);
    if (headerSize < 40 || headerSize > 124 || headerSize > available)
        return false;
    const auto width = qint32(Le32(dib + 4));
    const auto height = qint32(Le32(dib + 8));
    const quint16 planes = Le16(dib + 12);
    const quint16 bits = Le16(dib + 14);
    const quint32 compression = Le32(dib + 16);
    const quint32 colorsUsed = Le32(dib + 32);
    if (width <= 0 || height == 0 || height == std::numeric_limits<qint32>::min() || planes != 1)
        return false;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return false;
    if (compression != 0 && compression != 3) // plain or bit fields
        return false;
    const std::size_t colors = colorsUsed ? colorsUsed : (bits <= 8 ? (std::size_t(1) << bits) : 0);
    if (colors > 256)
        return false;
    const std::size_t masks = compression == 3 && headerSize == 40 ? 12 : 0;
    const std::size_t stride = (std::size_t(width) * bits + 31) / 32 * 4;
    const std::size_t rows = std::size_t(height < 0 ? -qint64(height) : qint64(height));
    if (stride > MaxDib || rows > MaxDib / stride)
        return false;
    pixelsAt = headerSize + masks + colors * 4;
    total = pixelsAt + stride * rows;
    return total <= MaxDib && total <= available;
}

// ---------------------------------------------------------------- painting helpers

QPainter* Painter(HDC hdc)
{
    auto* painter = static_cast<QPainter*>(hdc);
    return painter && painter->isActive() ? painter : nullptr;
}

int ClampToInt(DWORD value) { return int(std::min<DWORD>(value, DWORD(std::numeric_limits<int>::max()))); }

BYTE Toward(BYTE from, int to, DWORD ratio)
{
    const int r = int(std::min<DWORD>(ratio, 100));
    const int diff = to - int(from);
    // Rounded half away from zero, so that 100 per cent reaches the target.
    const int step = diff >= 0 ? (diff * r + 50) / 100 : -((-diff * r + 50) / 100);
    return BYTE(int(from) + step);
}

int Gray(int red, int green, int blue) { return (red * 299 + green * 587 + blue * 114 + 500) / 1000; }

QImage::Format ImageFormat(BYTE bpp)
{
    switch (bpp) {
    case 1: return QImage::Format_MonoLSB;
    case 8: return QImage::Format_Grayscale8;
    case 16: return QImage::Format_RGB16;
    case 24: return QImage::Format_RGB888;
    case 32: return QImage::Format_ARGB32;
    default: return QImage::Format_Invalid;
    }
}

} // namespace

// ---------------------------------------------------------------- context bitmaps

DWORD PixKit_ContextBitmap_Create(HDC hRefDC, std::int32_t lWidth, std::int32_t lHeight, BYTE nBpp)
{
    QImage::Format format = QImage::Format_Invalid;
    switch (nBpp) {
    case 16: format = QImage::Format_RGB16; break;
    case 24: format = QImage::Format_RGB32; break; // 24 significant bits, the fastest to paint on
    case 32: format = QImage::Format_ARGB32_Premultiplied; break;
    default: return PIXKIT_NO_INDEX;
    }
    if (lWidth <= 0 || lHeight <= 0)
        return PIXKIT_NO_INDEX;
    auto bitmap = std::make_unique<TContextBitmap>();
    bitmap->Image = QImage(lWidth, lHeight, format);
    if (bitmap->Image.isNull())
        return PIXKIT_NO_INDEX;
    bitmap->Image.fill(0);
    // Text and pens given in points come out at the reference device's size.
    int dpiX = 96;
    int dpiY = 96;
    if (QPainter* ref = Painter(hRefDC); ref && ref->device()) {
        dpiX = ref->device()->logicalDpiX();
        dpiY = ref->device()->logicalDpiY();
    } else if (qGuiApp && QGuiApplication::primaryScreen()) {
        dpiX = dpiY = qRound(QGuiApplication::primaryScreen()->logicalDotsPerInch());
    }
    bitmap->Image.setDotsPerMeterX(qRound(dpiX / 0.0254));
    bitmap->Image.setDotsPerMeterY(qRound(dpiY / 0.0254));
    bitmap->Bpp = nBpp;
    if (!bitmap->Painter.begin(&bitmap->Image))
        return PIXKIT_NO_INDEX;
    return ContextBitmaps().Add(std::move(bitmap));
}

DWORD PixKit_ContextBitmap_Destroy(DWORD uIndex) { return ContextBitmaps().Remove(uIndex) ? 1 : 0; }

HBITMAP PixKit_ContextBitmap_GetHandle(DWORD uIndex)
{
    TContextBitmap* bitmap = ContextBitmaps().Find(uIndex);
    return bitmap ? &bitmap->Image : nullptr;
}

HDC PixKit_ContextBitmap_GetDC(DWORD uIndex)
{
    TContextBitmap* bitmap = ContextBitmaps().Find(uIndex);
    return bitmap ? &bitmap->Painter : nullptr;
}

std::int32_t PixKit_ContextBitmap_GetWidth(DWORD uIndex)
{
    TContextBitmap* bitmap = ContextBitmaps().Find(uIndex);
    return bitmap ? bitmap->Image.width() : 0;
}

std::int32_t PixKit_ContextBitmap_GetHeight(DWORD uIndex)
{
    TContextBitmap* bitmap = ContextBitmaps().Find(uIndex);
    return bitmap ? bitmap->Image.height() : 0;
}

void PixKit_ContextBitmap_Clear(DWORD uIndex, DWORD dwColor)
{
    TContextBitmap* bitmap = ContextBitmaps().Find(uIndex);
    if (!bitmap)
        return;
    QPainter& p = bitmap->Painter;
    p.save();
    p.resetTransform();
    p.setClipping(false);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.fillRect(bitmap->Image.rect(), QColor(int(dwColor & 0xFF), int(dwColor >> 8 & 0xFF), int(dwColor >> 16 & 0xFF)));
    p.restore();
}

BYTE PixKit_ContextBitmap_GetBpp(DWORD uIndex)
{
    TContextBitmap* bitmap = ContextBitmaps().Find(uIndex);
    return bitmap ? bitmap->Bpp : 0;
}

void PixKit_ContextBitmap_Draw(DWORD uIndex, HDC hDest, std::int32_t iX, std::int32_t iY, DWORD uWidth,
                               DWORD uHeight)
{
    TContextBitmap* bitmap = ContextBitmaps().Find(uIndex);
    QPainter* dest = Painter(hDest);
    if (!bitmap || !dest || uWidth == 0 || uHeight == 0)
        return;
    const QRect target(iX, iY, ClampToInt(uWidth), ClampToInt(uHeight));
    dest->save();
    dest->setRenderHint(QPainter::SmoothPixmapTransform, true);
    if (dest == &bitmap->Painter)
        dest->drawImage(target, bitmap->Image.copy()); // onto itself: from a copy
    else
        dest->drawImage(target, bitmap->Image);
    dest->restore();
}

// ---------------------------------------------------------------- creating images

DWORD PixKit_CreateFromFile(const char* lpPath, DWORD uImageType)
{
    if (!lpPath || !*lpPath)
        return PIXKIT_NO_INDEX;
    QFile file;
    if (!OpenRegularFile(file, QString::fromUtf8(lpPath)) || !ImageDataFits(file))
        return PIXKIT_NO_INDEX;
    QImageReader reader(&file);
    return Read(reader, uImageType);
}

DWORD PixKit_CreateFromBuffer(const BYTE* lpBuffer, DWORD nBufSize, DWORD uImageType)
{
    if (!lpBuffer || nBufSize == 0 || nBufSize > DWORD(std::numeric_limits<qsizetype>::max()))
        return PIXKIT_NO_INDEX;
    QByteArray data = QByteArray::fromRawData(reinterpret_cast<const char*>(lpBuffer), qsizetype(nBufSize));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    if (!ImageDataFits(buffer))
        return PIXKIT_NO_INDEX;
    QImageReader reader(&buffer);
    return Read(reader, uImageType);
}

DWORD PixKit_CreateFromHBITMAP(HBITMAP hBitmap)
{
    if (!hBitmap)
        return PIXKIT_NO_INDEX;
    // A deep copy, also of a context bitmap whose painter is active.
    return AddImage(static_cast<const QImage*>(hBitmap)->copy(), PIXKIT_TYPE_BMP);
}

DWORD PixKit_CreateFromHICON(HICON hIcon)
{
    const auto* icon = static_cast<const QIcon*>(hIcon);
    if (!icon || icon->isNull() || !qGuiApp)
        return PIXKIT_NO_INDEX;
    QSize size(32, 32);
    const QList<QSize> sizes = icon->availableSizes();
    for (const QSize& s : sizes)
        if (qint64(s.width()) * s.height() > qint64(size.width()) * size.height())
            size = s;
    return AddImage(icon->pixmap(size).toImage(), PIXKIT_TYPE_ICO);
}

DWORD PixKit_CreateFromHANDLE(HANDLE hDib)
{
    if (!hDib)
        return PIXKIT_NO_INDEX;
    const auto* dib = static_cast<const BYTE*>(hDib);
    // A block of ours has a known size; of any other only the header tells.
    const auto it = Allocations().find(hDib);
    if (it != Allocations().end() && it->second.IsImage)
        return PIXKIT_NO_INDEX;
    const std::size_t available = it != Allocations().end() ? it->second.Size : std::numeric_limits<std::size_t>::max();
    std::size_t total = 0;
    std::size_t pixelsAt = 0;
    if (!DibLayout(dib, available, total, pixelsAt))
        return PIXKIT_NO_INDEX;
    // Give the block the file header that the BMP reader expects.
    QByteArray file(14, '\0');
    file[0] = 'B';
    file[1] = 'M';
    const auto put32 = [&file](int at, quint32 v) {
        for (int i = 0; i < 4; ++i)
            file[at + i] = char(v >> (8 * i) & 0xFF);
    };
    put32(2, quint32(14 + total));
    put32(10, quint32(14 + pixelsAt));
    file.append(reinterpret_cast<const char*>(dib), qsizetype(total));
    return AddImage(QImage::fromData(file, "BMP"), PIXKIT_TYPE_BMP);
}

DWORD PixKit_CreateFromImage(DWORD uImageIndex)
{
    TImageItem* item = Images().Find(uImageIndex);
    if (!item)
        return PIXKIT_NO_INDEX;
    auto copy = std::make_unique<TImageItem>(*item);
    return Images().Add(std::move(copy));
}

HANDLE PixKit_CopyToHandle(DWORD uImageIndex)
{
    TImageItem* item = Images().Find(uImageIndex);
    if (!item)
        return nullptr;
    QByteArray bmp;
    QBuffer buffer(&bmp);
    buffer.open(QIODevice::WriteOnly);
    if (!Write(*item, &buffer, "bmp") || bmp.size() <= 14)
        return nullptr;
    return AllocateBlock(bmp.mid(14)); // without the file header
}

HBITMAP PixKit_MakeBitmap(DWORD uImageIndex)
{
    TImageItem* item = Images().Find(uImageIndex);
    if (!item)
        return nullptr;
    auto* image = new QImage(item->Image);
    Allocations()[image] = {true, 0};
    return image;
}

// ---------------------------------------------------------------- transforming

bool PixKit_GrayScale(DWORD uImageIndex)
{
    TImageItem* item = Images().Find(uImageIndex);
    if (!item)
        return false;
    QImage& image = item->Image;
    if (image.format() == QImage::Format_Indexed8 || image.format() == QImage::Format_Mono ||
        image.format() == QImage::Format_MonoLSB) {
        QList<QRgb> table = image.colorTable();
        for (QRgb& c : table) {
            const int g = Gray(qRed(c), qGreen(c), qBlue(c));
            c = qRgba(g, g, g, qAlpha(c));
        }
        image.setColorTable(table);
        return true;
    }
    const QImage::Format original = image.format();
    QImage work = image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (work.isNull())
        return false;
    for (int y = 0; y < work.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(work.scanLine(y));
        for (int x = 0; x < work.width(); ++x) {
            const int g = Gray(qRed(line[x]), qGreen(line[x]), qBlue(line[x]));
            line[x] = qRgba(g, g, g, qAlpha(line[x]));
        }
    }
    image = work.convertToFormat(original);
    return true;
}

bool PixKit_Flip(DWORD uImageIndex)
{
    TImageItem* item = Images().Find(uImageIndex);
    if (!item)
        return false;
    item->Image = item->Image.mirrored(false, true);
    return true;
}

bool PixKit_Mirror(DWORD uImageIndex)
{
    TImageItem* item = Images().Find(uImageIndex);
    if (!item)
        return false;
    item->Image = item->Image.mirrored(true, false);
    return true;
}

bool PixKit_RotateLeft(DWORD uImageIndex)
{
    TImageItem* item = Images().Find(uImageIndex);
    if (!item)
        return false;
    QImage turned = item->Image.transformed(QTransform().rotate(-90));
    if (turned.isNull())
        return false;
    item->Image = std::move(turned);
    return true;
}

bool PixKit_RotateRight(DWORD uImageIndex)
{
    TImageItem* item = Images().Find(uImageIndex);
    if (!item)
        return false;
    QImage turned = item->Image.transformed(QTransform().rotate(90));
    if (turned.isNull())
        return false;
    item->Image = std::move(turned);
    return true;
}

bool PixKit_Crop(DWORD uImageIndex, std::int32_t iLeft, std::int32_t iTop, std::int32_t iRight, std::int32_t iBottom)
{
    TImageItem* item = Images().Find(uImageIndex);
    if (!item)
        return false;
    const qint64 left = std::max<qint64>(iLeft, 0);
    const qint64 top = std::max<qint64>(iTop, 0);
    const qint64 right = std::min<qint64>(iRight, item->Image.width());
    const qint64 bottom = std::min<qint64>(iBottom, item->Image.height());
    if (right <= left || bottom <= top)
        return false;
    item->Image = item->Image.copy(int(left), int(top), int(right - left), int(bottom - top));
    return true;
}

// ---------------------------------------------------------------- image life and drawing

BOOL PixKit_Save(DWORD uImageIndex, const char* lpFile, DWORD uImageType)
{
    TImageItem* item = Images().Find(uImageIndex);
    if (!item || !lpFile || !*lpFile)
        return FALSE;
    const QString path = QString::fromUtf8(lpFile);
    QByteArray format;
    if (uImageType == PIXKIT_TYPE_UNKNOWN)
        format = QFileInfo(path).suffix().toLower().toUtf8();
    else if (const char* name = FormatName(uImageType))
        format = name;
    if (format.isEmpty() || !QImageWriter::supportedImageFormats().contains(format))
        return FALSE;
    // Written beside the target and put in place only when complete, so that
    // a failed save leaves no broken file behind.
    return SaveFileWith(path, [&](QIODevice& file) { return Write(*item, &file, format); }) ? TRUE : FALSE;
}

DWORD PixKit_Create(std::int32_t nWidth, std::int32_t nHeight, BYTE nBpp, DWORD uImageType)
{
    const QImage::Format format = ImageFormat(nBpp);
    if (format == QImage::Format_Invalid || nWidth <= 0 || nHeight <= 0)
        return PIXKIT_NO_INDEX;
    QImage image(nWidth, nHeight, format);
    if (image.isNull())
        return PIXKIT_NO_INDEX;
    if (nBpp == 1)
        image.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    image.fill(0);
    return AddImage(std::move(image), FormatName(uImageType) ? uImageType : PIXKIT_TYPE_UNKNOWN);
}

DWORD PixKit_Destroy(DWORD uImageIndex) { return Images().Remove(uImageIndex) ? 1 : 0; }

std::int32_t PixKit_GetWidth(DWORD uImageIndex)
{
    TImageItem* item = Images().Find(uImageIndex);
    return item ? item->Image.width() : 0;
}

std::int32_t PixKit_GetHeight(DWORD uImageIndex)
{
    TImageItem* item = Images().Find(uImageIndex);
    return item ? item->Image.height() : 0;
}

void PixKit_Draw(DWORD uImageIndex, HDC hCanvas, std::int32_t X, std::int32_t Y)
{
    TImageItem* item = Images().Find(uImageIndex);
    if (QPainter* canvas = Painter(hCanvas); item && canvas)
        canvas->drawImage(QPoint(X, Y), item->Image);
}

void PixKit_Draw2(DWORD uImageIndex, HDC hCanvas, std::int32_t X, std::int32_t Y, std::int32_t cX, std::int32_t cY,
                  bool bSmooth)
{
    TImageItem* item = Images().Find(uImageIndex);
    QPainter* canvas = Painter(hCanvas);
    if (!item || !canvas || cX <= 0 || cY <= 0)
        return;
    canvas->save();
    canvas->setRenderHint(QPainter::SmoothPixmapTransform, bSmooth);
    canvas->drawImage(QRect(X, Y, cX, cY), item->Image);
    canvas->restore();
}

bool PixKit_Resample(DWORD uImageIndex, std::int32_t cX, std::int32_t cY, BYTE uQuality)
{
    TImageItem* item = Images().Find(uImageIndex);
    if (!item || cX <= 0 || cY <= 0)
        return false;
    QImage scaled = item->Image.scaled(cX, cY, Qt::IgnoreAspectRatio,
                                       uQuality ? Qt::SmoothTransformation : Qt::FastTransformation);
    if (scaled.isNull())
        return false;
    item->Image = std::move(scaled);
    return true;
}

// ---------------------------------------------------------------- colours

tagRGBQUAD PixKit_LightenColor(tagRGBQUAD rgbColor, DWORD uRatio)
{
    return {Toward(rgbColor.rgbBlue, 255, uRatio), Toward(rgbColor.rgbGreen, 255, uRatio),
            Toward(rgbColor.rgbRed, 255, uRatio), rgbColor.rgbReserved};
}

tagRGBQUAD PixKit_DarkenColor(tagRGBQUAD rgbColor, DWORD uRatio)
{
    return {Toward(rgbColor.rgbBlue, 0, uRatio), Toward(rgbColor.rgbGreen, 0, uRatio),
            Toward(rgbColor.rgbRed, 0, uRatio), rgbColor.rgbReserved};
}

tagRGBQUAD PixKit_DimColor(tagRGBQUAD rgbColor, DWORD uRatio)
{
    const int g = Gray(rgbColor.rgbRed, rgbColor.rgbGreen, rgbColor.rgbBlue);
    return {Toward(rgbColor.rgbBlue, g, uRatio), Toward(rgbColor.rgbGreen, g, uRatio),
            Toward(rgbColor.rgbRed, g, uRatio), rgbColor.rgbReserved};
}

tagRGBQUAD PixKit_GrayColor(tagRGBQUAD rgbColor)
{
    const auto g = BYTE(Gray(rgbColor.rgbRed, rgbColor.rgbGreen, rgbColor.rgbBlue));
    return {g, g, g, rgbColor.rgbReserved};
}

// ---------------------------------------------------------------- encoding and properties

bool PixKit_EncodeToBuffer(DWORD uImageIndex, BYTE** lppBuffer, std::int32_t* nBufSize, DWORD dwImageType)
{
    if (lppBuffer)
        *lppBuffer = nullptr;
    if (nBufSize)
        *nBufSize = 0;
    TImageItem* item = Images().Find(uImageIndex);
    if (!item || !lppBuffer || !nBufSize)
        return false;
    DWORD type = dwImageType;
    if (type == PIXKIT_TYPE_UNKNOWN)
        type = item->Type;
    if (type == PIXKIT_TYPE_UNKNOWN)
        type = PIXKIT_TYPE_PNG;
    const char* format = FormatName(type);
    if (!format || !QImageWriter::supportedImageFormats().contains(format))
        return false;
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    if (!Write(*item, &buffer, format) || data.size() > std::numeric_limits<std::int32_t>::max())
        return false;
    BYTE* block = AllocateBlock(data);
    if (!block)
        return false;
    *lppBuffer = block;
    *nBufSize = std::int32_t(data.size());
    return true;
}

void PixKit_SetJpegQuality(DWORD uImageIndex, BYTE nQuality)
{
    if (TImageItem* item = Images().Find(uImageIndex))
        item->JpegQuality = std::min<BYTE>(nQuality, 100);
}

BYTE PixKit_GetJpegQuality(DWORD uImageIndex)
{
    TImageItem* item = Images().Find(uImageIndex);
    return item ? item->JpegQuality : 0;
}

BYTE PixKit_GetBpp(DWORD uImageIndex)
{
    TImageItem* item = Images().Find(uImageIndex);
    return item ? BYTE(item->Image.bitPlaneCount()) : 0;
}

DWORD PixKit_GetType(DWORD uImageIndex)
{
    TImageItem* item = Images().Find(uImageIndex);
    return item ? item->Type : PIXKIT_TYPE_UNKNOWN;
}

DWORD PixKit_GetSize(DWORD uImageIndex)
{
    TImageItem* item = Images().Find(uImageIndex);
    if (!item)
        return 0;
    return DWORD(std::min<qsizetype>(item->Image.sizeInBytes(), qsizetype(std::numeric_limits<DWORD>::max())));
}

void PixKit_FreeMemory(void* lpBuffer)
{
    const auto it = Allocations().find(lpBuffer);
    if (it == Allocations().end())
        return;
    if (it->second.IsImage)
        delete static_cast<QImage*>(lpBuffer);
    else
        std::free(lpBuffer);
    Allocations().erase(it);
}
