#include "datarepository/sources/ZSnapshotMeasurement.h"

#include "base/application/ZExperimentUIDManager.h"
#include "datarepository/ZDataRepository.h"
#include "datarepository/dataset/ZDataSet.h"
#include "datarepository/storage/IDataStorage.h"

ZData::DataParameter::DataGroup::Enum ZSnapshotMeasurement::GroupForKind(ZData::MeasurementSnapshotType::Enum kind)
{
    switch (kind) {
    case ZData::MeasurementSnapshotType::Histogram: return ZData::DataParameter::DataGroup::HistogramSnapshot;
    case ZData::MeasurementSnapshotType::FFT: return ZData::DataParameter::DataGroup::FFTSnapshot;
    default: break;
    }
    return ZData::DataParameter::DataGroup::NoGroup;
}

ZSnapshotMeasurement::ZSnapshotMeasurement() : ZDataMeasurementFace(ZData::NullDataSourceID)
{
    mDataGroup = GroupForKind(mMeasurementSnapshotType);
}

ZSnapshotMeasurement::ZSnapshotMeasurement(const ExperimentUID& id, ZData::GenericMeasurementType::Enum generic,
    const ExperimentUID& baseSourceID, ZData::MeasurementSnapshotType::Enum kind)
    : ZDataMeasurementFace(id), mBaseSourceID(baseSourceID), mMeasurementSnapshotType(kind)
{
    mGenericType = generic;
    mDataGroup = GroupForKind(kind);
}

ZSnapshotMeasurement::~ZSnapshotMeasurement()
{
    // Every set goes with its event while the whole object still answers.
    mEventsSuspended = false;
    ClearDataSetList();
    RaiseFinalDeletedEvent();
}

void ZSnapshotMeasurement::CreateDataSet(const QString& name, ExperimentUID& id, unsigned int number)
{
    if (id == ZData::NullSetID)
        id = ZExperimentUIDManager::Instance()->GetNextExperimentUniqueID();
    IDataStorage* independent = ZDataRepository::CreateIndexDataStorage();
    IDataStorage* dependent = ZDataRepository::CreateBufferDataStorage(
        mUserBuffStorageType, 0, ZData::MaxMeasurementResolution / 10.0, false, false);
    if (!independent || !dependent) {
        delete independent;
        delete dependent;
        return;
    }
    auto* set = new ZDataSet(id, number, GetDefaultDataGroup(), false, mMeasurementIndVarType, independent, dependent,
        this);
    set->SetName(name);
    AddDataSetToList(set);
}

ZData::IDataEdit* ZSnapshotMeasurement::GetDataEdit(const ExperimentUID& setID)
{
    ZDataSet* set = GetDataSet(setID);
    return set ? static_cast<ZData::IDataEdit*>(set) : nullptr;
}

ZSnapshotMeasurement::IndependentType ZSnapshotMeasurement::GetNaturalIndependentVariableType(ExperimentUID& sourceID)
{
    sourceID = mNaturalIndependentDataSourceID;
    return mNaturalIndependentVarType;
}

ZSnapshotMeasurement::IndependentType ZSnapshotMeasurement::GetNaturalIndependentVariableType(
    const ExperimentUID&, ExperimentUID& sourceID)
{
    return GetNaturalIndependentVariableType(sourceID);
}

void ZSnapshotMeasurement::SetNaturalIndependentDataType(IndependentType type)
{
    mNaturalIndependentVarType = type;
    if (type != NaturalFromDataSource)
        mNaturalIndependentDataSourceID = ExperimentUID();
}

void ZSnapshotMeasurement::SetNaturalIndependentDataSourceID(const ExperimentUID& sourceID)
{
    mNaturalIndependentDataSourceID = sourceID;
    mNaturalIndependentVarType = NaturalFromDataSource;
}
