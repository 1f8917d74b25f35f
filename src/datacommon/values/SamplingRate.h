#pragma once

#include "base/format/ZNumberFormatter.h"
#include "datacommon/enums/ZUnitEnums.h"
#include "datacommon/values/ZPhysicalQuantity.h"

#include <QMap>
#include <QString>

// The rate at which data is taken, held either as a period (a time unit) or
// as a frequency (a frequency unit). Converts between the units its table
// holds and chooses the unit in which to show itself: a rate of one sample
// per second or faster as a frequency, a slower one as a period.
class SamplingRate : public ZPhysicalQuantity
{
public:
    using ConversionFunction = double (*)(double);
    using ConversionTable = QMap<ZData::UnitType::Enum, QMap<ZData::UnitType::Enum, ConversionFunction>>;

    // From a unit to the units it converts to; filled once before main runs
    // and read-only afterwards.
    static ConversionTable sConversionTable;
    // Fills sConversionTable when built.
    static const SamplingRate sConversionTableCreator;

    static const SamplingRate Fastest; // the largest finite double in hertz
    static const SamplingRate Slowest; // the largest finite double in seconds
    static const SamplingRate Null; // 0 with unit -1

    // "%1 %2" (number, unit) and the hour and day symbols; the application
    // replaces them with its interface texts at start-up.
    static inline QString sRateUnitFormat = QStringLiteral("%1 %2");
    static inline QString sHourSymbol;
    static inline QString sDaySymbol;
    // Fills the three texts above from the loaded numbered texts.
    static void LoadNumberedTexts();

    SamplingRate();
    SamplingRate(double value, ZData::UnitType::Enum unit);
    explicit SamplingRate(const ZPhysicalQuantity& quantity);
    ~SamplingRate() override = default;

    bool CanConvertTo(ZData::UnitType::Enum unit) const;
    // True when the rate is now in the given unit. A conversion makes the
    // value real (attribute bits dropped) and valid; a unit pair the table
    // does not hold leaves the rate unchanged and gives false.
    bool ConvertTo(ZData::UnitType::Enum unit);
    // Converted copies; a copy keeps its unit where the table has no entry.
    SamplingRate toHertz() const;
    SamplingRate toSeconds() const;

    QString ToString() const override;
    // The text of a copy converted to the unit (unconverted without an entry).
    QString ToString(ZData::UnitType::Enum unit) const;
    QString ToDebugString() const override;

    // The unit in which a period of that many seconds is best shown.
    static ZData::UnitType::Enum DetermineBestUnit(double seconds);
    // The rate for the user, in its best unit: the formatter's text of the
    // number and the unit's name, joined by sRateUnitFormat.
    QString FormatSamplingRate(NumericOutputFormatMode mode, int digits) const;

private:
    // The constructor behind sConversionTableCreator; the number is not used.
    explicit SamplingRate(int tableCreator);
};
