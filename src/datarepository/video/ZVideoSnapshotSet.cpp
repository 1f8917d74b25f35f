#include "datarepository/video/ZVideoSnapshotSet.h"

#include "base/application/ZModuleInstance.h"
#include "base/events/ZTwoArgDelegate.h"
#include "base/numeric/ZDoubleHelper.h"
#include "base/xml/DomUtils.h"
#include "datacommon/enums/ZDataConstants.h"
#include "datacommon/values/ZStringValue.h"
#include "datarepository/ZDataRepositoryLog.h"
#include "datarepository/interfaces/IDataParameterControl.h"
#include "datarepository/interfaces/IDataReplayControl.h"
#include "datarepository/interfaces/IVideoDataSource.h"
#include "datarepository/storage/IDataStorage.h"
#include "datarepository/storage/ZDataCache.h"
#include "datarepository/storage/ZDataStorageFactory.h"
#include "datarepository/storage/ZStringCache.h"
#include "datarepository/video/ZStagingFiles.h"

#include <QDir>
#include <QDomElement>
#include <QFile>
#include <QUuid>
#include <QVariant>

#include <cmath>
#include <utility>

namespace ZVideoSnapshotSetNs {

using ParameterDelegate = ZTwoArgDelegate<ZVideoSnapshotSet, ZVideoSnapshotSet, ZData::IDataParameterControl&,
    ZData::ZDataParameterValueChangedEventArgs&>;
using ReplayDelegate = ZTwoArgDelegate<ZVideoSnapshotSet, ZVideoSnapshotSet, ZData::IDataReplayControl&,
    ZData::ZDataReplayTimeUpdatedEventArgs&>;

constexpr unsigned int kNoIndex = 0xFFFFFFFFu;
// Offsets beyond this are taken for garbage.
constexpr double kSuspiciousOffset = 1e12;
constexpr double kOffsetTolerance = 2.220446049250313e-16;

bool IsSuspiciousOffset(double offset)
{
    return ZDoubleHelper::Compare(offset, kSuspiciousOffset, kOffsetTolerance) > 0
        || ZDoubleHelper::Compare(offset, -kSuspiciousOffset, kOffsetTolerance) < 0;
}

const QString kName = QStringLiteral("Name");
const QString kID = QStringLiteral("VideoSnapshotSetID");
const QString kNumber = QStringLiteral("VideoSnapshotSetDataGroupNumber");
const QString kReadOnly = QStringLiteral("VideoSnapshotSetReadOnly");
const QString kDependent = QStringLiteral("DependentStorageElement");
const QString kIndependent = QStringLiteral("IndependentStorageElement");
const QString kStorageType = QStringLiteral("StorageType");
const QString kSyncOffset = QStringLiteral("VideoSnapshotSetSyncOffset");
const QString kSymbol = QStringLiteral("DataSymbol");

IDataStorage* NewStorage(ZData::BufferStorageType::Enum type)
{
    return ZDataStorageFactory::CreateBufferDataStorage(
        type, 50, ZData::MaxMeasurementResolution / 10.0, false, false);
}

// The part of [first, first + count) below limit.
unsigned int Clip(unsigned int first, unsigned int count, unsigned int limit)
{
    return first >= limit ? 0 : qMin(count, limit - first);
}

} // namespace ZVideoSnapshotSetNs

ZVideoSnapshotSet::ZVideoSnapshotSet(const ExperimentUID& id, unsigned int groupNumber,
    ZData::DataParameter::DataGroup::Enum group, bool readOnly, ZData::IVideoDataSource* owner)
    : ZRunSetInfo(id, groupNumber, group, readOnly, owner)
    , mFileNames(ZVideoSnapshotSetNs::NewStorage(ZData::BufferStorageType::Text))
    , mTimes(ZVideoSnapshotSetNs::NewStorage(ZData::BufferStorageType::Numeric))
{
    if (mDataGroup != ZData::DataParameter::DataGroup::NoGroup) {
        mParameters = ZData::RunParameterControl();
        if (mParameters != nullptr)
            mParameters->RunParameterValueChangedEvent.AddDelegate(
                ZVideoSnapshotSetNs::ParameterDelegate(this, &ZVideoSnapshotSet::OnRunParameterValueChanged));
    }
}

ZVideoSnapshotSet::~ZVideoSnapshotSet()
{
    RemoveImages();
    if (mReplayControl != nullptr)
        mReplayControl->ReplayTimeUpdatedEvent.RemoveDelegate(
            ZVideoSnapshotSetNs::ReplayDelegate(this, &ZVideoSnapshotSet::OnReplayTimeUpdated));
    if (mParameters != nullptr && ZData::RunParameterControl() == mParameters)
        mParameters->RunParameterValueChangedEvent.RemoveDelegate(
            ZVideoSnapshotSetNs::ParameterDelegate(this, &ZVideoSnapshotSet::OnRunParameterValueChanged));
    mID = ZData::NullSetID;
}

void ZVideoSnapshotSet::RemoveImages()
{
    if (!mFileNames || !mOwnsImages)
        return;
    const unsigned int count = mFileNames->GetDataSize();
    for (unsigned int i = 0; i < count; ++i) {
        ZStringValue name;
        if (mFileNames->GetDataAtIndex(i, name) != ZData::DataError::NoError || name.IsEmpty())
            continue;
        // Only an image of the staging images folder is the set's own.
        const QString path
            = ZStagingFiles::ResolveRelativeName(name.GetText(), ZModuleInstance::StagingImages);
        if (path.isEmpty() || !QFile::exists(path))
            continue;
        if (!QFile::remove(path))
            qCDebug(lcDataRepository).noquote()
                << QStringLiteral("Failed deleting file %1 during destruction of ZFilesSet")
                       .arg(name.GetText());
    }
}

// ---- snapshots ---------------------------------------------------------------

void ZVideoSnapshotSet::AddSnapshot(double time, const QString& fileName)
{
    unsigned int count = 0;
    {
        QWriteLocker locker(&mLock);
        mTimes->AddData(ZDataValue(time));
        mFileNames->AddData(ZStringValue(fileName));
        count = mFileNames->GetDataSize();
    }
    if (count > 0)
        RaiseDataChanged(count - 1, count - 1, ZData::DataValueChangeAction::Appended, true, false);
}

void ZVideoSnapshotSet::RaiseDataChanged(
    unsigned int first, unsigned int last, ZData::DataValueChangeAction::Enum action, bool live, bool replay)
{
    if (!DataValuesChanged.HasDelegates())
        return;
    ZData::ZDataChangedEventArgs args(first, last, action, live, false, false, replay);
    DataValuesChanged.Fire(*this, args);
}

// ---- names, times and identity -----------------------------------------------

// ---- reads -------------------------------------------------------------------

unsigned int ZVideoSnapshotSet::StoredCount() const
{
    return mFileNames ? mFileNames->GetDataSize() : 0;
}

unsigned int ZVideoSnapshotSet::VisibleCount() const
{
    return mReplaying ? mReplayCount : StoredCount();
}

unsigned int ZVideoSnapshotSet::GetDataSize()
{
    QReadLocker locker(&mLock);
    return VisibleCount();
}

unsigned int ZVideoSnapshotSet::GetDataSizeFullAccess()
{
    QReadLocker locker(&mLock);
    return StoredCount();
}

ZData::DataError::Enum ZVideoSnapshotSet::ReadName(
    unsigned int index, unsigned int limit, ZStringValue& value) const
{
    if (!mFileNames)
        return ZData::DataError::UnitializedStorage;
    if (index >= limit)
        return ZData::DataError::InvalidIndex;
    return mFileNames->GetDataAtIndex(index, value);
}

ZData::DataError::Enum ZVideoSnapshotSet::ReadNames(
    unsigned int first, unsigned int limit, unsigned int& count, QVector<ZStringValue>& values) const
{
    if (!mFileNames)
        return ZData::DataError::UnitializedStorage;
    if (first >= limit)
        return ZData::DataError::InvalidIndex;
    count = ZVideoSnapshotSetNs::Clip(first, count, limit);
    return mFileNames->GetDataRangeAtIndex(first, count, values);
}

ZData::DataError::Enum ZVideoSnapshotSet::ReadTimes(
    unsigned int first, unsigned int limit, unsigned int& count, QVector<ZDataValue>& times) const
{
    if (!mTimes)
        return ZData::DataError::UnitializedStorage;
    limit = qMin(limit, mTimes->GetDataSize());
    if (first >= limit)
        return ZData::DataError::InvalidIndex;
    count = ZVideoSnapshotSetNs::Clip(first, count, limit);
    return mTimes->GetDataRangeAtIndex(first, count, times);
}

ZData::DataError::Enum ZVideoSnapshotSet::GetDataAtIndex(unsigned int index, ZStringValue& value)
{
    QReadLocker locker(&mLock);
    return ReadName(index, VisibleCount(), value);
}

ZData::DataError::Enum ZVideoSnapshotSet::GetDataAtIndexFullAccess(unsigned int index, ZStringValue& value)
{
    QReadLocker locker(&mLock);
    return ReadName(index, StoredCount(), value);
}

ZData::DataError::Enum ZVideoSnapshotSet::GetDataRangeAtIndex(
    unsigned int first, unsigned int& count, QVector<ZStringValue>& values)
{
    QReadLocker locker(&mLock);
    return ReadNames(first, VisibleCount(), count, values);
}

ZData::DataError::Enum ZVideoSnapshotSet::GetDataRangeAtIndexFullAccess(
    unsigned int first, unsigned int& count, QVector<ZStringValue>& values)
{
    QReadLocker locker(&mLock);
    return ReadNames(first, StoredCount(), count, values);
}

ZData::DataError::Enum ZVideoSnapshotSet::GetDataRangeEmptyAtIndex(
    unsigned int first, unsigned int&, bool& empty)
{
    QReadLocker locker(&mLock);
    if (!mFileNames)
        return ZData::DataError::UnitializedStorage;
    if (first >= VisibleCount())
        return ZData::DataError::InvalidIndex;
    empty = false;
    return ZData::DataError::NoError;
}

ZData::DataError::Enum ZVideoSnapshotSet::GetDataByIndependentVar(
    const ZDataValue& time, unsigned int& index, ZStringValue& value)
{
    index = ZVideoSnapshotSetNs::kNoIndex;
    value.SetEmpty();
    QReadLocker locker(&mLock);
    if (!mFileNames || !mTimes)
        return ZData::DataError::UnitializedStorage;
    index = mTimes->GetIndexOfData(time);
    if (index == ZVideoSnapshotSetNs::kNoIndex)
        return ZData::DataError::ValueNotFound;
    return mFileNames->GetDataAtIndex(index, value);
}

ZData::DataError::Enum ZVideoSnapshotSet::GetCurrentDataValue(ZStringValue& value)
{
    QReadLocker locker(&mLock);
    if (!mFileNames)
        return ZData::DataError::UnitializedStorage;
    const unsigned int count = VisibleCount();
    if (count == 0)
        return ZData::DataError::ValueNotFound;
    return mFileNames->GetDataAtIndex(count - 1, value);
}

ZData::DataError::Enum ZVideoSnapshotSet::GetIndependentValueAtIndex(unsigned int index, ZDataValue& time)
{
    QReadLocker locker(&mLock);
    if (!mTimes)
        return ZData::DataError::UnitializedStorage;
    if (index >= VisibleCount() || index >= mTimes->GetDataSize())
        return ZData::DataError::InvalidIndex;
    return mTimes->GetDataAtIndex(index, time);
}

ZData::DataError::Enum ZVideoSnapshotSet::GetIndependentValueAtIndexFullAccess(
    unsigned int index, ZDataValue& time)
{
    QReadLocker locker(&mLock);
    if (!mTimes)
        return ZData::DataError::UnitializedStorage;
    if (index >= StoredCount() || index >= mTimes->GetDataSize())
        return ZData::DataError::InvalidIndex;
    return mTimes->GetDataAtIndex(index, time);
}

ZData::DataError::Enum ZVideoSnapshotSet::GetIndependentDataRangeAtIndex(
    unsigned int first, unsigned int& count, QVector<ZDataValue>& times)
{
    QReadLocker locker(&mLock);
    return ReadTimes(first, VisibleCount(), count, times);
}

ZData::DataError::Enum ZVideoSnapshotSet::GetIndependentDataRangeAtIndexFullAccess(
    unsigned int first, unsigned int& count, QVector<ZDataValue>& times)
{
    QReadLocker locker(&mLock);
    return ReadTimes(first, StoredCount(), count, times);
}

unsigned int ZVideoSnapshotSet::GetIndexOfNearestIndependentValue(
    const ZDataValue& time, bool next, bool mustExist)
{
    QReadLocker locker(&mLock);
    if (!mTimes)
        return ZVideoSnapshotSetNs::kNoIndex;
    const unsigned int index = mTimes->GetNearestIndexOfAnyData(time, next, mustExist);
    if (!mReplaying || index == ZVideoSnapshotSetNs::kNoIndex)
        return index;
    // A snapshot still hidden by the replay is no answer.
    if (index >= mReplayCount || index >= mTimes->GetDataSize())
        return next ? ZVideoSnapshotSetNs::kNoIndex : mReplayCount - 1;
    return index;
}

unsigned int ZVideoSnapshotSet::GetIndexOfIndependentData(const ZDataValue& time)
{
    QReadLocker locker(&mLock);
    return mTimes ? mTimes->GetIndexOfData(time) : ZVideoSnapshotSetNs::kNoIndex;
}

// ---- replay ------------------------------------------------------------------

void ZVideoSnapshotSet::StartDataReplay(ZData::IDataReplayControl* control)
{
    if (control == nullptr || mReplaying)
        return;
    mReplayControl = control;
    {
        QWriteLocker locker(&mLock);
        mReplaying = true;
        mReplayCount = StoredCount();
        double last = 0.0;
        if (mReplayCount > 0 && ReadTime(mReplayCount - 1, last))
            mReplayTime = ZDataValue(last);
    }
    control->ReplayTimeUpdatedEvent.AddDelegate(
        ZVideoSnapshotSetNs::ReplayDelegate(this, &ZVideoSnapshotSet::OnReplayTimeUpdated));
}

void ZVideoSnapshotSet::StopDataReplay()
{
    if (!mReplaying)
        return;
    if (mReplayControl != nullptr)
        mReplayControl->ReplayTimeUpdatedEvent.RemoveDelegate(
            ZVideoSnapshotSetNs::ReplayDelegate(this, &ZVideoSnapshotSet::OnReplayTimeUpdated));
    mReplayControl = nullptr;
    unsigned int stored = 0;
    unsigned int shown = 0;
    {
        QWriteLocker locker(&mLock);
        stored = StoredCount();
        shown = mReplayCount;
        mUpdating = false;
        mReplaying = false;
        mReplayTime.SetEmpty();
        mReplayCount = 0;
    }
    // Readers fetch the snapshots that become visible again.
    if (shown < stored)
        RaiseDataChanged(shown, stored - 1, ZData::DataValueChangeAction::Appended, false, true);
}

bool ZVideoSnapshotSet::ReadTime(unsigned int index, double& time) const
{
    ZDataValue value;
    if (!mTimes || mTimes->GetDataAtIndex(index, value) != ZData::DataError::NoError || value.IsEmpty())
        return false;
    time = value.GetNumber();
    return !std::isnan(time);
}

void ZVideoSnapshotSet::MoveReplayCount(
    unsigned int count, unsigned int first, unsigned int last, ZData::DataValueChangeAction::Enum action)
{
    {
        QWriteLocker locker(&mLock);
        mReplayCount = count;
    }
    RaiseDataChanged(first, last, action, false, true);
}

void ZVideoSnapshotSet::OnReplayTimeUpdated(
    ZData::IDataReplayControl&, ZData::ZDataReplayTimeUpdatedEventArgs& args)
{
    const double t = args.mTime.GetNumber();
    mReplayTime = args.mTime;
    unsigned int stored = 0;
    unsigned int shown = 0;
    bool beforeFirst = false;
    bool pastLast = false;
    {
        QReadLocker locker(&mLock);
        stored = StoredCount();
        shown = mReplayCount;
        double first = 0.0;
        double last = 0.0;
        beforeFirst = shown > 0 && ReadTime(0, first)
            && ZDoubleHelper::Compare(t, first, ZData::MaxMeasurementEpsilon) < 0;
        pastLast = !beforeFirst && stored > shown && ReadTime(stored - 1, last)
            && ZDoubleHelper::Compare(t, last, ZData::MaxMeasurementEpsilon) > 0;
    }
    if (beforeFirst) {
        MoveReplayCount(0, 0, shown - 1, ZData::DataValueChangeAction::Deleted);
        return;
    }
    if (pastLast) {
        MoveReplayCount(stored, shown, stored - 1, ZData::DataValueChangeAction::Appended);
        return;
    }
    unsigned int index = ZVideoSnapshotSetNs::kNoIndex;
    {
        QReadLocker locker(&mLock);
        if (mTimes)
            index = mTimes->GetNearestIndexOfAnyData(args.mTime, false, true);
    }
    if (mReplaying && index != ZVideoSnapshotSetNs::kNoIndex && index >= stored)
        index = shown - 1;
    if (index == ZVideoSnapshotSetNs::kNoIndex)
        return;
    if (index + 1 < shown)
        MoveReplayCount(index + 1, index + 1, shown - 1, ZData::DataValueChangeAction::Deleted);
    else if (index >= shown)
        MoveReplayCount(index + 1, shown, index, ZData::DataValueChangeAction::Appended);
}

// ---- persistence -------------------------------------------------------------

void ZVideoSnapshotSet::Save(QDomElement& element)
{
    if (ZVideoSnapshotSetNs::IsSuspiciousOffset(mSyncOffset))
        qCDebug(lcDataRepository) << QStringLiteral("Suspicious Sync offset in ZVideoSnapshotSet::Save!!!");
    element.setAttribute(ZVideoSnapshotSetNs::kName, mName);
    element.setAttribute(ZVideoSnapshotSetNs::kID, mID.toString());
    DomUtils::WriteInt(element, ZVideoSnapshotSetNs::kNumber, mGroupNumber);
    DomUtils::WriteBool(element, ZVideoSnapshotSetNs::kReadOnly, mReadOnly);
    QDomDocument document = element.ownerDocument();
    QReadLocker locker(&mLock);
    const std::pair<const QString*, IDataStorage*> storages[]
        = { { &ZVideoSnapshotSetNs::kDependent, mFileNames.get() },
              { &ZVideoSnapshotSetNs::kIndependent, mTimes.get() } };
    for (const auto& entry : storages) {
        QDomElement child = document.createElement(*entry.first);
        if (entry.second != nullptr) {
            DomUtils::WriteInt(
                child, ZVideoSnapshotSetNs::kStorageType, static_cast<int>(entry.second->GetStorageType()));
            entry.second->Save(child);
        }
        element.appendChild(child);
    }
    if (mSyncOffset != 0.0)
        DomUtils::WriteDouble(element, ZVideoSnapshotSetNs::kSyncOffset, mSyncOffset);
    QDomElement symbol = document.createElement(ZVideoSnapshotSetNs::kSymbol);
    mSymbol.Save(symbol);
    element.appendChild(symbol);
}

void ZVideoSnapshotSet::Open(QDomElement& element)
{
    mName = element.attribute(ZVideoSnapshotSetNs::kName);
    mID = ExperimentUID(QUuid(element.attribute(ZVideoSnapshotSetNs::kID)));
    bool numberRead = false;
    const unsigned int number = element.attribute(ZVideoSnapshotSetNs::kNumber).toUInt(&numberRead);
    mGroupNumber = numberRead ? number : 0;
    DomUtils::ReadBool(element, ZVideoSnapshotSetNs::kReadOnly, mReadOnly);
    mSyncOffset = 0.0;
    if (element.hasAttribute(ZVideoSnapshotSetNs::kSyncOffset))
        DomUtils::ReadDouble(element, ZVideoSnapshotSetNs::kSyncOffset, mSyncOffset);

    {
        QWriteLocker locker(&mLock);
        QDomElement names = element.firstChildElement(ZVideoSnapshotSetNs::kDependent);
        if (!names.isNull()) {
            // Keeps trailing empty names, so that an emptied name below
            // leaves the names in step with the times.
            mFileNames = std::make_unique<ZStringCache>(true);
            mFileNames->Open(names);
            // A saved image name must stay a plain name in the staging images
            // folder; any other is emptied.
            const unsigned int count = mFileNames->GetDataSize();
            for (unsigned int i = 0; i < count; ++i) {
                ZStringValue name;
                if (mFileNames->GetDataAtIndex(i, name) != ZData::DataError::NoError || name.IsEmpty())
                    continue;
                if (!ZStagingFiles::ResolveRelativeName(name.GetText(), ZModuleInstance::StagingImages)
                         .isEmpty())
                    continue;
                qCWarning(lcDataRepository)
                    << "Snapshot image name outside the staging images folder refused:" << name.GetText();
                ZStringValue empty;
                mFileNames->ModifyDataAtIndex(i, empty);
            }
        }
        QDomElement times = element.firstChildElement(ZVideoSnapshotSetNs::kIndependent);
        if (!times.isNull()) {
            mTimes = std::make_unique<ZDataCache>();
            mTimes->Open(times);
        }
    }
    if (ZVideoSnapshotSetNs::IsSuspiciousOffset(mSyncOffset))
        mSyncOffset = 0.0;
    QDomElement symbol = element.firstChildElement(ZVideoSnapshotSetNs::kSymbol);
    if (!symbol.isNull())
        mSymbol.Open(symbol);
}
