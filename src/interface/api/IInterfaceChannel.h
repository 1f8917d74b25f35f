#pragma once

#include "interface/api/HardwareCollections.h"
#include "interface/api/HardwareEnums.h"

#include <QString>
#include <QStringList>
#include <QVector>

namespace Drovek {

// One port of an interface: where one sensor (or one input of a sensor with
// several inputs), one output or one digital probe is attached. The
// interface owns its channels; the channel holds its sensor and output
// without owning them.
class IInterfaceChannel
{
public:
    virtual IInterface* GetInterface() const = 0;
    // The sensor on the port, or none.
    virtual ISensor* GetSensor() const = 0;
    virtual void SetSensor(ISensor* sensor) = 0;
    // The digital adapter that provides this input, with the input's offset
    // on it; none on other interfaces.
    virtual ISensor* GetDigitalAdapter(int& offset) const = 0;
    virtual IOutput* GetOutput() const = 0;
    virtual bool RemoveOutput() = 0;
    virtual bool RestoreOutput() = 0;
    // The port's label as the user reads it.
    virtual QString GetUniqueIDString() const = 0;
    virtual QString GetProbeName() const = 0;
    virtual ChannelType::Enum GetChannelType() const = 0;
    // 0 when no probe is attached.
    virtual int GetDigitalProbeID() const = 0;
    // The channel's number in the interface's datasheet, from 1.
    virtual int GetChannelID() const = 0;
    virtual int GetSensorDisplayOrder() const = 0;
    virtual bool IsSensorOrProbeConnected() = 0;
    virtual bool GetValidSensors(QVector<int>& sensorIDs, QStringList& names) = 0;
    virtual ISensor* AddSensor(int sensorID) = 0;
    virtual void SetDigitalProbeID(int probeID) = 0;
    virtual bool IsPlugDetected() const = 0;
    virtual void SetPlugDetected(bool plugged) = 0;
    virtual bool CanWriteSensorIDToSensor() = 0;
    // -1 when it cannot be read.
    virtual int ReadSensorIDFromSensor() = 0;
    virtual bool WriteSensorIDToSensor(int sensorID) = 0;
    // User-defined timers that use this port; not owned.
    virtual bool AddCustomTimerMeasurement(ICustomTimer* timer) = 0;
    virtual CustomTimerCollection& GetCustomerTimers() = 0;
    virtual bool RemoveCustomTimerMeasurement(ICustomTimer* timer) = 0;
    virtual void ClearCustomTimers() = 0;
    virtual bool HasCustomTimers() const = 0;
    virtual bool IsOstrelExpansionPortChannel() const = 0;
    virtual bool IsOstrelExpansionPortAnalogChannel() const = 0;
    virtual bool IsOstrelExpansionPortDigitalChannel() const = 0;
    virtual void SwapCustomTimers(IInterfaceChannel* from) = 0;
    virtual bool IsAnalogMinMaxVoltageChannel() const = 0;
    virtual bool IsVisibleAnalogChannel() const = 0;

    virtual ~IInterfaceChannel() = default;

    // The label was taken from the port's qualifier.
    virtual bool HasChannelQualifier() const = 0;

protected:
    IInterfaceChannel() = default;
};

} // namespace Drovek
