#pragma once

#include "base/application/ZStagingFolder.h"
#include "datacommon/enums/ZDataConstants.h"
#include "datacommon/enums/ZDataSetEnums.h"
#include "datacommon/enums/ZRecordingEnums.h"
#include "datarepository/dataset/ZDataSet.h"
#include "datarepository/doubles/TestRepository.h"
#include "datarepository/parameters/ZDataParameterManager.h"
#include "datarepository/sources/ZSensorMeasurement.h"
#include "interface/api/HardwareEventArgs.h"
#include "interface/doubles/FakeHub.h"
#include "interface/doubles/FakeMeasurement.h"
#include "interface/doubles/FakeSensor.h"

#include <gtest/gtest.h>

#include <QString>
#include <QUuid>
#include <QVariant>
#include <QVector>

namespace LvTest {

using SampleBlock = QVector<ZPointEx<double>>;

// count samples from start, step apart, each value ten times its time.
inline SampleBlock Ramp(double start, double step, int count)
{
    SampleBlock points;
    for (int i = 0; i < count; ++i)
        points.append(ZPointEx<double>(start + i * step, 10.0 * (start + i * step)));
    return points;
}

// The values of a set, kept and preview, independent or dependent.
inline QVector<double> SetValues(ZDataSet& set, bool independent)
{
    QVector<double> values;
    for (unsigned int i = 0; i < set.GetDataSizeFullAccess(); ++i) {
        ZDataValue value;
        if (independent)
            set.GetIndependentValueAtIndexFullAccess(i, value);
        else
            set.GetDataAtIndexFullAccess(i, value);
        values.append(value.GetNumber());
    }
    return values;
}

// One run parameter read from the table (an invalid variant when absent).
inline QVariant RunParameter(const ExperimentUID& run, const ExperimentUID& parameter)
{
    QVariant value;
    if (ZDataParameterManager* parameters = ZDataParameterManager::Instance())
        parameters->_GetRunParameterValue(value, run, parameter);
    return value;
}

// Stands in for the experiment engine: drives the repository's run control
// the way recording, monitoring and the empty-run mode do, while the
// hardware's samples flow from the fake measurement straight to the sets.
class TestExperimentEngine
{
public:
    static constexpr unsigned int MonitorRun = 0xFFFFFFFCu;

    explicit TestExperimentEngine(ZDataRepository& repository)
        : mRepository(repository)
    { }

    // A continuous run without stop time fed with the blocks.
    void RecordRun(unsigned int number, const QString& name, FakeMeasurement& hardware,
        const QVector<SampleBlock>& blocks)
    {
        mRepository.StartCollectingRunData(ZData::DataParameter::DataGroup::Run, number, name,
            ZData::RecordingMode::Continuous, 0.0, false, ZData::MaxTimeValue);
        for (const SampleBlock& block : blocks)
            hardware.SendBlock(block);
        mRepository.StopCollectingRunData();
    }

    // Throws the previous monitor run away for good, then monitors.
    void StartMonitoring()
    {
        ZDataParameterManager* parameters = ZDataParameterManager::Instance();
        if (parameters && parameters->RunParameterSetExists(MonitorRun))
            mRepository.DeleteDataRun(
                parameters->GetUniqueRunGroupID(MonitorRun), ZData::DeleteRunReason::UserDeletedRun);
        mRepository.StartCollectingRunData(ZData::DataParameter::DataGroup::Run, MonitorRun, QString(),
            ZData::RecordingMode::FastMonitor, 0.0, false, ZData::MaxTimeValue);
    }

private:
    ZDataRepository& mRepository;
};

// A started repository following a fake hub with one plugged sensor
// ("Force"), whose samples a test feeds by hand as the hub's poll would.
// RecordThreeRuns records runs 1 to 3 named "Run 1" to "Run 3": 3, 2 and 4
// samples of a ramp, each run starting again at time 0.
class RunDataFixture : public ::testing::Test
{
public:
    void SetUp() override
    {
        mSensor.mEUID = ExperimentUID(QUuid::createUuid());
        mSensor.mName = QStringLiteral("Force Sensor");
        mSensor.mSamplePeriod = 0.5;
        mHardware.mEUID = ExperimentUID(QUuid::createUuid());
        mHardware.mSensor = &mSensor;
        mHardware.mName = QStringLiteral("Force");
        mSensor.mMeasurements.append(&mHardware);
        Hub().mSensors.append(&mSensor);
        ASSERT_TRUE(mStaging.IsValid());
        mStaging.Reset();
        Repository().Startup();
        Drovek::MeasurementAddedEventArgs args(&mHardware, false);
        Hub().MeasurementAdded.Fire(Hub(), args);
        mMeasurement
            = dynamic_cast<ZSensorMeasurement*>(Repository().GetSensorMeasurement(mHardware.GetEUID()));
        ASSERT_NE(mMeasurement, nullptr);
    }

    TestRepository& Repository() { return mScope.Repository(); }
    FakeHub& Hub() { return mScope.Hub(); }

    void RecordThreeRuns()
    {
        TestExperimentEngine engine(Repository());
        engine.RecordRun(1, QStringLiteral("Run 1"), mHardware, { Ramp(0.0, 0.5, 3) });
        engine.RecordRun(2, QStringLiteral("Run 2"), mHardware, { Ramp(0.0, 0.5, 2) });
        engine.RecordRun(3, QStringLiteral("Run 3"), mHardware, { Ramp(0.0, 0.5, 1), Ramp(0.5, 0.5, 3) });
    }

    // The run's identifier in the parameter table (null when absent).
    static ExperimentUID RunID(unsigned int number)
    {
        ZDataParameterManager* parameters = ZDataParameterManager::Instance();
        return parameters ? parameters->GetUniqueRunGroupID(number) : ExperimentUID();
    }

    // Storages map their values into files of the staging folder.
    ZStagingFolder mStaging;
    // The hardware outlives the repository, whose sources unbind from it as they go.
    FakeSensor mSensor;
    FakeMeasurement mHardware;
    RepositoryTestScope mScope;
    ZSensorMeasurement* mMeasurement = nullptr;
};

} // namespace LvTest
