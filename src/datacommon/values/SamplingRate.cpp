#include "datacommon/values/SamplingRate.h"

#include "base/numeric/ZDoubleHelper.h"
#include "base/text/ZResourceManager.h"
#include "datacommon/enums/ZUnitEnums.h"
#include "datacommon/units/IUnitNameSource.h"

#include <QTextStream>

#include <cmath>

// The table must exist before its creator fills it: keep this order.
SamplingRate::ConversionTable SamplingRate::sConversionTable;
const SamplingRate SamplingRate::sConversionTableCreator(0);

const SamplingRate SamplingRate::Fastest(ZDoubleHelper::Max, ZData::UnitType::Hertz);
const SamplingRate SamplingRate::Slowest(ZDoubleHelper::Max, ZData::UnitType::Seconds);
const SamplingRate SamplingRate::Null(0.0, ZData::UnitType::NoUnit);

SamplingRate::SamplingRate() = default;

SamplingRate::SamplingRate(double value, ZData::UnitType::Enum unit)
    : ZPhysicalQuantity(value, unit)
{ }

SamplingRate::SamplingRate(const ZPhysicalQuantity& quantity)
    : ZPhysicalQuantity(quantity)
{ }

SamplingRate::SamplingRate(int /*tableCreator*/)
{
    using Unit = ZData::UnitType;
    ConversionTable& t = sConversionTable;
    t[Unit::Days].insert(Unit::Seconds, [](double x) { return x * 60 * 60 * 24; });
    t[Unit::Hours].insert(Unit::Seconds, [](double x) { return x * 3600; });
    t[Unit::Hours].insert(Unit::Days, [](double x) { return x / 24; });
    t[Unit::Minutes].insert(Unit::Seconds, [](double x) { return x * 60; });
    t[Unit::Seconds].insert(Unit::Days, [](double x) { return x / 86400; });
    t[Unit::Seconds].insert(Unit::Hours, [](double x) { return x * (1.0 / 3600); });
    t[Unit::Seconds].insert(Unit::Minutes, [](double x) { return x * (1.0 / 60); });
    t[Unit::Seconds].insert(Unit::Seconds, [](double x) { return x; });
    t[Unit::Seconds].insert(Unit::Microseconds, [](double x) { return x * 1000000; });
    t[Unit::Seconds].insert(Unit::Milliseconds, [](double x) { return x * 1000; });
    t[Unit::Seconds].insert(Unit::Hertz, [](double x) { return 1 / x; });
    t[Unit::Seconds].insert(Unit::KiloHertz, [](double x) { return 1 / (x * 1000); });
    t[Unit::Seconds].insert(Unit::MegaHertz, [](double x) { return 1 / (x * 1000000); });
    t[Unit::Seconds].insert(Unit::GigaHertz, [](double x) { return 1 / (x * 1000000000); });
    t[Unit::Milliseconds].insert(Unit::Seconds, [](double x) { return x * 0.001; });
    t[Unit::Milliseconds].insert(Unit::Hertz, [](double x) { return 1 / (x * 0.001); });
    t[Unit::Microseconds].insert(Unit::Hertz, [](double x) { return 1000000 / x; });
    t[Unit::Microseconds].insert(Unit::Seconds, [](double x) { return x * 0.000001; });
    t[Unit::Hertz].insert(Unit::Seconds, [](double x) { return 1 / x; });
    t[Unit::Hertz].insert(Unit::Hertz, [](double x) { return x; });
    t[Unit::Hertz].insert(Unit::KiloHertz, [](double x) { return x * 0.001; });
    t[Unit::Hertz].insert(Unit::Microseconds, [](double x) { return 1000000 / x; });
    t[Unit::Hertz].insert(Unit::MegaHertz, [](double x) { return x * 0.000001; });
    t[Unit::Hertz].insert(Unit::GigaHertz, [](double x) { return x * 0.000000001; });
    t[Unit::KiloHertz].insert(Unit::Hertz, [](double x) { return x * 1000; });
    t[Unit::KiloHertz].insert(Unit::Seconds, [](double x) { return 1 / (x * 1000); });
    t[Unit::MegaHertz].insert(Unit::Seconds, [](double x) { return 1 / (x * 1000000); });
    t[Unit::MegaHertz].insert(Unit::Hertz, [](double x) { return x * 1000000; });
    t[Unit::GigaHertz].insert(Unit::Seconds, [](double x) { return 1 / (x * 1000000000); });
    t[Unit::GigaHertz].insert(Unit::Hertz, [](double x) { return x * 1000000000; });
}

bool SamplingRate::CanConvertTo(ZData::UnitType::Enum unit) const
{
    const auto row = sConversionTable.constFind(mUnit);
    return row != sConversionTable.constEnd() && row->contains(unit);
}

bool SamplingRate::ConvertTo(ZData::UnitType::Enum unit)
{
    if (unit == mUnit)
        return true;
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

SamplingRate SamplingRate::toHertz() const
{
    SamplingRate copy(*this);
    copy.ConvertTo(ZData::UnitType::Hertz);
    return copy;
}

SamplingRate SamplingRate::toSeconds() const
{
    SamplingRate copy(*this);
    copy.ConvertTo(ZData::UnitType::Seconds);
    return copy;
}

QString SamplingRate::ToString() const
{
    return ZPhysicalQuantity::ToString();
}

QString SamplingRate::ToString(ZData::UnitType::Enum unit) const
{
    SamplingRate copy(*this);
    copy.ConvertTo(unit);
    return copy.ToString();
}

QString SamplingRate::ToDebugString() const
{
    QString number;
    QTextStream(&number) << ToDouble();
    return QStringLiteral("{Value: ") + number + QStringLiteral(", UnitType: ")
        + QString::number(static_cast<int>(mUnit)) + QLatin1Char('}');
}

ZData::UnitType::Enum SamplingRate::DetermineBestUnit(double seconds)
{
    using Unit = ZData::UnitType;
    if (std::isnan(seconds))
        return Unit::Seconds;
    if (seconds <= 0.000000001)
        return Unit::GigaHertz;
    if (seconds <= 0.000001)
        return Unit::MegaHertz;
    if (seconds <= 0.001)
        return Unit::KiloHertz;
    if (seconds <= 1)
        return Unit::Hertz;
    if (seconds <= 60)
        return Unit::Seconds;
    if (seconds < 3600)
        return Unit::Minutes;
    if (seconds < 86400)
        return Unit::Hours;
    return Unit::Days;
}

QString SamplingRate::FormatSamplingRate(NumericOutputFormatMode mode, int digits) const
{
    using Unit = ZData::UnitType;
    const Unit::Enum best = DetermineBestUnit(toSeconds().ToDouble());
    ZNumberFormatter formatter(1.0, mode, digits);

    // The seconds row reaches every unit, so a pair without a direct entry
    // goes through seconds. A unit without any entry keeps its number.
    SamplingRate shown(*this);
    if (!shown.ConvertTo(best) && shown.ConvertTo(Unit::Seconds))
        shown.ConvertTo(best);
    const QString number = formatter.FormatString(shown.ToDouble());

    QString unitText;
    if (best == Unit::Days && !sDaySymbol.isEmpty())
        unitText = sDaySymbol;
    else if (best == Unit::Hours && !sHourSymbol.isEmpty())
        unitText = sHourSymbol;
    else
        unitText = IUnitNameSource::LocalizedUnitNameOrEmpty(best);
    return sRateUnitFormat.arg(number, unitText);
}

void SamplingRate::LoadNumberedTexts()
{
    const ZResourceManager& texts = ZResourceManager::sInstance;
    sRateUnitFormat = texts.LoadStringResource(10126);
    sHourSymbol = texts.LoadStringResource(20001);
    sDaySymbol = texts.LoadStringResource(20002);
}
