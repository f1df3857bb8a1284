#include "verify/Hugeint.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <stdexcept>
#include <string>

namespace {
// One step of the division works on the remainder times ten plus a digit,
// which for a divisor near the top of the 64-bit range needs a few more bits.
__extension__ typedef unsigned __int128 TStepValue;

constexpr int64_t MaxInt64 = std::numeric_limits<int64_t>::max();

// The decimal text of a 64-bit value, "-" in front of a negative one.
std::string DecimalText(int64_t Value)
{
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, Value);
    return std::string(buffer, result.ptr);
}

// True when the magnitude (leading zeros ignored) fits into a signed
// 64-bit integer.
bool FitsInt64(const THugeInt::TSequence& S)
{
    static const char* const MaxText = "9223372036854775807";
    int first = 0;
    while (first < S.Count() && S.At(first) == 0)
        ++first;
    const int significant = S.Count() - first;
    if (significant != 19)
        return significant < 19;
    for (int i = 0; i < 19; ++i) {
        const int digit = S.At(first + i);
        const int limit = MaxText[i] - '0';
        if (digit != limit)
            return digit < limit;
    }
    return true;
}
} // namespace

bool IsDigitChar(char16_t C) { return C >= u'0' && C <= u'9'; }

uint8_t CharToDigit(char16_t C) { return C >= u'1' && C <= u'9' ? uint8_t(C - u'0') : 0; }

char16_t DigitToChar(uint8_t Digit) { return Digit >= 1 && Digit <= 9 ? char16_t(u'0' + Digit) : u'0'; }

// ------------------------------------------------------------ TSequence

int THugeInt::TSequence::Count() const { return int(FDigits.size()); }

THugeInt::TSequence::~TSequence() = default;

void THugeInt::TSequence::Assign(const TSequence& Other)
{
    if (&Other != this)
        FDigits = Other.FDigits;
}

bool THugeInt::TSequence::Equals(const TSequence& Other) const { return FDigits == Other.FDigits; }

uint8_t THugeInt::TSequence::At(int Index) const
{
    if (Index < 0 || Index >= Count())
        throw std::out_of_range("THugeInt::TSequence::At");
    return FDigits[size_t(Index)];
}

void THugeInt::TSequence::Insert(int Index, uint8_t Digit)
{
    if (Index < 0 || Index > Count())
        throw std::out_of_range("THugeInt::TSequence::Insert");
    FDigits.insert(FDigits.begin() + Index, Digit);
}

void THugeInt::TSequence::Erase(int Index)
{
    if (Index < 0 || Index >= Count())
        throw std::out_of_range("THugeInt::TSequence::Erase");
    FDigits.erase(FDigits.begin() + Index);
}

void THugeInt::TSequence::Append(uint8_t Digit) { FDigits.push_back(Digit); }

void THugeInt::TSequence::Clear() { FDigits.clear(); }

void THugeInt::TSequence::TrimLeadingZeros()
{
    const auto first = std::find_if(FDigits.begin(), FDigits.end(), [](uint8_t d) { return d != 0; });
    FDigits.erase(FDigits.begin(), first);
}

int64_t THugeInt::TSequence::ToInt64() const
{
    // Summed from the last digit in extended precision, which holds every
    // 64-bit value exactly. Once the sum leaves the 64-bit range the answer
    // is the largest value (a zero digit adds nothing, so a power of ten
    // that overflowed is never multiplied by it).
    long double value = 0;
    long double power = 1;
    for (auto it = FDigits.rbegin(); it != FDigits.rend(); ++it) {
        if (*it != 0) {
            value += static_cast<long double>(*it) * power;
            if (value >= 9223372036854775808.0L)
                return MaxInt64;
        }
        power *= 10;
    }
    return static_cast<int64_t>(value);
}

void THugeInt::TSequence::SetInt64(int64_t Value)
{
    Clear();
    for (char c : DecimalText(Value))
        if (c != '-')
            Append(uint8_t(c - '0'));
}

// ------------------------------------------------------------ THugeInt

THugeInt::THugeInt(const UnicodeString& Text) { SetText(Text); }

THugeInt::THugeInt(int64_t Value) { SetInt64(Value); }

void THugeInt::SetText(const UnicodeString& Text)
{
    Digits.Clear();
    Negative = false;
    for (qsizetype i = 0; i < Text.size(); ++i) {
        const char16_t c = Text.at(i).unicode();
        if (i == 0 && c == u'-')
            Negative = true;
        else if (IsDigitChar(c))
            Digits.Append(uint8_t(c - u'0'));
    }
}

void THugeInt::SetInt64(int64_t Value) { SetText(QString::fromLatin1(DecimalText(Value))); }

THugeInt::TSequence THugeInt::AddDigits(TSequence A, TSequence B) const
{
    // Both are read as if the shorter had 0 digits in front up to the
    // longer one's count. The sum's digits are found from the last one;
    // they are gathered in that order and put the right way round at the end.
    const int length = std::max(A.Count(), B.Count());
    const int padA = length - A.Count();
    const int padB = length - B.Count();
    std::vector<uint8_t> reversed;
    reversed.reserve(size_t(length) + 1);
    int carry = 0;
    for (int i = length - 1; i >= 0; --i) {
        int s = (i < padA ? 0 : A.At(i - padA)) + (i < padB ? 0 : B.At(i - padB)) + carry;
        carry = 0;
        while (s > 9) {
            s -= 10;
            ++carry;
        }
        reversed.push_back(uint8_t(s));
    }
    if (carry != 0)
        reversed.push_back(uint8_t(carry));
    TSequence result;
    for (auto it = reversed.rbegin(); it != reversed.rend(); ++it)
        result.Append(*it);
    return result;
}

THugeInt::TSequence THugeInt::DivideDigits(TSequence N, TSequence D, TSequence& Remainder) const
{
    // A divisor beyond the 64-bit range cannot be held in the remainder
    // arithmetic; like a zero divisor it gives a quotient without digits.
    const int64_t d = FitsInt64(D) ? D.ToInt64() : 0;
    if (d == 0)
        return TSequence();
    N.TrimLeadingZeros();
    if (N.Count() == 0) {
        TSequence zero;
        zero.Append(0);
        return zero;
    }
    int64_t r = 0;
    TSequence Q;
    for (int i = 0; i < N.Count(); ++i) {
        // r < d, so r * 10 + n lies below 10 * d and the quotient digit is 0 to 9.
        const TStepValue c = TStepValue(r) * 10 + N.At(i);
        if (c < TStepValue(d)) {
            r = int64_t(c);
            Q.Append(0);
        } else {
            const TStepValue q = c / TStepValue(d);
            r = int64_t(c - q * TStepValue(d));
            Q.Append(uint8_t(q));
        }
    }
    Q.TrimLeadingZeros();
    Remainder.SetInt64(r > 0 ? r : 0);
    return Q;
}

UnicodeString THugeInt::ToText() const
{
    UnicodeString text;
    text.reserve(Digits.Count() + 1);
    if (Negative)
        text += u'-';
    for (int i = 0; i < Digits.Count(); ++i)
        text += QChar(DigitToChar(Digits.At(i)));
    return text;
}

void THugeInt::Assign(const THugeInt& Other)
{
    Digits.Assign(Other.Digits);
    Negative = Other.Negative;
}

bool THugeInt::Equals(const THugeInt& Other) const { return Negative == Other.Negative && Digits.Equals(Other.Digits); }

bool THugeInt::Less(const THugeInt& Other) const
{
    if (Negative && !Other.Negative)
        return true;
    if (!Negative && Other.Negative)
        return false;
    if (Digits.Count() != Other.Digits.Count())
        return Digits.Count() < Other.Digits.Count();
    for (int i = 0; i < Digits.Count(); ++i)
        if (Digits.At(i) != Other.Digits.At(i))
            return Digits.At(i) < Other.Digits.At(i);
    return false;
}

bool THugeInt::Greater(const THugeInt& Other) const
{
    if (!Negative && Other.Negative)
        return true;
    if (Negative && !Other.Negative)
        return false;
    if (Digits.Count() != Other.Digits.Count())
        return Digits.Count() > Other.Digits.Count();
    for (int i = 0; i < Digits.Count(); ++i)
        if (Digits.At(i) != Other.Digits.At(i))
            return Digits.At(i) > Other.Digits.At(i);
    return false;
}

bool THugeInt::GreaterOrEqual(const THugeInt& Other) const { return Greater(Other) || Equals(Other); }

bool THugeInt::LessOrEqual(const THugeInt& Other) const { return Less(Other) || Equals(Other); }

THugeInt THugeInt::Add(const THugeInt& Other) const
{
    THugeInt result;
    result.Digits = AddDigits(Digits, Other.Digits);
    return result;
}

THugeInt THugeInt::Divide(const THugeInt& Other) const
{
    THugeInt result;
    TSequence remainder;
    result.Digits = DivideDigits(Digits, Other.Digits, remainder);
    result.Negative = Negative != Other.Negative;
    return result;
}

THugeInt THugeInt::Modulo(const THugeInt& Other) const
{
    THugeInt result;
    DivideDigits(Digits, Other.Digits, result.Digits);
    return result;
}

THugeInt& THugeInt::AddAssign(const THugeInt& Other)
{
    Digits = AddDigits(Digits, Other.Digits);
    return *this;
}

THugeInt& THugeInt::DivideAssign(const THugeInt& Other)
{
    TSequence remainder;
    Digits = DivideDigits(Digits, Other.Digits, remainder);
    Negative = Negative != Other.Negative;
    return *this;
}
