#pragma once
// The version block of a program file.
//
// Each program carries one block in the ELF section ".pz_version" of its own
// file, laid down at compile time by PZ_VERSION_BLOCK. The block is a flat
// list of entries, each a query path ("\VarFileInfo\Translation",
// "\StringFileInfo\040904E4\ProductName", ...) and the bytes found there:
//
//   "PZVI"  u32 total size  u32 entry count
//   entry:  u32 path length (UTF-16 units)  path (UTF-16LE)
//           u32 value size (bytes)          value
//
// All numbers are little-endian; string values are UTF-16LE with their
// terminating zero. Every offset stays even, so values can be read in place.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace pzversion {

inline constexpr char kMagic[4] = {'P', 'Z', 'V', 'I'};
inline constexpr std::u16string_view kTranslationPath = u"\\VarFileInfo\\Translation";
inline constexpr std::u16string_view kStringFileInfo = u"\\StringFileInfo\\";

struct VersionData {
    std::uint16_t language;
    std::uint16_t codePage;
    std::u16string_view fileVersion;
    std::u16string_view productName;
    std::u16string_view productVersion;
    std::u16string_view legalCopyright;
};

inline constexpr std::u16string_view kValueNames[4] = {u"FileVersion", u"ProductName", u"ProductVersion",
                                                       u"LegalCopyright"};

constexpr std::u16string_view ValueOf(const VersionData& d, int i)
{
    switch (i) {
    case 0: return d.fileVersion;
    case 1: return d.productName;
    case 2: return d.productVersion;
    default: return d.legalCopyright;
    }
}

// "\StringFileInfo\" + 8 hex digits + "\" + name
constexpr std::size_t StringPathLength(std::u16string_view name) { return kStringFileInfo.size() + 8 + 1 + name.size(); }

constexpr std::size_t BlobSize(const VersionData& d)
{
    std::size_t n = 12 + 4 + kTranslationPath.size() * 2 + 4 + 4;
    for (int i = 0; i < 4; ++i)
        n += 4 + StringPathLength(kValueNames[i]) * 2 + 4 + (ValueOf(d, i).size() + 1) * 2;
    return n;
}

template <std::size_t N>
struct VersionBlob {
    unsigned char bytes[N];
};

template <std::size_t N>
struct BlobWriter {
    VersionBlob<N> blob{};
    std::size_t pos = 0;
    constexpr void u8(unsigned v) { blob.bytes[pos++] = static_cast<unsigned char>(v & 0xFF); }
    constexpr void u16(unsigned v) { u8(v); u8(v >> 8); }
    constexpr void u32(std::uint32_t v) { u16(v & 0xFFFF); u16(v >> 16); }
    constexpr void text(std::u16string_view s)
    {
        for (char16_t c : s)
            u16(c);
    }
    constexpr void hex8(std::uint32_t v)
    {
        constexpr char16_t digits[] = u"0123456789ABCDEF";
        for (int shift = 28; shift >= 0; shift -= 4)
            u16(digits[(v >> shift) & 0xF]);
    }
};

template <std::size_t N>
constexpr VersionBlob<N> BuildBlob(const VersionData& d)
{
    BlobWriter<N> w;
    for (char c : kMagic)
        w.u8(static_cast<unsigned char>(c));
    w.u32(static_cast<std::uint32_t>(N));
    w.u32(5);
    w.u32(static_cast<std::uint32_t>(kTranslationPath.size()));
    w.text(kTranslationPath);
    w.u32(4);
    w.u16(d.language);
    w.u16(d.codePage);
    const std::uint32_t translation = (std::uint32_t(d.language) << 16) | d.codePage;
    for (int i = 0; i < 4; ++i) {
        w.u32(static_cast<std::uint32_t>(StringPathLength(kValueNames[i])));
        w.text(kStringFileInfo);
        w.hex8(translation);
        w.u16(u'\\');
        w.text(kValueNames[i]);
        const std::u16string_view value = ValueOf(d, i);
        w.u32(static_cast<std::uint32_t>((value.size() + 1) * 2));
        w.text(value);
        w.u16(0);
    }
    return w.blob;
}

} // namespace pzversion

// Lays the version block into the program file. Use once, in a source file
// that is compiled straight into the program (not into a library).
#define PZ_VERSION_BLOCK(LANGUAGE, CODEPAGE, FILEVERSION, PRODUCTNAME, PRODUCTVERSION, COPYRIGHT)                \
    namespace {                                                                                                  \
    constexpr ::pzversion::VersionData pzVersionData{LANGUAGE, CODEPAGE, FILEVERSION, PRODUCTNAME, PRODUCTVERSION, \
                                                     COPYRIGHT};                                                 \
    }                                                                                                            \
    extern const ::pzversion::VersionBlob<::pzversion::BlobSize(pzVersionData)> pz_version_block;              \
    [[gnu::used, gnu::retain, gnu::section(".pz_version"), gnu::aligned(4)]] const                              \
        ::pzversion::VersionBlob<::pzversion::BlobSize(pzVersionData)>                                            \
            pz_version_block = ::pzversion::BuildBlob<::pzversion::BlobSize(pzVersionData)>(pzVersionData)
