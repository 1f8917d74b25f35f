#pragma once

#include "base/events/ZEvent.h"
#include "base/events/ZEventArgs.h"
#include "base/types/ZColor.h"
#include "datacommon/enums/ZDataSourceEnums.h"
#include "datacommon/enums/ZUnitEnums.h"
#include "interface/api/IMeasurementInfo.h"

#include <QStringList>
#include <QVector>

namespace Drovek {

class ICalibration;
class IMeasurement;
class ISensor;

// The measurement's colour wish changed; an operation that leaves one of the
// values alone passes its current value as both old and new.
class MeasurementPreferredColorChangedEventArgs : public ZEventArgs
{
public:
    MeasurementPreferredColorChangedEventArgs(IMeasurement* measurement, bool oldHasPreference,
        bool newHasPreference, ZColor oldColor, ZColor newColor)
        : mMeasurement(measurement)
        , mOldHasPreference(oldHasPreference)
        , mNewHasPreference(newHasPreference)
        , mOldColor(oldColor)
        , mNewColor(newColor)
    { }
    IMeasurement* mMeasurement;
    bool mOldHasPreference;
    bool mNewHasPreference;
    ZColor mOldColor;
    ZColor mNewColor;
};

// The number of digits to show changed with the sensor's range.
class MeasurementNumFmtDigitsCountChangedEventArgs : public ZEventArgs
{
public:
    MeasurementNumFmtDigitsCountChangedEventArgs(
        IMeasurement* measurement, int numberFormatMode, int digitsCount)
        : mMeasurement(measurement)
        , mNumberFormatMode(numberFormatMode)
        , mDigitsCount(digitsCount)
    { }
    IMeasurement* mMeasurement;
    int mNumberFormatMode;
    int mDigitsCount;
};

// One measurement of a sensor: a named quantity with units, range, precision
// and colour, or a constant the user sets. Its samples leave through the
// data-stream provider's events. The sensor owns it; others reach it through
// the hub's queries and events.
class IMeasurement : public IMeasurementInfo
{
public:
    // Raised with the measurement as sender when its colour wish or its
    // digit count changes.
    ZEvent<IMeasurement&, MeasurementPreferredColorChangedEventArgs&> PreferredColorChanged;
    ZEvent<IMeasurement&, MeasurementNumFmtDigitsCountChangedEventArgs&> NumFmtDigitsCountChanged;

    virtual void SetName(const QString& name) = 0;
    virtual ISensor* GetSensor() const = 0;
    virtual ZData::UnitType::Enum GetUnitType() const = 0;
    virtual ZData::UnitType::Enum GetIndependentUnitType() const = 0;
    virtual ZData::UnitType::Enum GetDefaultUnitType() const = 0;
    virtual bool GetSelectableUnitTypes(QVector<ZData::UnitType::Enum>& units) const = 0;
    virtual bool IsVisible() const = 0;
    // The sensor reports the measurement present.
    virtual bool IsValid() const = 0;
    // Time for time-stamped samples.
    virtual ZData::IndependentVariableType::Enum GetIndependentVariableType() const = 0;
    virtual bool HasRegularTimeInterval() const = 0;
    // Seconds between samples; 0 when irregular.
    virtual double GetRegularTimeInterval() const = 0;
    virtual bool IsFirstValueOnInterval() const = 0;
    virtual double GetIndependentVariableDefaultAccuracy() const = 0;
    virtual double GetMinimum() const = 0;
    virtual double GetMaximum() const = 0;
    virtual double GetTypicalMinimum() const = 0;
    virtual double GetTypicalMaximum() const = 0;
    virtual double GetResolution() const = 0;
    // The number of digits to show.
    virtual double GetPrecision() const = 0;
    virtual double GetAccuracy() const = 0;
    virtual int GetOutputFormatMode() const = 0;
    // Constants: the value is clamped to the measurement's range.
    virtual void SetConstantValue(double value) = 0;
    virtual double GetConstantValue() = 0;
    virtual double GetDefaultConstantValue() = 0;
    virtual int GetConstantType() const = 0;
    virtual void RestoreConstantValue() = 0;
    // The constant's named choices; false when it has none.
    virtual bool GetConstantValues(QStringList& names, QVector<double>& values, bool& hasCustom) const = 0;
    virtual bool IsRangeSetting() const = 0;
    virtual bool IsConstantEditable() const = 0;
    virtual bool SetSmoothing(int movingAverageLength) = 0;
    virtual void SetDisabled(bool disabled) = 0;
    virtual bool IsEnabled() const = 0;
    virtual bool IsInternal() const = 0;
    virtual bool IsISE() const = 0;
    virtual bool IsDefaultMeasurement() const = 0;
    virtual bool IsPreferredMeasurement() const = 0;
    virtual bool HasColorPreference() const = 0;
    virtual ZColor GetPreferredColor() const = 0;
    virtual double GetOffsetZeroValue() const = 0;
    virtual void SetOffsetZeroValue(double value) = 0;
    // The macro's type code; -1 without one.
    virtual int GetKestromMeasType() const = 0;
    // The current value, read from the sensor when the hub is not sampling.
    virtual double ReadOneValue() = 0;
    virtual ICalibration* GetCalibrationInfo() = 0;
    // The measurement whose values this one is computed from, or none.
    virtual IMeasurement* GetInputMeasurement() const = 0;
    virtual bool GetSupportsHardwareTrigger(bool* supported) = 0;
    virtual bool GetCanSupportHardwareTrigger() const = 0;

    virtual ~IMeasurement() = default;

    virtual ICalibration* GetCalibration() = 0;

protected:
    IMeasurement() = default;
};

} // namespace Drovek
