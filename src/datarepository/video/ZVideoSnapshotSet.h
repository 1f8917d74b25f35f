#pragma once

#include "base/events/ZEventHandlerHost.h"
#include "base/xml/ISavable.h"
#include "datacommon/values/ZDataValue.h"
#include "datarepository/interfaces/IDataRead.h"
#include "datarepository/interfaces/IFullReplayDataReadAccess.h"
#include "datarepository/video/ZRunSetInfo.h"

#include <QReadWriteLock>

#include <memory>

class IDataStorage;

namespace ZData {
class IDataParameterControl;
class IDataReplayControl;
class IVideoDataSource;
class ZDataParameterValueChangedEventArgs;
class ZDataReplayTimeUpdatedEventArgs;
} // namespace ZData

// The still images a camera (or a page tool) took during one run of a
// video-snapshot data source: per snapshot its experiment time and the
// staging-relative name of its image in the staging "images" folder. To the
// data model it is a data set of text values (the file names) over times;
// during replay only the snapshots whose time has come are visible. The set
// owns its images and removes them when it goes. Driven from the main
// thread; readers on other threads read under its lock.
class ZVideoSnapshotSet : public ZRunSetInfo,
                          public ZData::IDataRead,
                          public ZData::IFullReplayDataReadAccess,
                          public ISavable,
                          public ZEventHandlerHost
{
public:
    ZVideoSnapshotSet(const ExperimentUID& id, unsigned int groupNumber,
        ZData::DataParameter::DataGroup::Enum group, bool readOnly, ZData::IVideoDataSource* owner);
    // Removes the images it names that lie in the staging images folder.
    ~ZVideoSnapshotSet() override;
    ZVideoSnapshotSet(const ZVideoSnapshotSet&) = delete;
    ZVideoSnapshotSet& operator=(const ZVideoSnapshotSet&) = delete;

    // Appends a snapshot taken at `time` (seconds) whose image the caller has
    // already written under the staging-relative `fileName`; raises one
    // appended data change.
    void AddSnapshot(double time, const QString& fileName);

    // Lets go of the images: the set leaves them on disk when it goes.
    void ReleaseImages() { mOwnsImages = false; }

    // Shows a growing prefix of the snapshots as the control's time moves.
    void StartDataReplay(ZData::IDataReplayControl* control);
    // Shows every snapshot again.
    void StopDataReplay();

    // ---- IDataInfo ----
    ZData::IDataRead* GetDataRead() override { return this; }
    bool IsCollectingData() override { return mCollecting; }
    bool IsUpdatingData() override { return mUpdating; }
    bool IsReplaying() override { return mReplaying; }

    // ---- IDataRead: file names over times; numeric reads are refused ----
    ZData::IDataInfo* GetDataInfo() override { return this; }
    // The visible snapshots: all of them, or the replayed prefix.
    unsigned int GetDataSize() override;
    unsigned int GetNonPreviewDataSize() override { return 0; }
    void GetPreviewDataInfo(unsigned int&, unsigned int&) override { }
    ZData::DataError::Enum GetDataAtIndex(unsigned int, ZDataValue&) override
    {
        return ZData::DataError::InvalidOperation;
    }
    ZData::DataError::Enum GetDataAtIndex(unsigned int index, ZStringValue& value) override;
    ZData::DataError::Enum GetDataRangeAtIndex(unsigned int, unsigned int&, QVector<ZDataValue>&) override
    {
        return ZData::DataError::InvalidOperation;
    }
    // count is clipped to the visible snapshots.
    ZData::DataError::Enum GetDataRangeAtIndex(
        unsigned int first, unsigned int& count, QVector<ZStringValue>& values) override;
    ZData::DataError::Enum GetDataRangeEmptyAtIndex(
        unsigned int first, unsigned int& count, bool& empty) override;
    ZData::DataError::Enum GetDataByIndependentVar(const ZDataValue&, unsigned int&, ZDataValue&) override
    {
        return ZData::DataError::InvalidOperation;
    }
    ZData::DataError::Enum GetDataByIndependentVar(
        const ZDataValue& time, unsigned int& index, ZStringValue& value) override;
    ZData::DataError::Enum GetCurrentDataValue(ZDataValue&) override
    {
        return ZData::DataError::InvalidOperation;
    }
    ZData::DataError::Enum GetCurrentDataValue(ZStringValue& value) override;
    ZData::DataError::Enum GetCurrentPreviewDataValue(ZDataValue&) override
    {
        return ZData::DataError::InvalidOperation;
    }
    ZData::DataError::Enum GetCurrentPreviewDataValue(ZStringValue&) override
    {
        return ZData::DataError::InvalidOperation;
    }
    ZData::DataError::Enum GetDefaultDataValue(ZDataValue&) override
    {
        return ZData::DataError::InvalidOperation;
    }
    // Code 17: not offered by a snapshot set.
    ZData::DataError::Enum EvaluateAt(const ZDataValue&, ZDataValue&) override
    {
        return ZData::DataError::Enum(17);
    }
    ZData::DataError::Enum GetIndependentValueAtIndex(unsigned int index, ZDataValue& time) override;
    // count is clipped to the visible snapshots.
    ZData::DataError::Enum GetIndependentDataRangeAtIndex(
        unsigned int first, unsigned int& count, QVector<ZDataValue>& times) override;
    unsigned int GetIndexOfNearestIndependentValue(
        const ZDataValue& time, bool next, bool mustExist) override;
    // Replay is not applied.
    unsigned int GetIndexOfIndependentData(const ZDataValue& time) override;
    void TransformAttributeValueOut(ZDataValue&) override { }
    ZData::DataError::Enum GetAbsoluteDataTime(unsigned int index, ZDataValue& time) override
    {
        return GetIndependentValueAtIndex(index, time);
    }

    // ---- IFullReplayDataReadAccess: every stored snapshot ----
    unsigned int GetDataSizeFullAccess() override;
    ZData::DataError::Enum GetDataAtIndexFullAccess(unsigned int, ZDataValue&) override
    {
        return ZData::DataError::Enum(17);
    }
    ZData::DataError::Enum GetDataAtIndexFullAccess(unsigned int index, ZStringValue& value) override;
    ZData::DataError::Enum GetDataRangeAtIndexFullAccess(
        unsigned int, unsigned int&, QVector<ZDataValue>&) override
    {
        return ZData::DataError::Enum(17);
    }
    ZData::DataError::Enum GetDataRangeAtIndexFullAccess(
        unsigned int first, unsigned int& count, QVector<ZStringValue>& values) override;
    ZData::DataError::Enum GetDataByIndependentVarFullAccess(
        const ZDataValue&, unsigned int&, ZDataValue&) override
    {
        return ZData::DataError::Enum(17);
    }
    ZData::DataError::Enum GetIndependentValueAtIndexFullAccess(
        unsigned int index, ZDataValue& time) override;
    ZData::DataError::Enum GetIndependentDataRangeAtIndexFullAccess(
        unsigned int first, unsigned int& count, QVector<ZDataValue>& times) override;

    // Writes into the "VideoSnapshotSet" element that the owner made.
    void Save(QDomElement& element) override;
    // Reads the element; image names that leave the staging images folder
    // are emptied (and logged), so the set never reaches nor removes them.
    void Open(QDomElement& element) override;

private:
    void OnReplayTimeUpdated(ZData::IDataReplayControl& sender, ZData::ZDataReplayTimeUpdatedEventArgs& args);
    // Under the lock: the snapshots readers may see, and those stored.
    unsigned int VisibleCount() const;
    unsigned int StoredCount() const;
    // Under the lock: whether the time at the index reads as a number.
    bool ReadTime(unsigned int index, double& time) const;
    ZData::DataError::Enum ReadName(unsigned int index, unsigned int limit, ZStringValue& value) const;
    ZData::DataError::Enum ReadNames(
        unsigned int first, unsigned int limit, unsigned int& count, QVector<ZStringValue>& values) const;
    ZData::DataError::Enum ReadTimes(
        unsigned int first, unsigned int limit, unsigned int& count, QVector<ZDataValue>& times) const;
    // Sets the replay count and reports the change, outside the lock.
    void MoveReplayCount(
        unsigned int count, unsigned int first, unsigned int last, ZData::DataValueChangeAction::Enum action);
    void RaiseDataChanged(unsigned int first, unsigned int last, ZData::DataValueChangeAction::Enum action,
        bool live, bool replay);
    void RemoveImages();

    // Reported as collecting and updating; never raised by the set.
    bool mCollecting = false;
    bool mUpdating = false;
    bool mReplaying = false;
    bool mOwnsImages = true;
    // Guards both storages and the replay count.
    mutable QReadWriteLock mLock { QReadWriteLock::Recursive };
    ZData::IDataReplayControl* mReplayControl = nullptr;
    unsigned int mReplayCount = 0;
    ZDataValue mReplayTime;
    // Text storage: one staging-relative image name per snapshot.
    std::unique_ptr<IDataStorage> mFileNames;
    // Numeric storage: the experiment time of each snapshot, in seconds.
    std::unique_ptr<IDataStorage> mTimes;
    // The parameter control subscribed to, so the set unsubscribes from the
    // same one even after another was registered.
    ZData::IDataParameterControl* mParameters = nullptr;
};
