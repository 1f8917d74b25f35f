#pragma once

#include "datacommon/enums/ZDataSourceEnums.h"
#include "datarepository/sources/ZUserEnteredDataMeasurement.h"

// The measurement a block program writes its outputs into (type 1013): a
// user-entered measurement that follows the runs from the start, so each run
// gets one data set of the program's values. It shows two decimals, chosen,
// not detected. Exporting the program saves only the measurement's
// definition: the exporter sets "save without data sets" around its save.
// Events and the face are those of the user-entered measurement.
class ZSenseAndControlMeasurement : public ZUserEnteredDataMeasurement
{
public:
    // For opening.
    ZSenseAndControlMeasurement();
    // Numbers (1) are stored as numbers, anything else as text; sets made
    // while switching run following on use text storage.
    ZSenseAndControlMeasurement(const ExperimentUID& id, ZData::DataType::Enum type,
        IndependentType independent, IndependentType natural);
    ~ZSenseAndControlMeasurement() override = default;

    ZData::DataSourceType::Enum GetDataSourceType() override;
    bool IsUserCreated() override;
    // The "save without data sets" flag.
    bool GetCurrentDataSetState() override;
    void UpdateCurrentDataSet(bool saveWithoutDataSets);
    // The repository's notice that the monitor run's sample rate changed.
    // Such a measurement records nothing from the monitor run, and the notice
    // must not stop it saving the runs' data: the flag stays as it is.
    void UpdateCurrentDataSet() override;
    bool SavesDataSets() override;

private:
    bool mSaveWithoutDataSets = false;
};
