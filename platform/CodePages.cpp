#include "platform/CodePages.h"

#include <iconv.h>

#include <cerrno>
#include <vector>

QString DecodeCodePage(const QByteArray& bytes, int codePage)
{
    const QByteArray charset = "CP" + QByteArray::number(codePage);
    iconv_t cd = ::iconv_open("UTF-16LE", charset.constData());
    if (cd == iconv_t(-1))
        return QString::fromLatin1(bytes);
    QString result;
    result.reserve(bytes.size());
    char* in = const_cast<char*>(bytes.constData());
    size_t inLeft = size_t(bytes.size());
    std::vector<char> buffer(4096);
    while (inLeft > 0) {
        char* out = buffer.data();
        size_t outLeft = buffer.size();
        const size_t rc = ::iconv(cd, &in, &inLeft, &out, &outLeft);
        result.append(QString::fromUtf16(reinterpret_cast<const char16_t*>(buffer.data()),
                                         qsizetype((buffer.size() - outLeft) / 2)));
        if (rc == size_t(-1) && errno != E2BIG) {
            // A byte the code page does not define.
            result.append(QChar(0xFFFD));
            ++in;
            --inLeft;
        }
    }
    ::iconv_close(cd);
    return result;
}
