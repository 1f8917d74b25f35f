#pragma once

#include "datacommon/enums/ZRecordingEnums.h"
#include "datarepository/interfaces/IVideoSnapshotDataSource.h"
#include "datarepository/video/ZVideoSourceBase.h"

namespace ZData {
class IDataReplayControl;
}

// The snapshots of a camera (or of a page tool without one) as a data source
// of type 202: one snapshot set per run. It owns its listed and its deleted
// (kept for undo) sets and the set of a recording under way; destroying a
// set removes its images. The repository makes it, connects the camera's
// measurement and drives recording and replay. Main thread only.
class ZVideoSnapshotDataSource : public ZVideoSourceBase<ZData::IVideoSnapshotDataSource, ZVideoSnapshotSet>
{
public:
    // A source with a camera.
    explicit ZVideoSnapshotDataSource(const ExperimentUID& id);
    // withoutCamera: a source whose sets a page tool creates and fills.
    ZVideoSnapshotDataSource(const ExperimentUID& id, bool withoutCamera);
    // Destroys every set (removing their images), then announces the deletion.
    ~ZVideoSnapshotDataSource() override;

    ZData::DataSourceType::Enum GetDataSourceType() override { return ZData::DataSourceType::VideoSnapshot; }
    ZData::IVideoFileDataSource* GetVideoFileDataSource() override { return nullptr; }
    ZData::IVideoSnapshotDataSource* GetVideoSnapshotDataSource() override { return this; }

    // ---- The snapshot face ----
    void CreateVideoSnapshotSet(ExperimentUID& id, unsigned int number) override;
    void DeleteVideoSnapshotSet(const ExperimentUID& id, bool keep) override
    {
        DeleteVideoSnapshotSetFromList(id, keep);
    }
    void RecoverVideoSnapshotSet(const ExperimentUID& id) override { RecoverDeletedVideoSnapshotSet(id); }
    ZVideoSnapshotSet* GetVideoSnapshotSet(const ExperimentUID& id) const override;
    unsigned int GetNumberOfVideoSnapshotSets() const override
    {
        return static_cast<unsigned int>(mSets.size());
    }
    ZData::IFullReplayDataReadAccess* GetFullReplayDataReadAccess(const ExperimentUID& id) const override;

    // ---- Recording, driven by the repository ----
    void StartRecordingData(const ExperimentUID& runID, ZData::DataParameter::DataGroup::Enum group,
        unsigned int number, ZData::RecordingMode::Enum mode);
    void StartKeepingData(double time, bool flag, ZData::RecordingMode::Enum mode);
    void StopRecordingData();
    ExperimentUID GetLastVideoSnapshotSetID() const { return LastSetID(); }

    bool HasCamera() const { return mHasCamera; }
    // False for null, without a camera or when a measurement is already
    // connected; takes its unit, type and name.
    bool ConnectToMeasurement(Drovek::IVideoMeasurement* measurement)
    {
        return mHasCamera && ZVideoSourceBase::ConnectToMeasurement(measurement);
    }
    // Replays the listed set of the run, if any.
    void StartDataReplay(const ExperimentUID& id, ZData::IDataReplayControl* control);
    void StopDataReplay();
    ZVideoSnapshotSet* GetReplayedVideoSnapshotSet() const { return mReplaySet; }
    ZVideoSnapshotSet* GetRecordingVideoSnapshotSet() const { return mRecordingSet; }

    // Destroys every listed and deleted set, each with its removed events.
    void ClearVideoSnapshotSetList();
    // Identifiers of the admitted sets, data groups then numbers ascending.
    void GetVideoSnapshotSetIDList(QList<ExperimentUID>& ids, ZData::DataSetFilter::Enum filter) const
    {
        SetIDList(ids, filter);
    }

    // The data-source attributes, "VideoSnapshotHasSensor", then one
    // "VideoSnapshotSet" per listed set.
    void Save(QDomElement& element) override;
    // Replaces every set with those of the element.
    void Open(QDomElement& element) override;

private:
    // Takes the set; an identifier already listed drops it (its images
    // stay, since the listed set may name the same images).
    void AddVideoSnapshotSetToList(ZVideoSnapshotSet* set);
    void DeleteVideoSnapshotSetFromList(const ExperimentUID& id, bool keep);
    void RecoverDeletedVideoSnapshotSet(const ExperimentUID& id);

    void NotifyVideoSnapshotSetAdded(ZData::ZDataSetAddedEventArgs& args);
    void NotifyVideoSnapshotSetRemoved(ZData::ZDataSetDeletedEventArgs& args);
    void RaiseVideoSnapshotSetAddedEvent(ZData::ZDataSetAddedEventArgs& args);
    void RaiseVideoSnapshotSetRemovedEvent(ZData::ZDataSetDeletedEventArgs& args);
    void RaiseVideoSnapshotSetRecoveredEvent(ZData::ZDataSetUndeletedEventArgs& args);

    bool mHasCamera = true;
};
