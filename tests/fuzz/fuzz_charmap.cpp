// The decoding entries of charmap with small caller buffers: UTF-8, entities
// out and in, CSV decode and Base64 decode. Byte 0 picks the entry, byte 1
// the caller's buffer (its size, or the library's own buffer); the rest is
// the input text. Caller buffers are allocated to their exact size, so a
// write past their end is seen.
#include "platform/WinTypes.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

extern "C" {
void Charmap_UTF8ToUnicode(const char* lpInput, char16_t*& lpOutput, DWORD nOutputSize);
void Charmap_FilterEntitiesOut(const char16_t* lpInput, char16_t*& lpOutput, DWORD nOutputSize);
void Charmap_FilterEntitiesIn(const char16_t* lpInput, char16_t*& lpOutput, DWORD nOutputSize, BYTE EntTypes);
void Charmap_CSVDecodeValues(const char16_t*& lpInput, DWORD nInputCount, int& lpInputPos, char16_t**& lpOutput,
                             DWORD& lpOutputSize, char16_t cSeparator);
int Charmap_Base64Decode(const char* lpSource, char* lpOutput, DWORD nOutputLen);
void Charmap_FreeMemory(void* lpBuffer);
}

namespace {

// A NUL within the first `size` characters of a delivered text.
template <class C>
void CheckTerminated(const C* text, DWORD size)
{
    for (DWORD i = 0; i < size; ++i)
        if (text[i] == 0)
            return;
    std::abort();
}

template <class C>
void Run16(const std::u16string& input, DWORD size, bool own, C call)
{
    if (own) {
        char16_t* out = nullptr;
        call(input.c_str(), out, 0);
        if (out)
            CheckTerminated(out, DWORD(std::char_traits<char16_t>::length(out) + 1));
        return;
    }
    auto buffer = std::make_unique<char16_t[]>(size ? size : 1);
    buffer[0] = u'x';
    char16_t* out = buffer.get();
    call(input.c_str(), out, size);
    if (out != buffer.get())
        std::abort(); // a caller's buffer stays the output
    if (size)
        CheckTerminated(out, size);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const uint8_t entry = data[0] % 5;
    const bool own = data[1] >= 0xF0;
    const DWORD bufSize = data[1] % 16;
    const std::string bytes(reinterpret_cast<const char*>(data + 2), size - 2);
    std::u16string text(bytes.size() / 2, u'\0');
    std::memcpy(text.data(), bytes.data(), text.size() * 2);
    // The entries read NUL-terminated texts: cut at the first NUL.
    const std::string cBytes(bytes.c_str());
    const std::u16string cText(text.c_str());

    switch (entry) {
    case 0:
        if (own) {
            char16_t* out = nullptr;
            Charmap_UTF8ToUnicode(cBytes.c_str(), out, 0);
        } else {
            auto buffer = std::make_unique<char16_t[]>(bufSize ? bufSize : 1);
            char16_t* out = buffer.get();
            Charmap_UTF8ToUnicode(cBytes.c_str(), out, bufSize);
            if (bufSize)
                CheckTerminated(out, bufSize);
        }
        break;
    case 1:
        Run16(cText, bufSize, own,
              [](const char16_t* in, char16_t*& out, DWORD n) { Charmap_FilterEntitiesOut(in, out, n); });
        break;
    case 2: {
        const BYTE types = cText.empty() ? 0 : BYTE(cText[0] & 3);
        Run16(cText, bufSize, own, [types](const char16_t* in, char16_t*& out, DWORD n) {
            Charmap_FilterEntitiesIn(in, out, n, types);
        });
        break;
    }
    case 3: {
        // Lines split at line feeds; the separator is the text's first character.
        if (cText.empty())
            break;
        const char16_t separator = cText[0];
        std::vector<std::u16string> lines;
        std::u16string line;
        for (std::size_t i = 1; i < cText.size(); ++i) {
            if (cText[i] == u'\n') {
                lines.push_back(line);
                line.clear();
            } else {
                line += cText[i];
            }
        }
        lines.push_back(line);
        std::vector<const char16_t*> pointers;
        for (const std::u16string& l : lines)
            pointers.push_back(l.c_str());
        int position = int(bufSize % 3) - 1; // also a position before the first line
        for (int round = 0; round < 4 && position < int(lines.size()); ++round) {
            const int before = position;
            DWORD count = bufSize;
            std::vector<char16_t*> slots(bufSize ? bufSize : 1, nullptr);
            char16_t** items = own ? nullptr : slots.data();
            Charmap_CSVDecodeValues(pointers.front(), DWORD(pointers.size()), position, items, count, separator);
            if (!own && count > bufSize)
                std::abort();
            for (DWORD i = 0; items && i < count; ++i)
                Charmap_FreeMemory(items[i]);
            if (position <= before && before >= 0)
                break;
        }
        break;
    }
    case 4: {
        auto buffer = std::make_unique<char[]>(bufSize ? bufSize : 1);
        const int n = Charmap_Base64Decode(cBytes.c_str(), own ? nullptr : buffer.get(), own ? 0 : bufSize);
        if (n > int(own ? 0 : bufSize))
            std::abort();
        break;
    }
    }
    return 0;
}
