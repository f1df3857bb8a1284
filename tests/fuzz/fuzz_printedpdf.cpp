// The check that a printed PDF file was written whole, over any bytes: the
// file lies in the user's folder until it is put in place, so what is read
// back may be anything.
#include "FuzzCharmap.h"
#include "print/Printing.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    (void)PdfDataComplete(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    return 0;
}
