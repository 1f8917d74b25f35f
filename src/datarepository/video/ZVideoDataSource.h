#pragma once

#include "base/format/ZNumberFormatter.h"
#include "datacommon/enums/ZRecordingEnums.h"
#include "datarepository/interfaces/IVideoFileDataSource.h"
#include "datarepository/sources/ZDataSource.h"
#include "datarepository/sources/ZDataSourceFace.h"

#include <QMap>
#include <QVector>

// The video files of a camera (or a movie) as a data source of type 200: one
// file set per run, recorded with the experiment. It owns its listed and its
// deleted (kept for undo) file sets and the set of a recording under way;
// destroying a set removes its file. The repository makes it, connects the
// camera's measurement and drives recording and replay. Main thread only.
class ZVideoDataSource : public ZDataSourceFace<ZDataSource, ZData::IVideoFileDataSource>
{
public:
    explicit ZVideoDataSource(const ExperimentUID& id);
    // Destroys every set (removing their files), then announces the deletion.
    ~ZVideoDataSource() override;

    // ---- What this kind is ----
    ZData::DataSourceType::Enum GetDataSourceType() override { return ZData::DataSourceType::VideoFile; }
    int GetDataSourceCategory() override { return 2; }
    ZData::DataType::Enum GetDataType() override { return ZData::DataType::Enum(4); }
    ZData::DataParameter::DataGroup::Enum GetDefaultDataGroup() override
    {
        return ZData::DataParameter::DataGroup::Run;
    }
    bool IsDiscreteData() override { return true; }
    bool IsTimerBased(bool& timerBased) override
    {
        timerBased = false;
        return false;
    }
    bool SupportsDataSets() override { return true; }
    bool SupportsRuns() override { return true; }
    bool ExpectsOneValuePerDataSet() override { return false; }
    bool DataSetsTrackRuns() override { return true; }
    bool IsCalculated() override { return false; }
    double GetResolution() override { return 0.0; }
    bool CanSetCustomUnit() override { return false; }
    bool CanChangeGenericType() override { return false; }
    bool CanChangeBaseUnit() override { return false; }

    // ---- Requests a video source ignores ----
    void ResetDefaults() override { }
    void SetCustomUnit(const QString&, bool) override { }
    void SetGenericTypeAndBaseUnit(
        ZData::GenericMeasurementType::Enum, ZData::UnitType::Enum, bool, bool) override
    { }
    void SetGenericTypeAndCustomUnit(ZData::GenericMeasurementType::Enum, const QString&, bool) override { }
    void SetNumberFormatter(const ZNumberFormatter&) override { }
    ZNumberFormatter GetNumberFormatter() override { return ZNumberFormatter(0.0); }

    // ---- The measurement face: file sets stand for data sets ----
    bool HasData() override { return !mFileSets.isEmpty(); }
    ZData::IDataRead* GetData(const ExperimentUID&) override { return nullptr; }
    ZData::IDataRead* GetLatestData(ZData::DataParameter::DataGroup::Enum) override { return nullptr; }
    ExperimentUID GetLatestDataSetID() override { return GetLastFileSetID(); }
    ExperimentUID GetLatestDataSetID(ZData::DataParameter::DataGroup::Enum) override
    {
        return GetLastFileSetID();
    }
    ZData::IDataEdit* GetDataEdit(const ExperimentUID&) override { return nullptr; }
    ZData::IDataInfo* GetDataInfo(ZData::DataParameter::DataGroup::Enum group, unsigned int number) override;
    ZData::IDataInfo* GetDataInfo(const ExperimentUID& setID) override;
    void GetDataSetList(QList<ZData::IDataInfo*>& sets, ZData::DataSetFilter::Enum filter) override;
    void GetDataSetIDList(QList<ExperimentUID>& setIDs, ZData::DataSetFilter::Enum filter) override
    {
        GetFileSetIDList(setIDs, filter);
    }
    unsigned int GetNumberOfDataSets(ZData::DataSetFilter::Enum) override { return GetNumberOfFileSets(); }
    ZDataAdapter* GetDataSetAdapter(const ExperimentUID&) override { return nullptr; }
    ZData::BufferStorageType::Enum GetBufferStorageType() override
    {
        return ZData::BufferStorageType::Enum(0);
    }
    ZData::IndependentVariableType::Enum GetIndependentVariableType() override
    {
        return ZData::IndependentVariableType::Enum(1);
    }
    bool HasRegularInterval() override { return false; }
    double GetRegularInterval() override { return 0.0; }
    bool IsStartValueOnInterval(const ExperimentUID&) override { return false; }
    ZData::IndependentVariableType::Enum GetNaturalIndependentVariableType(ExperimentUID&) override
    {
        return ZData::IndependentVariableType::Enum(1);
    }
    ZData::IndependentVariableType::Enum GetNaturalIndependentVariableType(
        const ExperimentUID&, ExperimentUID&) override
    {
        return ZData::IndependentVariableType::Enum(1);
    }
    double GetIndependentVariableDefaultAccuracy() override { return 0.0; }
    bool GetSensorTimingFlag() override { return false; }
    SamplingRate GetSampleRate(const ExperimentUID&) override { return SamplingRate(); }
    // Code 17: a video has no value range.
    ZData::DataError::Enum GetDefaultDataRange(ZDataValue&, ZDataValue&) override
    {
        return ZData::DataError::Enum(17);
    }
    void SetNeverPreviews(bool) override { }
    void SetExpectsFramedData(bool) override { }
    ZDataSet* CreatePredictionDataSet(
        ExperimentUID&, const QString&, unsigned int, ZData::IndependentVariableType::Enum) override
    {
        return nullptr;
    }
    bool GetMeasurementStateFlag() override { return false; }
    void RestorePreferredColorUse(const ZColor&) override { }
    void RestorePreferredColorUse(const QMap<ExperimentUID, ZDataSymbol>&) override { }
    ZData::IAggregateDataSetOwner* GetAggregateDataSetOwner() override { return nullptr; }
    bool GetCurrentDataSetState() override { return true; }
    void UpdateCurrentDataSet() override { }
    void AddCrossRunDataSetToList(ZDataSet*) override { }
    void CreateCrossRunDataSet() override { }

    // ---- The video face ----
    void SetMeasurementName(const QString& name) override;
    void GetVideoDataSetList(QList<ZData::IDataInfo*>& sets) override
    {
        GetDataSetList(sets, ZData::DataSetFilter::Enum(13));
    }
    Drovek::IVideoSensor* GetVideoSensor() override;
    Drovek::IVideoMeasurement* GetVideoMeasurement() override { return mMeasurement; }
    ZData::IVideoFileDataSource* GetVideoFileDataSource() override { return this; }
    ZData::IVideoSnapshotDataSource* GetVideoSnapshotDataSource() override { return nullptr; }

    // ---- The video-file face ----
    void CreateFileSet(const ExperimentUID& runID, unsigned int number) override;
    void DeleteFileSet(const ExperimentUID& id, bool keep) override { DeleteFileSetFromList(id, keep); }
    void RecoverFileSet(const ExperimentUID& id) override { RecoverDeletedFileSet(id); }
    bool SetFileName(const ExperimentUID&, const QString&) override { return false; }
    bool GetFileName(const ExperimentUID& id, QString& fileName) const override;
    ZFileSet* GetFileSet(const ExperimentUID& id) const override;
    unsigned int GetNumberOfFileSets() const override { return static_cast<unsigned int>(mFileSets.size()); }

    // ---- Recording, driven by the repository ----
    void StartRecordingData(const ExperimentUID& runID, ZData::DataParameter::DataGroup::Enum group,
        unsigned int number, ZData::RecordingMode::Enum mode);
    void StartKeepingData(double time, bool flag, ZData::RecordingMode::Enum mode);
    void StopRecordingData();
    ExperimentUID GetLastFileSetID() const;

    // False for null or when a measurement is already connected; takes its
    // unit, type and name.
    bool ConnectToMeasurement(Drovek::IVideoMeasurement* measurement);
    void DisconnectFromMeasurement() { mMeasurement = nullptr; }
    bool IsSensorConnected() const;
    // Remembers the listed set of the run being replayed.
    void StartDataReplay(const ExperimentUID& id);
    void StopDataReplay() { mReplayedFileSet = nullptr; }
    ZFileSet* GetReplayedFileSet() const { return mReplayedFileSet; }
    ZFileSet* GetRecordingFileSet() const { return mRecordingFileSet; }

    // Destroys every listed and deleted set, each with its removed event.
    void ClearFileSetList();
    // Identifiers of the admitted sets, data groups then numbers ascending.
    void GetFileSetIDList(QList<ExperimentUID>& ids, ZData::DataSetFilter::Enum filter) const;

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
    ZFileSet* RemoveFileSetFromDeletedList(const ExperimentUID& id);
    int FindIndexOfDeletedFileSet(const ExperimentUID& id) const;
    ExperimentUID Resolve(const ExperimentUID& id) const;
    // Forgets the set in the recording and replay references.
    void ForgetReferences(const ZFileSet* set);
    // Drops a set without removing its file.
    static void DropKeepingFile(ZFileSet* set);

    void RaiseFileSetAddedEvent(ZData::ZDataSetAddedEventArgs& args);
    void RaiseFileSetRemovedEvent(ZData::ZDataSetDeletedEventArgs& args);
    void RaiseFileSetRecoveredEvent(ZData::ZDataSetUndeletedEventArgs& args);

    QMap<ExperimentUID, ZFileSet*> mFileSets;
    QVector<ZFileSet*> mDeletedFileSets;
    // Owned while it is not listed.
    ZFileSet* mRecordingFileSet = nullptr;
    ZFileSet* mReplayedFileSet = nullptr;
    Drovek::IVideoMeasurement* mMeasurement = nullptr;
};
