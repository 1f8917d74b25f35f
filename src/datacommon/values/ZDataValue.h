#pragma once

#include <QtGlobal>

#include <cmath>
#include <cstddef>
#include <limits>

class QDomElement;
class ZStringValue;

// The number type of the data model: every point of every data set, every
// statistic, calculator result, selection bound and physical quantity holds
// its number in one. Besides the number it carries a kind (empty, real, text
// or imaginary) in the low byte of a flags word and attribute bits above it,
// which the data model uses to mark points and which travel with the number
// through arithmetic.
//
// The object is exactly its 12-byte stored record (flags word, then the
// double, no padding), so storages move runs of values with one memory copy.
// Impossible operations never throw; they give an empty value (an empty value
// whose number is NaN for functions of imaginary operands).
#pragma pack(push, 4)
class ZDataValue
{
public:
    // Kinds, bits 0 to 7 of the flags word.
    enum Kind : quint32 {
        EmptyKind = 0,
        RealKind = 1,
        TextKind = 2, // behaves as real in arithmetic and comparison
        ImaginaryKind = 3 // the number times the imaginary unit
    };

    // Attribute bits, bits 8 to 31. Only NegativeRoot and the invalid marks
    // mean something here; the data model assigns the others.
    enum Attribute : quint32 {
        KindMask = 0x000000FFu,
        AttributeMask = 0xFFFFFF00u,
        KeepAsValue = 0x00000100u, // buffer the value itself, not a reference to it
        Reference = 0x00000200u, // the number is a row index or run number
        Preview = 0x00000400u, // part of a preview that may be withdrawn
        NegativeRoot = 0x00000800u, // Sqrt negates its result
        PresetReference = 0x00001000u, // a run number answered with the run's preset value
        Selected = 0x00010000u,
        Excluded = 0x00020000u,
        InvalidMarks = 0xF0000000u // never compared or used as a number
    };

    // Bytes of the stored record; InitializeEnvironment sets it (to the same
    // 12 it starts with, so a record is never copied short).
    static inline unsigned int sByteLenOfMembers = 12;
    static constexpr unsigned int kRecordLength = 12;
    // Absolute tolerance of the comparison operators.
    static constexpr double kCompareTolerance = 1e-9;
    static void InitializeEnvironment();

    ZDataValue() = default;
    ZDataValue(double value)
        : mFlags(RealKind)
        , mNumber(value)
    { }
    // The low byte of the attributes is ignored: the value is real.
    ZDataValue(unsigned int attributes, double value)
        : mFlags((attributes & AttributeMask) | RealKind)
        , mNumber(value)
    { }
    ZDataValue(const ZStringValue& text);
    ZDataValue(const ZDataValue&) = default;
    ZDataValue& operator=(const ZDataValue&) = default;
    ZDataValue& operator=(const ZStringValue& text);
    // Replaces the number and makes the value real; attribute bits stay.
    ZDataValue& operator=(double value);

    void SetEmpty()
    {
        mFlags = EmptyKind;
        mNumber = 0.0;
    }

    quint32 GetFlags() const { return mFlags; }
    void SetFlags(quint32 flags) { mFlags = flags; }
    Kind GetKind() const { return static_cast<Kind>(mFlags & KindMask); }
    quint32 GetAttributes() const { return mFlags & AttributeMask; }

    bool IsEmpty() const { return GetKind() == EmptyKind; }
    bool IsImaginary() const { return GetKind() == ImaginaryKind; }
    // Neither empty nor imaginary, not NaN and free of the invalid marks.
    bool IsUsableNumber() const
    {
        return !IsEmpty() && !IsImaginary() && !std::isnan(mNumber) && (mFlags & InvalidMarks) == 0;
    }

    // The stored number whatever the kind.
    double GetNumber() const { return mNumber; }
    // The number where a real is needed: NaN for an imaginary value.
    double ToDouble() const { return IsImaginary() ? std::numeric_limits<double>::quiet_NaN() : mNumber; }

    static quint32 CompositeAttributes(const ZDataValue& a, const ZDataValue& b);
    static quint32 CompositeAttributes(const ZDataValue& a, unsigned int attributes);

    ZDataValue operator-() const;
    ZDataValue& operator+=(const ZDataValue& other);
    ZDataValue& operator-=(const ZDataValue& other);
    ZDataValue& operator*=(const ZDataValue& other);
    ZDataValue& operator/=(const ZDataValue& other);
    ZDataValue& operator+=(double other);
    ZDataValue& operator-=(double other);
    ZDataValue& operator*=(double other);
    ZDataValue& operator/=(double other);

    static ZDataValue Pow(const ZDataValue& base, const ZDataValue& exponent);
    static ZDataValue Pow(const ZDataValue& base, double exponent);
    static ZDataValue Pow(double base, const ZDataValue& exponent);
    static ZDataValue FMod(const ZDataValue& a, const ZDataValue& b);
    static ZDataValue FMod(const ZDataValue& a, double b);
    static ZDataValue FMod(double a, const ZDataValue& b);
    static ZDataValue Sq(const ZDataValue& a);
    static ZDataValue Sqrt(const ZDataValue& a);
    static ZDataValue Cube(const ZDataValue& a);
    static ZDataValue Cubert(const ZDataValue& a);
    static ZDataValue Log(const ZDataValue& a);
    static ZDataValue Exp(const ZDataValue& a);

    // The calculator's comparisons: real 1.0 or 0.0 with the attribute bits
    // of both operands, never empty.
    static ZDataValue EQ(const ZDataValue& a, const ZDataValue& b);
    static ZDataValue NEQ(const ZDataValue& a, const ZDataValue& b);
    static ZDataValue GTE(const ZDataValue& a, const ZDataValue& b);
    static ZDataValue LTE(const ZDataValue& a, const ZDataValue& b);
    static ZDataValue GT(const ZDataValue& a, const ZDataValue& b);
    static ZDataValue LT(const ZDataValue& a, const ZDataValue& b);
    // The calculator's logic: any number other than 0 (NaN included) is true.
    static ZDataValue NOT(const ZDataValue& a);
    static ZDataValue AND(const ZDataValue& a, const ZDataValue& b);
    static ZDataValue OR(const ZDataValue& a, const ZDataValue& b);
    static ZDataValue XOR(const ZDataValue& a, const ZDataValue& b);

    // Stored record: flags word and double, both little-endian. The writers
    // need room for 12 bytes and return 12.
    static unsigned int StoreValueInBuffer(unsigned char* buffer, double value, unsigned int attributes);
    unsigned int StoreValueInBuffer(unsigned char* buffer) const;
    // Reads one record and adds the offset to its number (whatever the kind).
    // A buffer shorter than a record is not read: the value becomes empty and
    // the result is 0; otherwise the result is the 12 bytes read.
    unsigned int RetrieveValueFromBuffer(
        const unsigned char* buffer, std::size_t bufferLength, double offset);

    // XML form: attributes "Value" and "Attribute" on the caller's element.
    static void Save(const ZDataValue& value, QDomElement& element);
    static void Open(ZDataValue& value, QDomElement& element);

private:
    static ZDataValue MakeEmptyNan();

    quint32 mFlags = EmptyKind;
    double mNumber = 0.0;
};
#pragma pack(pop)

static_assert(sizeof(ZDataValue) == ZDataValue::kRecordLength, "a data value is its 12-byte record");

// Any bit pattern is a value, and the default one (empty, 0.0) is all zero
// bits: Qt's containers may copy values with memcpy and make default ones
// with memset, which block reads and writes of values rely on for speed.
Q_DECLARE_TYPEINFO(ZDataValue, Q_PRIMITIVE_TYPE);

// Absolute tolerance of 1e-9 between usable numbers. Two empty values are
// equal; a real and an imaginary value are neither equal nor unequal.
bool operator==(const ZDataValue& a, const ZDataValue& b);
bool operator!=(const ZDataValue& a, const ZDataValue& b);
bool operator>=(const ZDataValue& a, const ZDataValue& b);
bool operator<=(const ZDataValue& a, const ZDataValue& b);
bool operator>(const ZDataValue& a, const ZDataValue& b);
bool operator<(const ZDataValue& a, const ZDataValue& b);

// ---- Inline definitions: the arithmetic and the comparisons run once per
// data point, so they are visible to the loops that use them.

namespace ZDataValueDetail {

enum class Operation { Add, Subtract, Multiply, Divide };

inline double Apply(Operation operation, double a, double b)
{
    switch (operation) {
    case Operation::Add:
        return a + b;
    case Operation::Subtract:
        return a - b;
    case Operation::Multiply:
        return a * b;
    case Operation::Divide:
        return a / b;
    }
    return a;
}

// Two data values: the left operand's whole flags word (its kind included)
// with the right operand's attribute bits. Both must be non-empty and of the
// same imaginariness; i·i is real −1 and i/i is real.
inline ZDataValue Combine(Operation operation, const ZDataValue& a, const ZDataValue& b)
{
    if (a.IsEmpty() || b.IsEmpty() || a.IsImaginary() != b.IsImaginary())
        return ZDataValue();

    double number = Apply(operation, a.GetNumber(), b.GetNumber());
    quint32 flags = a.GetFlags() | b.GetAttributes();
    if (a.IsImaginary() && (operation == Operation::Multiply || operation == Operation::Divide)) {
        if (operation == Operation::Multiply)
            number = -number;
        flags = (flags & ZDataValue::AttributeMask) | ZDataValue::RealKind;
    }
    ZDataValue result(number);
    result.SetFlags(flags);
    return result;
}

// A data value with a double: only a real (or text) value takes part.
inline ZDataValue CombineWithDouble(const ZDataValue& value, double number)
{
    if (value.IsEmpty() || value.IsImaginary())
        return ZDataValue();
    return ZDataValue(value.GetAttributes(), number);
}

// Compound assignment with a data value: the binary result where both are
// non-empty and equally imaginary; otherwise an empty right operand empties
// the left one and a non-empty one leaves it as it was. Written without
// branches around the stores, so that a running sum stays in registers.
inline ZDataValue& CombineInto(Operation operation, ZDataValue& a, const ZDataValue& b)
{
    const quint32 leftFlags = a.GetFlags();
    const quint32 rightFlags = b.GetFlags();
    const quint32 leftKind = leftFlags & ZDataValue::KindMask;
    const quint32 rightKind = rightFlags & ZDataValue::KindMask;
    const bool combined = leftKind != ZDataValue::EmptyKind && rightKind != ZDataValue::EmptyKind
        && (leftKind == ZDataValue::ImaginaryKind) == (rightKind == ZDataValue::ImaginaryKind);
    const bool emptied = !combined && rightKind == ZDataValue::EmptyKind;
    double number = Apply(operation, a.GetNumber(), b.GetNumber());
    quint32 flags = leftFlags | (rightFlags & ZDataValue::AttributeMask);
    if (leftKind == ZDataValue::ImaginaryKind
        && (operation == Operation::Multiply || operation == Operation::Divide)) {
        if (operation == Operation::Multiply)
            number = -number;
        flags = (flags & ZDataValue::AttributeMask) | ZDataValue::RealKind;
    }
    const double keptNumber = emptied ? 0.0 : a.GetNumber();
    const quint32 keptFlags = emptied ? quint32(ZDataValue::EmptyKind) : leftFlags;
    a = ZDataValue(0u, combined ? number : keptNumber);
    a.SetFlags(combined ? flags : keptFlags);
    return a;
}

// The four cases every comparison shares; the last one is decided by the
// given test on the two usable numbers.
enum class Pairing { BothEmpty, OneEmpty, MixedImaginary, Comparable };

inline Pairing Pair(const ZDataValue& a, const ZDataValue& b)
{
    if (a.IsEmpty() && b.IsEmpty())
        return Pairing::BothEmpty;
    if (a.IsEmpty() || b.IsEmpty())
        return Pairing::OneEmpty;
    if (a.IsImaginary() != b.IsImaginary())
        return Pairing::MixedImaginary;
    return Pairing::Comparable;
}

inline bool BothUsable(const ZDataValue& a, const ZDataValue& b)
{
    return a.IsUsableNumber() && b.IsUsableNumber();
}

// Negative, 0 or positive; equal within the comparison tolerance.
inline int CompareNumbers(const ZDataValue& a, const ZDataValue& b)
{
    const double x = a.GetNumber();
    const double y = b.GetNumber();
    if (std::fabs(y - x) < ZDataValue::kCompareTolerance)
        return 0;
    return x < y ? -1 : 1;
}

} // namespace ZDataValueDetail

inline ZDataValue& ZDataValue::operator+=(const ZDataValue& other)
{
    return ZDataValueDetail::CombineInto(ZDataValueDetail::Operation::Add, *this, other);
}
inline ZDataValue& ZDataValue::operator-=(const ZDataValue& other)
{
    return ZDataValueDetail::CombineInto(ZDataValueDetail::Operation::Subtract, *this, other);
}
inline ZDataValue& ZDataValue::operator*=(const ZDataValue& other)
{
    return ZDataValueDetail::CombineInto(ZDataValueDetail::Operation::Multiply, *this, other);
}
inline ZDataValue& ZDataValue::operator/=(const ZDataValue& other)
{
    return ZDataValueDetail::CombineInto(ZDataValueDetail::Operation::Divide, *this, other);
}
inline ZDataValue& ZDataValue::operator+=(double other)
{
    if (!IsEmpty() && !IsImaginary())
        mNumber += other;
    return *this;
}
inline ZDataValue& ZDataValue::operator-=(double other)
{
    if (!IsEmpty() && !IsImaginary())
        mNumber -= other;
    return *this;
}
inline ZDataValue& ZDataValue::operator*=(double other)
{
    if (!IsEmpty() && !IsImaginary())
        mNumber *= other;
    return *this;
}
inline ZDataValue& ZDataValue::operator/=(double other)
{
    if (!IsEmpty() && !IsImaginary())
        mNumber /= other;
    return *this;
}

#define LV_DATAVALUE_BINARY(op, operation)                                                                   \
    inline ZDataValue operator op(const ZDataValue& a, const ZDataValue& b)                                  \
    {                                                                                                        \
        return ZDataValueDetail::Combine(operation, a, b);                                                   \
    }                                                                                                        \
    inline ZDataValue operator op(const ZDataValue& a, double b)                                             \
    {                                                                                                        \
        return ZDataValueDetail::CombineWithDouble(a, ZDataValueDetail::Apply(operation, a.GetNumber(), b)); \
    }                                                                                                        \
    inline ZDataValue operator op(double a, const ZDataValue& b)                                             \
    {                                                                                                        \
        return ZDataValueDetail::CombineWithDouble(b, ZDataValueDetail::Apply(operation, a, b.GetNumber())); \
    }

LV_DATAVALUE_BINARY(+, ZDataValueDetail::Operation::Add)
LV_DATAVALUE_BINARY(-, ZDataValueDetail::Operation::Subtract)
LV_DATAVALUE_BINARY(*, ZDataValueDetail::Operation::Multiply)
LV_DATAVALUE_BINARY(/, ZDataValueDetail::Operation::Divide)
#undef LV_DATAVALUE_BINARY

inline bool operator==(const ZDataValue& a, const ZDataValue& b)
{
    using ZDataValueDetail::Pairing;
    switch (ZDataValueDetail::Pair(a, b)) {
    case Pairing::BothEmpty:
        return true;
    case Pairing::OneEmpty:
    case Pairing::MixedImaginary:
        return false;
    case Pairing::Comparable:
        break;
    }
    return ZDataValueDetail::BothUsable(a, b) && ZDataValueDetail::CompareNumbers(a, b) == 0;
}

inline bool operator!=(const ZDataValue& a, const ZDataValue& b)
{
    using ZDataValueDetail::Pairing;
    switch (ZDataValueDetail::Pair(a, b)) {
    case Pairing::BothEmpty:
        return false;
    case Pairing::OneEmpty:
        return a.IsEmpty() ? !b.IsImaginary() : !a.IsImaginary();
    case Pairing::MixedImaginary:
        return false;
    case Pairing::Comparable:
        break;
    }
    return !ZDataValueDetail::BothUsable(a, b) || ZDataValueDetail::CompareNumbers(a, b) != 0;
}

#define LV_DATAVALUE_ORDER(op, bothEmpty, test)                                                              \
    inline bool operator op(const ZDataValue& a, const ZDataValue& b)                                        \
    {                                                                                                        \
        using ZDataValueDetail::Pairing;                                                                     \
        switch (ZDataValueDetail::Pair(a, b)) {                                                              \
        case Pairing::BothEmpty:                                                                             \
            return bothEmpty;                                                                                \
        case Pairing::OneEmpty:                                                                              \
        case Pairing::MixedImaginary:                                                                        \
            return false;                                                                                    \
        case Pairing::Comparable:                                                                            \
            break;                                                                                           \
        }                                                                                                    \
        return ZDataValueDetail::BothUsable(a, b) && ZDataValueDetail::CompareNumbers(a, b) test 0;          \
    }

LV_DATAVALUE_ORDER(>=, true, >=)
LV_DATAVALUE_ORDER(<=, true, <=)
LV_DATAVALUE_ORDER(>, false, >)
LV_DATAVALUE_ORDER(<, false, <)
#undef LV_DATAVALUE_ORDER
