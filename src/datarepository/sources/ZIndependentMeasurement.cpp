#include "datarepository/sources/ZIndependentMeasurement.h"

#include "base/numeric/ZDoubleHelper.h"
#include "base/xml/DomUtils.h"
#include "datacommon/enums/ZDataErrorEnums.h"
#include "datacommon/enums/ZDataSetEnums.h"
#include "datacommon/enums/ZDataSourceEnums.h"
#include "datacommon/enums/ZRecordingEnums.h"
#include "datacommon/enums/ZUnitEnums.h"
#include "datarepository/api/IRepository.h"
#include "datarepository/dataset/ZDataSet.h"
#include "datarepository/interfaces/IDataMeasurement.h"
#include "datarepository/interfaces/IDataParameterControl.h"
#include "datarepository/interfaces/IIndependentMeasurement.h"
#include "datarepository/interfaces/ZDataEventArgs.h"
#include "datarepository/parameters/ZDataParameterManager.h"
#include "datarepository/sources/DataSetCache.h"
#include "datarepository/sources/ZDataAssociation.h"
#include "datarepository/sources/ZDataSource.h"
#include "datarepository/storage/IDataStorage.h"
#include "datarepository/storage/ZDataStorageFactory.h"

#include <QDomElement>
#include <QMutexLocker>
#include <QVariant>
#include <algorithm>
#include <cmath>
#include <limits>

namespace ZIndependentMeasurementNs {

using SourceType = ZData::DataSourceType;

bool IsFollowableKind(ZData::DataSourceType::Enum type, bool proxy)
{
    switch (type) {
    case SourceType::SensorMeasurement:
    case SourceType::Calculation:
    case SourceType::VideoAnalysis:
    case SourceType::Configurable:
    case SourceType::SenseAndControl:
    case SourceType::VideoSnapshot:
        return true;
    case SourceType::Time:
    case SourceType::Wavelength:
        // Only a proxy follows these: its master.
        return proxy;
    default:
        return false;
    }
}

bool IsSnapshotOrPrediction(ZData::DataParameter::DataGroup::Enum group)
{
    return ZData::DataParameter::DataGroup::IsSnapshotData(group)
        || group == ZData::DataParameter::DataGroup::Prediction;
}

} // namespace ZIndependentMeasurementNs

ZIndependentMeasurement::ZIndependentMeasurement(const ExperimentUID& id,
    ZData::IndependentMeasurementType::Enum type, bool firstFlag, bool newAssociationDriver,
    ZIndependentMeasurement* master, ZDataBundle* bundle)
    : ZDataMeasurement(id)
    , mIndependentType(type)
    , mFirstConstruction(firstFlag)
    , mNewAssociationDriver(newAssociationDriver)
    , mMaster(master)
    , mBundle(bundle)
{
    mNumberFormatter.SetNumericOutputFormatMode(FixedDecimalsOutput);
    if (mMaster)
        mAccuracyExplicitlySet = mMaster->mAccuracyExplicitlySet;
}

ZIndependentMeasurement::~ZIndependentMeasurement()
{
    // The concrete destructor normally did this already; whatever is left
    // must not outlive the object (associations hold subscriptions, work
    // buffers point into the data sets).
    RemoveAllDataSetCaches();
    for (int i = mAssociations.size() - 1; i >= 0; --i)
        delete mAssociations.at(i);
    mAssociations.clear();
}

ZData::IndependentVariableType::Enum ZIndependentMeasurement::VariableTypeOf(
    ZData::IndependentMeasurementType::Enum type)
{
    switch (type) {
    case ZData::IndependentMeasurementType::ElapsedTime:
    case ZData::IndependentMeasurementType::DateTime:
        return ZData::IndependentVariableType::Time;
    case ZData::IndependentMeasurementType::Index:
        return ZData::IndependentVariableType::Enum(2);
    case ZData::IndependentMeasurementType::Wavelength:
        return ZData::IndependentVariableType::Enum(6);
    default:
        return ZData::IndependentVariableType::None;
    }
}

ZDataMeasurement* ZIndependentMeasurement::ActualOf(ZData::IDataMeasurement* face)
{
    return dynamic_cast<ZDataMeasurement*>(ZDataSource::FromHeldFace(face));
}

// ---- The independent-measurement face ----

ZData::IndependentMeasurementType::Enum ZIndependentMeasurement::GetIndependentMeasurementType()
{
    return mIndependentType;
}

void ZIndependentMeasurement::AddAssociation(const ZDataToken& token)
{
    using namespace ZIndependentMeasurementNs;
    if (!IsFollowableKind(token.GetDataSourceType(), IsProxy()))
        return;
    ZData::IRepository* repository = ZData::Repository();
    ZData::IDataMeasurement* face
        = repository ? repository->GetDataMeasurement(token.GetDataSourceID()) : nullptr;
    ZDataMeasurement* measurement = ActualOf(face);
    if (!measurement || measurement == this)
        return;

    if (ZData::DataSourceType::IsIndependentMeasurementType(face->GetDataSourceType())) {
        auto* independent = dynamic_cast<ZData::IIndependentMeasurement*>(face);
        const auto otherType = independent ? independent->GetIndependentMeasurementType()
                                           : ZData::IndependentMeasurementType::None;
        if ((mIndependentType == ZData::IndependentMeasurementType::ElapsedTime
                && otherType == ZData::IndependentMeasurementType::DateTime)
            || (mIndependentType == ZData::IndependentMeasurementType::DateTime
                && otherType == ZData::IndependentMeasurementType::ElapsedTime))
            return;
    }

    ZData::IDataInfo* info = measurement->GetDataInfo(token.GetDataSetID());
    const ZData::IndependentVariableType::Enum variableType
        = info ? info->GetIndependentVariableType() : measurement->GetIndependentVariableType();
    if (variableType != GetIndependentVariableType())
        return;
    if (!IsProxy() && measurement->GetMeasurementStateFlag())
        return;

    auto* association = new ZDataAssociation(this);
    association->mFollowCollectedData = mNewAssociationDriver;
    association->SetMeasurement(face);
    association->SetSpecificDataSetID(token.GetDataSetID());

    if (!mAccuracyExplicitlySet
        && measurement->GetIndependentVariableDefaultAccuracy() > GetDefaultAccuracy())
        _SetDefaultAccuracy(measurement->GetIndependentVariableDefaultAccuracy());

    AboutToAddAssociation(*association);
    mAssociations.append(association);
    EvaluateAssociations();
}

void ZIndependentMeasurement::RemoveAssociation(const ZDataToken& token)
{
    for (int i = 0; i < mAssociations.size(); ++i) {
        ZDataAssociation* association = mAssociations.at(i);
        ZDataMeasurement* measurement = association->GetActualMeasurement();
        if (measurement && measurement->GetDataSourceEUID() == token.GetDataSourceID()
            && association->GetSpecificDataSetID() == token.GetDataSetID()) {
            RemoveAssociation(i, false);
            break;
        }
    }
    ResetAccuracy();
}

void ZIndependentMeasurement::UpdateAssociationDataSet(const ZDataToken& token, const ExperimentUID& setID)
{
    for (ZDataAssociation* association : mAssociations) {
        ZDataMeasurement* measurement = association->GetActualMeasurement();
        if (measurement && measurement->GetDataSourceEUID() == token.GetDataSourceID()
            && association->GetSpecificDataSetID() == token.GetDataSetID()) {
            association->SetSpecificDataSetID(setID);
            EvaluateAssociations();
            return;
        }
    }
}

void ZIndependentMeasurement::BeginBatchAddRemove()
{
    mBatchAddRemove = true;
}

void ZIndependentMeasurement::EndBatchAddRemove()
{
    mBatchAddRemove = false;
    EvaluateAssociations();
}

void ZIndependentMeasurement::SetInformationOnly(bool informationOnly)
{
    if (informationOnly == mInformationOnly)
        return;
    mInformationOnly = informationOnly;
    EvaluateAssociations();
}

bool ZIndependentMeasurement::IsInformationOnly()
{
    return mInformationOnly;
}

bool ZIndependentMeasurement::IsMasterMeasurement()
{
    return mMaster == nullptr;
}

double ZIndependentMeasurement::GetResolution()
{
    return _GetResolution();
}

// ---- Notifications ----

void ZIndependentMeasurement::NotifyBaseUnitChanged(ZDataAssociation&, ZData::ZUnitChangedEventArgs&) { }
void ZIndependentMeasurement::NotifyDefaultUnitChanged(ZDataAssociation&, ZData::ZUnitChangedEventArgs&) { }

void ZIndependentMeasurement::NotifyDataSetAdded(
    ZDataAssociation& association, ZData::ZDataSetAddedEventArgs& args)
{
    // Run sets are made when collection starts or on evaluation.
    if (!ZIndependentMeasurementNs::IsSnapshotOrPrediction(args.mDataGroup))
        return;
    ZDataSet* added = args.mDataSet ? args.mDataSet : association.GetDataSet(args.mDataSetID);
    CreateDataSet(
        args.mDataSetID, args.mDataGroup, args.mGroupNumber, added ? added->GetName() : QString(), false);
    FillDataSet(args.mDataSetID);
}

void ZIndependentMeasurement::NotifyDataSetDeleted(
    ZDataAssociation& association, ZData::ZDataSetDeletedEventArgs& args)
{
    RemoveDataSetCacheFromList(args.mDataSetID);
    DeleteDataSetFromList(args.mDataSetID, args.mRecoverable);
    if (mOwnDataSetID != ZData::NullSetID && association.GetSpecificDataSetID() == args.mDataSetID) {
        CreateDataSet(mOwnDataSetID, ZData::DataParameter::DataGroup::Run, mOwnGroupNumber, QString(), false);
        FillDataSet(mOwnDataSetID);
    }
}

void ZIndependentMeasurement::NotifyDataSetUndeleted(ZDataAssociation&, ZData::ZDataSetUndeletedEventArgs&) {
}
void ZIndependentMeasurement::NotifyDataSetReplaced(ZDataAssociation&, ZData::ZDataSetAddedEventArgs&) { }
void ZIndependentMeasurement::NotifyDataSetsTrackRunsChanged(
    ZDataAssociation&, ZData::ZDataSetsTrackRunsChangedEventArgs&)
{ }
void ZIndependentMeasurement::NotifyDataSetSingletonValueChanged(
    ZDataAssociation&, ZData::ZDataSetSingletonValueChangedEventArgs&)
{ }
void ZIndependentMeasurement::NotifyTrialAdded(ZDataAssociation&, ZData::TrialEventArgs&) { }
void ZIndependentMeasurement::NotifyTrialDeleted(ZDataAssociation&, ZData::TrialEventArgs&) { }
void ZIndependentMeasurement::NotifyTrialUndeleted(ZDataAssociation&, ZData::TrialEventArgs&) { }

void ZIndependentMeasurement::NotifyDataSourceDeleted(
    ZDataAssociation& association, ZData::ZDataSourceDeletedEventArgs&)
{
    for (int i = mAssociations.size() - 1; i >= 0; --i) {
        if (mAssociations.at(i) == &association)
            RemoveAssociation(i, false);
    }
}

void ZIndependentMeasurement::NotifyDataSourceUndeleted(
    ZDataAssociation&, ZData::ZDataSourceUndeletedEventArgs&)
{ }

QList<ZDataSet*> ZIndependentMeasurement::TargetsOf(ZDataAssociation& association, ZDataSet& source)
{
    QList<ZDataSet*> targets;
    const ExperimentUID sourceID = source.GetDataSetID();
    if (ZDataSet* target = GetDataSet(sourceID))
        targets.append(target);
    if (IsProxy() && mOwnDataSetID != ZData::NullSetID && association.GetSpecificDataSetID() == sourceID) {
        ZDataSet* own = GetDataSet(mOwnDataSetID);
        if (own && !targets.contains(own))
            targets.append(own);
    }
    return targets;
}

void ZIndependentMeasurement::NotifyDataChanged(
    ZDataAssociation& association, ZDataSet& source, ZData::ZDataChangedEventArgs& args)
{
    QMutexLocker locker(&mDataChangeLock);
    using Action = ZData::DataValueChangeAction;
    if (mInformationOnly || args.mDependentOnly || args.mReplay)
        return;
    const QList<ZDataSet*> targets = TargetsOf(association, source);
    if (targets.isEmpty())
        return;
    mSwitchingFromPreStart = args.mSwitchingFromPreStart;
    for (ZDataSet* target : targets) {
        if (mSampleRateChangePending) {
            const ExperimentUID id = target->GetDataSetID();
            CreateDataSet(id, target->GetDataGroup(), target->GetDataGroupNumber(), QString(), false);
            FillDataSet(id);
        }
        const bool convertible = args.mAction == Action::Inserted || args.mAction == Action::Modified
            || args.mAction == Action::Deleted;
        if (convertible && target->DependentDataHasRegularInterval()
            && !source.IndependentDataHasRegularInterval())
            target->ConvertAllIntervalStorageToBufferedStorage();
        switch (args.mAction) {
        case Action::Inserted:
        case Action::Appended:
            InsertDataIntoDataSet(*target, source, args.mFirstIndex, args.mLastIndex);
            break;
        case Action::Modified:
        case Action::Deleted: {
            ZDataValue start;
            if (args.mFirstIndex == 0 || args.mFirstIndex == DataSetCache::NoIndex) {
                target->ClearAllData();
            } else if (source.GetIndependentValueAtIndexFullAccess(args.mFirstIndex - 1, start)
                != ZData::DataError::NoError) {
                start.SetEmpty();
                target->ClearAllData();
            }
            UpdateDataSet(target, start);
            break;
        }
        case Action::Attribute_Preview:
            target->ClearAllPreviewAttributes();
            break;
        default:
            break;
        }
    }
    mSwitchingFromPreStart = false;
    mSampleRateChangePending = false;
}

void ZIndependentMeasurement::NotifyDataSetCleared(
    ZDataAssociation& association, ZDataSet& source, ZData::ZDataChangedEventArgs& args)
{
    if (args.mReplay)
        return;
    for (ZDataSet* target : TargetsOf(association, source)) {
        ZDataValue start;
        UpdateDataSet(target, start);
    }
}

void ZIndependentMeasurement::NotifyFrameStarted(ZDataAssociation& association, ZDataSet& source)
{
    if (mInformationOnly || !GetDataSet(source.GetDataSetID()))
        return;
    for (ZDataSet* target : TargetsOf(association, source)) {
        if (!target->IsInFrame())
            target->StartDataFrame();
        CreateDataSet(
            target->GetDataSetID(), target->GetDataGroup(), target->GetDataGroupNumber(), QString(), true);
    }
}

void ZIndependentMeasurement::NotifyFrameEnded(ZDataAssociation& association, ZDataSet& source)
{
    if (mInformationOnly || !AllAssociationFramesHaveCompleted() || !GetDataSet(source.GetDataSetID()))
        return;
    for (ZDataSet* target : TargetsOf(association, source))
        target->EndDataFrame();
}

// ---- Hooks ----

void ZIndependentMeasurement::AboutToAddAssociation(ZDataAssociation&) { }
void ZIndependentMeasurement::AssociationRemoved(ZDataAssociation&, bool) { }
void ZIndependentMeasurement::CreatedNewDataSet(ZDataSet&, unsigned int) { }

// ---- Associations and own sets ----

ZDataAssociation* ZIndependentMeasurement::GetAssociation(int index) const
{
    return index >= 0 && index < mAssociations.size() ? mAssociations.at(index) : nullptr;
}

void ZIndependentMeasurement::RemoveAssociation(int index, bool quiet)
{
    if (index >= 0 && index < mAssociations.size()) {
        ZDataAssociation* association = mAssociations.takeAt(index);
        AssociationRemoved(*association, quiet);
        association->ClearMeasurement();
        delete association;
    }
    EvaluateAssociations();
}

void ZIndependentMeasurement::EvaluateAssociations()
{
    using Group = ZData::DataParameter::DataGroup;
    if (mBatchAddRemove || GetTearDownBegun() || mAssociations.isEmpty())
        return;

    // 1. The wanted sets: the first association to offer a (group, number) wins.
    QMap<DataGroup, QMap<unsigned int, ExperimentUID>> wanted;
    QMap<ExperimentUID, QString> snapshotNames;
    if (!mInformationOnly) {
        for (ZDataAssociation* association : mAssociations) {
            QList<ExperimentUID> ids;
            if (association->GetSpecificDataSetID() != ZData::NullSetID)
                ids.append(association->GetSpecificDataSetID());
            else
                ids = association->GetDataSetIDList(sOthersDataSetFilter);
            for (const ExperimentUID& id : ids) {
                ZDataSet* set = association->GetDataSet(id);
                if (!set)
                    continue;
                QMap<unsigned int, ExperimentUID>& numbers = wanted[set->GetDataGroup()];
                if (numbers.contains(set->GetDataGroupNumber()))
                    continue;
                numbers.insert(set->GetDataGroupNumber(), id);
                if (Group::IsSnapshotData(set->GetDataGroup()))
                    snapshotNames.insert(id, set->GetName());
            }
        }
        if (mOwnDataSetID != ZData::NullSetID && IsProxy())
            wanted[Group::Run].insert(mOwnGroupNumber, mOwnDataSetID);
    }

    // 2. Own sets nobody wants any more go, with their work buffers.
    QList<ExperimentUID> ownIDs;
    GetDataSetIDList(ownIDs, sMyDataSetFilter);
    for (const ExperimentUID& id : ownIDs) {
        ZDataSet* set = GetDataSet(id);
        if (!set || (!mInformationOnly && set->GetDataGroupNumber() == mOwnGroupNumber))
            continue;
        const auto group = wanted.constFind(set->GetDataGroup());
        if (group != wanted.constEnd() && group->value(set->GetDataGroupNumber()) == id)
            continue;
        RemoveDataSetCacheFromList(id);
        DeleteDataSetFromList(id, !IsProxy());
    }

    // 3. Create or re-store the wanted sets, groups and numbers ascending.
    for (auto group = wanted.constBegin(); group != wanted.constEnd(); ++group) {
        for (auto number = group->constBegin(); number != group->constEnd(); ++number)
            CreateDataSet(
                number.value(), group.key(), number.key(), snapshotNames.value(number.value()), false);
    }

    // 4. The merge tolerance follows the finest interval.
    mEpsilon = _GetResolution() / 10.0;

    // 5. Refill.
    if (GetNumberOfDataSets(sMyDataSetFilter) > 0) {
        GetDataSetIDList(ownIDs, sMyDataSetFilter);
        for (const ExperimentUID& id : ownIDs)
            FillDataSet(id);
        if (ZDataSet* own = GetDataSet(mOwnDataSetID))
            own->UpdateReplayTime();
    }
}

void ZIndependentMeasurement::CreateDataSet(
    const ExperimentUID& id, DataGroup group, unsigned int number, const QString& name, bool keep)
{
    if (mAssociations.isEmpty())
        return;
    const bool ownSet = id == mOwnDataSetID && id != ZData::NullSetID;
    for (ZDataAssociation* association : mAssociations)
        association->mFollowCollectedData = mNewAssociationDriver;

    auto candidateOf = [&](ZDataAssociation* association) -> ZDataSet* {
        if (ownSet && IsProxy() && association->GetSpecificDataSetID() != ZData::NullSetID)
            return association->GetSpecificDataSet();
        return association->GetDataSet(id);
    };

    // 1. Classify: 0 nothing found, 1 irregular, 2 regular with compatible intervals.
    int state = 0;
    double accumulated = 0.0;
    bool manualFound = false;
    ZDateTime earliestStart;
    QList<ZDataSet*> candidates;
    const ZData::IndependentVariableType::Enum myType = GetIndependentVariableType();
    for (ZDataAssociation* association : mAssociations) {
        ZDataSet* set = candidateOf(association);
        if (!set || set->GetIndependentVariableType() != myType)
            continue;
        candidates.append(set);
        if (set->GetRecordingMode() == ZData::RecordingMode::Manual) {
            state = 1;
            manualFound = true;
            break;
        }
        if (!set->IndependentDataHasRegularInterval()) {
            state = 1;
            break;
        }
        if (ownSet) {
            const ZDateTime start = set->GetStartTime();
            if (start.IsValid()
                && (!earliestStart.IsValid() || start.GetQDateTime() < earliestStart.GetQDateTime()))
                earliestStart = start;
        }
        const double interval = set->GetIndependentDataInterval();
        if (!set->IsStartValueOnInterval()) {
            state = 1;
            break;
        }
        if (accumulated == 0.0) {
            accumulated = interval;
            state = 2;
        } else if (!IsMultiple(interval, accumulated)) {
            state = 1;
            break;
        } else {
            accumulated = std::min(interval, accumulated);
        }
    }
    if (state == 0)
        return;

    // 2. Manual runs: the association whose manual set has the lowest rate drives.
    ZDataMeasurement* firstMeasurement = mAssociations.first()->GetActualMeasurement();
    if (manualFound && (!mMaster || firstMeasurement != mMaster)) {
        double lowest = std::numeric_limits<double>::max();
        ZDataAssociation* driver = nullptr;
        for (ZDataAssociation* association : mAssociations) {
            association->mFollowCollectedData = false;
            ZDataSet* set = candidateOf(association);
            if (!set || set->GetRecordingMode() != ZData::RecordingMode::Manual)
                continue;
            const double rate = set->GetSampleRate().toHertz().GetNumber();
            if (rate < lowest) {
                if (driver)
                    driver->mFollowCollectedData = false;
                association->mFollowCollectedData = true;
                driver = association;
                lowest = rate;
            }
        }
    }

    // 3. A deleted set of ours comes back first.
    if (FindIndexOfDeletedDataSet(id) >= 0)
        RecoverDeletedDataSet(id);
    ZDataSet* existing = GetDataSet(id);

    // 4. Storages.
    IDataStorage* independent = nullptr;
    IDataStorage* dependent = nullptr;
    if (state == 2) {
        mRegularInterval = accumulated;
        const bool sameInterval = existing && existing->DependentDataHasRegularInterval()
            && ZDoubleHelper::Equals(existing->GetDependentDataInterval(), accumulated);
        if (!sameInterval) {
            independent = ZDataStorageFactory::CreateIntervalDataStorage(accumulated);
            dependent = ZDataStorageFactory::CreateIntervalDataStorage(accumulated);
        }
    } else if (!(existing && keep)) {
        unsigned int capacity = 0;
        double smallestInterval = 0.0;
        for (ZDataSet* set : candidates) {
            capacity = std::max(capacity, set->GetDataSizeFullAccess());
            if (set->IndependentDataHasRegularInterval()) {
                const double interval = set->GetIndependentDataInterval();
                if (interval > 0.0 && (smallestInterval == 0.0 || interval < smallestInterval))
                    smallestInterval = interval;
            }
        }
        // Two seconds' worth of points at the fastest regular rate.
        if (capacity == 0 && smallestInterval > 0.0)
            capacity = unsigned(
                std::min(2.0 / smallestInterval, double(std::numeric_limits<unsigned int>::max())));
        // One storage for both columns: they hold the same values. The set's
        // segment gives the independent column a copy of its own once an edit
        // or a save needs one.
        independent = ZDataStorageFactory::CreateBufferDataStorage(
            GetBufferStorageType(), capacity, ZData::MaxMeasurementResolution / 10.0, false, true);
        dependent = independent;
        mRegularInterval = 0.0;
    }
    if (!independent != !dependent) {
        // Only one storage could be made: nothing changes.
        delete independent;
        delete dependent;
        return;
    }

    // 5. Re-store the existing set, or build a new one.
    ZDataSet* set = existing;
    if (existing) {
        if (independent && dependent)
            existing->ReplaceStorage(dependent, independent);
        if (DataSetCache* cache = GetDataSetCache(id))
            cache->Initialize();
    } else {
        if (!independent)
            return;
        set = new ZDataSet(id, number, group, true, myType, independent, dependent, this);
        CreatedNewDataSet(*set, number);
        if (!name.isEmpty())
            set->SetName(name);
    }

    // 6. A proxy shows its master's symbol.
    if (mMaster) {
        if (ZDataSet* masterSet = mMaster->GetDataSet(id))
            set->SetDataSetSymbol(masterSet->GetDataSetSymbol());
    }

    // 7. The own set starts when its earliest followed set started.
    if (ownSet && earliestStart.IsValid())
        set->SetStartTimeToUse(earliestStart);

    // 8. A proxy made during a recording records along.
    ZData::IRepository* repository = ZData::Repository();
    if (mMaster && repository && repository->IsCollectingData())
        set->SetCollectingData(true);

    // 9. Announce a new set; it replays when it is the set being replayed.
    if (!existing) {
        AddDataSetToList(set);
        if (id == mReplayDataSetID && mReplayControl)
            set->StartDataReplay(mReplayControl);
    }
}

bool ZIndependentMeasurement::IsMultiple(double a, double b)
{
    if (a == b)
        return true;
    const double high = std::max(a, b);
    const double low = std::min(a, b);
    if (low == 0.0)
        return false;
    const double ratio = high / low;
    if (!(ratio < 4294967295.0))
        return false;
    // Rounded, not truncated: 0.3 / 0.1 is 2.9999999999999996 in doubles,
    // and truncating it would call 0.3 no multiple of 0.1.
    const auto quotient = static_cast<quint32>(ratio + 0.5);
    return ZDoubleHelper::Compare(double(quotient) * low, high, ZData::MaxMeasurementEpsilon) == 0;
}

double ZIndependentMeasurement::_GetResolution()
{
    double result = ZData::MaxMeasurementResolution;
    QList<ExperimentUID> ids;
    GetDataSetIDList(ids, sMyDataSetFilter);
    for (const ExperimentUID& id : ids) {
        if (!IsProxy() && id == mOwnDataSetID)
            continue;
        ZDataSet* set = GetDataSet(id);
        if (!set)
            continue;
        if (!set->IndependentDataHasRegularInterval())
            return ZData::MaxMeasurementResolution;
        const double interval = set->GetIndependentDataInterval();
        if (ZDoubleHelper::Compare(interval, result, std::ldexp(1.0, -52)) < 0)
            result = interval;
    }
    return result;
}

void ZIndependentMeasurement::ResetAccuracy()
{
    _SetDefaultAccuracy(0.0);
    for (ZDataAssociation* association : mAssociations) {
        ZDataMeasurement* measurement = association->GetActualMeasurement();
        if (measurement && measurement->GetIndependentVariableDefaultAccuracy() > GetDefaultAccuracy())
            _SetDefaultAccuracy(measurement->GetIndependentVariableDefaultAccuracy());
    }
}

void ZIndependentMeasurement::_SetDefaultAccuracy(double accuracy)
{
    if (!mAccuracyExplicitlySet)
        mDefaultAccuracy = accuracy;
}

bool ZIndependentMeasurement::AllAssociationFramesHaveCompleted()
{
    for (ZDataAssociation* association : mAssociations) {
        if (!association->mFrameComplete)
            return false;
    }
    return true;
}

DataSetCache* ZIndependentMeasurement::GetDataSetCache(const ExperimentUID& id) const
{
    QMutexLocker locker(&mDataChangeLock);
    return mDataSetCaches.value(id, nullptr);
}

DataSetCache* ZIndependentMeasurement::FindOrCreateDataSetCache(ZDataSet& set)
{
    QMutexLocker locker(&mDataChangeLock);
    const ExperimentUID id = set.GetDataSetID();
    DataSetCache* cache = GetDataSetCache(id);
    if (cache && &cache->GetDataSet() != &set) {
        RemoveDataSetCacheFromList(id);
        cache = nullptr;
    }
    if (!cache) {
        cache = new DataSetCache(set);
        mDataSetCaches.insert(id, cache);
    }
    return cache;
}

void ZIndependentMeasurement::RemoveAllDataSetCaches()
{
    QMutexLocker locker(&mDataChangeLock);
    const QList<ExperimentUID> ids = mDataSetCaches.keys();
    for (const ExperimentUID& id : ids)
        RemoveDataSetCacheFromList(id);
}

void ZIndependentMeasurement::RemoveDataSetCacheFromList(ExperimentUID id)
{
    QMutexLocker locker(&mDataChangeLock);
    DataSetCache* cache = mDataSetCaches.take(id);
    if (!cache)
        return;
    // Pending changes are written back only into a set this measurement
    // still holds; a set that is gone must not be touched.
    ZDataSet* set = &cache->GetDataSet();
    const bool held = GetDataSet(id) == set || mDeletedDataSets.contains(set);
    if (!held)
        cache->Abandon();
    delete cache;
}

bool ZIndependentMeasurement::ADataAssociationReferencesThisDataSet(ExperimentUID id)
{
    for (ZDataAssociation* association : mAssociations) {
        const ExperimentUID specific = association->GetSpecificDataSetID();
        if (specific == ZData::NullSetID || specific == id)
            return true;
    }
    return false;
}

void ZIndependentMeasurement::DeleteDataSet(
    const ExperimentUID& setID, bool keep, ZData::DeleteRunReason::Enum reason)
{
    RemoveDataSetCacheFromList(setID);
    ZDataMeasurement::DeleteDataSet(setID, keep, reason);
}

// ---- Names, units, formatter ----

QString ZIndependentMeasurement::GetQualifiedName(
    ZData::NamingConventionID::Enum convention, ZData::NamingQualifierMask::Enum mask)
{
    return mMaster ? mMaster->GetQualifiedName(convention, mask)
                   : ZDataMeasurement::GetQualifiedName(convention, mask);
}
QString ZIndependentMeasurement::GetGenericName()
{
    return mMaster ? mMaster->GetGenericName() : ZDataMeasurement::GetGenericName();
}
QString ZIndependentMeasurement::GetMeasurementName()
{
    return mMaster ? mMaster->GetMeasurementName() : ZDataMeasurement::GetMeasurementName();
}
QString ZIndependentMeasurement::GetLongName()
{
    return mMaster ? mMaster->GetLongName() : ZDataMeasurement::GetLongName();
}
QString ZIndependentMeasurement::GetQualifiedLongName()
{
    return mMaster ? mMaster->GetQualifiedLongName() : ZDataMeasurement::GetQualifiedLongName();
}
void ZIndependentMeasurement::SetLongName(const QString& name)
{
    mMaster ? mMaster->SetLongName(name) : ZDataMeasurement::SetLongName(name);
}
QString ZIndependentMeasurement::GetShortName()
{
    return mMaster ? mMaster->GetShortName() : ZDataMeasurement::GetShortName();
}
QString ZIndependentMeasurement::GetQualifiedShortName()
{
    return mMaster ? mMaster->GetQualifiedShortName() : ZDataMeasurement::GetQualifiedShortName();
}
void ZIndependentMeasurement::SetShortName(const QString& name)
{
    mMaster ? mMaster->SetShortName(name) : ZDataMeasurement::SetShortName(name);
}
QString ZIndependentMeasurement::GetSymbolName()
{
    return mMaster ? mMaster->GetSymbolName() : ZDataMeasurement::GetSymbolName();
}
void ZIndependentMeasurement::SetSymbolName(const QString& name)
{
    mMaster ? mMaster->SetSymbolName(name) : ZDataMeasurement::SetSymbolName(name);
}
void ZIndependentMeasurement::SetShowMeasurementSymbol(bool show)
{
    mMaster ? mMaster->SetShowMeasurementSymbol(show) : ZDataMeasurement::SetShowMeasurementSymbol(show);
}
bool ZIndependentMeasurement::GetShowMeasurementSymbol()
{
    return mMaster ? mMaster->GetShowMeasurementSymbol() : ZDataMeasurement::GetShowMeasurementSymbol();
}
QString ZIndependentMeasurement::GetDefaultUnitString()
{
    return mMaster ? mMaster->GetDefaultUnitString() : ZDataMeasurement::GetDefaultUnitString();
}
ZData::UnitType::Enum ZIndependentMeasurement::GetBaseUnit()
{
    return mMaster ? mMaster->GetBaseUnit() : ZDataMeasurement::GetBaseUnit();
}
ZData::UnitType::Enum ZIndependentMeasurement::GetDefaultUnit()
{
    return mMaster ? mMaster->GetDefaultUnit() : ZDataMeasurement::GetDefaultUnit();
}
void ZIndependentMeasurement::SetDefaultUnit(ZData::UnitType::Enum unit)
{
    mMaster ? mMaster->SetDefaultUnit(unit) : ZDataMeasurement::SetDefaultUnit(unit);
}
bool ZIndependentMeasurement::GetListOfValidUnits(QList<ZData::UnitInfo>& list)
{
    return mMaster ? mMaster->GetListOfValidUnits(list) : ZDataMeasurement::GetListOfValidUnits(list);
}
void ZIndependentMeasurement::SetNumberFormatter(const ZNumberFormatter& formatter)
{
    mMaster ? mMaster->SetNumberFormatter(formatter) : ZDataMeasurement::SetNumberFormatter(formatter);
}
ZNumberFormatter ZIndependentMeasurement::GetNumberFormatter()
{
    return mMaster ? mMaster->GetNumberFormatter() : ZDataMeasurement::GetNumberFormatter();
}

// ---- Accuracy ----

double ZIndependentMeasurement::GetDefaultAccuracy()
{
    return mMaster ? mMaster->GetDefaultAccuracy() : ZDataMeasurement::GetDefaultAccuracy();
}

void ZIndependentMeasurement::SetDefaultAccuracy(double accuracy)
{
    mAccuracyExplicitlySet = true;
    ZDataMeasurement::SetDefaultAccuracy(accuracy);
}

void ZIndependentMeasurement::ResetDefaults()
{
    ZDataMeasurement::ResetDefaults();
    mAccuracyExplicitlySet = false;
    ResetAccuracy();
}

// ---- Measurement answers ----

ZData::BufferStorageType::Enum ZIndependentMeasurement::GetBufferStorageType()
{
    return ZData::BufferStorageType::Numeric;
}

ZData::IndependentVariableType::Enum ZIndependentMeasurement::GetIndependentVariableType()
{
    return VariableTypeOf(mIndependentType);
}

bool ZIndependentMeasurement::HasRegularInterval()
{
    ZDataSet* set = mCurrentDataSet ? mCurrentDataSet : GetDataSet(mOwnDataSetID);
    return set && set->DependentDataHasRegularInterval();
}

double ZIndependentMeasurement::GetRegularInterval()
{
    return mRegularInterval;
}

ZData::IndependentVariableType::Enum ZIndependentMeasurement::GetNaturalIndependentVariableType(
    ExperimentUID&)
{
    return ZData::IndependentVariableType::None;
}

ZData::IndependentVariableType::Enum ZIndependentMeasurement::GetNaturalIndependentVariableType(
    const ExperimentUID&, ExperimentUID&)
{
    return ZData::IndependentVariableType::None;
}

double ZIndependentMeasurement::GetIndependentVariableDefaultAccuracy()
{
    return 0.0;
}

bool ZIndependentMeasurement::GetCurrentDataSetState()
{
    return mSampleRateChangePending;
}

void ZIndependentMeasurement::UpdateCurrentDataSet() { }

void ZIndependentMeasurement::UpdateCurrentDataSet(bool sampleRateChanged)
{
    mSampleRateChangePending = sampleRateChanged;
}

// ---- Collection, replay, recovery ----

void ZIndependentMeasurement::StartCollectingData(const ExperimentUID& runID, DataGroup group,
    unsigned int number, ZData::RecordingMode::Enum mode, double leadTime, bool useLeadTime, double stopTime,
    bool live)
{
    ZDataMeasurement::StartCollectingData(runID, group, number, mode, leadTime, useLeadTime, stopTime, live);
    if (mInformationOnly || !ADataAssociationReferencesThisDataSet(runID))
        return;
    ZPendingCreateAndFillDataSetAction action(runID, group, number, false, live);
    if (mEventsSuspended) {
        AddPendingItemToList(StartCollectingAction, new ZPendingCreateAndFillDataSetAction(action));
        return;
    }
    if (CreateAndFillForPendingAction(action) && !mMaster)
        WriteOwnRecordingMode(mRecordingMode);
}

void ZIndependentMeasurement::WriteOwnRecordingMode(ZData::RecordingMode::Enum mode)
{
    ZData::IDataParameterControl* control = ZData::RunParameterControl();
    if (!control)
        return;
    QVariant value(static_cast<int>(mode));
    // "RecordingMode" is read-only to ordinary writers, which would refuse
    // this write; the automatic run's row belongs to the masters, so the
    // manager is asked to force it, and only into a row that exists.
    ZDataParameterManager* manager = ZDataParameterManager::Instance();
    if (manager && control == manager) {
        if (manager->RunParameterSetExists(ZData::AutoSetID))
            manager->_SetRunParameterValue(
                ZData::AutoSetID, ZData::DataParameter::RecordingMode, value, true, false);
        return;
    }
    control->SetRunParameterValue(
        control->GetCorrespondingRunNumber(ZData::AutoSetID), ZData::DataParameter::RecordingMode, value);
}

bool ZIndependentMeasurement::CreateAndFillForPendingAction(const ZPendingCreateAndFillDataSetAction& action)
{
    if (mAssociations.isEmpty())
        return false;
    CreateDataSet(action.mDataSetID, action.mDataGroup, action.mGroupNumber, QString(), false);
    FillDataSet(action.mDataSetID);
    ZDataSet* set = GetDataSet(action.mDataSetID);
    if (set) {
        mCurrentDataSet = set;
        action.mLive ? set->SetCollectingData(true) : set->SetUpdatingData(true);
    }
    if (ZDataSet* own = GetDataSet(mOwnDataSetID))
        action.mLive ? own->SetCollectingData(true) : own->SetUpdatingData(true);
    return true;
}

void ZIndependentMeasurement::ResumeCollectingData(
    const ExperimentUID& setID, ZData::RecordingMode::Enum mode)
{
    ZDataMeasurement::ResumeCollectingData(setID, mode);
    if (mAssociations.isEmpty())
        return;
    if (mCurrentDataSet)
        mCurrentDataSet->SetCollectingData(true);
    if (ZDataSet* own = GetDataSet(mOwnDataSetID))
        own->SetCollectingData(true);
}

void ZIndependentMeasurement::StopCollectingData(double stopTime)
{
    if (mCurrentDataSet) {
        mCurrentDataSet->SetCollectingData(false);
        mCurrentDataSet->StopDoubleBuffering();
        mCurrentDataSet = nullptr;
        if (ZDataSet* own = GetDataSet(mOwnDataSetID))
            own->SetCollectingData(false);
    }
    ZDataMeasurement::StopCollectingData(stopTime);
}

void ZIndependentMeasurement::StartDataReplay(const ExperimentUID& setID, ZData::IDataReplayControl* control)
{
    ZDataSet* before = mCurrentDataSet;
    ZDataMeasurement::StartDataReplay(setID, control);
    if (!mCurrentDataSet || mCurrentDataSet == before || mOwnDataSetID == ZData::NullSetID)
        return;
    for (ZDataAssociation* association : mAssociations) {
        if (association->GetSpecificDataSetID() == setID) {
            if (ZDataSet* own = GetDataSet(mOwnDataSetID))
                own->StartDataReplay(control);
            return;
        }
    }
}

void ZIndependentMeasurement::StopDataReplay()
{
    ZDataMeasurement::StopDataReplay();
    if (ZDataSet* own = GetDataSet(mOwnDataSetID))
        own->StopDataReplay();
}

void ZIndependentMeasurement::RecoverDataSet(const ExperimentUID& setID)
{
    if (GetDataSet(setID))
        return;
    DataGroup group = ZData::DataParameter::DataGroup::NoGroup;
    unsigned int number = 0xFFFFFFFFu;
    bool known = false;
    const int deleted = FindIndexOfDeletedDataSet(setID);
    if (deleted >= 0) {
        ZDataSet* set = mDeletedDataSets.at(deleted);
        group = set->GetDataGroup();
        number = set->GetDataGroupNumber();
        known = true;
    } else {
        for (ZDataAssociation* association : mAssociations) {
            if (ZDataSet* set = association->GetDataSet(setID)) {
                group = set->GetDataGroup();
                number = set->GetDataGroupNumber();
                known = true;
                break;
            }
        }
    }
    if (!known || number == 0xFFFFFFFFu)
        return;
    ZPendingCreateAndFillDataSetAction action(setID, group, number, true, false);
    if (mEventsSuspended) {
        AddPendingItemToList(RecoverDataSetAction, new ZPendingCreateAndFillDataSetAction(action));
        return;
    }
    if (deleted >= 0)
        ReplaceDataSetInList(RemoveDataSetFromDeletedList(setID));
    CreateDataSet(setID, group, number, QString(), false);
    FillDataSet(setID);
    if (ZDataSet* set = GetDataSet(setID)) {
        ZData::ZDataSetUndeletedEventArgs args(setID, set);
        RaiseDataSetRecoveredEvent(args);
    }
}

void ZIndependentMeasurement::NotifyPendingAction(ZPendingActionItem* item)
{
    if (!item || (item->mKind != StartCollectingAction && item->mKind != RecoverDataSetAction)) {
        ZDataMeasurement::NotifyPendingAction(item);
        return;
    }
    auto* action = dynamic_cast<ZPendingCreateAndFillDataSetAction*>(item->mArgs.get());
    if (!action)
        return;
    if (item->mKind == StartCollectingAction) {
        if (CreateAndFillForPendingAction(*action) && !mMaster && mCurrentDataSet)
            WriteOwnRecordingMode(mCurrentDataSet->GetRecordingMode());
        return;
    }
    if (action->mRecovered && !GetDataSet(action->mDataSetID)
        && FindIndexOfDeletedDataSet(action->mDataSetID) >= 0)
        ReplaceDataSetInList(RemoveDataSetFromDeletedList(action->mDataSetID));
    CreateDataSet(action->mDataSetID, action->mDataGroup, action->mGroupNumber, QString(), false);
    FillDataSet(action->mDataSetID);
    if (action->mRecovered) {
        if (ZDataSet* set = GetDataSet(action->mDataSetID)) {
            ZData::ZDataSetUndeletedEventArgs args(action->mDataSetID, set);
            RaiseDataSetRecoveredEvent(args);
        }
    }
}

bool ZIndependentMeasurement::PendingActionItemsAreEqual(ZPendingActionItem* a, ZPendingActionItem* b)
{
    const auto ours = [](ZPendingActionItem* item) {
        return item && (item->mKind == StartCollectingAction || item->mKind == RecoverDataSetAction);
    };
    if (!ours(a) && !ours(b))
        return ZDataMeasurement::PendingActionItemsAreEqual(a, b);
    if (!ours(a) || !ours(b) || a->mKind != b->mKind)
        return false;
    auto* first = dynamic_cast<ZPendingCreateAndFillDataSetAction*>(a->mArgs.get());
    auto* second = dynamic_cast<ZPendingCreateAndFillDataSetAction*>(b->mArgs.get());
    return first && second && first->mDataSetID == second->mDataSetID
        && first->mRecovered == second->mRecovered;
}

// ---- Saving ----

void ZIndependentMeasurement::Save(QDomElement& element)
{
    if (mMaster)
        return;
    ZDataSource::Save(element);
    element.setAttribute(QStringLiteral("UsingGlobalDefaultAccuracy"), mAccuracyExplicitlySet ? 1 : 0);
}

void ZIndependentMeasurement::Open(QDomElement& element)
{
    ZDataSource::Open(element);
    bool explicitlySet = false;
    if (DomUtils::ReadBool(element, QStringLiteral("UsingGlobalDefaultAccuracy"), explicitlySet))
        mAccuracyExplicitlySet = explicitlySet;
}

// ---- Tear-down ----

void ZIndependentMeasurement::_InitialDestructorCleanup()
{
    mEventsSuspended = false;
    RemoveAllDataSetCaches();
    ClearDataSetList();
    BeginBatchAddRemove();
    while (!mAssociations.isEmpty())
        RemoveAssociation(mAssociations.size() - 1, true);
    EndBatchAddRemove();
}
