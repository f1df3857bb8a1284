// The table writer in its three forms over a table drawn from the input:
// the first byte gives the form, the heading and summary rows and the column
// count, one byte a column its width (from a list of awkward ones), its
// alignment and its type; the rest, split at line ends, is the title, the
// header, the footer and the cells. Whatever is written must be well-formed
// XML.
#include "FuzzCharmap.h"
#include "print/DocPreprocessorBase.h"

#include <QXmlStreamReader>

#include <cmath>
#include <cstdlib>
#include <limits>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const uint8_t mode = data[0];
    const DWORD cols = 1 + (mode >> 4) % 8;
    if (size < 1 + cols)
        return 0;
    static const double Widths[] = {0, -1, 1, 2.5, 1e-300, 1e16, 1e17, 1e30, std::numeric_limits<double>::max(),
                                    std::numeric_limits<double>::infinity(),
                                    -std::numeric_limits<double>::infinity(),
                                    std::numeric_limits<double>::quiet_NaN(), 0.01, 3, 7, 100};
    TTableScriptParams p;
    p.ColCount = cols;
    p.OutputForm = TTableScriptType(mode & 3);
    p.HasHeadingRow = mode & 4;
    p.HasSummary = mode & 8;
    for (DWORD c = 0; c < cols; ++c) {
        const uint8_t column = data[1 + c];
        p.ColWidths.append(Widths[column & 15]);
        p.ColAligns.append((column >> 4) & 3);
        p.ColTypes.append((column >> 6) * 3); // 0, 3 (number), 6, 9 (time)
    }
    QByteArrayList parts = QByteArray(reinterpret_cast<const char*>(data + 1 + cols), qsizetype(size - 1 - cols))
                               .split('\n');
    p.Title = parts.value(0);
    p.Header = QString::fromUtf8(parts.value(1));
    p.Footer = QString::fromUtf8(parts.value(2));
    QByteArrayList cells = parts.mid(3);
    cells = cells.mid(0, cells.size() - cells.size() % qsizetype(cols));
    p.Fields = &cells;
    p.FontName = "Arial";
    p.FontSize = 10;
    p.BorderWidth = 0.1;
    QByteArrayList output;
    p.Output = &output;
    if (!MakeTableScript(p))
        std::abort();

    QXmlStreamReader xml(output.join('\n'));
    while (!xml.atEnd())
        xml.readNext();
    // The XHTML form names a document type that the reader does not fetch.
    if (xml.hasError())
        std::abort();
    return 0;
}
