#pragma once
// Signed integers of any length held as decimal digits, for the IBAN
// check's division by 97. Division works digit by digit with a 64-bit
// remainder: the dividend may be of any length, the divisor must fit into
// a signed 64-bit integer.
#include "platform/SysUtils.h"

#include <cstdint>
#include <vector>

// True for '0' to '9' only.
bool IsDigitChar(char16_t C);
// '1' to '9' give 1 to 9, any other character 0.
uint8_t CharToDigit(char16_t C);
// 1 to 9 give '1' to '9', any other value '0'.
char16_t DigitToChar(uint8_t Digit);

class THugeInt {
public:
    // Decimal digits (values 0 to 9), the most significant first. Leading
    // zeros stay unless an operation trims them; no digits stands for zero.
    class TSequence {
    public:
        TSequence() = default;
        TSequence(const TSequence& Other) = default;
        TSequence& operator=(const TSequence& Other) = default;

        virtual int Count() const;
        virtual ~TSequence();
        // Becomes a copy of the other; nothing happens when both are one object.
        virtual void Assign(const TSequence& Other);
        // Same number of digits and the same digit at every index: [0]
        // differs from no digits, [0, 1] from [1].
        virtual bool Equals(const TSequence& Other) const;
        // The digit at the index; an index outside 0 to Count - 1 raises
        // std::out_of_range.
        virtual uint8_t At(int Index) const;
        // Inserts the digit before the index (0 puts it in front, Count at
        // the end); an index outside 0 to Count raises std::out_of_range.
        virtual void Insert(int Index, uint8_t Digit);
        // Removes the digit at the index; an index outside 0 to Count - 1
        // raises std::out_of_range.
        virtual void Erase(int Index);
        virtual void Append(uint8_t Digit);
        virtual void Clear();
        // Removes 0 digits from the front; a sequence of zeros becomes empty.
        virtual void TrimLeadingZeros();
        // The value, summed from the last digit in extended floating point;
        // 0 for no digits. Exact while the value fits into 63 bits; a value
        // beyond the 64-bit range gives INT64_MAX.
        virtual int64_t ToInt64() const;
        // The digits of the value's magnitude; 0 gives [0].
        virtual void SetInt64(int64_t Value);

    private:
        std::vector<uint8_t> FDigits;
    };

    THugeInt() = default;
    THugeInt(const THugeInt& Other) = default;
    explicit THugeInt(const UnicodeString& Text);
    explicit THugeInt(int64_t Value);
    THugeInt& operator=(const THugeInt& Other) = default;
    ~THugeInt() = default;

    // Reads a "-" in the first position and the digits '0' to '9'; every
    // other character is skipped. Leading zeros stay ("007" gives [0, 0, 7]).
    virtual void SetText(const UnicodeString& Text);
    virtual void SetInt64(int64_t Value);
    // The digits of the sum of two magnitudes; no leading zeros other than
    // those of the longer operand.
    virtual TSequence AddDigits(TSequence A, TSequence B) const;
    // The quotient of two magnitudes, digit by digit, with the remainder
    // written to `Remainder` ([0] for none). A divisor of 0, or one beyond
    // the 64-bit range, gives a quotient without digits and leaves
    // `Remainder` as it is; a dividend of 0 gives [0] and leaves it too.
    virtual TSequence DivideDigits(TSequence N, TSequence D, TSequence& Remainder) const;
    // "-" when negative, then the digits.
    virtual UnicodeString ToText() const;
    virtual void Assign(const THugeInt& Other);
    // Sign and digits equal, leading zeros included.
    virtual bool Equals(const THugeInt& Other) const;
    // A negative value is less than one that is not; otherwise the digit
    // sequences are compared as they stand: fewer digits is less, then the
    // first differing digit decides.
    virtual bool Less(const THugeInt& Other) const;
    virtual bool Greater(const THugeInt& Other) const;
    virtual bool GreaterOrEqual(const THugeInt& Other) const;
    virtual bool LessOrEqual(const THugeInt& Other) const;
    // The sum of both magnitudes, not negative.
    virtual THugeInt Add(const THugeInt& Other) const;
    // The quotient of the magnitudes, negative when exactly one operand is.
    virtual THugeInt Divide(const THugeInt& Other) const;
    // The remainder of the magnitudes, never negative.
    virtual THugeInt Modulo(const THugeInt& Other) const;
    // Digits become the sum of both magnitudes; the sign stays.
    virtual THugeInt& AddAssign(const THugeInt& Other);
    // Digits become the quotient; negative when exactly one of the two was.
    virtual THugeInt& DivideAssign(const THugeInt& Other);

    TSequence Digits;
    bool Negative = false;
};
