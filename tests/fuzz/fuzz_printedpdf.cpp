// The check that a printed PDF file was written whole, over any bytes: the
// file lies in the user's folder until it is put in place, so what is read
// back may be anything. The file is read in pieces; read from a file it
// must say what it says of the same bytes in memory.
#include "FuzzCharmap.h"
#include "print/Printing.h"

#include <QString>

#include <cstdlib>

#include <sys/mman.h>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const bool whole = PdfDataComplete(bytes);
    // A file of its own in memory, read through its name.
    static const int fd = ::memfd_create("printedpdf", MFD_CLOEXEC);
    if (fd < 0 || ::ftruncate(fd, 0) != 0 || ::pwrite(fd, data, size, 0) != ssize_t(size))
        return 0;
    if (PdfFileComplete(QStringLiteral("/proc/self/fd/%1").arg(fd)) != whole)
        std::abort();
    return 0;
}
