#pragma once

#include "datacommon/enums/ZDataErrorEnums.h"
#include "datacommon/enums/ZDataSetEnums.h"
#include "datacommon/enums/ZDataSourceEnums.h"
#include "datarepository/adapters/ZDataSetAdapter.h"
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
    ZDataAdapter* GetDataSetAdapter(const ExperimentUID& id) override { return Base::GetDataSetAdapter(id); }

    ZData::BufferStorageType::Enum GetBufferStorageType() override { return Base::GetBufferStorageType(); }
    ZData::IndependentVariableType::Enum GetIndependentVariableType() override
    {
        return Base::GetIndependentVariableType();
    }
    bool HasRegularInterval() override { return Base::HasRegularInterval(); }
    double GetRegularInterval() override { return Base::GetRegularInterval(); }
    bool IsStartValueOnInterval(const ExperimentUID& id) override { return Base::IsStartValueOnInterval(id); }
    ZData::IndependentVariableType::Enum GetNaturalIndependentVariableType(ExperimentUID& sourceID) override
    {
        return Base::GetNaturalIndependentVariableType(sourceID);
    }
    ZData::IndependentVariableType::Enum GetNaturalIndependentVariableType(
        const ExperimentUID& id, ExperimentUID& sourceID) override
    {
        return Base::GetNaturalIndependentVariableType(id, sourceID);
    }
    double GetIndependentVariableDefaultAccuracy() override
    {
        return Base::GetIndependentVariableDefaultAccuracy();
    }
    bool GetSensorTimingFlag() override { return Base::GetSensorTimingFlag(); }
    SamplingRate GetSampleRate(const ExperimentUID& id) override { return Base::GetSampleRate(id); }
    ZData::DataError::Enum GetDefaultDataRange(ZDataValue& minimum, ZDataValue& maximum) override
    {
        return Base::GetDefaultDataRange(minimum, maximum);
    }
    void SetNeverPreviews(bool never) override { Base::SetNeverPreviews(never); }
    void SetExpectsFramedData(bool expects) override { Base::SetExpectsFramedData(expects); }
    ZDataSet* CreatePredictionDataSet(ExperimentUID& id, const QString& pattern, unsigned int number,
        ZData::IndependentVariableType::Enum type) override
    {
        return Base::CreatePredictionDataSet(id, pattern, number, type);
    }
    bool GetMeasurementStateFlag() override { return Base::GetMeasurementStateFlag(); }
    void RestorePreferredColorUse(const ZColor& color) override { Base::RestorePreferredColorUse(color); }
    void RestorePreferredColorUse(const QMap<ExperimentUID, ZDataSymbol>& symbols) override
    {
        Base::RestorePreferredColorUse(symbols);
    }
    ZData::IAggregateDataSetOwner* GetAggregateDataSetOwner() override
    {
        return Base::GetAggregateDataSetOwner();
    }
    bool GetCurrentDataSetState() override { return Base::GetCurrentDataSetState(); }
    void UpdateCurrentDataSet() override { Base::UpdateCurrentDataSet(); }
    void AddCrossRunDataSetToList(ZDataSet* set) override { Base::AddCrossRunDataSetToList(set); }
    void CreateCrossRunDataSet() override { Base::CreateCrossRunDataSet(); }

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
