#pragma once

#include "datarepository/doubles/TestDataSource.h"
#include "datarepository/sources/IDataMeasurement.h"
#include "datarepository/sources/ZDataMeasurement.h"

#include <QList>
#include <QUuid>

// A concrete measurement built the way every real kind is: ZDataMeasurement
// for the behaviour, a ZData::IDataMeasurement face as second base. The face's
// data-set reads forward to the measurement base and the data-set events fire
// on the face. The kind-specific answers are settable fields; the hooks a
// subclass may override are recorded.
template <class Face = ZData::IDataMeasurement>
class TestDataMeasurementOf : public TestDataSourceOf<Face, ZDataMeasurement>
{
    using Source = TestDataSourceOf<Face, ZDataMeasurement>;

public:
    explicit TestDataMeasurementOf(const ExperimentUID& id = ExperimentUID(QUuid::createUuid()),
        ZData::DataSourceType::Enum type = ZData::DataSourceType::SensorMeasurement)
        : Source(id, type)
    {
        this->mDefaultDataGroup = ZData::DataParameter::DataGroup::Run;
    }
    // As a real kind: every set goes with its event before the face does.
    ~TestDataMeasurementOf() override
    {
        this->mEventsSuspended = false;
        this->ClearDataSetList();
    }

    ZData::IndependentVariableType::Enum mIndependentType = ZData::IndependentVariableType::Time;
    // Kinds handed to NotifyPendingActionExecuted, in order.
    QList<int> mExecutedKinds;
    // Subclass kinds handed to NotifyPendingAction, in order.
    QList<int> mSubclassKinds;

    ZData::IndependentVariableType::Enum GetIndependentVariableType() override { return mIndependentType; }
    ZData::IDataMeasurement* GetIDataMeasurement() override { return this; }
    ZData::IDataMeasurement* _GetDataMeasurement() override { return this; }
    void NotifyPendingActionExecuted(int kind) override
    {
        mExecutedKinds.append(kind);
        ZDataMeasurement::NotifyPendingActionExecuted(kind);
    }
    void NotifyPendingAction(ZPendingActionItem* item) override { mSubclassKinds.append(item->mKind); }

    // Forwarded to the measurement base.
    bool HasData() override { return ZDataMeasurement::HasData(); }
    ZData::IDataRead* GetData(const ExperimentUID& id) override { return ZDataMeasurement::GetData(id); }
    ZData::IDataRead* GetLatestData(ZData::DataParameter::DataGroup::Enum g) override { return ZDataMeasurement::GetLatestData(g); }
    ExperimentUID GetLatestDataSetID() override { return ZDataMeasurement::GetLatestDataSetID(); }
    ExperimentUID GetLatestDataSetID(ZData::DataParameter::DataGroup::Enum g) override { return ZDataMeasurement::GetLatestDataSetID(g); }
    ZData::IDataEdit* GetDataEdit(const ExperimentUID& id) override { return ZDataMeasurement::GetDataEdit(id); }
    ZData::IDataInfo* GetDataInfo(ZData::DataParameter::DataGroup::Enum g, unsigned int n) override { return ZDataMeasurement::GetDataInfo(g, n); }
    ZData::IDataInfo* GetDataInfo(const ExperimentUID& id) override { return ZDataMeasurement::GetDataInfo(id); }
    void GetDataSetList(QList<ZData::IDataInfo*>& l, ZData::DataSetFilter::Enum f) override { ZDataMeasurement::GetDataSetList(l, f); }
    void GetDataSetIDList(QList<ExperimentUID>& l, ZData::DataSetFilter::Enum f) override { ZDataMeasurement::GetDataSetIDList(l, f); }
    unsigned int GetNumberOfDataSets(ZData::DataSetFilter::Enum f) override { return ZDataMeasurement::GetNumberOfDataSets(f); }

    // The data-set events fire on the face only when someone listens.
    void RaiseDataSetAddedEvent(ZData::ZDataSetAddedEventArgs& a) override { this->FireFaceEvent(this->DataSetAddedEvent, a); }
    void RaiseDataSetRemovedEvent(ZData::ZDataSetDeletedEventArgs& a) override { this->FireFaceEvent(this->DataSetDeletedEvent, a); }
    void RaiseDataSetRecoveredEvent(ZData::ZDataSetUndeletedEventArgs& a) override { this->FireFaceEvent(this->DataSetUndeletedEvent, a); }
};

using TestDataMeasurement = TestDataMeasurementOf<ZData::IDataMeasurement>;
