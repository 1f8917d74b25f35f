#include "datacommon/values/ZDuration.h"

#include "base/numeric/ZDoubleHelper.h"
#include "datacommon/enums/ZUnitEnums.h"

// The table must exist before its creator fills it: keep this order.
ZDuration::ConversionTable ZDuration::sConversionTable;
const ZDuration ZDuration::sConversionTableCreator(nullptr);

const ZDuration ZDuration::Shortest(0.0, ZData::UnitType::Seconds);
const ZDuration ZDuration::Longest(ZDoubleHelper::Max, ZData::UnitType::Seconds);
const ZDuration ZDuration::Null(0.0, ZData::UnitType::NoUnit);

ZDuration::ZDuration() = default;

ZDuration::ZDuration(double value, ZData::UnitType::Enum unit)
    : ZPhysicalQuantity(value, unit)
{ }

ZDuration::ZDuration(void** /*tableCreator*/)
{
    using Unit = ZData::UnitType;
    ConversionTable& t = sConversionTable;
    t[Unit::Hours].insert(Unit::Seconds, [](double x) { return x * 3600; });
    t[Unit::Minutes].insert(Unit::Seconds, [](double x) { return x * 60; });
    t[Unit::Seconds].insert(Unit::Hours, [](double x) { return x * (1.0 / 3600); });
    t[Unit::Seconds].insert(Unit::Minutes, [](double x) { return x * (1.0 / 60); });
    t[Unit::Seconds].insert(Unit::Seconds, [](double x) { return x; });
    t[Unit::Seconds].insert(Unit::Microseconds, [](double x) { return x * 1000000; });
    t[Unit::Seconds].insert(Unit::Milliseconds, [](double x) { return x * 1000; });
    t[Unit::Milliseconds].insert(Unit::Seconds, [](double x) { return x * 0.001; });
    t[Unit::Microseconds].insert(Unit::Seconds, [](double x) { return x * 0.000001; });
}

bool ZDuration::CanConvertTo(ZData::UnitType::Enum unit) const
{
    const auto row = sConversionTable.constFind(mUnit);
    return row != sConversionTable.constEnd() && row->contains(unit);
}

bool ZDuration::ConvertTo(ZData::UnitType::Enum unit)
{
    const auto row = sConversionTable.constFind(mUnit);
    if (row == sConversionTable.constEnd())
        return false;
    const auto entry = row->constFind(unit);
    if (entry == row->constEnd())
        return false;
    static_cast<ZDataValue&>(*this) = ZDataValue((*entry)(ToDouble()));
    mUnit = unit;
    mValid = true;
    return true;
}
