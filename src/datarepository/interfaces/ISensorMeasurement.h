#pragma once

#include "base/events/ZEvent.h"
#include "base/events/ZEventArgs.h"
#include "datarepository/interfaces/IDataMeasurement.h"

namespace Drovek {
class IMeasurement;
class ISensor;
} // namespace Drovek

namespace ZData {

class ISensorMeasurement;

// A sensor measurement's connection to its hardware was checked.
class ZSensorMeasurementEventArgs : public ZEventArgs
{
public:
    explicit ZSensorMeasurementEventArgs(ISensorMeasurement& measurement)
        : mMeasurement(measurement)
    { }
    ISensorMeasurement& mMeasurement;
};

// The face of a measurement that mirrors one measurement of a connected
// sensor (or, as a virtual sensor measurement, a second view of it).
class ISensorMeasurement : public IDataMeasurement
{
public:
    ~ISensorMeasurement() override = default;

    // The hardware sensor of the bound hardware measurement; null when unbound.
    virtual Drovek::ISensor* GetSensor() = 0;
    // The bound hardware measurement; null while disconnected.
    virtual Drovek::IMeasurement* GetHardwareMeasurement() = 0;
    virtual bool CanCollectData() = 0;
    virtual bool IsISEMeasurement() = 0;

    ZEvent<ISensorMeasurement&, ZSensorMeasurementEventArgs&> MeasurementConnected;
    ZEvent<ISensorMeasurement&, ZSensorMeasurementEventArgs&> MeasurementDisconnected;
};

} // namespace ZData
