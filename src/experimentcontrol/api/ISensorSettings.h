#pragma once

#include "base/application/ExperimentUID.h"
#include "base/events/ZEvent.h"
#include "base/events/ZEventArgs.h"
#include "datacommon/values/SamplingRate.h"

#include <QMap>
#include <QString>
#include <QVector>

namespace Drovek {
class ISensorInfo;
}

namespace Conditions {
class ZSensorSamplingRateEventArgs;
}

namespace ExperimentControls {

class IExperimentControl;
class ISensorSettings;

// A sensor settings object reports a change of its own.
class ZExperimentSensorSettingsEventArgs : public ZEventArgs
{
public:
    explicit ZExperimentSensorSettingsEventArgs(ISensorSettings* settings)
        : mSettings(settings)
    { }

    ISensorSettings* mSettings;
};

// What one settings set decides for one sensor of the hub: the sampling rate
// chosen for it, the rates it allows, and zeroing. Owned by its settings
// set; the sensor is the hub's and not owned. Main thread only.
class ISensorSettings
{
public:
    ISensorSettings() = default;
    virtual ~ISensorSettings() = default;
    ISensorSettings(const ISensorSettings&) = delete;
    ISensorSettings& operator=(const ISensorSettings&) = delete;

    // Whether the sensor is connected now.
    virtual bool GetIsConnected() const = 0;
    virtual SamplingRate GetSamplingRate() const = 0;
    // Stores the rate as given and passes it to the related sensors; the
    // flag has no effect.
    virtual void SetSamplingRate(SamplingRate rate, bool flag) = 0;
    virtual bool GetCanZeroSensor() const = 0;
    virtual bool ZeroSensor() = 0;
    // The standard table's rates that the sensor allows, slowest first.
    virtual QVector<SamplingRate>& GetValidSamplingRates() = 0;
    virtual bool CanChangeSamplingRate() const = 0;
    // Step the rate through the valid rates by way of the owning set.
    virtual void IncreaseSamplingRate() = 0;
    virtual void DecreaseSamplingRate() = 0;
    virtual bool CanIncreaseSamplingRate() = 0;
    virtual bool CanDecreaseSamplingRate() = 0;
    // Clamps the rate to the sensor's limits; always true.
    virtual bool TruncateSamplingRate(SamplingRate& rate) = 0;
    virtual Drovek::ISensorInfo* GetSensorinfo() = 0;
    virtual QString toString() const = 0;

    ZEvent<ISensorSettings&, const ZExperimentSensorSettingsEventArgs&> SensorSettingsChanged;
    ZEvent<IExperimentControl&, Conditions::ZSensorSamplingRateEventArgs&> SensorSamplingRateChanging;
    ZEvent<IExperimentControl&, Conditions::ZSensorSamplingRateEventArgs&> SensorSamplingRateChanged;
};

// The sensor settings of a set by their sensor's identifier, in ascending
// identifier order.
using SensorSettingsCollection = QMap<ExperimentUID, ISensorSettings*>;

} // namespace ExperimentControls
