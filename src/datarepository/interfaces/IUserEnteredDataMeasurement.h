#pragma once

#include "base/application/ExperimentUID.h"
#include "base/events/ZEvent.h"
#include "datacommon/enums/ZDataSourceEnums.h"
#include "datarepository/interfaces/IDataMeasurement.h"
#include "datarepository/interfaces/IDataParameterReferenceMeasurementAccess.h"

#include <QString>

namespace ZData {

// A measurement whose values the user types, pastes or imports (or a block
// program writes). Besides the measurement operations it creates, deletes
// (recoverably) and recovers whole data sets, and switches between one data
// set per run and a free list of numbered sets. DataTypeChangedEvent tells
// when the values decide that the column holds numbers or text.
class IUserEnteredDataMeasurement : public IDataMeasurement
{
public:
    ~IUserEnteredDataMeasurement() override = default;

    // A new data set; id receives its identifier (the tracking identifier
    // while the sets follow the runs), or stays null when none was made.
    virtual void CreateUEDDataSet(ExperimentUID& id, const QString& name) = 0;
    virtual void CreateUEDDataSet(ExperimentUID& id, const QString& name, unsigned int number) = 0;
    virtual void DeleteUEDDataSet(const ExperimentUID& id, bool keepRecoverable) = 0;
    virtual void RecoverUEDDataSet(const ExperimentUID& id) = 0;
    virtual void SetDataType(DataType::Enum type) = 0;
    virtual void SetDataSetsTrackRuns(bool on) = 0;
    virtual void SetDataSetCreationFollowsRuns(bool on) = 0;
    virtual void SetDataSetDeletionFollowsRuns(bool on) = 0;
    virtual void SetNewDataSetCopiesPriorDataSet(bool on) = 0;
    virtual bool DataSetCreationFollowsRuns() = 0;
    virtual bool DataSetDeletionFollowsRuns() = 0;
    virtual bool NewDataSetCopiesPriorDataSet() = 0;

    ZEvent<IUserEnteredDataMeasurement&, ZDataTypeChangedEventArgs&> DataTypeChangedEvent;
};

} // namespace ZData
