#include "datacommon/values/ZDataValue.h"

#include "base/format/ZNumberFormatter.h"
#include "base/numeric/ZDoubleHelper.h"
#include "base/xml/DomUtils.h"
#include "datacommon/enums/ZDataConstants.h"
#include "datacommon/values/ZStringValue.h"

#include <QDomElement>
#include <QString>
#include <QtEndian>

#include <cmath>
#include <cstring>

namespace ZDataValueNs {

enum class Operation { Add, Subtract, Multiply, Divide };

double Apply(Operation operation, double a, double b)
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
ZDataValue Combine(Operation operation, const ZDataValue& a, const ZDataValue& b)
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
ZDataValue CombineWithDouble(const ZDataValue& value, double number)
{
    if (value.IsEmpty() || value.IsImaginary())
        return ZDataValue();
    return ZDataValue(value.GetAttributes(), number);
}

ZDataValue Truth(bool condition, quint32 attributes)
{
    return ZDataValue(attributes, condition ? 1.0 : 0.0);
}

// The four cases every comparison shares; the last one is decided by the
// given test on the two usable numbers.
enum class Pairing { BothEmpty, OneEmpty, MixedImaginary, Comparable };

Pairing Pair(const ZDataValue& a, const ZDataValue& b)
{
    if (a.IsEmpty() && b.IsEmpty())
        return Pairing::BothEmpty;
    if (a.IsEmpty() || b.IsEmpty())
        return Pairing::OneEmpty;
    if (a.IsImaginary() != b.IsImaginary())
        return Pairing::MixedImaginary;
    return Pairing::Comparable;
}

bool BothUsable(const ZDataValue& a, const ZDataValue& b)
{
    return a.IsUsableNumber() && b.IsUsableNumber();
}

int CompareNumbers(const ZDataValue& a, const ZDataValue& b)
{
    return ZDoubleHelper::Compare(a.GetNumber(), b.GetNumber(), ZData::MaxMeasurementEpsilon);
}

} // namespace ZDataValueNs

using ZDataValueNs::Operation;

void ZDataValue::InitializeEnvironment()
{
    sByteLenOfMembers = kRecordLength;
}

ZDataValue::ZDataValue(const ZStringValue& text)
{
    *this = text;
}

ZDataValue& ZDataValue::operator=(const ZStringValue& text)
{
    SetEmpty();
    if (text.IsEmpty())
        return *this;
    bool failed = false;
    const double number = ZNumberFormatter::StringToNumber(text.GetText(), &failed);
    if (!failed) {
        mNumber = number;
        mFlags = text.GetAttributes() | RealKind;
    }
    return *this;
}

ZDataValue& ZDataValue::operator=(double value)
{
    mNumber = value;
    mFlags = (mFlags & AttributeMask) | RealKind;
    return *this;
}

void ZDataValue::SetEmpty()
{
    mFlags = EmptyKind;
    mNumber = 0.0;
}

bool ZDataValue::IsUsableNumber() const
{
    return !IsEmpty() && !IsImaginary() && !std::isnan(mNumber) && (mFlags & InvalidMarks) == 0;
}

double ZDataValue::ToDouble() const
{
    return IsImaginary() ? ZDoubleHelper::Nan : mNumber;
}

quint32 ZDataValue::CompositeAttributes(const ZDataValue& a, const ZDataValue& b)
{
    return (a.mFlags | b.mFlags) & AttributeMask;
}

quint32 ZDataValue::CompositeAttributes(const ZDataValue& a, unsigned int attributes)
{
    return (a.mFlags | attributes) & AttributeMask;
}

ZDataValue ZDataValue::MakeEmptyNan()
{
    ZDataValue result;
    result.mNumber = ZDoubleHelper::Nan;
    return result;
}

ZDataValue ZDataValue::operator-() const
{
    return ZDataValueNs::CombineWithDouble(*this, -mNumber);
}

// Compound assignment with a data value: the binary result where both are
// non-empty and equally imaginary; otherwise an empty right operand empties
// the left one and a non-empty one leaves it as it was.
#define LV_DATAVALUE_COMPOUND(op, operation)                                                                 \
    ZDataValue& ZDataValue::operator op(const ZDataValue& other)                                             \
    {                                                                                                        \
        if (!IsEmpty() && !other.IsEmpty() && IsImaginary() == other.IsImaginary())                          \
            *this = ZDataValueNs::Combine(operation, *this, other);                                          \
        else if (other.IsEmpty())                                                                            \
            SetEmpty();                                                                                      \
        return *this;                                                                                        \
    }                                                                                                        \
    ZDataValue& ZDataValue::operator op(double other)                                                        \
    {                                                                                                        \
        if (!IsEmpty() && !IsImaginary())                                                                    \
            mNumber = ZDataValueNs::Apply(operation, mNumber, other);                                        \
        return *this;                                                                                        \
    }

LV_DATAVALUE_COMPOUND(+=, Operation::Add)
LV_DATAVALUE_COMPOUND(-=, Operation::Subtract)
LV_DATAVALUE_COMPOUND(*=, Operation::Multiply)
LV_DATAVALUE_COMPOUND(/=, Operation::Divide)
#undef LV_DATAVALUE_COMPOUND

#define LV_DATAVALUE_BINARY(op, operation)                                                                   \
    ZDataValue operator op(const ZDataValue& a, const ZDataValue& b)                                         \
    {                                                                                                        \
        return ZDataValueNs::Combine(operation, a, b);                                                       \
    }                                                                                                        \
    ZDataValue operator op(const ZDataValue& a, double b)                                                    \
    {                                                                                                        \
        return ZDataValueNs::CombineWithDouble(a, ZDataValueNs::Apply(operation, a.GetNumber(), b));         \
    }                                                                                                        \
    ZDataValue operator op(double a, const ZDataValue& b)                                                    \
    {                                                                                                        \
        return ZDataValueNs::CombineWithDouble(b, ZDataValueNs::Apply(operation, a, b.GetNumber()));         \
    }

LV_DATAVALUE_BINARY(+, Operation::Add)
LV_DATAVALUE_BINARY(-, Operation::Subtract)
LV_DATAVALUE_BINARY(*, Operation::Multiply)
LV_DATAVALUE_BINARY(/, Operation::Divide)
#undef LV_DATAVALUE_BINARY

ZDataValue ZDataValue::Pow(const ZDataValue& base, const ZDataValue& exponent)
{
    if (base.IsEmpty() || exponent.IsEmpty())
        return ZDataValue();
    if (base.IsImaginary() || exponent.IsImaginary())
        return MakeEmptyNan();
    return ZDataValue(CompositeAttributes(base, exponent), std::pow(base.mNumber, exponent.mNumber));
}

ZDataValue ZDataValue::Pow(const ZDataValue& base, double exponent)
{
    if (base.IsEmpty())
        return ZDataValue();
    if (base.IsImaginary())
        return MakeEmptyNan();
    return ZDataValue(base.GetAttributes(), std::pow(base.mNumber, exponent));
}

ZDataValue ZDataValue::Pow(double base, const ZDataValue& exponent)
{
    if (exponent.IsEmpty())
        return ZDataValue();
    if (exponent.IsImaginary())
        return MakeEmptyNan();
    return ZDataValue(exponent.GetAttributes(), std::pow(base, exponent.mNumber));
}

ZDataValue ZDataValue::FMod(const ZDataValue& a, const ZDataValue& b)
{
    if (a.IsEmpty() || b.IsEmpty())
        return ZDataValue();
    if (a.IsImaginary() || b.IsImaginary())
        return MakeEmptyNan();
    return ZDataValue(CompositeAttributes(a, b), std::fmod(a.mNumber, b.mNumber));
}

ZDataValue ZDataValue::FMod(const ZDataValue& a, double b)
{
    if (a.IsEmpty())
        return ZDataValue();
    if (a.IsImaginary())
        return MakeEmptyNan();
    return ZDataValue(a.GetAttributes(), std::fmod(a.mNumber, b));
}

ZDataValue ZDataValue::FMod(double a, const ZDataValue& b)
{
    if (b.IsEmpty())
        return ZDataValue();
    if (b.IsImaginary())
        return MakeEmptyNan();
    return ZDataValue(b.GetAttributes(), std::fmod(a, b.mNumber));
}

ZDataValue ZDataValue::Sq(const ZDataValue& a)
{
    if (a.IsEmpty())
        return ZDataValue();
    const double square = a.mNumber * a.mNumber;
    return ZDataValue(a.GetAttributes(), a.IsImaginary() ? -square : square);
}

ZDataValue ZDataValue::Sqrt(const ZDataValue& a)
{
    if (a.IsEmpty())
        return ZDataValue();
    if (a.IsImaginary())
        return MakeEmptyNan();
    double root = std::sqrt(std::fabs(a.mNumber));
    if (a.mFlags & NegativeRoot)
        root = -root;
    ZDataValue result(a.GetAttributes(), root);
    if (a.mNumber < 0.0)
        result.mFlags = a.GetAttributes() | ImaginaryKind;
    return result;
}

ZDataValue ZDataValue::Cube(const ZDataValue& a)
{
    if (a.IsEmpty())
        return ZDataValue();
    if (a.IsImaginary())
        return MakeEmptyNan();
    return ZDataValue(a.GetAttributes(), std::pow(a.mNumber, 3.0));
}

ZDataValue ZDataValue::Cubert(const ZDataValue& a)
{
    if (a.IsEmpty())
        return ZDataValue();
    if (a.IsImaginary())
        return MakeEmptyNan();
    const double third = 1.0 / 3.0;
    const double root = a.mNumber < 0.0 ? -std::pow(-a.mNumber, third) : std::pow(a.mNumber, third);
    return ZDataValue(a.GetAttributes(), root);
}

ZDataValue ZDataValue::Log(const ZDataValue& a)
{
    if (a.IsEmpty())
        return ZDataValue();
    if (a.IsImaginary() || a.mNumber < 0.0)
        return MakeEmptyNan();
    return ZDataValue(a.GetAttributes(), std::log(a.mNumber));
}

ZDataValue ZDataValue::Exp(const ZDataValue& a)
{
    if (a.IsEmpty())
        return ZDataValue();
    if (a.IsImaginary())
        return MakeEmptyNan();
    return ZDataValue(a.GetAttributes(), std::exp(a.mNumber));
}

ZDataValue ZDataValue::EQ(const ZDataValue& a, const ZDataValue& b)
{
    return ZDataValueNs::Truth(a == b, CompositeAttributes(a, b));
}

ZDataValue ZDataValue::NEQ(const ZDataValue& a, const ZDataValue& b)
{
    return ZDataValueNs::Truth(a != b, CompositeAttributes(a, b));
}

ZDataValue ZDataValue::GTE(const ZDataValue& a, const ZDataValue& b)
{
    return ZDataValueNs::Truth(a >= b, CompositeAttributes(a, b));
}

ZDataValue ZDataValue::LTE(const ZDataValue& a, const ZDataValue& b)
{
    return ZDataValueNs::Truth(a <= b, CompositeAttributes(a, b));
}

ZDataValue ZDataValue::GT(const ZDataValue& a, const ZDataValue& b)
{
    return ZDataValueNs::Truth(a > b, CompositeAttributes(a, b));
}

ZDataValue ZDataValue::LT(const ZDataValue& a, const ZDataValue& b)
{
    return ZDataValueNs::Truth(a < b, CompositeAttributes(a, b));
}

ZDataValue ZDataValue::NOT(const ZDataValue& a)
{
    if (a.IsEmpty())
        return ZDataValue();
    if (a.IsImaginary())
        return MakeEmptyNan();
    return ZDataValueNs::Truth(a.mNumber == 0.0, a.GetAttributes());
}

#define LV_DATAVALUE_LOGIC(name, expression)                                                                 \
    ZDataValue ZDataValue::name(const ZDataValue& a, const ZDataValue& b)                                    \
    {                                                                                                        \
        if (a.IsEmpty() || b.IsEmpty())                                                                      \
            return ZDataValue();                                                                             \
        if (a.IsImaginary() || b.IsImaginary())                                                              \
            return MakeEmptyNan();                                                                           \
        const bool left = a.mNumber != 0.0;                                                                  \
        const bool right = b.mNumber != 0.0;                                                                 \
        return ZDataValueNs::Truth(expression, CompositeAttributes(a, b));                                   \
    }

LV_DATAVALUE_LOGIC(AND, left&& right)
LV_DATAVALUE_LOGIC(OR, left || right)
LV_DATAVALUE_LOGIC(XOR, left != right)
#undef LV_DATAVALUE_LOGIC

bool operator==(const ZDataValue& a, const ZDataValue& b)
{
    using ZDataValueNs::Pairing;
    switch (ZDataValueNs::Pair(a, b)) {
    case Pairing::BothEmpty:
        return true;
    case Pairing::OneEmpty:
    case Pairing::MixedImaginary:
        return false;
    case Pairing::Comparable:
        break;
    }
    return ZDataValueNs::BothUsable(a, b) && ZDataValueNs::CompareNumbers(a, b) == 0;
}

bool operator!=(const ZDataValue& a, const ZDataValue& b)
{
    using ZDataValueNs::Pairing;
    switch (ZDataValueNs::Pair(a, b)) {
    case Pairing::BothEmpty:
        return false;
    case Pairing::OneEmpty:
        return a.IsEmpty() ? !b.IsImaginary() : !a.IsImaginary();
    case Pairing::MixedImaginary:
        return false;
    case Pairing::Comparable:
        break;
    }
    return !ZDataValueNs::BothUsable(a, b) || ZDataValueNs::CompareNumbers(a, b) != 0;
}

#define LV_DATAVALUE_ORDER(op, bothEmpty, test)                                                              \
    bool operator op(const ZDataValue& a, const ZDataValue& b)                                               \
    {                                                                                                        \
        using ZDataValueNs::Pairing;                                                                         \
        switch (ZDataValueNs::Pair(a, b)) {                                                                  \
        case Pairing::BothEmpty:                                                                             \
            return bothEmpty;                                                                                \
        case Pairing::OneEmpty:                                                                              \
        case Pairing::MixedImaginary:                                                                        \
            return false;                                                                                    \
        case Pairing::Comparable:                                                                            \
            break;                                                                                           \
        }                                                                                                    \
        return ZDataValueNs::BothUsable(a, b) && ZDataValueNs::CompareNumbers(a, b) test 0;                  \
    }

LV_DATAVALUE_ORDER(>=, true, >=)
LV_DATAVALUE_ORDER(<=, true, <=)
LV_DATAVALUE_ORDER(>, false, >)
LV_DATAVALUE_ORDER(<, false, <)
#undef LV_DATAVALUE_ORDER

unsigned int ZDataValue::StoreValueInBuffer(unsigned char* buffer, double value, unsigned int attributes)
{
    return ZDataValue(attributes, value).StoreValueInBuffer(buffer);
}

unsigned int ZDataValue::StoreValueInBuffer(unsigned char* buffer) const
{
    const quint32 flags = qToLittleEndian(mFlags);
    quint64 bits = 0;
    const double number = mNumber;
    std::memcpy(&bits, &number, sizeof bits);
    bits = qToLittleEndian(bits);
    std::memcpy(buffer, &flags, sizeof flags);
    std::memcpy(buffer + sizeof flags, &bits, sizeof bits);
    return kRecordLength;
}

unsigned int ZDataValue::RetrieveValueFromBuffer(
    const unsigned char* buffer, std::size_t bufferLength, double offset)
{
    if (buffer == nullptr || bufferLength < kRecordLength) {
        SetEmpty();
        return 0;
    }
    quint32 flags = 0;
    quint64 bits = 0;
    std::memcpy(&flags, buffer, sizeof flags);
    std::memcpy(&bits, buffer + sizeof flags, sizeof bits);
    bits = qFromLittleEndian(bits);
    double number = 0.0;
    std::memcpy(&number, &bits, sizeof number);
    mFlags = qFromLittleEndian(flags);
    mNumber = number + offset;
    return kRecordLength;
}

void ZDataValue::Save(const ZDataValue& value, QDomElement& element)
{
    // The shortest text that reads back to the same double, so a save and an
    // open never lose precision.
    DomUtils::WriteDouble(element, QStringLiteral("Value"), value.mNumber);
    DomUtils::WriteInt(element, QStringLiteral("Attribute"), static_cast<unsigned int>(value.mFlags));
}

void ZDataValue::Open(ZDataValue& value, QDomElement& element)
{
    // A missing or unreadable attribute reads as 0 (no flags: an empty value).
    value.mNumber = element.attribute(QStringLiteral("Value")).toDouble();
    value.mFlags = element.attribute(QStringLiteral("Attribute")).toUInt(nullptr, 10);
}
