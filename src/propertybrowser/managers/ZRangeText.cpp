#include "propertybrowser/managers/ZRangeText.h"

#include "base/format/ZNumberFormatter.h"
#include "propertybrowser/managers/ZProperty.h"
#include "propertybrowser/metadata/PropertyUtils.h"

namespace ZRangeTextNs {

QString Fill(const QtProperty* property, const QString& lower, const QString& upper)
{
    const auto* zProperty = dynamic_cast<const ZProperty*>(property);
    const QString mixed
        = zProperty && zProperty->IsDuplicateValue() ? PropertyUtils::sMixedValueLabel : QString();
    return PropertyUtils::sRangedPropertyFormat.arg(lower, upper, mixed);
}

} // namespace ZRangeTextNs

QString ZRangeText::IntegerLimits(const QtProperty* property, int minimum, int maximum)
{
    return ZRangeTextNs::Fill(property, ZNumberFormatter::IntegerToString(minimum, false, false),
        ZNumberFormatter::IntegerToString(maximum, false, false));
}

QString ZRangeText::DoubleLimits(const QtProperty* property, double minimum, double maximum)
{
    return ZRangeTextNs::Fill(property, ZNumberFormatter::DoubleToString(minimum, true, 6, false, true),
        ZNumberFormatter::DoubleToString(maximum, true, 6, false, true));
}
