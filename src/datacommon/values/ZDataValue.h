#pragma once

#include <QtGlobal>

#include <cstddef>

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

    void SetEmpty();

    quint32 GetFlags() const { return mFlags; }
    void SetFlags(quint32 flags) { mFlags = flags; }
    Kind GetKind() const { return static_cast<Kind>(mFlags & KindMask); }
    quint32 GetAttributes() const { return mFlags & AttributeMask; }

    bool IsEmpty() const { return GetKind() == EmptyKind; }
    bool IsImaginary() const { return GetKind() == ImaginaryKind; }
    // Neither empty nor imaginary, not NaN and free of the invalid marks.
    bool IsUsableNumber() const;

    // The stored number whatever the kind.
    double GetNumber() const { return mNumber; }
    // The number where a real is needed: NaN for an imaginary value.
    double ToDouble() const;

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

ZDataValue operator+(const ZDataValue& a, const ZDataValue& b);
ZDataValue operator-(const ZDataValue& a, const ZDataValue& b);
ZDataValue operator*(const ZDataValue& a, const ZDataValue& b);
ZDataValue operator/(const ZDataValue& a, const ZDataValue& b);
ZDataValue operator+(const ZDataValue& a, double b);
ZDataValue operator-(const ZDataValue& a, double b);
ZDataValue operator*(const ZDataValue& a, double b);
ZDataValue operator/(const ZDataValue& a, double b);
ZDataValue operator+(double a, const ZDataValue& b);
ZDataValue operator-(double a, const ZDataValue& b);
ZDataValue operator*(double a, const ZDataValue& b);
ZDataValue operator/(double a, const ZDataValue& b);

// Absolute tolerance of 1e-9 between usable numbers. Two empty values are
// equal; a real and an imaginary value are neither equal nor unequal.
bool operator==(const ZDataValue& a, const ZDataValue& b);
bool operator!=(const ZDataValue& a, const ZDataValue& b);
bool operator>=(const ZDataValue& a, const ZDataValue& b);
bool operator<=(const ZDataValue& a, const ZDataValue& b);
bool operator>(const ZDataValue& a, const ZDataValue& b);
bool operator<(const ZDataValue& a, const ZDataValue& b);
