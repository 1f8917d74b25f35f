#pragma once

#include "base/events/ZEventHandlerHost.h"
#include "datarepository/adapters/ZDataParameterBaseAdapter.h"
#include "datarepository/interfaces/IDataInfo.h"
#include "datarepository/interfaces/ITrialInfo.h"

#include <memory>

namespace ZData {
class IDataParameterControl;
class IDataParameterReferenceMeasurementAccess;
class ZDataParameterValueChangedEventArgs;
} // namespace ZData

// The light entry of a parameter source for one run or one trial: it answers
// like a data set of one point, while the value itself stays in the
// parameter tables and is read through the owner's access. Face is the
// interface the entry offers (ZData::IDataInfo or ZData::ITrialInfo). The
// access is not owned and must outlive the entry; the symbol is made on
// first use from the process-wide sequences. Main thread only.
template<class Face> class ZDataParameterDataInfo : public Face, public ZEventHandlerHost
{
public:
    ZDataParameterDataInfo(ZData::IDataParameterReferenceMeasurementAccess* access,
        const ExperimentUID& setID, unsigned int number);
    ~ZDataParameterDataInfo() override;
    ZDataParameterDataInfo(const ZDataParameterDataInfo&) = delete;
    ZDataParameterDataInfo& operator=(const ZDataParameterDataInfo&) = delete;

    ExperimentUID GetDataSetID() override { return mSetID; }
    QString GetName() override { return QString(); }
    void SetName(const QString&) override { }
    void SetStartTimeToUse(const ZDateTime&) override { }
    ZDateTime GetStartTime() override { return ZDateTime(); }
    ZDateTime GetStopTime() override { return ZDateTime(); }
    bool IsReadOnly() override { return false; }
    bool IsDataSetARun() override { return true; }
    bool IsDataSetVisible() override { return true; }
    ZData::IDataMeasurement* GetDataMeasurement() override;
    ZData::IDataRead* GetDataRead() override { return nullptr; }
    ZData::IDataReadFilter* GetDataFilter() override { return nullptr; }
    // The owner's token with this entry's EUID as its data set.
    ZDataToken GetDataToken() override;
    bool IsSameSet(const ZDataToken& token) override;
    // The symbol's colour, or the default colour while there is no symbol.
    ZColor GetDataSetColor() override;
    void SetDataSetSymbol(const ZDataSymbol&) override { }
    ZDataSymbol GetDataSetSymbol() override;
    ZData::IndependentVariableType::Enum GetIndependentVariableType() override
    {
        return ZData::IndependentVariableType::Enum(2);
    }
    bool IndependentDataHasRegularInterval() override { return false; }
    bool IndependentDataIsEverIncreasing() override { return true; }
    double GetIndependentDataInterval() override { return 0.0; }
    bool IsDependentDataSortedAscending() override { return true; }
    bool DependentDataHasRegularInterval() override { return false; }
    double GetDependentDataInterval() override { return 0.0; }
    bool IsSampled() override { return false; }
    SamplingRate GetSampleRate() override { return SamplingRate(); }
    bool IsCollectingData() override { return false; }
    bool IsUpdatingData() override { return false; }
    bool IsReplaying() override { return false; }
    bool IsCollectingPreviewData() override { return false; }
    ZData::DataParameter::DataGroup::Enum GetDataGroup() override
    {
        return ZData::DataParameter::DataGroup::Run;
    }
    unsigned int GetDataGroupNumber() override { return mNumber; }
    quint64 GetFrameCount() override { return 0; }
    bool HasData() override { return true; }
    bool HasDeletedData() override { return false; }
    bool HasExcludedData() override { return false; }
    bool HasExcludedDataInRange(unsigned int, unsigned int) override { return false; }
    bool HasNonExcludedDataInRange(unsigned int, unsigned int) override { return true; }
    bool HasTransaction() override { return false; }
    bool HasOffsetTransaction() override { return false; }
    ZData::RecordingMode::Enum GetRecordingMode() override { return ZData::RecordingMode::Enum(0); }
    bool CanOffsetIndependentValues() override { return false; }
    bool CanOffsetDependentValues() override { return false; }
    double GetCurrentIndependentValueOffset() override { return 0.0; }
    double GetCurrentDependentValueOffset() override { return 0.0; }

    // Whether a symbol was made or given yet.
    bool HasSymbol() const { return mSymbol != nullptr; }

protected:
    // Stores a symbol that differs from the present one; false when equal.
    bool StoreSymbol(const ZDataSymbol& symbol);

    ZData::IDataParameterReferenceMeasurementAccess* mAccess;
    ExperimentUID mSetID;
    unsigned int mNumber;
    std::unique_ptr<ZDataSymbol> mSymbol;
};

// The entry of one run: named after the run, timed by the run's start and
// stop, read through a run adapter, and renamed when the run is.
class ZRunParameterDataInfo final : public ZDataParameterDataInfo<ZData::IDataInfo>
{
public:
    // setID is the run's group EUID.
    ZRunParameterDataInfo(ZData::IDataParameterReferenceMeasurementAccess* access, const ExperimentUID& setID,
        unsigned int runNumber);
    ~ZRunParameterDataInfo() override;

    QString GetName() override;
    // Writes the run's name parameter.
    void SetName(const QString& name) override;
    void SetStartTimeToUse(const ZDateTime& start) override;
    ZDateTime GetStartTime() override;
    ZDateTime GetStopTime() override;
    ZData::IDataRead* GetDataRead() override { return &mAdapter; }
    // Raises the symbol event unless the symbol is unchanged.
    void SetDataSetSymbol(const ZDataSymbol& symbol) override;

    void OnRunNameChanged(
        ZData::IDataParameterControl& control, ZData::ZDataParameterValueChangedEventArgs& args);

private:
    ZDateTime ReadRunTime(const ExperimentUID& parameter) const;

    ZDataParameterMeasurementRunAdapter mAdapter;
};

// The entry of one trial: named after the trial, read through a trial
// adapter, and renamed when the trial is.
class ZTrialParameterTrialInfo final : public ZDataParameterDataInfo<ZData::ITrialInfo>
{
public:
    // setID is the trial's EUID.
    ZTrialParameterTrialInfo(ZData::IDataParameterReferenceMeasurementAccess* access,
        const ExperimentUID& setID, unsigned int trialNumber);
    ~ZTrialParameterTrialInfo() override;

    QString GetName() override;
    // Writes the trial's name parameter, then raises the trial-name event.
    void SetName(const QString& name) override;
    ZData::IDataRead* GetDataRead() override { return &mAdapter; }
    void SetDataSetSymbol(const ZDataSymbol& symbol) override;
    ZData::DataParameter::DataGroup::Enum GetDataGroup() override
    {
        return ZData::DataParameter::DataGroup::Trial;
    }

    ZData::ITrialMeasurement* GetTrialMeasurement() override;
    bool ContainsRun(unsigned int runNumber) override;
    // The trial has a value of the parameter and its text is not empty.
    bool HasValidValue() override;

    void OnTrialNameChanged(
        ZData::IDataParameterControl& control, ZData::ZDataParameterValueChangedEventArgs& args);

private:
    ZDataParameterMeasurementTrialAdapter mAdapter;
};
