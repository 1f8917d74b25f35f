#include "base/log/ZAssert.h"
#include "datarepository/bundles/ZDataBundle.h"
#include "datarepository/repository/ZDataRepository.h"

#include "datacommon/enums/ZDataSetEnums.h"
#include "datacommon/enums/ZDataSourceEnums.h"
#include "datarepository/interfaces/IDataInfo.h"
#include "datarepository/interfaces/IDataMeasurement.h"
#include "datarepository/interfaces/IDataSource.h"
#include "datarepository/interfaces/IExperimentalConstant.h"
#include "datarepository/interfaces/IIndependentMeasurement.h"
#include "datarepository/interfaces/ISensorMeasurement.h"
#include "datarepository/interfaces/ISingleValueDataSource.h"
#include "datarepository/parameters/ZDataParameterManager.h"
#include "datarepository/repository/ZDataRepositoryPrivate.h"
#include "datarepository/sources/ZDataMeasurement.h"
#include "datarepository/sources/ZDataSource.h"
#include "datarepository/video/ZVideoDataSource.h"
#include "datarepository/video/ZVideoSnapshotDataSource.h"

namespace ZDataRepositoryRegistryNs {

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
bool IsCalculationKind(ZData::DataSourceType::Enum type)
{
    return type == ZData::DataSourceType::Calculation
        || ZData::DataSourceType::IsParameterBasedCalculation(type);
}

} // namespace ZDataRepositoryRegistryNs

// ---- Helpers shared by every part of the repository ----

ZData::IDataSource* ZDataRepository::FaceOf(ZDataSource* source)
{
    return source ? source->GetIDataSource() : nullptr;
}

bool ZDataRepository::AppendSource(ZDataSource* source)
{
    // The repository lives on the main thread.
    Z_ASSERT(ZAssert::IsMainThread());
    if (!source)
        return false;
    const ExperimentUID id = source->GetDataSourceEUID();
    if (id.isNull()) {
        // Not indexed, so only the list can tell whether it is already held;
        // holding one object twice would destroy it twice.
        if (d->registry.mDataSources.contains(source))
            return false;
    } else if (d->registry.mSourceIndex.contains(id)) {
        return false;
    }
    d->registry.mDataSources.append(source);
    if (!id.isNull())
        d->registry.mSourceIndex.insert(id, source);
    return true;
}

void ZDataRepository::TakeSource(ZDataSource* source)
{
    // The repository lives on the main thread.
    Z_ASSERT(ZAssert::IsMainThread());
    if (!source || !d->registry.mDataSources.removeOne(source))
        return;
    const ExperimentUID id = source->GetDataSourceEUID();
    auto entry = d->registry.mSourceIndex.find(id);
    if (entry != d->registry.mSourceIndex.end() && entry.value() == source)
        d->registry.mSourceIndex.erase(entry);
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
    for (ZDataSource* source : d->registry.mDataSources)
        if (!source->IsDeleted() && source->GetDataSourceType() == ZData::DataSourceType::SensorMeasurement)
            sensors.append(source);
    return sensors;
}

QList<ZData::IIndependentMeasurement*> ZDataRepository::IndependentMasters() const
{
    QList<ZData::IIndependentMeasurement*> masters;
    for (ZDataSource* master : { d->registry.mMasterTimeMeasurement, d->registry.mMasterDateTimeMeasurement,
             d->registry.mMasterIndexMeasurement, d->registry.mMasterWavelengthMeasurement })
        if (ZData::IIndependentMeasurement* face = FaceAs<ZData::IIndependentMeasurement>(master))
            masters.append(face);
    return masters;
}

QList<ZData::IIndependentMeasurement*> ZDataRepository::TimeMasters() const
{
    QList<ZData::IIndependentMeasurement*> masters;
    for (ZDataSource* master : { d->registry.mMasterTimeMeasurement, d->registry.mMasterDateTimeMeasurement })
        if (ZData::IIndependentMeasurement* face = FaceAs<ZData::IIndependentMeasurement>(master))
            masters.append(face);
    return masters;
}

ZDataToken ZDataRepository::MasterToken(ZDataSource* master)
{
    return master ? master->GetDataToken() : ZDataToken();
}

// ---- Lookups ----

ZDataSource* ZDataRepository::FindDataSource(const ExperimentUID& id) const
{
    ZDataSource* source = id.isNull() ? nullptr : d->registry.mSourceIndex.value(id, nullptr);
    return source && !source->IsDeleted() ? source : nullptr;
}

ZDataSource* ZDataRepository::FindDeletedDataSource(const ExperimentUID& id) const
{
    ZDataSource* source = id.isNull() ? nullptr : d->registry.mSourceIndex.value(id, nullptr);
    return source && source->IsDeleted() ? source : nullptr;
}

ZData::IDataSource* ZDataRepository::GetDataSource(const ExperimentUID& id)
{
    return FaceOf(FindDataSource(id));
}

ZData::IDataSource* ZDataRepository::GetDeletedDataSource(const ExperimentUID& id)
{
    return FaceOf(FindDeletedDataSource(id));
}

ZData::IDataMeasurement* ZDataRepository::GetDataMeasurement(const ExperimentUID& id)
{
    ZDataSource* source = FindDataSource(id);
    if (!source || !ZData::DataSourceType::SupportsIDataMeasurement(source->GetDataSourceType()))
        return nullptr;
    return FaceAs<ZData::IDataMeasurement>(source);
}

ZData::ISensorMeasurement* ZDataRepository::GetSensorMeasurement(const ExperimentUID& id)
{
    ZDataSource* source = FindDataSource(id);
    if (!source || source->GetDataSourceType() != ZData::DataSourceType::SensorMeasurement)
        return nullptr;
    return FaceAs<ZData::ISensorMeasurement>(source);
}

ZData::ISingleValueDataSource* ZDataRepository::GetSingleValueDataSource(const ExperimentUID& id)
{
    ZDataSource* source = FindDataSource(id);
    if (!source || !ZData::DataSourceType::IsConstant(source->GetDataSourceType()))
        return nullptr;
    return FaceAs<ZData::ISingleValueDataSource>(source);
}

ZData::IDataInfo* ZDataRepository::GetDataMeasurementDataSetInfo(
    const ExperimentUID& sourceID, const ExperimentUID& setID)
{
    ZDataSource* source = FindDataSource(sourceID);
    if (!source || !ZData::DataSourceType::IsDataMeasurement(source->GetDataSourceType()))
        return nullptr;
    ZData::IDataMeasurement* measurement = FaceAs<ZData::IDataMeasurement>(source);
    return measurement ? measurement->GetDataInfo(setID) : nullptr;
}

int ZDataRepository::GetNumDataSources(ZData::DataSourceType::Enum type)
{
    int count = 0;
    for (ZDataSource* source : d->registry.mDataSources)
        if (!source->IsDeleted() && source->GetVisible() && source->GetDataSourceType() == type)
            ++count;
    return count;
}

ZDataSource* ZDataRepository::GetActualDataSource(ZData::IDataSource* face)
{
    return ZDataSource::FromHeldFace(face);
}

// ---- Registering ----

bool ZDataRepository::AddDataSource(ZData::IDataSource* source)
{
    return _AddDataSource(GetActualDataSource(source));
}

bool ZDataRepository::_AddDataSource(ZDataSource* source)
{
    if (!AppendSource(source))
        return false;
    RaiseDataSourceAdded(source);
    AddIndpendentMeasurementAssociation(source->GetDataToken());
    return true;
}

void ZDataRepository::AddIndpendentMeasurementAssociation(const ZDataToken& token)
{
    for (ZData::IIndependentMeasurement* master : IndependentMasters())
        master->AddAssociation(token);
}

// ---- Deleting, recovering, replacing ----

bool ZDataRepository::RemoveDataSource(const ExperimentUID& id, bool recoverable)
{
    bool removed = false;
    QVector<ExperimentUID> dependants;
    if (ZDataSource* source = FindDataSource(id)) {
        const ZData::DataSourceType::Enum type = source->GetDataSourceType();
        if (type == ZData::DataSourceType::ExperimentalConstant) {
            ZData::IExperimentalConstant* constant = FaceAs<ZData::IExperimentalConstant>(source);
            if (constant && !constant->IsUserDefined())
                return false;
        }
        if (!ZDataRepositoryRegistryNs::IsRemovableType(type))
            return false;
        dependants = source->GetRelatedDataSourceIDs(ZDataRelationshipType::Dependant, false);
        RemoveDataSourceFromList(id, recoverable);
        removed = true;
    } else {
        if (recoverable)
            return false;
        // A deleted source keeps the dependants deleted along with it in its
        // suspended relationships.
        if (ZDataSource* deleted = FindDeletedDataSource(id))
            dependants = deleted->GetRelatedDataSourceIDs(ZDataRelationshipType::Dependant, true);
        removed = RemoveDeletedDataSource(id);
    }
    for (const ExperimentUID& dependant : dependants)
        RemoveDataSource(dependant, recoverable);
    return removed;
}

void ZDataRepository::RemoveDataSourceFromList(const ExperimentUID& id, bool recoverable)
{
    ZDataSource* source = FindDataSource(id);
    if (!source) {
        if (!recoverable)
            RemoveDeletedDataSource(id);
        return;
    }
    // The repository's event and the source's own carry the same arguments.
    ZData::ZDataSourceDeletedEventArgs args(FaceOf(source), recoverable);
    source->SetDeleted(true);
    // A deleted measurement leaves a running replay.
    if (d->runs.mCollectionKind == CollectionKind::Replay
        && IsRepositoryDataMeasurement(source->GetDataSourceType()))
        if (auto* measurement = dynamic_cast<ZDataMeasurement*>(source))
            measurement->StopDataReplay();
    // A deleted video source leaves a running replay or ends its recording.
    const bool replay = d->runs.mCollectionKind == CollectionKind::Replay;
    if (replay || (IsCollectingData() && d->runs.mCollectionKind == CollectionKind::RunData)) {
        if (auto* file = dynamic_cast<ZVideoDataSource*>(source))
            replay ? file->StopDataReplay() : file->StopRecordingData();
        else if (auto* snapshots = dynamic_cast<ZVideoSnapshotDataSource*>(source))
            replay ? snapshots->StopDataReplay() : snapshots->StopRecordingData();
    }
    DetermineWhichMeasurementsNeedToShowChannelIDOnDataSourceDeletion(source);
    if (recoverable) {
        if (DataSourceRemoved.HasDelegates())
            DataSourceRemoved.Fire(*this, args);
        source->RaiseSourceDeletedEvent(args);
        return;
    }
    // Destroys the object just marked, found by pointer, not by identifier.
    RaiseDataSourceRemoved(source, false);
    TakeSource(source);
    delete source;
}

bool ZDataRepository::RemoveDeletedDataSource(const ExperimentUID& id)
{
    ZDataSource* source = FindDeletedDataSource(id);
    if (!source)
        return false;
    RaiseDataSourceRemoved(source, false);
    TakeSource(source);
    delete source;
    return true;
}

bool ZDataRepository::RecoverDataSource(const ExperimentUID& id)
{
    // The index holds one object per identifier: a live source with the
    // identifier means there is no deleted one to recover.
    ZDataSource* source = FindDeletedDataSource(id);
    if (!source)
        return false;
    ZData::ZDataSourceUndeletedEventArgs args(FaceOf(source));
    source->SetDeleted(false);
    DetermineWhichMeasurementsNeedToShowChannelIDOnDataSourceUndeletion(source);

    if (IsRepositoryDataMeasurement(source->GetDataSourceType())) {
        ZData::IDataMeasurement* measurement = FaceAs<ZData::IDataMeasurement>(source);
        ZDataParameterManager* parameters = ZDataParameterManager::Instance();
        if (measurement && parameters) {
            QList<ZData::IDataInfo*> sets;
            measurement->GetDataSetList(sets, ZData::DataSetFilter::All);
            for (ZData::IDataInfo* set : sets)
                if (set && set->IsDataSetARun())
                    parameters->RecoverRunParameterSet(set->GetDataSetID());
        }
        // A measurement recovered during a replay joins it at once.
        if (d->runs.mCollectionKind == CollectionKind::Replay)
            if (auto* replayed = dynamic_cast<ZDataMeasurement*>(source))
                replayed->StartDataReplay(d->runs.mRunGroupID, GetDataReplayControl());
    }

    if (DataSourceRecovered.HasDelegates())
        DataSourceRecovered.Fire(*this, args);
    source->RaiseSourceUndeletedEvent(args);
    AddIndpendentMeasurementAssociation(source->GetDataToken());

    const QVector<ExperimentUID> dependants
        = source->GetRelatedDataSourceIDs(ZDataRelationshipType::Dependant, true);
    for (const ExperimentUID& dependant : dependants)
        RecoverDataSource(dependant);
    return true;
}

void ZDataRepository::ReplaceDataSource(
    const ExperimentUID& oldID, const ExperimentUID& replacementID, bool flag)
{
    ZDataSource* old = FindDataSource(oldID);
    ZDataSource* replacement = FindDataSource(replacementID);
    if (!old || !replacement)
        return;
    replacement->SetLongName(old->GetLongName());
    replacement->SetShortName(old->GetShortName());
    replacement->SetSymbolName(old->GetSymbolName());
    replacement->SetNamingConvention(old->GetNamingConvention());
    replacement->SetDefaultUnit(old->GetDefaultUnit());
    replacement->SetNumberFormatter(old->GetNumberFormatter());
    replacement->SetShowMeasurementSymbol(old->GetShowMeasurementSymbol());
    replacement->SetShowUnits(old->GetShowUnits());
    old->CopyErrorProperties(replacement);

    replacement->SetReplacesDataSourceID(oldID);
    old->SetReplacedByDataSourceID(replacementID);
    // Held bundles follow (each asks its owner first); released ones are
    // out of the map and keep their inputs. A copy: a bundle's handlers may
    // create or release bundles.
    const QList<ZDataBundle*> bundles = d->bundles.mBundles.values();
    for (ZDataBundle* bundle : bundles)
        if (d->bundles.mBundles.contains(bundle->GetBundleID()))
            bundle->ReplaceDataSource(oldID, replacementID, flag);

    if (!DataSourceReplaced.HasDelegates())
        return;
    const QString name = replacement->GetShowDataSourceNameQualifier() ? replacement->GetQualifiedLongName()
                                                                       : replacement->GetLongName();
    ZData::ZDataSourceReplacedEventArgs args(oldID, replacementID, flag, name);
    DataSourceReplaced.Fire(*this, args);
}

void ZDataRepository::CleanUpCrossRunFromList(const ExperimentUID& id, bool)
{
    ZDataSource* source = FindDataSource(id);
    if (source && source->GetDataSourceType() == ZData::DataSourceType::CrossRun)
        RemoveDataSourceFromList(id, false);
}

void ZDataRepository::RemoveAllDataSources()
{
    QVector<ExperimentUID> crossRuns;
    QVector<ExperimentUID> calculations;
    QVector<ExperimentUID> proxies;
    QVector<ExperimentUID> others;

    const QList<ZDataSource*> listed = d->registry.mDataSources;
    for (ZDataSource* source : listed) {
        source->SetTearDownBegun();
        if (source == d->registry.mDataTimer || source == d->registry.mMasterTimeMeasurement
            || source == d->registry.mMasterDateTimeMeasurement)
            continue;
        const ZData::DataSourceType::Enum type = source->GetDataSourceType();
        const ExperimentUID id = source->GetDataSourceEUID();
        if (type == ZData::DataSourceType::CrossRun) {
            crossRuns.append(id);
        } else if (ZDataRepositoryRegistryNs::IsCalculationKind(type)) {
            calculations.append(id);
        } else if (ZData::DataSourceType::IsIndependentMeasurementType(type)) {
            ZData::IIndependentMeasurement* independent = FaceAs<ZData::IIndependentMeasurement>(source);
            if (independent && !independent->IsMasterMeasurement()) {
                independent->BeginBatchAddRemove();
                proxies.append(id);
            } else {
                others.append(id);
            }
        } else {
            others.append(id);
        }
    }
    for (ZData::IIndependentMeasurement* master : IndependentMasters())
        master->BeginBatchAddRemove();

    // A master member is cleared before its object goes, so nothing that
    // runs during the removal reaches a destroyed master through it.
    auto forgetMember = [this](ZDataSource* source) {
        for (ZDataSource** member : { &d->registry.mMasterWavelengthMeasurement,
                 &d->registry.mMasterIndexMeasurement, &d->registry.mMasterTimeMeasurement,
                 &d->registry.mMasterDateTimeMeasurement, &d->registry.mDataTimer })
            if (*member == source)
                *member = nullptr;
    };
    auto removeForGood = [this, &forgetMember](const ExperimentUID& id) {
        if (ZDataSource* source = d->registry.mSourceIndex.value(id, nullptr))
            forgetMember(source);
        RemoveDataSourceFromList(id, false);
    };

    for (const ExperimentUID& id : crossRuns)
        removeForGood(id);
    for (const ExperimentUID& id : calculations)
        removeForGood(id);
    DoGarbageCollection();
    for (ZDataSource** member : { &d->registry.mDataTimer, &d->registry.mMasterTimeMeasurement,
             &d->registry.mMasterDateTimeMeasurement }) {
        if (ZDataSource* source = *member) {
            *member = nullptr;
            RemoveDataSourceFromList(source->GetDataSourceEUID(), false);
        }
    }
    for (const ExperimentUID& id : proxies)
        removeForGood(id);
    DoGarbageCollection();
    for (const ExperimentUID& id : others)
        removeForGood(id);
    DoGarbageCollection();

    // Sources no identifier reaches (the null identifier) and anything added
    // while the others went are destroyed here, so the list ends empty.
    while (!d->registry.mDataSources.isEmpty()) {
        ZDataSource* source = d->registry.mDataSources.first();
        forgetMember(source);
        RaiseDataSourceRemoved(source, false);
        TakeSource(source);
        delete source;
    }
    d->registry.mSourceIndex.clear();
    d->registry.mMasterWavelengthMeasurement = nullptr;
    d->registry.mMasterIndexMeasurement = nullptr;
    d->registry.mMasterTimeMeasurement = nullptr;
    d->registry.mMasterDateTimeMeasurement = nullptr;
    d->registry.mDataTimer = nullptr;
}
