#include "datacommon/values/ZStringValue.h"

#include "base/format/ZNumberFormatter.h"
#include "base/numeric/ZDoubleHelper.h"
#include "base/text/QStringHelper.h"
#include "datacommon/enums/ZDataConstants.h"

#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <limits>

ZStringValue::ZStringValue(const QString& text)
{
    *this = text;
}

ZStringValue::ZStringValue(const ZDataValue& value)
{
    *this = value;
}

ZStringValue& ZStringValue::operator=(const QString& text)
{
    mText = text;
    mFlags = (mFlags & ZDataValue::AttributeMask) | ZDataValue::TextKind;
    return *this;
}

ZStringValue& ZStringValue::operator=(const ZDataValue& value)
{
    SetEmpty();
    if (value.IsEmpty())
        return *this;
    const double number = value.ToDouble();
    ZNumberFormatter formatter;
    formatter.SetFixedPrecision(
        std::max(ZData::MaxMeasurementPrecision, ZDoubleHelper::GetNumberOfSignificantDigits(number)));
    mText = formatter.FormatString(number);
    mFlags = value.GetAttributes() | ZDataValue::TextKind;
    return *this;
}

void ZStringValue::SetEmpty()
{
    mText.clear();
    mFlags = ZDataValue::EmptyKind;
}

void ZStringValue::FormatDataValue(const ZDataValue& value, const ZNumberFormatter& formatter)
{
    mText = formatter.GetTextualRepresentation(value.ToDouble());
    mFlags = value.GetAttributes() | ZDataValue::TextKind;
}

unsigned int ZStringValue::StoreValueInBuffer(unsigned char* buffer) const
{
    const qint32 byteLength = QStringHelper::GetByteLength(mText);
    const quint32 flags = qToLittleEndian(mFlags);
    const qint32 length = qToLittleEndian(byteLength);
    std::memcpy(buffer, &flags, sizeof flags);
    std::memcpy(buffer + 4, &length, sizeof length);
    qToLittleEndian<quint16>(mText.utf16(), mText.size(), buffer + 8);
    return static_cast<unsigned int>(byteLength) + 8;
}

unsigned int ZStringValue::RetrieveValueFromBuffer(const unsigned char* buffer, std::size_t bufferLength)
{
    SetEmpty();
    if (buffer == nullptr || bufferLength < 8)
        return 0;
    quint32 flags = 0;
    qint32 length = 0;
    std::memcpy(&flags, buffer, sizeof flags);
    std::memcpy(&length, buffer + 4, sizeof length);
    flags = qFromLittleEndian(flags);
    length = qFromLittleEndian(length);
    // The length comes from a stored record: it must describe whole UTF-16
    // code units that lie inside the buffer.
    if (length < 0 || (length % 2) != 0 || static_cast<std::size_t>(length) > bufferLength - 8)
        return 0;
    mText.resize(length / 2);
    qFromLittleEndian<quint16>(buffer + 8, length / 2, mText.data());
    mFlags = flags;
    return static_cast<unsigned int>(length) + 8;
}
