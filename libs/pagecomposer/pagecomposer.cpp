// The entries of libpagecomposer.so: render objects, reading a script,
// laying it out, drawing pages onto device contexts and saving them as
// image files, and walking the element tree.
//
// No C++ exception leaves an entry: a failure gives the entry's "nothing"
// result (false, 0, an empty string).
#include "libs/pagecomposer/Composer.h"
#include "libs/pagecomposer/DocumentTree.h"
#include "libs/pagecomposer/PageComposerApi.h"
#include "platform/SaveFile.h"

#include <QCryptographicHash>
#include <QGuiApplication>
#include <QImage>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QTemporaryFile>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <type_traits>

#define PAGECOMP_EXPORT extern "C" __attribute__((visibility("default")))
// A copy of the library built for the loader's tests leaves its last entry
// unexported.
#ifdef PAGECOMP_HIDE_LAST_ENTRY
#define PAGECOMP_EXPORT_LAST extern "C" __attribute__((visibility("hidden")))
#else
#define PAGECOMP_EXPORT_LAST PAGECOMP_EXPORT
#endif

using namespace pagecomposer;

namespace {

// Saved page images larger than this are refused rather than allocated.
constexpr double MaxSavedPixels = 150e6;

struct RenderObject {
    bool loaded = false;
    DocumentTree tree;
    Composer composer;
    double scale = 1.0;
    std::vector<QByteArray> savedFiles;
    bool busy = false; // laying out or drawing: a callback may not change the object
};

std::mutex GMutex;
std::map<DWORD, std::shared_ptr<RenderObject>> GObjects;
DWORD GNextIndex = 1;
QByteArray GKey;

std::shared_ptr<RenderObject> Find(DWORD index)
{
    std::lock_guard lock(GMutex);
    const auto it = GObjects.find(index);
    return it == GObjects.end() ? nullptr : it->second;
}

// Marks an object busy for the length of a call that must not be re-entered.
class BusyScope {
public:
    explicit BusyScope(RenderObject& o) : FObject(o), FEntered(!o.busy) { o.busy = true; }
    ~BusyScope()
    {
        if (FEntered)
            FObject.busy = false;
    }
    bool Entered() const { return FEntered; }

private:
    RenderObject& FObject;
    bool FEntered;
};

bool HaveGui() { return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr; }

QPainter* ActivePainter(HDC dc)
{
    auto* painter = static_cast<QPainter*>(dc);
    return painter && painter->isActive() && painter->device() ? painter : nullptr;
}

// The page that a record describes: the device's when hDevice is set, else
// the resolution and pixel size fields.
DeviceGeometry GeometryOf(const PAGECOMPOSER& p)
{
    DeviceGeometry g;
    if (QPainter* device = ActivePainter(p.hDevice)) {
        QPaintDevice* dev = device->device();
        if (auto* paged = dynamic_cast<QPagedPaintDevice*>(dev)) {
            const QPageLayout layout = paged->pageLayout();
            g.sizeMm = layout.fullRect(QPageLayout::Millimeter).size();
            g.unprintableMm = layout.margins(QPageLayout::Millimeter);
        } else if (dev->logicalDpiX() > 0 && dev->logicalDpiY() > 0) {
            g.sizeMm = QSizeF(dev->width() * 25.4 / dev->logicalDpiX(), dev->height() * 25.4 / dev->logicalDpiY());
        }
    } else if (p.uResolution && p.uPhysicalWidth && p.uPhysicalHeight) {
        g.sizeMm = QSizeF(p.uPhysicalWidth * 25.4 / p.uResolution, p.uPhysicalHeight * 25.4 / p.uResolution);
    }
    return g;
}

// Pixels per inch of the pages drawn for a record, and the size of a saved
// page image in pixels.
struct Target {
    double resolution = 96;
    QSize pagePixels;
};

Target TargetOf(const PAGECOMPOSER& p, const Composer& composer)
{
    Target t;
    if (QPainter* device = ActivePainter(p.hDevice)) {
        QPaintDevice* dev = device->device();
        t.resolution = dev->logicalDpiY() > 0 ? dev->logicalDpiY() : 96;
        if (auto* paged = dynamic_cast<QPagedPaintDevice*>(dev))
            t.pagePixels = paged->pageLayout().fullRectPixels(int(t.resolution)).size();
        else
            t.pagePixels = QSize(dev->width(), dev->height());
    } else {
        t.resolution = p.uResolution ? std::min<double>(p.uResolution, 9600) : 96;
        if (p.uPhysicalWidth && p.uPhysicalHeight)
            t.pagePixels = QSize(int(std::min<DWORD>(p.uPhysicalWidth, 1u << 20)),
                                 int(std::min<DWORD>(p.uPhysicalHeight, 1u << 20)));
    }
    if (t.pagePixels.isEmpty()) {
        const QSizeF mm = composer.PageSizeMm();
        t.pagePixels = QSize(int(std::lround(mm.width() / 25.4 * t.resolution)),
                             int(std::lround(mm.height() / 25.4 * t.resolution)));
    }
    return t;
}

void DrawOn(HDC canvas, const Composer& composer, int page, double resolution, double scale)
{
    QPainter* painter = ActivePainter(canvas);
    if (!painter)
        return;
    painter->save();
    // On a paged device in its standard mode the painter's origin is the
    // corner of the printable area; the layout is measured from the sheet's.
    if (auto* paged = dynamic_cast<QPagedPaintDevice*>(painter->device())) {
        const QPageLayout layout = paged->pageLayout();
        if (layout.mode() == QPageLayout::StandardMode) {
            const QRect paint = layout.paintRectPixels(painter->device()->logicalDpiX());
            painter->translate(-paint.left(), -paint.top());
        }
    }
    composer.DrawPage(painter, page, resolution / LayoutDpi * scale);
    painter->restore();
}

bool SavePage(RenderObject& o, int page, const Target& target, const char* dir, BYTE format)
{
    if (!dir || !*dir)
        return false;
    const int w = target.pagePixels.width(), h = target.pagePixels.height();
    if (w <= 0 || h <= 0 || double(w) * h > MaxSavedPixels)
        return false;
    const char* kind = format == PAGECOMP_FORMAT_BMP ? "BMP" : format == PAGECOMP_FORMAT_JPEG ? "JPG" : "PNG";
    const QString suffix = format == PAGECOMP_FORMAT_BMP ? QStringLiteral("bmp")
                           : format == PAGECOMP_FORMAT_JPEG ? QStringLiteral("jpg")
                                                            : QStringLiteral("png");
    QImage image(w, h, QImage::Format_RGB32);
    if (image.isNull())
        return false;
    image.fill(Qt::white);
    const int dpm = int(std::lround(target.resolution / 0.0254));
    image.setDotsPerMeterX(dpm);
    image.setDotsPerMeterY(dpm);
    {
        QPainter painter(&image);
        o.composer.DrawPage(&painter, page, target.resolution / LayoutDpi);
    }
    // A fresh file of its own, never one that is there already.
    QTemporaryFile file(QString::fromUtf8(dir) + QStringLiteral("/page%1-XXXXXX.").arg(page + 1) + suffix);
    file.setAutoRemove(false);
    if (!file.open())
        return false;
    if (!WriteFileDevice(file, [&](QIODevice& device) { return image.save(&device, kind); })) {
        file.remove();
        return false;
    }
    file.close();
    o.savedFiles.push_back(file.fileName().toUtf8());
    return true;
}

bool CallPageBreak(const PAGECOMPOSER& p, DWORD index, HDC& canvas)
{
    if (!p.lpPageBreakProc)
        return true;
    PAGEBREAKPARAMS params{};
    params.hCanvas = canvas;
    params.bSavePagesToFiles = p.bSavePagesToFiles;
    params.bPageFileFormat = p.bPageFileFormat;
    params.lpPageSaveDir = p.lpPageSaveDir;
    params.uRendObj = index;
    const bool goOn = p.lpPageBreakProc(&params);
    canvas = params.hCanvas;
    return goOn;
}

bool Paginate(RenderObject& o, DWORD index, const PAGECOMPOSER& p, bool withCallback)
{
    HDC canvas = p.hCanvas;
    std::function<bool()> pageBreak;
    if (withCallback && p.lpPageBreakProc)
        pageBreak = [&] { return CallPageBreak(p, index, canvas); };
    return o.composer.Paginate(GeometryOf(p), pageBreak);
}

bool RenderPages(DWORD index, PAGECOMPOSER* p, DWORD first, DWORD last)
{
    const auto o = Find(index);
    if (!o || !p || !HaveGui())
        return false;
    BusyScope busy(*o);
    if (!busy.Entered() || !o->composer.IsBuilt())
        return false;
    // A document not laid out yet is laid out for the record's page first.
    if (!o->composer.IsPaginated() && !Paginate(*o, index, *p, false))
        return false;
    const DWORD count = DWORD(o->composer.PageCount());
    if (first == 0)
        first = 1;
    if (last == 0 || last > count)
        last = count;
    if (first > last)
        return false;
    const Target target = TargetOf(*p, o->composer);
    HDC canvas = p->hCanvas;
    bool ok = true;
    for (DWORD page = first; page <= last; ++page) {
        if (page > first && !CallPageBreak(*p, index, canvas))
            return false;
        DrawOn(canvas, o->composer, int(page - 1), target.resolution, o->scale);
        if (p->bSavePagesToFiles && !SavePage(*o, int(page - 1), target, p->lpPageSaveDir, p->bPageFileFormat))
            ok = false;
    }
    return ok;
}

void CopyUtf8(const QByteArray& s, char* buffer, std::int64_t size)
{
    if (!buffer || size <= 0)
        return;
    qsizetype n = qsizetype(std::min<std::int64_t>(s.size(), size - 1));
    while (n > 0 && n < s.size() && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80)
        --n; // never cut a character in two
    std::memcpy(buffer, s.constData(), std::size_t(n));
    buffer[n] = 0;
}

const Node* NodeOf(DWORD index, DWORD id, std::shared_ptr<RenderObject>& holder)
{
    holder = Find(index);
    return holder ? holder->tree.At(id) : nullptr;
}

// The keyed transform: the data XOR a key stream of SHA-256 blocks of the
// key and a block counter. Applying it twice gives the data back.
void Transform(const BYTE* in, BYTE* out, DWORD size)
{
    QByteArray key;
    {
        std::lock_guard lock(GMutex);
        key = GKey;
    }
    QByteArray block;
    for (DWORD i = 0; i < size; ++i) {
        if (i % 32 == 0) {
            QCryptographicHash hash(QCryptographicHash::Sha256);
            hash.addData(key);
            const quint64 counter = i / 32;
            char c[8];
            for (int k = 0; k < 8; ++k)
                c[k] = char((counter >> (8 * k)) & 0xff);
            hash.addData(QByteArrayView(c, 8));
            block = hash.result();
        }
        out[i] = BYTE(in[i] ^ static_cast<unsigned char>(block[int(i % 32)]));
    }
}

} // namespace

PAGECOMP_EXPORT DWORD PageComp_CreateObject()
{
    try {
        std::lock_guard lock(GMutex);
        while (GNextIndex == 0 || GObjects.count(GNextIndex))
            ++GNextIndex;
        const DWORD index = GNextIndex++;
        GObjects[index] = std::make_shared<RenderObject>();
        return index;
    } catch (...) {
        return 0;
    }
}

PAGECOMP_EXPORT DWORD PageComp_FreeObject(DWORD ARendIndex)
{
    try {
        std::shared_ptr<RenderObject> gone; // released after the lock
        std::lock_guard lock(GMutex);
        const auto it = GObjects.find(ARendIndex);
        if (it == GObjects.end())
            return 0;
        gone = std::move(it->second);
        GObjects.erase(it);
        return 1;
    } catch (...) {
        return 0;
    }
}

PAGECOMP_EXPORT bool PageComp_LoadXML(DWORD ARendIndex, PAGECOMPOSER* AParams)
{
    try {
        const auto o = Find(ARendIndex);
        if (!o || !AParams)
            return false;
        BusyScope busy(*o);
        if (!busy.Entered())
            return false;
        o->composer.Clear();
        o->loaded = false;
        o->tree.Clear();
        if (!AParams->lpXMLBuffer && AParams->nXMLBufferSize)
            return false;
        // The tree keeps what it needs of the script; the caller's buffer is
        // read in place.
        o->loaded = o->tree.Parse(QByteArray::fromRawData(AParams->lpXMLBuffer ? AParams->lpXMLBuffer : "",
                                                          qsizetype(AParams->nXMLBufferSize)));
        return o->loaded;
    } catch (...) {
        return false;
    }
}

PAGECOMP_EXPORT bool PageComp_BuildTree(DWORD ARendIndex, PAGECOMPOSER* AParams)
{
    try {
        const auto o = Find(ARendIndex);
        if (!o || !AParams || !o->loaded)
            return false;
        BusyScope busy(*o);
        return busy.Entered() && o->composer.Build(o->tree);
    } catch (...) {
        return false;
    }
}

PAGECOMP_EXPORT bool PageComp_Paginate(DWORD ARendIndex, PAGECOMPOSER* AParams)
{
    try {
        const auto o = Find(ARendIndex);
        if (!o || !AParams || !HaveGui())
            return false;
        BusyScope busy(*o);
        return busy.Entered() && o->composer.IsBuilt() && Paginate(*o, ARendIndex, *AParams, true);
    } catch (...) {
        return false;
    }
}

PAGECOMP_EXPORT bool PageComp_Render(DWORD ARendIndex, PAGECOMPOSER* AParams)
{
    try {
        return RenderPages(ARendIndex, AParams, 0, 0);
    } catch (...) {
        return false;
    }
}

PAGECOMP_EXPORT bool PageComp_RenderRange(DWORD ARendIndex, PAGECOMPOSER* AParams)
{
    try {
        return AParams && RenderPages(ARendIndex, AParams, AParams->uFirstPage, AParams->uLastPage);
    } catch (...) {
        return false;
    }
}

PAGECOMP_EXPORT DWORD PageComp_Reset(DWORD ARendIndex)
{
    try {
        const auto o = Find(ARendIndex);
        if (!o)
            return 0;
        BusyScope busy(*o);
        if (!busy.Entered())
            return 0;
        o->composer.Clear();
        o->tree.Clear();
        o->loaded = false;
        o->scale = 1.0;
        o->savedFiles.clear();
        return 1;
    } catch (...) {
        return 0;
    }
}

PAGECOMP_EXPORT DWORD PageComp_GetSavedPagesFileCount(DWORD ARendIndex)
{
    const auto o = Find(ARendIndex);
    return o ? DWORD(o->savedFiles.size()) : 0;
}

PAGECOMP_EXPORT bool PageComp_GetSavedPagesFiles(DWORD ARendIndex, DWORD AFileIndex, char* ABuffer, DWORD ABufSize)
{
    try {
        if (!ABuffer || !ABufSize)
            return false;
        ABuffer[0] = 0;
        const auto o = Find(ARendIndex);
        if (!o || AFileIndex >= o->savedFiles.size())
            return false;
        const QByteArray& name = o->savedFiles[AFileIndex];
        // A path cut short would name another file: give none instead.
        if (DWORD(name.size()) >= ABufSize)
            return false;
        std::memcpy(ABuffer, name.constData(), std::size_t(name.size()) + 1);
        return true;
    } catch (...) {
        return false;
    }
}

PAGECOMP_EXPORT bool PageComp_GetDocTitle(DWORD ARendIndex, char16_t* ABuffer, DWORD ABufSize)
{
    try {
        if (!ABuffer || !ABufSize)
            return false;
        ABuffer[0] = 0;
        const auto o = Find(ARendIndex);
        if (!o || !o->composer.IsBuilt())
            return false;
        const QString& title = o->composer.Title();
        qsizetype n = std::min<qsizetype>(title.size(), qsizetype(ABufSize) - 1);
        if (n > 0 && n < title.size() && title.at(n).isLowSurrogate())
            --n; // never cut a surrogate pair in two
        std::memcpy(ABuffer, title.utf16(), std::size_t(n) * sizeof(char16_t));
        ABuffer[n] = 0;
        return n == title.size();
    } catch (...) {
        return false;
    }
}

PAGECOMP_EXPORT DWORD PageComp_GetPageCount(DWORD ARendIndex)
{
    const auto o = Find(ARendIndex);
    return o ? DWORD(o->composer.PageCount()) : 0;
}

PAGECOMP_EXPORT void PageComp_SetScale(DWORD ARendIndex, double AScale)
{
    if (const auto o = Find(ARendIndex))
        o->scale = std::isfinite(AScale) && AScale > 0 ? std::clamp(AScale, 0.01, 100.0) : 1.0;
}

PAGECOMP_EXPORT void PageComp_SetKey(const BYTE* lpKey, std::int32_t nKeyBytes)
{
    try {
        std::lock_guard lock(GMutex);
        GKey = lpKey && nKeyBytes > 0 ? QByteArray(reinterpret_cast<const char*>(lpKey), nKeyBytes) : QByteArray();
    } catch (...) {
    }
}

PAGECOMP_EXPORT DWORD PageComp_Encode(const BYTE* lpInput, BYTE* lpOutput, DWORD dwSize)
{
    try {
        if (!lpInput || !lpOutput)
            return 0;
        Transform(lpInput, lpOutput, dwSize);
        return dwSize;
    } catch (...) {
        return 0;
    }
}

PAGECOMP_EXPORT void PageComp_Decode(const BYTE* lpInput, BYTE* lpOutput, DWORD dwSize)
{
    try {
        if (lpInput && lpOutput)
            Transform(lpInput, lpOutput, dwSize);
    } catch (...) {
    }
}

PAGECOMP_EXPORT DWORD PageComp_GetChildNodeCount(DWORD uRendIndex, DWORD uNodeId)
{
    std::shared_ptr<RenderObject> holder;
    if (uNodeId == 0) {
        holder = Find(uRendIndex);
        return holder && !holder->tree.IsEmpty() ? 1 : 0;
    }
    const Node* node = NodeOf(uRendIndex, uNodeId, holder);
    return node ? DWORD(node->childCount) : 0;
}

PAGECOMP_EXPORT DWORD PageComp_GetNodeType(DWORD uRendIndex, DWORD uNodeId)
{
    std::shared_ptr<RenderObject> holder;
    const Node* node = NodeOf(uRendIndex, uNodeId, holder);
    return node ? node->type : PAGECOMP_NODE_NONE;
}

PAGECOMP_EXPORT DWORD PageComp_GetPropertyCount(DWORD uRendIndex, DWORD uNodeId)
{
    std::shared_ptr<RenderObject> holder;
    const Node* node = NodeOf(uRendIndex, uNodeId, holder);
    if (!node)
        return 0;
    return node->type == PAGECOMP_NODE_CHARDATA ? 1 : DWORD(node->count);
}

PAGECOMP_EXPORT DWORD PageComp_GetChildNodes(DWORD uRendIndex, DWORD uNodeId, std::int32_t nIndex)
{
    std::shared_ptr<RenderObject> holder;
    if (uNodeId == 0) {
        holder = Find(uRendIndex);
        return holder && !holder->tree.IsEmpty() && nIndex == 0 ? holder->tree.Root() : 0;
    }
    const Node* node = NodeOf(uRendIndex, uNodeId, holder);
    if (!node || nIndex < 0 || std::size_t(nIndex) >= node->childCount)
        return 0;
    return holder->tree.Children(*node)[std::size_t(nIndex)];
}

PAGECOMP_EXPORT void PageComp_GetPropertyName(DWORD uRendIndex, DWORD uNodeId, std::int32_t nIndex, char* lpBuffer,
                                              std::int32_t nBufferSize)
{
    try {
        CopyUtf8(QByteArray(), lpBuffer, nBufferSize);
        std::shared_ptr<RenderObject> holder;
        const Node* node = NodeOf(uRendIndex, uNodeId, holder);
        if (!node || nIndex < 0)
            return;
        if (node->type == PAGECOMP_NODE_CHARDATA) {
            if (nIndex == 0)
                CopyUtf8("#text", lpBuffer, nBufferSize);
        } else if (std::size_t(nIndex) < node->count) {
            CopyUtf8(holder->tree.Attributes(*node)[std::size_t(nIndex)].name, lpBuffer, nBufferSize);
        }
    } catch (...) {
    }
}

PAGECOMP_EXPORT void PageComp_GetPropertyValue(DWORD uRendIndex, DWORD uNodeId, std::int32_t nIndex, char* lpBuffer,
                                               std::int32_t nBufferSize)
{
    try {
        CopyUtf8(QByteArray(), lpBuffer, nBufferSize);
        std::shared_ptr<RenderObject> holder;
        const Node* node = NodeOf(uRendIndex, uNodeId, holder);
        if (!node || nIndex < 0)
            return;
        if (node->type == PAGECOMP_NODE_CHARDATA) {
            if (nIndex == 0)
                CopyUtf8(holder->tree.Text(*node).toUtf8(), lpBuffer, nBufferSize);
        } else if (std::size_t(nIndex) < node->count) {
            CopyUtf8(holder->tree.Attributes(*node)[std::size_t(nIndex)].value, lpBuffer, nBufferSize);
        }
    } catch (...) {
    }
}

PAGECOMP_EXPORT_LAST std::int32_t PageComp_FindPropertyIndex(DWORD uRendIndex, DWORD uNodeId, const char* lpName)
{
    try {
        std::shared_ptr<RenderObject> holder;
        const Node* node = NodeOf(uRendIndex, uNodeId, holder);
        if (!node || !lpName)
            return -1;
        if (node->type == PAGECOMP_NODE_CHARDATA)
            return std::strcmp(lpName, "#text") == 0 ? 0 : -1;
        const auto attributes = holder->tree.Attributes(*node);
        for (std::size_t k = 0; k < attributes.size(); ++k)
            if (attributes[k].name == lpName)
                return std::int32_t(k);
        return -1;
    } catch (...) {
        return -1;
    }
}

// Every entry has exactly the type that the binding resolves it as.
#define PAGECOMP_CHECK_TYPE(name) static_assert(std::is_same_v<decltype(&::name), T##name>, #name);
PAGECOMP_ENTRIES(PAGECOMP_CHECK_TYPE)
