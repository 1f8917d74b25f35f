#pragma once

#include "datarepository/interfaces/IClockTimerMeasurement.h"
#include "datarepository/sources/ZDataMeasurementFace.h"
#include "datarepository/timing/ZClockTimerBase.h"

// The user clock timer (type 1003): times generated from the computer's
// clock at a fixed sample period. Its data sets either follow the runs (a
// new set at each collection start) or are made on request, optionally with
// a fixed end time. The repository makes it (AddUserClockTimer) and owns it.
// Main thread only.
class ZClockTimerMeasurement : public ZDataMeasurementFace<ZClockTimerBase, ZData::IClockTimerMeasurement>
{
public:
    // For opening a file.
    ZClockTimerMeasurement();
    ZClockTimerMeasurement(const ExperimentUID& id, bool tracksRuns, bool useFixedLengthDataSets);
    ~ZClockTimerMeasurement() override;

    // ---- The clock-timer face ----
    bool SetSamplePeriod(double period) override;
    double GetSamplePeriod() const override { return ZClockTimerBase::GetSamplePeriod(); }
    void CreateDataSet(ExperimentUID& setID, const QString& pattern) override;
    void CreateDataSet(ExperimentUID& setID, const QString& pattern, double endTime) override;

    bool TracksRuns() const { return mTracksRuns; }
    bool UsesFixedLengthDataSets() const { return mUseFixedLengthDataSets; }
    int GetNextGroupNumber() const { return mNextGroupNumber; }

    // ---- Collecting: only when tracking runs ----
    void StartCollectingData(const ExperimentUID& setID, DataGroup group, unsigned int number,
        ZData::RecordingMode::Enum mode, double leadTime, bool useLeadTime, double stopTime,
        bool live) override;
    void ResumeCollectingData(const ExperimentUID&, ZData::RecordingMode::Enum) override { }
    void StopCollectingData(double stopTime) override;
    void StartKeepingData(
        double startTime, double lead, ZData::RecordingMode::Enum mode, double stopTime) override;
    bool _IsCollectingManually() override;

    // ---- What this kind is ----
    ZData::DataSourceType::Enum GetDataSourceType() override { return ZData::DataSourceType::ClockTimer; }
    int GetDataSourceCategory() override { return 1; }
    ZData::DataType::Enum GetDataType() override { return ZData::DataType::Numbers; }
    bool IsCalculated() override { return false; }
    bool DataSetsTrackRuns() override { return mTracksRuns; }
    bool CanSetCustomUnit() override { return false; }
    bool CanChangeGenericType() override { return false; }
    bool CanChangeBaseUnit() override { return false; }
    bool IsDiscreteData() override { return true; }
    bool IsTimerBased(bool& timerBased) override
    {
        timerBased = false;
        return false;
    }
    bool SupportsDataSets() override { return true; }
    bool SupportsRuns() override { return true; }
    bool ExpectsOneValuePerDataSet() override { return false; }
    double GetResolution() override;
    ZData::BufferStorageType::Enum GetBufferStorageType() override
    {
        return ZData::BufferStorageType::Numeric;
    }
    ZData::IndependentVariableType::Enum GetIndependentVariableType() override
    {
        return ZData::IndependentVariableType::Enum(1);
    }
    bool HasRegularInterval() override { return true; }
    double GetRegularInterval() override { return 0.0; }
    ZData::IndependentVariableType::Enum GetNaturalIndependentVariableType(ExperimentUID&) override
    {
        return ZData::IndependentVariableType::Enum(2);
    }
    ZData::IndependentVariableType::Enum GetNaturalIndependentVariableType(
        const ExperimentUID&, ExperimentUID&) override
    {
        return ZData::IndependentVariableType::Enum(2);
    }
    bool IsStartValueOnInterval(const ExperimentUID&) override { return true; }
    bool GetSensorTimingFlag() override { return true; }
    SamplingRate GetSampleRate(const ExperimentUID&) override;
    ZData::DataError::Enum GetDefaultDataRange(ZDataValue& minimum, ZDataValue& maximum) override
    {
        return ZClockTimerBase::GetDefaultDataRange(minimum, maximum);
    }
    QString GetDataSourceNameQualifier() override { return QString(); }
    bool GetShowDataSourceNameQualifier() override { return false; }
    void SetShowDataSourceNameQualifier(bool) override { }

    // "TracksRuns", "UseFixedLengthDataSets", "NextGroupNumber", then the clock's XML.
    void Save(QDomElement& element) override;
    void Open(QDomElement& element) override;

private:
    void MakeDataSet(ExperimentUID& setID, const QString& pattern, double endTime);

    bool mTracksRuns = false;
    bool mUseFixedLengthDataSets = false;
    int mNextGroupNumber = 0;
};
