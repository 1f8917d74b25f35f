#pragma once

#include "datacommon/enums/ZDataSetEnums.h"
#include "datarepository/doubles/TrivialDataSource.h"
#include "datarepository/interfaces/IDataMeasurement.h"

// The data-measurement reads answered as for a measurement without data
// sets, for doubles of any face derived from ZData::IDataMeasurement.
template<class Interface> class TrivialDataMeasurement : public TrivialDataSource<Interface>
{
public:
    using TrivialDataSource<Interface>::TrivialDataSource;

    bool HasData() override { return false; }
    ZData::IDataRead* GetData(const ExperimentUID&) override { return nullptr; }
    ZData::IDataRead* GetLatestData(ZData::DataParameter::DataGroup::Enum) override { return nullptr; }
    ExperimentUID GetLatestDataSetID() override { return ZData::NullSetID; }
    ExperimentUID GetLatestDataSetID(ZData::DataParameter::DataGroup::Enum) override
    {
        return ZData::NullSetID;
    }
    ZData::IDataEdit* GetDataEdit(const ExperimentUID&) override { return nullptr; }
    ZData::IDataInfo* GetDataInfo(ZData::DataParameter::DataGroup::Enum, unsigned int) override
    {
        return nullptr;
    }
    ZData::IDataInfo* GetDataInfo(const ExperimentUID&) override { return nullptr; }
    void GetDataSetList(QList<ZData::IDataInfo*>& sets, ZData::DataSetFilter::Enum) override { sets.clear(); }
    void GetDataSetIDList(QList<ExperimentUID>& setIDs, ZData::DataSetFilter::Enum) override
    {
        setIDs.clear();
    }
    unsigned int GetNumberOfDataSets(ZData::DataSetFilter::Enum) override { return 0; }
};
