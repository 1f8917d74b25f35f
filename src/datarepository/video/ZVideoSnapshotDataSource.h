#pragma once

#include "base/format/ZNumberFormatter.h"
#include "datacommon/enums/ZRecordingEnums.h"
#include "datarepository/interfaces/IVideoSnapshotDataSource.h"
#include "datarepository/sources/ZDataSource.h"
#include "datarepository/sources/ZDataSourceFace.h"

#include <QMap>
#include <QVector>

namespace ZData {
class IDataReplayControl;
}

// The snapshots of a camera (or of a page tool without one) as a data source
// of type 202: one snapshot set per run. It owns its listed and its deleted
// (kept for undo) sets and the set of a recording under way; destroying a
// set removes its images. The repository makes it, connects the camera's
// measurement and drives recording and replay. Main thread only.
class ZVideoSnapshotDataSource : public ZDataSourceFace<ZDataSource, ZData::IVideoSnapshotDataSource>
{
public:
    // A source with a camera.
    explicit ZVideoSnapshotDataSource(const ExperimentUID& id);
    // withoutCamera: a source whose sets a page tool creates and fills.
    ZVideoSnapshotDataSource(const ExperimentUID& id, bool withoutCamera);
    // Destroys every set (removing their images), then announces the deletion.
    ~ZVideoSnapshotDataSource() override;

    // ---- What this kind is ----
    ZData::DataSourceType::Enum GetDataSourceType() override { return ZData::DataSourceType::VideoSnapshot; }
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
    bool HasData() override { return !mSets.isEmpty(); }
    ZData::IDataRead* GetData(const ExperimentUID&) override { return nullptr; }
    ZData::IDataRead* GetLatestData(ZData::DataParameter::DataGroup::Enum) override { return nullptr; }
    ExperimentUID GetLatestDataSetID() override { return GetLastVideoSnapshotSetID(); }
    ExperimentUID GetLatestDataSetID(ZData::DataParameter::DataGroup::Enum) override
    {
        return GetLastVideoSnapshotSetID();
    }
    ZData::IDataEdit* GetDataEdit(const ExperimentUID&) override { return nullptr; }
    ZData::IDataInfo* GetDataInfo(ZData::DataParameter::DataGroup::Enum group, unsigned int number) override;
    ZData::IDataInfo* GetDataInfo(const ExperimentUID& setID) override;
    void GetDataSetList(QList<ZData::IDataInfo*>& sets, ZData::DataSetFilter::Enum filter) override;
    void GetDataSetIDList(QList<ExperimentUID>& setIDs, ZData::DataSetFilter::Enum filter) override
    {
        GetVideoSnapshotSetIDList(setIDs, filter);
    }
    unsigned int GetNumberOfDataSets(ZData::DataSetFilter::Enum) override
    {
        return GetNumberOfVideoSnapshotSets();
    }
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
    // Code 17: snapshots have no value range.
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
    ExperimentUID GetLastVideoSnapshotSetID() const;

    bool HasCamera() const { return mHasCamera; }
    // False for null, without a camera or when a measurement is already
    // connected; takes its unit, type and name.
    bool ConnectToMeasurement(Drovek::IVideoMeasurement* measurement);
    void DisconnectFromMeasurement() { mMeasurement = nullptr; }
    bool IsSensorConnected() const;
    // Replays the listed set of the run, if any.
    void StartDataReplay(const ExperimentUID& id, ZData::IDataReplayControl* control);
    void StopDataReplay();
    ZVideoSnapshotSet* GetReplayedVideoSnapshotSet() const { return mReplaySet; }
    ZVideoSnapshotSet* GetRecordingVideoSnapshotSet() const { return mRecordingSet; }

    // Destroys every listed and deleted set, each with its removed events.
    void ClearVideoSnapshotSetList();
    // Identifiers of the admitted sets, data groups then numbers ascending.
    void GetVideoSnapshotSetIDList(QList<ExperimentUID>& ids, ZData::DataSetFilter::Enum filter) const;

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
    ZVideoSnapshotSet* RemoveVideoSnapshotSetFromDeletedList(const ExperimentUID& id);
    int FindIndexOfDeletedVideoSnapshotSet(const ExperimentUID& id) const;
    ExperimentUID Resolve(const ExperimentUID& id) const;
    // Forgets the set in the recording and replay references.
    void ForgetReferences(const ZVideoSnapshotSet* set);

    void NotifyVideoSnapshotSetAdded(ZData::ZDataSetAddedEventArgs& args);
    void NotifyVideoSnapshotSetRemoved(ZData::ZDataSetDeletedEventArgs& args);
    void RaiseVideoSnapshotSetAddedEvent(ZData::ZDataSetAddedEventArgs& args);
    void RaiseVideoSnapshotSetRemovedEvent(ZData::ZDataSetDeletedEventArgs& args);
    void RaiseVideoSnapshotSetRecoveredEvent(ZData::ZDataSetUndeletedEventArgs& args);

    QMap<ExperimentUID, ZVideoSnapshotSet*> mSets;
    QVector<ZVideoSnapshotSet*> mDeletedSets;
    // Owned while it is not listed.
    ZVideoSnapshotSet* mRecordingSet = nullptr;
    ZVideoSnapshotSet* mReplaySet = nullptr;
    bool mHasCamera = true;
    Drovek::IVideoMeasurement* mMeasurement = nullptr;
};
