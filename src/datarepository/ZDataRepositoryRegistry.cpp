#include "datarepository/ZDataRepository.h"

#include "datarepository/interfaces/IDataInfo.h"
#include "datarepository/parameters/ZDataParameterManager.h"
#include "datarepository/sources/IDataMeasurement.h"
#include "datarepository/sources/IDataSource.h"
#include "datarepository/sources/IExperimentalConstant.h"
#include "datarepository/sources/IIndependentMeasurement.h"
#include "datarepository/sources/ISensorMeasurement.h"
#include "datarepository/sources/ISingleValueDataSource.h"
#include "datarepository/sources/ZDataSource.h"

namespace ZDataRepositoryRegistryNs {

// Dependants of a source (a calculation's users) are recorded under this
// relationship kind; they follow the source into deletion and recovery.
constexpr ZDataRelationshipType::Enum DependantRelationship = ZDataRelationshipType::Enum(2);

// The kinds a caller may delete. Sensor measurements, time, clock and data
// timers, index, frequency, wavelength and cross-run sources follow the
// hardware or the experiment and are never deleted on request.
bool IsRemovableType(ZData::DataSourceType::Enum type)
{
    switch (type) {
    case ZData::DataSourceType::ExperimentalConstant:
    case ZData::DataSourceType::ImmediateCalculation:
    case ZData::DataSourceType::VideoFile:
    case ZData::DataSourceType::VideoSnapshot:
    case ZData::DataSourceType::UserEnteredData:
    case ZData::DataSourceType::ModelRange:
    case ZData::DataSourceType::Calculation:
    case ZData::DataSourceType::VideoAnalysis:
    case ZData::DataSourceType::Snapshot:
    case ZData::DataSourceType::Configurable:
    case ZData::DataSourceType::SenseAndControl:
    case ZData::DataSourceType::RunParameterMeasurement:
    case ZData::DataSourceType::TrialParameterMeasurement:
    case ZData::DataSourceType::RunParameterCalculation:
    case ZData::DataSourceType::TrialParameterCalculation:
        return true;
    default:
        return false;
    }
}

// The kinds whose face is backed by one of the repository's own objects.
bool IsHeldKind(ZData::DataSourceType::Enum type)
{
    return type == ZData::DataSourceType::ExperimentalConstant || type == ZData::DataSourceType::ImmediateCalculation
        || type == ZData::DataSourceType::VideoFile || type == ZData::DataSourceType::VideoSnapshot
        || ZData::DataSourceType::IsDataMeasurement(type);
}

bool IsCalculationKind(ZData::DataSourceType::Enum type)
{
    return type == ZData::DataSourceType::Calculation || ZData::DataSourceType::IsParameterBasedCalculation(type);
}

} // namespace ZDataRepositoryRegistryNs

// ---- Helpers shared by every part of the repository ----

ZData::IDataSource* ZDataRepository::FaceOf(ZDataSource* source)
{
    return source ? source->GetIDataSource() : nullptr;
}

bool ZDataRepository::AppendSource(ZDataSource* source)
{
    if (!source)
        return false;
    const ExperimentUID id = source->GetDataSourceEUID();
    if (id.isNull()) {
        // Not indexed, so only the list can tell whether it is already held;
        // holding one object twice would destroy it twice.
        if (mDataSources.contains(source))
            return false;
    } else if (mSourceIndex.contains(id)) {
        return false;
    }
    mDataSources.append(source);
    if (!id.isNull())
        mSourceIndex.insert(id, source);
    return true;
}

void ZDataRepository::TakeSource(ZDataSource* source)
{
    if (!source || !mDataSources.removeOne(source))
        return;
    const ExperimentUID id = source->GetDataSourceEUID();
    auto entry = mSourceIndex.find(id);
    if (entry != mSourceIndex.end() && entry.value() == source)
        mSourceIndex.erase(entry);
}

void ZDataRepository::RaiseDataSourceAdded(ZDataSource* source)
{
    if (!DataSourceAdded.HasDelegates())
        return;
    ZData::ZDataSourceEventArgs args(FaceOf(source));
    DataSourceAdded.Fire(*this, args);
}

void ZDataRepository::RaiseDataSourceRemoved(ZDataSource* source, bool recoverable)
{
    if (!DataSourceRemoved.HasDelegates())
        return;
    ZData::ZDataSourceDeletedEventArgs args(FaceOf(source), recoverable);
    DataSourceRemoved.Fire(*this, args);
}

void ZDataRepository::RaiseDataSourceRecovered(ZDataSource* source)
{
    if (!DataSourceRecovered.HasDelegates())
        return;
    ZData::ZDataSourceUndeletedEventArgs args(FaceOf(source));
    DataSourceRecovered.Fire(*this, args);
}

QList<ZDataSource*> ZDataRepository::LiveSensorMeasurements() const
{
    QList<ZDataSource*> sensors;
    for (ZDataSource* source : mDataSources)
        if (!source->IsDeleted() && source->GetDataSourceType() == ZData::DataSourceType::SensorMeasurement)
            sensors.append(source);
    return sensors;
}

QList<ZData::IIndependentMeasurement*> ZDataRepository::IndependentMasters() const
{
    QList<ZData::IIndependentMeasurement*> masters;
    for (ZDataSource* master :
         { mMasterTimeMeasurement, mMasterDateTimeMeasurement, mMasterIndexMeasurement, mMasterWavelengthMeasurement })
        if (ZData::IIndependentMeasurement* face = FaceAs<ZData::IIndependentMeasurement>(master))
            masters.append(face);
    return masters;
}

QList<ZData::IIndependentMeasurement*> ZDataRepository::TimeMasters() const
{
    QList<ZData::IIndependentMeasurement*> masters;
    for (ZDataSource* master : { mMasterTimeMeasurement, mMasterDateTimeMeasurement })
        if (ZData::IIndependentMeasurement* face = FaceAs<ZData::IIndependentMeasurement>(master))
            masters.append(face);
    return masters;
}

ZDataToken ZDataRepository::MasterToken(ZDataSource* master)
{
    return master ? master->GetDataToken() : ZDataToken();
}

int ZDataRepository::GetNumDataSources(ZData::DataSourceType::Enum) { return 0; }
ZData::IDataSource* ZDataRepository::GetDataSource(const ExperimentUID&) { return nullptr; }
ZData::IDataSource* ZDataRepository::GetDeletedDataSource(const ExperimentUID&) { return nullptr; }
ZData::IDataMeasurement* ZDataRepository::GetDataMeasurement(const ExperimentUID&) { return nullptr; }
ZData::ISensorMeasurement* ZDataRepository::GetSensorMeasurement(const ExperimentUID&) { return nullptr; }
ZData::ISingleValueDataSource* ZDataRepository::GetSingleValueDataSource(const ExperimentUID&) { return nullptr; }
ZData::IDataInfo* ZDataRepository::GetDataMeasurementDataSetInfo(const ExperimentUID&, const ExperimentUID&) { return nullptr; }
bool ZDataRepository::AddDataSource(ZData::IDataSource*) { return false; }
bool ZDataRepository::RemoveDataSource(const ExperimentUID&, bool) { return false; }
bool ZDataRepository::RecoverDataSource(const ExperimentUID&) { return false; }
void ZDataRepository::ReplaceDataSource(const ExperimentUID&, const ExperimentUID&, bool) { }
bool ZDataRepository::_AddDataSource(ZDataSource*) { return false; }
void ZDataRepository::AddIndpendentMeasurementAssociation(const ZDataToken&) { }
ZDataSource* ZDataRepository::FindDataSource(const ExperimentUID&) const { return nullptr; }
ZDataSource* ZDataRepository::FindDeletedDataSource(const ExperimentUID&) const { return nullptr; }
ZDataSource* ZDataRepository::GetActualDataSource(ZData::IDataSource*) { return nullptr; }
void ZDataRepository::RemoveDataSourceFromList(const ExperimentUID&, bool) { }
bool ZDataRepository::RemoveDeletedDataSource(const ExperimentUID&) { return false; }
void ZDataRepository::CleanUpCrossRunFromList(const ExperimentUID&, bool) { }
void ZDataRepository::RemoveAllDataSources() { }
