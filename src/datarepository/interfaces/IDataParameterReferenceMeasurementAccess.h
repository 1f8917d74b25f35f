#pragma once

#include "base/application/ExperimentUID.h"
#include "base/events/ZEvent.h"
#include "base/events/ZEventArgs.h"
#include "datacommon/enums/ZDataErrorEnums.h"
#include "datacommon/tokens/ZDataToken.h"

class ZDataValue;
class ZStringValue;

namespace ZData {

class IDataInfo;
class IDataMeasurement;

// The type of a parameter source's values changed: DataType codes, 1
// numbers and 2 text; the old type is 0 when none was decided before.
class ZDataTypeChangedEventArgs : public ZEventArgs
{
public:
    ZDataTypeChangedEventArgs(int oldType, int newType)
        : mOldDataType(oldType)
        , mNewDataType(newType)
    { }
    int mOldDataType;
    int mNewDataType;
};

// What the per-run and per-trial entries of a parameter measurement and the
// parameter adapters read of their owner. The source's EUID is the
// parameter's EUID in the run and trial parameter tables.
class IDataParameterReferenceMeasurementAccess
{
public:
    virtual ExperimentUID GetDataSourceID() const = 0;
    virtual ZDataToken GetMeasurementToken() const = 0;
    virtual IDataMeasurement* GetDataMeasurement() const = 0;
    // The entry of a run or trial number, or null.
    virtual IDataInfo* GetRunDataInfo(unsigned int runNumber) const = 0;
    virtual IDataInfo* GetTrialDataInfo(unsigned int trialNumber) const = 0;
    // A run's or trial's value as a number or as text.
    virtual DataError::Enum GetValueForRun(unsigned int runNumber, ZDataValue& value) const = 0;
    virtual DataError::Enum GetValueForRun(unsigned int runNumber, ZStringValue& value) const = 0;
    virtual DataError::Enum GetValueForTrial(unsigned int trialNumber, ZDataValue& value) const = 0;
    virtual DataError::Enum GetValueForTrial(unsigned int trialNumber, ZStringValue& value) const = 0;

    ZEvent<IDataParameterReferenceMeasurementAccess&, ZDataTypeChangedEventArgs&> DataTypeChangedEvent;

protected:
    // Not deleted through this interface.
    ~IDataParameterReferenceMeasurementAccess() = default;
};

} // namespace ZData
