#pragma once

#include "interface/api/HardwareEnums.h"
#include "interface/api/ISensorInfo.h"

#include <QByteArray>
#include <QList>

class QDomElement;

namespace Drovek {

// One physical sensor on an interface: its measurements, its place on the
// interface's channels, its on/off state and its saved settings. The hub or
// the interface owns it; others reach it through the hub's queries and
// events and hold it with a reference (GetHardwareAsset) while they work
// with it.
class ISensor : public ISensorInfo
{
public:
    virtual ~ISensor() = default;

    virtual IHardwareAsset* GetHardwareAsset() = 0;
    // The interface the sensor is attached to; none for an unattached sensor.
    virtual IInterface* GetInterface() const = 0;
    virtual MeasurementCollection Measurements(bool includeInternal) const = 0;
    virtual MeasurementCollection ISEMeasurements() const = 0;
    virtual MeasurementCollection DefaultMeasurements() const = 0;
    virtual MeasurementCollection PreferredMeasurements() const = 0;
    virtual MeasurementCollection Constants() const = 0;
    virtual IMeasurement* GetMeasurement(ExperimentUID id) const = 0;
    virtual IMeasurement* GetMeasurement(int measurementID) const = 0;
    virtual QByteArray GetCalibration() const = 0;
    virtual bool SetCalibration(const QByteArray& calibration) = 0;
    virtual void SetSensorEnabled(bool enabled) = 0;
    virtual void SetSensorTurnedOn(bool on) = 0;
    // Asks every listener of the hub's can-remove-sensor query.
    virtual bool CanRemoveSensor() = 0;
    virtual bool IsSampling() const = 0;
    virtual bool IsOstrelExpansionPortSensor() const = 0;
    virtual bool IsOstrelExpansionPortDigitalSensor() const = 0;
    virtual void SetNotRemovable(bool notRemovable) = 0;
    // Probe calibration data; on failure the code tells why.
    virtual bool SetODOCapCoefficients(const QByteArray& data, ODOCapCoeffErrorCode::Enum& code) = 0;
    virtual bool SetAirQualityOzoneSensitivity(const QString& text, O3CalErrorCode::Enum& code) = 0;
    virtual bool GetAirQualityOzoneSensitivity(QString& text) = 0;
    // Moves the sensor from some channels to others.
    virtual bool ReassignInputChannels(InterfaceChannelCollection& from, InterfaceChannelCollection& to) = 0;
    virtual void RemoveInputChannel(IInterfaceChannel* channel) = 0;
    // false when the sensor has no measurement of that ID.
    virtual bool ConfigureSensorMeasurmentEnabled(
        int measurementID, bool enabled, bool visible, bool restore, bool keep)
        = 0;
    virtual bool Open(QDomElement& sensorElement) = 0;
    virtual bool Save(QDomElement& sensorElement) = 0;
    virtual unsigned int AddReference() = 0;
    virtual unsigned int RemoveReference() = 0;
    virtual unsigned int GetReferenceCount() = 0;
    // The channel text of one measurement of the sensor (of the sensor when
    // none is given).
    virtual QString GetUniqueChannelIDString(const IMeasurement* measurement) const = 0;
    virtual bool IsUniqueChannelIDStringATitle(const IMeasurement* measurement) const = 0;
    // The audio or video device chosen for a sensor of the computer.
    virtual ExperimentUID GetAVDeviceID() const = 0;
    virtual void SetAVDeviceID(const ExperimentUID& deviceID) = 0;
    virtual int GetSensorIDForAsset() const = 0;
    virtual QString GetNameForAsset() const = 0;
    virtual bool IsUnconfiguredAdapter() const = 0;
    virtual QList<int> GetGainList() const = 0;

    using ISensorInfo::GetUniqueChannelIDString;

protected:
    ISensor() = default;
};

} // namespace Drovek
