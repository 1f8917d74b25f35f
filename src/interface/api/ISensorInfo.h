#pragma once

#include "base/application/ExperimentUID.h"
#include "datacommon/enums/ZInterfaceEnums.h"
#include "interface/api/HardwareCollections.h"

#include <QString>
#include <QVector>

namespace Drovek {

// What a physical sensor tells about itself: identity, names, sample
// periods, connection state and the settings that the hardware set-up shows.
// Periods and offsets are seconds. Implemented by the hub's sensor object;
// never deleted through this interface.
class ISensorInfo
{
public:
    virtual void SetName(const QString& name) = 0;
    virtual QString GetName() const = 0;
    // The name decorated with the channel and interface it is on.
    virtual QString GetQualifiedName() const = 0;
    // The datasheet ID of the sensor model.
    virtual int GetSensorID() const = 0;
    virtual ExperimentUID GetEUID() const = 0;
    virtual QString GetIconFileName() const = 0;
    // Which channel or channels the sensor occupies, as the user reads it.
    virtual QString GetUniqueChannelIDString() const = 0;
    virtual QString GetModel() const = 0;
    // Measurements that are neither internal nor constants.
    virtual MeasurementInfoCollection MeasurementsInfo() const = 0;
    virtual MeasurementInfoCollection GetConstants() const = 0;
    // The other sensors that must share this sensor's sample period.
    virtual SensorCollection GetSensorsWithAssociatedSampleRates() const = 0;
    virtual int GetSampleCount() const = 0;
    virtual QVector<double> GetSamplePeriods() const = 0;
    virtual bool IsKestromSensorCached() const = 0;
    virtual double GetSlowestSamplePeriod() = 0;
    virtual double GetFastestSamplePeriod(bool validate, bool frameMode) = 0;
    // The period in use when actual is set, else the one asked for.
    virtual double GetSamplePeriod(bool actual) = 0;
    virtual double GetDefaultSamplePeriod() = 0;
    // 0 when set, 1 when refused because the sensor is sampling.
    virtual int SetSamplePeriod(double period) = 0;
    virtual bool IsDefaultSensorForInterface() = 0;
    virtual bool IsSensorConnected() const = 0;
    virtual bool IsSensorMarkedAsDisconnected() const = 0;
    virtual bool IsSensorEnabled() const = 0;
    virtual bool IsSensorTurnedOn() const = 0;
    // Enabled and turned on by the user.
    virtual bool IsSensorEnabledAndOn() const = 0;
    virtual bool DoesSensorPreventSampling() = 0;
    virtual bool SupportsCalibration() const = 0;
    virtual bool SupportsPolynomialCalibration() const = 0;
    virtual InterfaceChannelCollection GetInputChannels() const = 0;
    virtual bool HasGain() const = 0;
    virtual void SetGainIndex(int index) = 0;
    virtual int GetGainIndex() const = 0;
    virtual void SetGainIndex2(int index) = 0;
    virtual int GetGainIndex2() const = 0;
    virtual int GetMaxGain() const = 0;
    virtual int GetGainChannelCount() const = 0;
    virtual bool HasResolution() const = 0;
    virtual int GetResolution() const = 0;
    virtual void SetResolution(int countsPerRevolution) = 0;
    virtual double GetRotationDistance() const = 0;
    virtual void SetRotationDistance(double distance) = 0;
    virtual int GetCurrentLinearScaleType() const = 0;
    virtual bool HasLinearScale() const = 0;
    virtual ZData::UKTimingConfigurationType::Enum GetUKTimingConfigurationType() const = 0;
    virtual ZData::UKTimingConfigurationEnableMeasurementMask::Enum GetUKTimingMeasMask() const = 0;
    virtual void SetUKTimingConfiguration(ZData::UKTimingConfigurationType::Enum type,
        ZData::UKTimingConfigurationEnableMeasurementMask::Enum mask)
        = 0;
    virtual bool SupportsZeroOnStart() const = 0;
    virtual void SetZeroOnStart(bool on) = 0;
    virtual bool GetZeroOnStart() const = 0;
    virtual bool HasChangeSign() const = 0;
    virtual void SetChangeSign(bool on) = 0;
    virtual bool GetChangeSign() const = 0;
    virtual bool ZeroAccumulatingSensor() = 0;
    virtual bool ZeroSensor() = 0;
    virtual bool UnzeroSensor() = 0;
    virtual bool IsDigitalAdapter() const = 0;
    virtual bool IsAnalogAdapter() const = 0;
    // The datasheet marks the sensor as a photogate timer.
    virtual bool IsPhotogateTimerSensor() const = 0;
    virtual bool IsKVAnalogSensor() const = 0;
    virtual bool IsKestromSensor() const = 0;
    // The sensor is built into the interface.
    virtual bool IsOnboardSensor() const = 0;
    virtual bool CanChangeSampleRate() const = 0;
    virtual int GetNumInputs() const = 0;
    virtual int GetSensorDisplayOrder() const = 0;
    virtual bool IsFirstSensorInOrder() const = 0;
    virtual bool SupportsTrigger() const = 0;

protected:
    ISensorInfo() = default;
    ~ISensorInfo() = default;
};

} // namespace Drovek
