#pragma once

#include "datacommon/values/ZDataValue.h"

#include <QString>

#include <cstddef>

class ZNumberFormatter;

// A text cell of the data model (user-entered text columns, run and trial
// names in tables): the flags word of a data value with a text in place of
// the number. Kind 2 once a text is assigned, 0 (empty) otherwise.
class ZStringValue
{
public:
    ZStringValue() = default;
    ZStringValue(const QString& text);
    ZStringValue(const ZDataValue& value);
    ZStringValue(const ZStringValue&) = default;
    ZStringValue& operator=(const ZStringValue&) = default;
    // Sets the text and kind 2; attribute bits stay.
    ZStringValue& operator=(const QString& text);
    // The number as text, with at least eight decimals; an empty value gives
    // an empty text value.
    ZStringValue& operator=(const ZDataValue& value);

    void SetEmpty();

    const QString& GetText() const { return mText; }
    quint32 GetFlags() const { return mFlags; }
    void SetFlags(quint32 flags) { mFlags = flags; }
    quint32 GetAttributes() const { return mFlags & ZDataValue::AttributeMask; }
    // Kind 0, or no text to read.
    bool IsEmpty() const
    {
        return (mFlags & ZDataValue::KindMask) == ZDataValue::EmptyKind || mText.isEmpty();
    }

    // The text the formatter writes for the value's number (NaN for an
    // imaginary value, the stored number of an empty one), with the value's
    // attribute bits and kind 2.
    void FormatDataValue(const ZDataValue& value, const ZNumberFormatter& formatter);

    // Stored record: flags word, the text's byte length L (signed 32-bit) and
    // L bytes of UTF-16, all little-endian. The writer needs room for L + 8
    // bytes (L is QStringHelper::GetByteLength of the text) and returns L + 8.
    unsigned int StoreValueInBuffer(unsigned char* buffer) const;
    // Reads one record. The value is emptied first; a record that does not
    // fit the buffer, or whose length is negative or odd, is not read and
    // the result is 0. Otherwise the result is L + 8.
    unsigned int RetrieveValueFromBuffer(const unsigned char* buffer, std::size_t bufferLength);

private:
    quint32 mFlags = ZDataValue::EmptyKind;
    QString mText;
};
