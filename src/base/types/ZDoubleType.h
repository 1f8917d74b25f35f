#pragma once

#include <QMetaType>
#include <QString>

class ZNumberFormatter;

// A real edited as a property together with its text: the value as the user
// typed it or as the publisher wants it shown. An empty text lets the editor
// format the value itself. Only the value takes part in comparison.
class ZDoubleType
{
public:
    // Sets the value and, when there is a text, rewrites it for the new value
    // in the style it already has (its decimals and its power of ten), with
    // the formatter's other settings. The formatter itself is not changed.
    void SetValue(double value, const ZNumberFormatter& formatter);

    // Exact comparison: a NaN value is never equal, not even to itself.
    bool operator==(const ZDoubleType& other) const { return mValue == other.mValue; }
    bool operator!=(const ZDoubleType& other) const { return !(*this == other); }
    // Meta-type ordering: by value.
    bool operator<(const ZDoubleType& other) const { return mValue < other.mValue; }

    double mValue = 0.0;
    QString mText; // as shown or typed; empty for none
};

Q_DECLARE_METATYPE(ZDoubleType)
