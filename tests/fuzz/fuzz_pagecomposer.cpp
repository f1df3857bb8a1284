// The document renderer: a document script loaded, built into its tree, laid
// out for a small page and its first page drawn onto an image.
#include "FuzzPageComposer.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A small page at a low resolution keeps every call quick: A6 at 72 pixels per inch.
    constexpr DWORD ppi = 72;
    PAGECOMPOSER p{};
    p.lpXMLBuffer = reinterpret_cast<const char*>(data);
    p.nXMLBufferSize = DWORD(size);
    p.uResolution = ppi;
    p.uPhysicalWidth = 298;
    p.uPhysicalHeight = 420;
    p.bCountPages = true;

    const DWORD index = PageComp_CreateObject();
    if (!index)
        std::abort();
    if (PageComp_LoadXML(index, &p) && PageComp_BuildTree(index, &p) && PageComp_Paginate(index, &p)) {
        if (PageComp_GetPageCount(index) > 0) {
            QImage image(int(p.uPhysicalWidth), int(p.uPhysicalHeight), QImage::Format_RGB32);
            image.fill(Qt::white);
            QPainter painter(&image);
            p.hCanvas = &painter;
            p.uFirstPage = p.uLastPage = 1;
            p.bCountPages = false;
            PageComp_RenderRange(index, &p);
        }
    }
    if (PageComp_FreeObject(index) != 1)
        std::abort();
    return 0;
}
