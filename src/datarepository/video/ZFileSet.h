#pragma once

#include "base/events/ZEventHandlerHost.h"
#include "base/xml/ISavable.h"
#include "datarepository/interfaces/IDataInfo.h"

namespace ZData {
class IDataParameterControl;
class IVideoDataSource;
class ZDataParameterValueChangedEventArgs;
} // namespace ZData

// The video file of one run of a video data source, shown to the data model
// as a data set without values. The file lives in the staging folder's video
// folder and belongs to the set, which removes it when it goes. A run's set
// takes its name and times from the run's parameters. The video data source
// owns its file sets.
class ZFileSet : public ZData::IDataInfo, public ISavable, public ZEventHandlerHost
{
public:
    ZFileSet(const ExperimentUID& id, unsigned int groupNumber, ZData::DataParameter::DataGroup::Enum group,
        bool readOnly, ZData::IVideoDataSource* owner);
    ~ZFileSet() override;
    ZFileSet(const ZFileSet&) = delete;
    ZFileSet& operator=(const ZFileSet&) = delete;

    ExperimentUID GetDataSetID() override { return mID; }
    QString GetName() override;
    void SetName(const QString& name) override;
    void SetStartTimeToUse(const ZDateTime&) override { }
    ZDateTime GetStartTime() override;
    ZDateTime GetStopTime() override;
    bool IsReadOnly() override { return mReadOnly; }
    bool IsDataSetARun() override { return mDataGroup == ZData::DataParameter::DataGroup::Run; }
    bool IsDataSetVisible() override { return true; }
    ZData::IDataMeasurement* GetDataMeasurement() override { return nullptr; }
    ZData::IDataRead* GetDataRead() override { return nullptr; }
    ZData::IDataReadFilter* GetDataFilter() override { return nullptr; }
    ZDataToken GetDataToken() override;
    bool IsSameSet(const ZDataToken& token) override;
    ZColor GetDataSetColor() override { return mSymbol.GetColor(); }
    void SetDataSetSymbol(const ZDataSymbol& symbol) override;
    ZDataSymbol GetDataSetSymbol() override { return mSymbol; }
    ZData::IndependentVariableType::Enum GetIndependentVariableType() override
    {
        return ZData::IndependentVariableType::None;
    }
    bool IndependentDataHasRegularInterval() override { return false; }
    bool IndependentDataIsEverIncreasing() override { return false; }
    double GetIndependentDataInterval() override { return 0.0; }
    bool IsDependentDataSortedAscending() override { return false; }
    bool DependentDataHasRegularInterval() override { return false; }
    double GetDependentDataInterval() override { return 0.0; }
    bool IsSampled() override { return false; }
    SamplingRate GetSampleRate() override { return SamplingRate(); }
    bool IsCollectingData() override { return false; }
    bool IsUpdatingData() override { return false; }
    bool IsReplaying() override { return false; }
    bool IsCollectingPreviewData() override { return false; }
    ZData::DataParameter::DataGroup::Enum GetDataGroup() override { return mDataGroup; }
    unsigned int GetDataGroupNumber() override { return mGroupNumber; }
    quint64 GetFrameCount() override { return 0; }
    bool HasData() override { return false; }
    bool HasDeletedData() override { return false; }
    bool HasExcludedData() override { return false; }
    bool HasExcludedDataInRange(unsigned int, unsigned int) override { return false; }
    bool HasNonExcludedDataInRange(unsigned int, unsigned int) override { return false; }
    bool HasTransaction() override { return false; }
    bool HasOffsetTransaction() override { return false; }
    ZData::RecordingMode::Enum GetRecordingMode() override { return ZData::RecordingMode::None; }
    bool CanOffsetIndependentValues() override { return false; }
    bool CanOffsetDependentValues() override { return false; }
    double GetCurrentIndependentValueOffset() override { return 0.0; }
    double GetCurrentDependentValueOffset() override { return 0.0; }

    // Writes into the "FileSet" element that the video data source made.
    void Save(QDomElement& element) override;
    // A "FileName" that leaves the staging video folder is refused: the set
    // then names no file.
    void Open(QDomElement& element) override;
    // The absolute path of the video file; empty when the set names none.
    virtual QString GetFileName() const { return mFileName; }
    // A path outside the staging video folder is taken (and logged) but never
    // removed by the set.
    virtual void SetFileName(const QString& path);

    // Lets go of the file: the set names none and leaves it on disk.
    void ReleaseFile()
    {
        mFileName.clear();
        mRelativeFileName.clear();
    }

    // Seconds between the video and the run's data; no event, no check.
    double GetSyncOffset() const { return mSyncOffset; }
    void SetSyncOffset(double offset) { mSyncOffset = offset; }

    // The path relative to the staging folder, as saved.
    const QString& GetRelativeFileName() const { return mRelativeFileName; }

    // Whether the path is a file (or a free name) directly in the staging
    // video folder, reached through no link: the only files a set removes.
    static bool IsInStagingVideoFolder(const QString& path);

private:
    void OnRunParameterValueChanged(
        ZData::IDataParameterControl& sender, ZData::ZDataParameterValueChangedEventArgs& args);
    ZDateTime GetRunTime(const ExperimentUID& parameter);

    ExperimentUID mID;
    unsigned int mGroupNumber = 0;
    ZData::DataParameter::DataGroup::Enum mDataGroup;
    QString mName;
    QString mFileName;
    QString mRelativeFileName;
    ZDataSymbol mSymbol;
    bool mReadOnly = false;
    double mSyncOffset = 0.0;
    ZData::IVideoDataSource* mOwner = nullptr;
    // The parameter control subscribed to, so the set unsubscribes from the
    // same one even after another was registered.
    ZData::IDataParameterControl* mParameters = nullptr;
};
