#pragma once

#include "datacommon/enums/ZDataConstants.h"
#include "datacommon/values/ZDataValue.h"
#include "datarepository/api/IRepositoryRunControl.h"
#include "datarepository/doubles/FakeRepository.h"

#include <QStringList>

// An empty repository whose run control records, as text, every call the
// engine makes ("StopCollectingRunData", "StopDataReplay", ...), and answers
// whether a run holds data from mRunsWithData. Registers itself while it
// lives.
class RunControlRepository : public FakeRepository, public ZData::IRepositoryRunControl
{
public:
    QStringList runCalls;
    QList<unsigned int> mRunsWithData;
    // KeepSample refuses addresses of these rows.
    QList<int> mRefusedRows;
    QVector<ZDataAddress> mTargets;
    QList<double> mKeptTimes;
    // The replay control the run control offers (none by default).
    ZData::IDataReplayControl* mReplay = nullptr;
    // The sensor measurements the repository answers for (not owned).
    QMap<ExperimentUID, ZData::ISensorMeasurement*> mSensorMeasurements;

    ZData::ISensorMeasurement* GetSensorMeasurement(const ExperimentUID& id) override
    {
        return mSensorMeasurements.value(id, nullptr);
    }

    void DeleteDataRun(ZData::DataParameter::DataGroup::Enum group, unsigned int number, bool recoverable,
        ZData::DeleteRunReason::Enum reason) override
    {
        runCalls << QStringLiteral("DeleteDataRun %1 %2 %3 %4")
                        .arg(group)
                        .arg(number)
                        .arg(recoverable)
                        .arg(reason);
    }
    void RecoverDataRun(const ExperimentUID& run) override
    {
        runCalls << QStringLiteral("RecoverDataRun %1").arg(run.toString());
    }
    void DeleteDataRun(const ExperimentUID&, ZData::DeleteRunReason::Enum) override
    {
        runCalls << QStringLiteral("DeleteDataRun");
    }
    bool DoesRunDataSetExist(ZData::DataParameter::DataGroup::Enum, unsigned int number) const override
    {
        return mRunsWithData.contains(number);
    }
    bool DoesRunDataExistInAnySet(ZData::DataParameter::DataGroup::Enum, unsigned int number) const override
    {
        return mRunsWithData.contains(number);
    }
    void DeleteCalibrationDataRun(const ExperimentUID&, bool, ZData::DeleteRunReason::Enum) override { }
    void RecoverCalibrationDataRun(const ExperimentUID&) override { }
    void DeleteDataSets(ZData::DataParameter::DataGroup::Enum, const ExperimentUID&, bool) override { }
    void RecoverDataSets(ZData::DataParameter::DataGroup::Enum, const ExperimentUID&) override { }
    void DeleteDataSets(ZData::DataParameter::DataGroup::Enum, const ExperimentUID&) override { }
    ZData::IDataReplayControl* GetDataReplayControl() const override { return mReplay; }
    void StartDataReplay(ZData::DataParameter::DataGroup::Enum, unsigned int run) override
    {
        runCalls << QStringLiteral("StartDataReplay %1").arg(run);
    }
    void StopDataReplay() override { runCalls << QStringLiteral("StopDataReplay"); }
    // "StartCollectingRunData <run> <mode> <start> <timed> <stop>", the stop
    // time "max" for no limit.
    void StartCollectingRunData(ZData::DataParameter::DataGroup::Enum, unsigned int number, const QString&,
        ZData::RecordingMode::Enum mode, double start, bool timed, double stop) override
    {
        runCalls << QStringLiteral("StartCollectingRunData %1 %2 %3 %4 %5")
                        .arg(number)
                        .arg(mode)
                        .arg(start)
                        .arg(timed)
                        .arg(stop == ZData::MaxTimeValue ? QStringLiteral("max") : QString::number(stop));
    }
    void ResumeCollectingRunData(unsigned int number) override
    {
        runCalls << QStringLiteral("ResumeCollectingRunData %1").arg(number);
    }
    void StartKeepingCollectedData(double start, double before) override
    {
        runCalls << QStringLiteral("StartKeepingCollectedData %1 %2").arg(start).arg(before);
    }
    ZData::DataError::Enum KeepSample(const ZDataAddress& address, ZDataValue& time) override
    {
        mKeptTimes.append(time.ToDouble());
        return mRefusedRows.contains(address.mIndex) ? ZData::DataError::InvalidValue
                                                     : ZData::DataError::NoError;
    }
    void StopCollectingRunData() override { runCalls << QStringLiteral("StopCollectingRunData"); }
    void StartCollectingLoggedData(
        Drovek::SensorCollection& sensors, unsigned int number, const QString&) override
    {
        runCalls << QStringLiteral("StartCollectingLoggedData %1 %2").arg(number).arg(sensors.size());
    }
    void StartCollectingRemoteLoggedData(Drovek::SensorCollection&, unsigned int, const QString&) override { }
    void StopCollectingLoggedData() override { runCalls << QStringLiteral("StopCollectingLoggedData"); }
    void StopCollectingRemoteLoggedData() override { }
    void StartCollectingRemoteRunData(ZData::DataParameter::DataGroup::Enum, unsigned int, const QString&,
        ZData::RecordingMode::Enum) override
    { }
    void StopCollectingRemoteRunData() override { }
    void CreateRun(ZData::DataParameter::DataGroup::Enum group, unsigned int number, const QString&) override
    {
        runCalls << QStringLiteral("CreateRun %1 %2").arg(group).arg(number);
    }
    void SetManualSamplingTarget(const ZDataAddress&) override { }
    void SetManualSamplingTargets(const QVector<ZDataAddress>& targets) override
    {
        runCalls << QStringLiteral("SetManualSamplingTargets %1").arg(targets.size());
        mTargets = targets;
    }
    ZDataAddress GetManualSamplingTarget() override { return ZDataAddress(); }
    void NotifyMonitorRunSampleRateChanged(Drovek::ISensor*, double period) override
    {
        runCalls << QStringLiteral("NotifyMonitorRunSampleRateChanged %1").arg(period);
    }
    void SetRunStopTime(double time) override { runCalls << QStringLiteral("SetRunStopTime %1").arg(time); }
};
