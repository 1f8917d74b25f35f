#pragma once

#include "datarepository/interfaces/IDataInfo.h"

namespace ZData {
class IDataParameterControl;
class IVideoDataSource;
class ZDataParameterValueChangedEventArgs;
} // namespace ZData

// What the per-run sets of the video sources (video files and snapshots)
// share as data sets: identity, group and number, the name (a run's name is
// its name parameter), the run's start and stop times, the symbol and the
// answers of a set that holds no numeric values. The owning source answers
// for the data token. A derived set reports live, update and replay states
// and its data reads itself.
class ZRunSetInfo : public ZData::IDataInfo
{
public:
    ZRunSetInfo(const ExperimentUID& id, unsigned int groupNumber,
        ZData::DataParameter::DataGroup::Enum group, bool readOnly, ZData::IVideoDataSource* owner);
    ~ZRunSetInfo() override = default;
    ZRunSetInfo(const ZRunSetInfo&) = delete;
    ZRunSetInfo& operator=(const ZRunSetInfo&) = delete;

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

    // Seconds between the video and the run's data; no event, no check.
    double GetSyncOffset() const { return mSyncOffset; }
    void SetSyncOffset(double offset) { mSyncOffset = offset; }

protected:
    // A change of the run's name parameter renames the set.
    void OnRunParameterValueChanged(
        ZData::IDataParameterControl& sender, ZData::ZDataParameterValueChangedEventArgs& args);
    ZDateTime GetRunTime(const ExperimentUID& parameter);

    ExperimentUID mID;
    unsigned int mGroupNumber = 0;
    ZData::DataParameter::DataGroup::Enum mDataGroup;
    QString mName;
    ZDataSymbol mSymbol;
    bool mReadOnly = false;
    double mSyncOffset = 0.0;
    ZData::IVideoDataSource* mOwner = nullptr;
};
