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

static_assert(ZDataValue::kCompareTolerance == ZData::MaxMeasurementEpsilon,
    "data values compare within the measurement epsilon");

ZDataValue Truth(bool condition, quint32 attributes)
{
    return ZDataValue(attributes, condition ? 1.0 : 0.0);
}

} // namespace ZDataValueNs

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
    return ZDataValueDetail::CombineWithDouble(*this, -mNumber);
}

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
