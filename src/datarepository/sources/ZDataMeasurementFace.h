#pragma once

#include "datacommon/enums/ZDataSetEnums.h"
#include "datarepository/interfaces/IDataMeasurement.h"
#include "datarepository/sources/ZDataMeasurement.h"
#include "datarepository/sources/ZDataSourceFace.h"

#include <type_traits>

// Joins a measurement implementation (ZDataMeasurement or a class derived
// from it) to its kind's face (ZData::IDataMeasurement or an interface
// derived from it): the data-source operations as ZDataSourceFace forwards
// them, plus the measurement's data-set reads, and the data-set events fired
// on the face, with the face as sender, only when someone listens. The
// concrete kind still answers what ZDataSourceFace leaves to it and the
// operations of a richer face.
template<class Base, class Face> class ZDataMeasurementFace : public ZDataSourceFace<Base, Face>
{
    static_assert(
        std::is_base_of<ZDataMeasurement, Base>::value, "the implementation must be a ZDataMeasurement");
    static_assert(
        std::is_base_of<ZData::IDataMeasurement, Face>::value, "the face must be a measurement interface");

public:
    using ZDataSourceFace<Base, Face>::ZDataSourceFace;
    ~ZDataMeasurementFace() override = default;

    ZData::IDataMeasurement* GetIDataMeasurement() override { return this; }
    ZData::IDataMeasurement* _GetDataMeasurement() override { return this; }

    bool HasData() override { return Base::HasData(); }
    ZData::IDataRead* GetData(const ExperimentUID& id) override { return Base::GetData(id); }
    ZData::IDataRead* GetLatestData(ZData::DataParameter::DataGroup::Enum group) override
    {
        return Base::GetLatestData(group);
    }
    ExperimentUID GetLatestDataSetID() override { return Base::GetLatestDataSetID(); }
    ExperimentUID GetLatestDataSetID(ZData::DataParameter::DataGroup::Enum group) override
    {
        return Base::GetLatestDataSetID(group);
    }
    ZData::IDataEdit* GetDataEdit(const ExperimentUID& id) override { return Base::GetDataEdit(id); }
    ZData::IDataInfo* GetDataInfo(ZData::DataParameter::DataGroup::Enum group, unsigned int number) override
    {
        return Base::GetDataInfo(group, number);
    }
    ZData::IDataInfo* GetDataInfo(const ExperimentUID& id) override { return Base::GetDataInfo(id); }
    void GetDataSetList(QList<ZData::IDataInfo*>& sets, ZData::DataSetFilter::Enum filter) override
    {
        Base::GetDataSetList(sets, filter);
    }
    void GetDataSetIDList(QList<ExperimentUID>& ids, ZData::DataSetFilter::Enum filter) override
    {
        Base::GetDataSetIDList(ids, filter);
    }
    unsigned int GetNumberOfDataSets(ZData::DataSetFilter::Enum filter) override
    {
        return Base::GetNumberOfDataSets(filter);
    }

    void RaiseDataSetAddedEvent(ZData::ZDataSetAddedEventArgs& args) override
    {
        this->FireFaceEvent(this->DataSetAddedEvent, args);
    }
    void RaiseDataSetRemovedEvent(ZData::ZDataSetDeletedEventArgs& args) override
    {
        this->FireFaceEvent(this->DataSetDeletedEvent, args);
    }
    void RaiseDataSetRecoveredEvent(ZData::ZDataSetUndeletedEventArgs& args) override
    {
        this->FireFaceEvent(this->DataSetUndeletedEvent, args);
    }
    void RaiseDataSetsTrackRunsChangedEvent(ZData::ZDataSetsTrackRunsChangedEventArgs& args) override
    {
        this->FireFaceEvent(this->DataSetsTrackRunsChangedEvent, args);
    }
};
