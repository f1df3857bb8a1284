// THugeInt: two numbers read from text, divided both ways.
// Input: dividend text, a 0 byte, divisor text.
#include "FuzzCharmap.h"
#include "FuzzInput.h"
#include "verify/Hugeint.h"

#include <algorithm>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const uint8_t* split = std::find(data, data + size, uint8_t(0));
    const size_t first = size_t(split - data);
    const size_t rest = first < size ? size - first - 1 : 0;
    THugeInt a, b;
    a.SetText(FuzzInput::Text(data, first, false));
    b.SetText(FuzzInput::Text(split + (first < size), rest, false));

    const THugeInt m = a.Modulo(b);
    const THugeInt q = a.Divide(b);
    if (m.Negative)
        std::abort(); // the remainder is never negative
    for (int i = 0; i < m.Digits.Count(); ++i)
        if (m.Digits.At(i) > 9)
            std::abort();
    for (int i = 0; i < q.Digits.Count(); ++i)
        if (q.Digits.At(i) > 9)
            std::abort();
    // A remainder is less than a divisor that fits into 64 bits.
    THugeInt d = b;
    d.Negative = false;
    d.Digits.TrimLeadingZeros();
    THugeInt r = m;
    r.Digits.TrimLeadingZeros();
    if (d.Digits.Count() > 0 && d.Digits.Count() < 19 && !r.Less(d))
        std::abort();
    (void)q.ToText();
    return 0;
}
