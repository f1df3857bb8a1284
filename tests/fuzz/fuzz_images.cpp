// Image files as the suite reads them: through pixkit (the type named by
// the first byte, 0 to recognise it), its transforms and encoders, and as
// the picture of the renderer's `img`, in the body and in a table cell.
#include "FuzzFile.h"
#include "FuzzPageComposer.h"
#include "libs/pixkit/pixkit.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdlib>
#include <string>
#include <type_traits>

#define PIXKIT_DECLARE_ENTRY(name) extern "C" std::remove_pointer_t<T##name> name;
PIXKIT_ENTRIES(PIXKIT_DECLARE_ENTRY)
#undef PIXKIT_DECLARE_ENTRY

namespace {

void ThroughPixkit(const uint8_t* data, size_t size, DWORD type)
{
    const DWORD image = PixKit_CreateFromBuffer(data, DWORD(size), type);
    if (image == PIXKIT_NO_INDEX)
        return;
    const std::int32_t w = PixKit_GetWidth(image), h = PixKit_GetHeight(image);
    if (w <= 0 || h <= 0)
        std::abort();
    (void)PixKit_GetBpp(image);
    (void)PixKit_GetSize(image);
    // The transforms walk every pixel: only on pictures of a sensible size.
    if (qint64(w) * h <= 512 * 512) {
        PixKit_Mirror(image);
        PixKit_RotateLeft(image);
        PixKit_GrayScale(image);
        PixKit_Crop(image, 1, 1, w / 2 + 1, h / 2 + 1);
        PixKit_Resample(image, 17, 9, 1);
        BYTE* buffer = nullptr;
        std::int32_t bytes = 0;
        if (PixKit_EncodeToBuffer(image, &buffer, &bytes, PIXKIT_TYPE_PNG)) {
            if (!buffer || bytes <= 0)
                std::abort();
            const DWORD again = PixKit_CreateFromBuffer(buffer, DWORD(bytes), PIXKIT_TYPE_PNG);
            if (again == PIXKIT_NO_INDEX)
                std::abort();  // what pixkit wrote it reads back
            PixKit_Destroy(again);
            PixKit_FreeMemory(buffer);
        }
        if (HANDLE dib = PixKit_CopyToHandle(image)) {
            const DWORD copy = PixKit_CreateFromHANDLE(dib);
            if (copy != PIXKIT_NO_INDEX)
                PixKit_Destroy(copy);
            PixKit_FreeMemory(dib);
        }
    }
    if (PixKit_Destroy(image) != 1)
        std::abort();
}

void ThroughRenderer(const std::string& file)
{
    const std::string script =
        "<document><page width=\"60mm\" height=\"80mm\" padding-left=\"5mm\" padding-top=\"5mm\"/><body>"
        "<img src=\"" + file + "\" proportions=\"fittoparent\" scaling=\"quality\" align=\"center\"/>"
        "<table><columns><col width=\"50%\"/><col width=\"50%\"/></columns><trow><tcell><img src=\"" + file +
        "\"/></tcell><tcell>Obraz</tcell></trow></table></body></document>";
    PAGECOMPOSER p{};
    p.lpXMLBuffer = script.data();
    p.nXMLBufferSize = DWORD(script.size());
    p.uResolution = 72;
    p.uPhysicalWidth = 170;
    p.uPhysicalHeight = 227;
    p.bCountPages = true;
    const DWORD index = PageComp_CreateObject();
    if (!index)
        std::abort();
    if (PageComp_LoadXML(index, &p) && PageComp_BuildTree(index, &p) && PageComp_Paginate(index, &p) &&
        PageComp_GetPageCount(index) > 0) {
        QImage page(int(p.uPhysicalWidth), int(p.uPhysicalHeight), QImage::Format_RGB32);
        page.fill(Qt::white);
        QPainter painter(&page);
        p.hCanvas = &painter;
        p.uFirstPage = 1;
        p.uLastPage = PageComp_GetPageCount(index);
        p.bCountPages = false;
        PageComp_RenderRange(index, &p);
    }
    if (PageComp_FreeObject(index) != 1)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    ThroughPixkit(data + 1, size - 1, data[0] % 6);
    static FuzzFile::TMemoryFile file("picture");
    file.Write(data + 1, size - 1);
    ThroughRenderer(file.Path());
    return 0;
}
