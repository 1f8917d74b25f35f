#pragma once

#include <QString>

class QtProperty;

// The limits text of the range managers: the ranged-property format filled
// with the lower and upper text and the mixed label when the property holds
// mixed values.
namespace ZRangeText {

QString IntegerLimits(const QtProperty* property, int minimum, int maximum);
QString DoubleLimits(const QtProperty* property, double minimum, double maximum);

} // namespace ZRangeText
