// The registry's answer: the body of a 200 answer walked for a sort code.
// Input: the sort code (up to the first line break), then the body.
#include "FuzzCharmap.h"
#include "verify/Nrb.h"

#include <algorithm>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const uint8_t* split = std::find(data, data + size, uint8_t('\n'));
    Nrb::TSortCodeInfo L;
    L.SortCode = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(split - data));
    const QByteArray body = split < data + size
                                ? QByteArray(reinterpret_cast<const char*>(split + 1), qsizetype(data + size - split - 1))
                                : QByteArray();
    const bool json = Nrb::ReadRegistryAnswer(body, L);
    if (L.Found != L.Answered || (L.Found && !json))
        std::abort();
    if (!L.Found && (!L.Owner.isEmpty() || !L.Unit.isEmpty()))
        std::abort();
    return 0;
}
