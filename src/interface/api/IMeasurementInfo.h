#pragma once

#include "base/application/ExperimentUID.h"
#include "datacommon/enums/ZDataSourceEnums.h"

#include <QString>

namespace Drovek {

class IDataStreamProvider;

// The read-only identity of a hardware measurement: its names, its place on
// the sensor's channels and the stream that carries its samples. Implemented
// by the hub's measurement object; never deleted through this interface.
class IMeasurementInfo
{
public:
    virtual QString GetName() const = 0;
    virtual QString GetShortName() const = 0;
    virtual QString GetSymbolName() const = 0;
    // The channel or channels of the sensor that the measurement comes from.
    virtual QString GetUniqueChannelIDString() const = 0;
    virtual QString GetDescription() const = 0;
    // The user's name for a custom constant, else the name.
    virtual QString GetCustomName() const = 0;
    virtual bool IsUniqueChannelIDStringATitle() const = 0;
    // The measurement's ID within its sensor's datasheet.
    virtual int GetMeasurementID() const = 0;
    virtual ZData::GenericMeasurementType::Enum GetGenericMeasurementType() const = 0;
    virtual QString GetMeasurementTypeName() const = 0;
    virtual ExperimentUID GetEUID() const = 0;
    virtual IDataStreamProvider* GetDataStreamProvider() = 0;

protected:
    IMeasurementInfo() = default;
    ~IMeasurementInfo() = default;
};

} // namespace Drovek
