#pragma once

#include "base/application/ExperimentUID.h"
#include "datacommon/enums/ZDataSourceEnums.h"
#include "datacommon/enums/ZUnitEnums.h"

#include <QString>

class QDomElement;

namespace Drovek {

class IVideoSensor;

// One measurement of a video sensor (the video or the snapshots of a
// camera). Its video sensor owns it.
class IVideoMeasurement
{
public:
    virtual QString GetMeasurementName() const = 0;
    virtual int GetMeasurementID() const = 0;
    virtual ZData::GenericMeasurementType::Enum GetMeasType() const = 0;
    virtual ExperimentUID GetEUID() const = 0;
    virtual void SetMeasurementName(const QString& name) = 0;
    virtual IVideoSensor* GetSensor() const = 0;
    virtual ZData::UnitType::Enum GetUnitType() const = 0;
    virtual bool IsMeasurementAvailable() const = 0;
    virtual double GetRegularTimeInterval() const = 0;

    virtual ~IVideoMeasurement() = default;

    virtual void Save(QDomElement& element) = 0;
    virtual void Open(QDomElement& element) = 0;

protected:
    IVideoMeasurement() = default;
};

} // namespace Drovek
