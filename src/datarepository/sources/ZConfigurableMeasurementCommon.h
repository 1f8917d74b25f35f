#pragma once

#include "datacommon/enums/ZDataSetEnums.h"
#include "datacommon/enums/ZDataSourceEnums.h"
#include "datarepository/sources/ZDataMeasurement.h"

#include <QString>

// The settings and the data-set creation of a configurable measurement: its
// creator chooses the storage and data type, the independent variable,
// whether it keeps one data set and whether its sets track runs.
class ZConfigurableMeasurementCommon : public ZDataMeasurement
{
public:
    // For opening: every setting 0 or false, data group None, not saved.
    ZConfigurableMeasurementCommon();
    ZConfigurableMeasurementCommon(const ExperimentUID& id, ZData::GenericMeasurementType::Enum generic,
        DataGroup group, ZData::BufferStorageType::Enum storage, ZData::DataType::Enum dataType,
        ZData::IndependentVariableType::Enum independent, ZData::IndependentVariableType::Enum natural,
        bool singleDataSet, bool tracksRuns, int runTrackingMode, bool persist);
    ~ZConfigurableMeasurementCommon() override;

    // A null setID is replaced by a new unique identifier.
    virtual void CreateDataSet(ExperimentUID& setID);
    // The run's data set under the run's identifier; setID is NullSetID when
    // none was made.
    virtual void CreateDataSet(ExperimentUID& setID, unsigned int runNumber);
    // "%1" in the name becomes the number.
    virtual void CreateDataSet(ExperimentUID& setID, const QString& name, unsigned int number);
    using ZDataMeasurement::DeleteDataSet;
    virtual void DeleteDataSet(const ExperimentUID& setID, bool keepRecoverable);
    ZData::IDataEdit* GetDataEdit(const ExperimentUID& setID) override;
    void RecoverDataSet(const ExperimentUID& setID) override;

    bool UsesSingleDataSet() const { return mSingleDataSet; }
    int GetRunTrackingMode() const { return mRunTrackingMode; }

protected:
    // The settings from the first data set of an opened measurement.
    void _DetermineConfigurableTypeFromDataSets();
    void _CreateDataSet(const ExperimentUID& setID, const QString& name, unsigned int number);

    ZData::BufferStorageType::Enum mBufferStorageType = ZData::BufferStorageType::Enum(0);
    ZData::DataType::Enum mDataType = ZData::DataType::Enum(0);
    ZData::IndependentVariableType::Enum mIndependentVariableType = ZData::IndependentVariableType::Enum(0);
    ZData::IndependentVariableType::Enum mNaturalIndependentVariableType
        = ZData::IndependentVariableType::Enum(0);
    bool mSingleDataSet = false;
    bool mDataSetsTrackRuns = false;
    int mRunTrackingMode = 0;
};
