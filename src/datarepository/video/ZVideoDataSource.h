#pragma once

#include "datacommon/enums/ZRecordingEnums.h"
#include "datarepository/interfaces/IVideoFileDataSource.h"
#include "datarepository/video/ZVideoSourceBase.h"

// The video files of a camera (or a movie) as a data source of type 200: one
// file set per run, recorded with the experiment. It owns its listed and its
// deleted (kept for undo) file sets and the set of a recording under way;
// destroying a set removes its file. The repository makes it, connects the
// camera's measurement and drives recording and replay. Main thread only.
class ZVideoDataSource : public ZVideoSourceBase<ZData::IVideoFileDataSource, ZFileSet>
{
public:
    explicit ZVideoDataSource(const ExperimentUID& id);
    // Destroys every set (removing their files), then announces the deletion.
    ~ZVideoDataSource() override;

    ZData::DataSourceType::Enum GetDataSourceType() override { return ZData::DataSourceType::VideoFile; }
    ZData::IVideoFileDataSource* GetVideoFileDataSource() override { return this; }
    ZData::IVideoSnapshotDataSource* GetVideoSnapshotDataSource() override { return nullptr; }

    // ---- The video-file face ----
    void CreateFileSet(const ExperimentUID& runID, unsigned int number) override;
    void DeleteFileSet(const ExperimentUID& id, bool keep) override { DeleteFileSetFromList(id, keep); }
    void RecoverFileSet(const ExperimentUID& id) override { RecoverDeletedFileSet(id); }
    bool SetFileName(const ExperimentUID&, const QString&) override { return false; }
    bool GetFileName(const ExperimentUID& id, QString& fileName) const override;
    ZFileSet* GetFileSet(const ExperimentUID& id) const override;
    unsigned int GetNumberOfFileSets() const override { return static_cast<unsigned int>(mSets.size()); }

    // ---- Recording, driven by the repository ----
    void StartRecordingData(const ExperimentUID& runID, ZData::DataParameter::DataGroup::Enum group,
        unsigned int number, ZData::RecordingMode::Enum mode);
    void StartKeepingData(double time, bool flag, ZData::RecordingMode::Enum mode);
    void StopRecordingData();
    ExperimentUID GetLastFileSetID() const { return LastSetID(); }

    // Remembers the listed set of the run being replayed.
    void StartDataReplay(const ExperimentUID& id);
    void StopDataReplay() { mReplaySet = nullptr; }
    ZFileSet* GetReplayedFileSet() const { return mReplaySet; }
    ZFileSet* GetRecordingFileSet() const { return mRecordingSet; }

    // Destroys every listed and deleted set, each with its removed event.
    void ClearFileSetList();
    // Identifiers of the admitted sets, data groups then numbers ascending.
    void GetFileSetIDList(QList<ExperimentUID>& ids, ZData::DataSetFilter::Enum filter) const
    {
        SetIDList(ids, filter);
    }

    // The data-source attributes, then one "FileSet" per listed set.
    void Save(QDomElement& element) override;
    // Replaces every set with those of the element.
    void Open(QDomElement& element) override;

private:
    // Takes the set; an identifier already listed drops it (its file stays,
    // since the listed set may name the same file).
    void AddFileSetToList(ZFileSet* set);
    void DeleteFileSetFromList(const ExperimentUID& id, bool keep);
    void RecoverDeletedFileSet(const ExperimentUID& id);
    // Drops a set without removing its file.
    static void DropKeepingFile(ZFileSet* set);

    void RaiseFileSetAddedEvent(ZData::ZDataSetAddedEventArgs& args);
    void RaiseFileSetRemovedEvent(ZData::ZDataSetDeletedEventArgs& args);
    void RaiseFileSetRecoveredEvent(ZData::ZDataSetUndeletedEventArgs& args);
};
