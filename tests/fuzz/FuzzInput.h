#pragma once
// Helpers shared by the fuzz targets: the input as the texts the suite reads.
#include <QString>

#include <cstddef>
#include <cstdint>

namespace FuzzInput {

// The bytes as a text: UTF-16 (native order, an odd last byte dropped) when
// `utf16` is set, else UTF-8 as a user's or a file's text arrives.
inline QString Text(const uint8_t* data, size_t size, bool utf16)
{
    if (utf16)
        return QString::fromUtf16(reinterpret_cast<const char16_t*>(data), qsizetype(size / 2));
    return QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
}

} // namespace FuzzInput
