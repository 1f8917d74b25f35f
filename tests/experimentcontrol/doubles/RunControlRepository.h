#pragma once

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

    void DeleteDataRun(ZData::DataParameter::DataGroup::Enum group, unsigned int number, bool recoverable,
        ZData::DeleteRunReason::Enum reason) override
    {
        runCalls << QStringLiteral("DeleteDataRun %1 %2 %3 %4")
                        .arg(group)
                        .arg(number)
                        .arg(recoverable)
                        .arg(reason);
    }
    void RecoverDataRun(const ExperimentUID&) override { runCalls << QStringLiteral("RecoverDataRun"); }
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
    ZData::IDataReplayControl* GetDataReplayControl() const override { return nullptr; }
    void StartDataReplay(ZData::DataParameter::DataGroup::Enum, unsigned int run) override
    {
        runCalls << QStringLiteral("StartDataReplay %1").arg(run);
    }
    void StopDataReplay() override { runCalls << QStringLiteral("StopDataReplay"); }
    void StartCollectingRunData(ZData::DataParameter::DataGroup::Enum, unsigned int number, const QString&,
        ZData::RecordingMode::Enum, double, bool, double) override
    {
        runCalls << QStringLiteral("StartCollectingRunData %1").arg(number);
    }
    void ResumeCollectingRunData(unsigned int) override
    {
        runCalls << QStringLiteral("ResumeCollectingRunData");
    }
    void StartKeepingCollectedData(double, double) override { }
    ZData::DataError::Enum KeepSample(const ZDataAddress&, ZDataValue&) override
    {
        return ZData::DataError::NoError;
    }
    void StopCollectingRunData() override { runCalls << QStringLiteral("StopCollectingRunData"); }
    void StartCollectingLoggedData(Drovek::SensorCollection&, unsigned int, const QString&) override { }
    void StartCollectingRemoteLoggedData(Drovek::SensorCollection&, unsigned int, const QString&) override { }
    void StopCollectingLoggedData() override { }
    void StopCollectingRemoteLoggedData() override { }
    void StartCollectingRemoteRunData(ZData::DataParameter::DataGroup::Enum, unsigned int, const QString&,
        ZData::RecordingMode::Enum) override
    { }
    void StopCollectingRemoteRunData() override { }
    void CreateRun(ZData::DataParameter::DataGroup::Enum, unsigned int, const QString&) override { }
    void SetManualSamplingTarget(const ZDataAddress&) override { }
    void SetManualSamplingTargets(const QVector<ZDataAddress>&) override { }
    ZDataAddress GetManualSamplingTarget() override { return ZDataAddress(); }
    void SetRunStopTime(double) override { }
};
