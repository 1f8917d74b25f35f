#include "datacommon/values/ZPhysicalQuantity.h"

#include "base/xml/DomUtils.h"
#include "datacommon/enums/ZUnitEnums.h"

#include <QDomElement>
#include <QHash>

ZPhysicalQuantity::ZPhysicalQuantity() = default;

ZPhysicalQuantity::ZPhysicalQuantity(const ZDataValue& value, ZData::UnitType::Enum unit)
    : ZDataValue(value)
    , mUnit(unit)
{ }

ZPhysicalQuantity::ZPhysicalQuantity(int value, ZData::UnitType::Enum unit)
    : ZDataValue(static_cast<double>(value))
    , mUnit(unit)
{ }

ZPhysicalQuantity::ZPhysicalQuantity(double value, ZData::UnitType::Enum unit)
    : ZDataValue(value)
    , mUnit(unit)
{ }

void ZPhysicalQuantity::Save(QDomElement& element)
{
    ZDataValue::Save(*this, element);
    DomUtils::WriteInt(element, QStringLiteral("Units"), static_cast<int>(mUnit));
}

void ZPhysicalQuantity::Open(QDomElement& element)
{
    ZDataValue::Open(*this, element);
    // A missing or unreadable unit reads as 0 (unitless).
    mUnit = static_cast<ZData::UnitType::Enum>(element.attribute(QStringLiteral("Units")).toInt(nullptr, 10));
}

QString ZPhysicalQuantity::ToString() const
{
    return QString::asprintf("%lf", ToDouble()) + QLatin1Char(' ') + SamplingRateUnitSymbol(mUnit);
}

QString ZPhysicalQuantity::ToDebugString() const
{
    return QStringLiteral("{Value: %1, Units: %2}").arg(ToDouble()).arg(static_cast<int>(mUnit));
}

bool ZPhysicalQuantity::IsValid() const
{
    return mValid && IsUsableNumber();
}

QString SamplingRateUnitSymbol(ZData::UnitType::Enum unit)
{
    static const QHash<int, QString> symbols {
        { -1, QStringLiteral("None") },
        { 0, QStringLiteral("Unitless") },
        { 256, QStringLiteral("Seconds") },
        { 257, QStringLiteral("Milliseconds") },
        { 258, QStringLiteral("Microseconds") },
        { 259, QStringLiteral("Minutes") },
        { 260, QStringLiteral("Hours") },
        { 261, QStringLiteral("Days") },
        { 1280, QStringLiteral("m") },
        { 1281, QStringLiteral("cm") },
        { 1282, QStringLiteral("mm") },
        { 1283, QStringLiteral("in") },
        { 1284, QStringLiteral("ft") },
        { 1286, QStringLiteral("km") },
        { 1287, QStringLiteral("um") },
        { 1288, QStringLiteral("nm") },
        { 1536, QStringLiteral("N") },
        { 1537, QStringLiteral("lbs") },
        { 2048, QStringLiteral("ms2") },
        { 2049, QStringLiteral("grav") },
        { 2050, QStringLiteral("fts2") },
        { 2051, QStringLiteral("cms2") },
        { 2052, QStringLiteral("mms2") },
        { 2053, QStringLiteral("ums2") },
        { 2054, QStringLiteral("ins2") },
        { 2055, QStringLiteral("nms2") },
        { 2304, QStringLiteral("mps") },
        { 2305, QStringLiteral("fps") },
        { 2306, QStringLiteral("kph") },
        { 2307, QStringLiteral("mph") },
        { 2308, QStringLiteral("knots") },
        { 2309, QStringLiteral("cmps") },
        { 2310, QStringLiteral("inps") },
        { 2311, QStringLiteral("mmps") },
        { 2312, QStringLiteral("umps") },
        { 2313, QStringLiteral("nmps") },
        { 2560, QStringLiteral("Rad") },
        { 2561, QStringLiteral("Deg") },
        { 2816, QStringLiteral("Radps") },
        { 2817, QStringLiteral("Degps") },
        { 3072, QStringLiteral("Radps2") },
        { 3073, QStringLiteral("Degps2") },
        { 7936, QStringLiteral("Hertz") },
        { 7937, QStringLiteral("KiloHertz") },
        { 7938, QStringLiteral("MegaHertz") },
        { 7939, QStringLiteral("GigaHertz") },
    };
    return symbols.value(static_cast<int>(unit), QStringLiteral("***Bad value***"));
}
