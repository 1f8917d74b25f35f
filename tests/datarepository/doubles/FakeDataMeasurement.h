#pragma once

#include "datacommon/enums/ZDataSourceEnums.h"
#include "datarepository/doubles/TrivialDataMeasurement.h"
#include "datarepository/interfaces/IDataMeasurement.h"

#include <QUuid>

// A measurement face with trivial answers, for data sets that raise events
// on their measurement or ask what kind it is. Tests set the data-source
// type (mType), generic type (mGenericType) and DataSetsTrackRuns answer
// (mDataSetsTrackRuns).
class FakeDataMeasurement final : public TrivialDataMeasurement<ZData::IDataMeasurement>
{
public:
    explicit FakeDataMeasurement(const ExperimentUID& id = ExperimentUID(QUuid::createUuid()))
        : TrivialDataMeasurement(id, ZData::DataSourceType::SensorMeasurement)
    { }
};
