#include "base/application/ZStagingFolder.h"
#include "base/events/ZEventHandlerHost.h"
#include "base/events/ZTwoArgDelegate.h"
#include "datacommon/enums/ZDataConstants.h"
#include "datacommon/enums/ZDataErrorEnums.h"
#include "datacommon/enums/ZDataSetEnums.h"
#include "datacommon/enums/ZRecordingEnums.h"
#include "datacommon/values/ZDataValue.h"
#include "datarepository/dataset/ZDataSet.h"
#include "datarepository/doubles/TestRepository.h"
#include "datarepository/parameters/ZDataParameterManager.h"
#include "datarepository/sources/ZSensorMeasurement.h"
#include "interface/api/HardwareEventArgs.h"
#include "interface/doubles/FakeHub.h"
#include "interface/doubles/FakeMeasurement.h"
#include "interface/doubles/FakeSensor.h"
#include "support/ZEventSpy.h"

#include <gtest/gtest.h>

#include <QDomDocument>
#include <QDomElement>
#include <QStringList>
#include <QUuid>
#include <QVariantMap>

#include <cmath>

namespace SensorMeasurementCollectionTestNs {

using Mode = ZData::RecordingMode::Enum;
using Group = ZData::DataParameter::DataGroup::Enum;

constexpr Group RunGroup = ZData::DataParameter::DataGroup::Run;

ExperimentUID NewID()
{
    return ExperimentUID(QUuid::createUuid());
}

// One line per data-set added event: "<group>:<number>".
QString AddedLine(ZData::IDataMeasurement&, ZData::ZDataSetAddedEventArgs& args)
{
    return QStringLiteral("%1:%2").arg(int(args.mDataGroup)).arg(args.mGroupNumber);
}

// A sensor measurement whose own data group a test can choose.
class GroupedSensorMeasurement : public ZSensorMeasurement
{
public:
    using ZSensorMeasurement::ZSensorMeasurement;
    void SetOwnGroup(Group group) { mDataGroup = group; }
};

// A started repository following the fake hub, with one plugged sensor
// whose hardware measurement the tests feed by hand as the hub's poll would.
class SensorMeasurementCollectionTest : public ::testing::Test
{
public:
    void SetUp() override
    {
        mSensor.mEUID = NewID();
        mHardware.mEUID = NewID();
        mHardware.mSensor = &mSensor;
        mHardware.mName = QStringLiteral("Force");
        mSensor.mMeasurements.append(&mHardware);
        ASSERT_TRUE(mStaging.IsValid());
        mStaging.Reset();
        Repository().Startup();
        ZDataParameterManager::Start();
    }

    TestRepository& Repository() { return mScope.Repository(); }
    FakeHub& Hub() { return mScope.Hub(); }

    ZSensorMeasurement* Plugged()
    {
        Drovek::MeasurementAddedEventArgs args(&mHardware, false);
        Hub().MeasurementAdded.Fire(Hub(), args);
        return dynamic_cast<ZSensorMeasurement*>(Repository().GetSensorMeasurement(mHardware.GetEUID()));
    }

    static QVector<ZPointEx<double>> Ramp(double start, double step, int count)
    {
        QVector<ZPointEx<double>> points;
        for (int i = 0; i < count; ++i)
            points.append(ZPointEx<double>(start + i * step, 10.0 * (start + i * step)));
        return points;
    }

    static QVector<double> Values(ZDataSet& set, bool independent)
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

    static int SavedSegments(ZDataSet& set)
    {
        QDomDocument document;
        QDomElement element = document.createElement(QStringLiteral("DataSet"));
        document.appendChild(element);
        set.Save(element);
        int count = 0;
        for (QDomElement child = element.firstChildElement(QStringLiteral("DataSegmentElement"));
             !child.isNull(); child = child.nextSiblingElement(QStringLiteral("DataSegmentElement")))
            ++count;
        return count;
    }

    // Storages map their values into files of the staging folder.
    ZStagingFolder mStaging;
    // The hardware outlives the repository, whose sources unbind from it as they go.
    FakeSensor mSensor;
    FakeMeasurement mHardware;
    RepositoryTestScope mScope;
};

TEST_F(SensorMeasurementCollectionTest, AFakeHubDrivesARunFromStartToStop)
{
    ZSensorMeasurement* measurement = Plugged();
    ASSERT_NE(measurement, nullptr);
    LvTest::ZEventSpy added(measurement->DataSetAddedEvent, AddedLine);
    const ExperimentUID run = NewID();

    measurement->StartCollectingData(
        run, RunGroup, 1, ZData::RecordingMode::Continuous, 0.0, false, ZData::MaxTimeValue, true);
    ZDataSet* set = measurement->GetCurrentDataSet();
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->GetDataSetID(), run);
    EXPECT_TRUE(set->IsReadOnly());
    EXPECT_TRUE(set->IsCollectingData());
    EXPECT_EQ(added.Records(), QStringList({ "1:1" }));

    // Samples reach the set straight from the hardware's stream.
    mHardware.SendBlock(Ramp(0.0, 0.5, 3));
    mHardware.SendBlock(Ramp(1.5, 0.5, 2));
    EXPECT_EQ(Values(*set, true), QVector<double>({ 0.0, 0.5, 1.0, 1.5, 2.0 }));
    EXPECT_EQ(Values(*set, false), QVector<double>({ 0.0, 5.0, 10.0, 15.0, 20.0 }));

    measurement->StopCollectingData(1.5);
    EXPECT_EQ(measurement->GetCurrentDataSet(), nullptr);
    EXPECT_FALSE(set->IsCollectingData());
    EXPECT_EQ(measurement->GetRecordingMode(), ZData::RecordingMode::None);
    // The stop time cuts what came after it, and the stream no longer reaches the set.
    mHardware.SendBlock(Ramp(2.5, 0.5, 2));
    EXPECT_EQ(Values(*set, true), QVector<double>({ 0.0, 0.5, 1.0, 1.5 }));
    EXPECT_EQ(measurement->GetDataSet(run), set);
}

TEST_F(SensorMeasurementCollectionTest, NothingIsCollectedWhileTheSensorCannot)
{
    ZSensorMeasurement* measurement = Plugged();
    ASSERT_NE(measurement, nullptr);
    struct Case
    {
        const char* what;
        bool connected, turnedOn, valid, disabled;
    };
    const Case cases[] = {
        { "unplugged", false, true, true, false },
        { "switched off", true, false, true, false },
        { "invalid", true, true, false, false },
        { "disabled", true, true, true, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        mSensor.mConnected = c.connected;
        mSensor.mTurnedOn = c.turnedOn;
        mHardware.mValid = c.valid;
        mHardware.mDisabled = c.disabled;
        measurement->StartCollectingData(
            NewID(), RunGroup, 1, ZData::RecordingMode::Continuous, 0.0, false, ZData::MaxTimeValue, true);
        EXPECT_EQ(measurement->GetCurrentDataSet(), nullptr);
        EXPECT_EQ(measurement->GetNumberOfDataSets(ZData::DataSetFilter::AllButAuto), 0u);
        EXPECT_EQ(measurement->GetRecordingMode(), ZData::RecordingMode::None);
    }
}

TEST_F(SensorMeasurementCollectionTest, TheSetTakesTheMeasurementsGroupUnlessTheTransientGroupIsAsked)
{
    GroupedSensorMeasurement measurement(mHardware.GetEUID());
    ASSERT_TRUE(measurement.ConnectToMeasurement(&mHardware));
    const Group own = ZData::DataParameter::DataGroup::UserEnteredData;
    measurement.SetOwnGroup(own);
    struct Case
    {
        Group requested, expected;
    };
    const Case cases[] = { { RunGroup, own }, { Group(0x600), Group(0x600) } };
    for (const Case& c : cases) {
        measurement.StartCollectingData(
            NewID(), c.requested, 4, ZData::RecordingMode::Continuous, 0.0, false, 0.0, true);
        ASSERT_NE(measurement.GetCurrentDataSet(), nullptr);
        EXPECT_EQ(measurement.GetCurrentDataSet()->GetDataGroup(), c.expected);
        measurement.StopCollectingData(ZData::MaxTimeValue);
    }
}

TEST_F(SensorMeasurementCollectionTest, StopTimeAndPreviewFollowTheStartRequest)
{
    ZSensorMeasurement* measurement = Plugged();
    ASSERT_NE(measurement, nullptr);
    struct Case
    {
        const char* what;
        Mode mode;
        double stopTime;
        bool neverPreviews;
        bool live;
        bool hasStopTime, preview;
    };
    const Case cases[] = {
        { "continuous without stop time", ZData::RecordingMode::Continuous, 0.0, false, true, false, false },
        { "continuous with stop time", ZData::RecordingMode::Continuous, 5.0, false, true, true, false },
        { "NaN counts as a stop time", ZData::RecordingMode::Continuous, std::nan(""), false, true, true,
            false },
        { "manual previews", ZData::RecordingMode::Manual, 0.0, false, true, false, true },
        { "pre-start previews", ZData::RecordingMode::PreStart, 0.0, false, true, false, true },
        { "never previews", ZData::RecordingMode::PreStart, 0.0, true, true, false, false },
        { "logged data updates", ZData::RecordingMode::Continuous, 0.0, false, false, false, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        measurement->SetNeverPreviews(c.neverPreviews);
        measurement->StartCollectingData(NewID(), RunGroup, 1, c.mode, 0.0, false, c.stopTime, c.live);
        ZDataSet* set = measurement->GetCurrentDataSet();
        ASSERT_NE(set, nullptr);
        EXPECT_EQ(measurement->HasStopTime(), c.hasStopTime);
        // New values arrive as preview values until kept (a NaN stop time takes none).
        if (!std::isnan(c.stopTime)) {
            mHardware.SendBlock(Ramp(0.0, 1.0, 1));
            ZDataValue first;
            ASSERT_EQ(set->GetDataAtIndexFullAccess(0, first), ZData::DataError::NoError);
            EXPECT_EQ((first.GetFlags() & ZDataValue::Preview) != 0, c.preview);
        }
        EXPECT_EQ(set->IsCollectingData(), c.live);
        EXPECT_EQ(set->IsUpdatingData(), !c.live);
        EXPECT_EQ(set->GetFrameCount(), 0u);
        measurement->StopCollectingData(ZData::MaxTimeValue);
        EXPECT_FALSE(set->IsCollectingData());
        EXPECT_FALSE(set->IsUpdatingData());
    }
}

TEST_F(SensorMeasurementCollectionTest, KeepingSnapsTheStartToTheSampleGrid)
{
    struct Case
    {
        double interval;
        double firstKeptTime; // after the shift that puts the start at 0
    };
    // 1.26 snaps to 1.5 on a 0.5 grid; without a grid the first point at or
    // after 1.26 is 1.5, which lies 0.24 after the start.
    const Case cases[] = { { 0.5, 0.0 }, { 0.0, 0.24 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.interval);
        mHardware.mRegularTimeInterval = c.interval;
        GroupedSensorMeasurement measurement(mHardware.GetEUID());
        ASSERT_TRUE(measurement.ConnectToMeasurement(&mHardware));
        measurement.StartCollectingData(
            NewID(), RunGroup, 1, ZData::RecordingMode::PreStart, 0.0, false, 0.0, true);
        ZDataSet* set = measurement.GetCurrentDataSet();
        ASSERT_NE(set, nullptr);
        mHardware.SendBlock(Ramp(0.0, 0.5, 7));

        measurement.StartKeepingData(1.26, 0.0, ZData::RecordingMode::Continuous, ZData::MaxTimeValue);
        EXPECT_FALSE(measurement.HasStopTime());
        EXPECT_FALSE(measurement._IsSwitchingFromPreStartMode());
        const QVector<double> times = Values(*set, true);
        ASSERT_FALSE(times.isEmpty());
        EXPECT_NEAR(times.first(), c.firstKeptTime, 1e-9);
        measurement.StopCollectingData(ZData::MaxTimeValue);
    }
}

TEST_F(SensorMeasurementCollectionTest, KeepingWithAStopTimeSetsIt)
{
    ZSensorMeasurement* measurement = Plugged();
    ASSERT_NE(measurement, nullptr);
    measurement->StartCollectingData(
        NewID(), RunGroup, 1, ZData::RecordingMode::PreStart, 0.0, false, 0.0, true);
    EXPECT_FALSE(measurement->HasStopTime());
    measurement->StartKeepingData(0.0, 0.0, ZData::RecordingMode::Continuous, 4.0);
    EXPECT_TRUE(measurement->HasStopTime());
    EXPECT_EQ(measurement->GetRecordingMode(), ZData::RecordingMode::Continuous);
}

TEST_F(SensorMeasurementCollectionTest, ResumingAddsASegmentUnlessTheDataComeInFrames)
{
    for (bool framed : { false, true }) {
        SCOPED_TRACE(framed);
        GroupedSensorMeasurement measurement(mHardware.GetEUID());
        ASSERT_TRUE(measurement.ConnectToMeasurement(&mHardware));
        measurement.SetExpectsFramedData(framed);
        const ExperimentUID run = NewID();
        measurement.StartCollectingData(
            run, RunGroup, 1, ZData::RecordingMode::Continuous, 0.0, false, ZData::MaxTimeValue, true);
        mHardware.SendBlock(Ramp(0.0, 1.0, 3));
        measurement.StopCollectingData(ZData::MaxTimeValue);
        ZDataSet* set = measurement.GetDataSet(run);
        ASSERT_NE(set, nullptr);
        ASSERT_EQ(SavedSegments(*set), 1);

        measurement.ResumeCollectingData(run, ZData::RecordingMode::Continuous);
        EXPECT_EQ(measurement.GetCurrentDataSet(), set);
        EXPECT_TRUE(set->IsCollectingData());
        mHardware.SendBlock(Ramp(10.0, 1.0, 2));
        EXPECT_EQ(Values(*set, true), QVector<double>({ 0.0, 1.0, 2.0, 10.0, 11.0 }));
        EXPECT_EQ(SavedSegments(*set), framed ? 1 : 2);
        measurement.StopCollectingData(ZData::MaxTimeValue);
    }
}

TEST_F(SensorMeasurementCollectionTest, RemoteDataGetASetWithoutTheStream)
{
    ZSensorMeasurement* measurement = Plugged();
    ASSERT_NE(measurement, nullptr);
    mSensor.mConnected = false; // remote collection does not ask the sensor
    const ExperimentUID run = NewID();
    measurement->StartCollectingRemoteData(run, RunGroup, 2, ZData::RecordingMode::Continuous);
    ZDataSet* set = measurement->GetCurrentDataSet();
    ASSERT_NE(set, nullptr);
    EXPECT_TRUE(set->IsCollectingData());
    mHardware.SendBlock(Ramp(0.0, 1.0, 2));
    EXPECT_EQ(set->GetDataSizeFullAccess(), 0u);
    measurement->StopCollectinRemoteData();
    EXPECT_EQ(measurement->GetCurrentDataSet(), nullptr);
    EXPECT_FALSE(set->IsCollectingData());
}

TEST_F(SensorMeasurementCollectionTest, RateNoticeRestartsTheIntervalOfTheSetBeingCollected)
{
    ZSensorMeasurement* measurement = Plugged();
    ASSERT_NE(measurement, nullptr);
    measurement->UpdateCurrentDataSet();
    EXPECT_FALSE(measurement->GetCurrentDataSetState()); // nothing to mark

    measurement->StartCollectingData(
        NewID(), RunGroup, 1, ZData::RecordingMode::Continuous, 0.0, false, 0.0, true);
    EXPECT_FALSE(measurement->GetCurrentDataSetState());
    measurement->UpdateCurrentDataSet();
    EXPECT_TRUE(measurement->GetCurrentDataSetState());
    measurement->UpdateCurrentDataSet(false);
    EXPECT_FALSE(measurement->GetCurrentDataSetState());
}

TEST_F(SensorMeasurementCollectionTest, SampleRateComesFromTheRunsRecordedPeriods)
{
    ZSensorMeasurement* measurement = Plugged();
    ASSERT_NE(measurement, nullptr);
    ZDataParameterManager* parameters = ZDataParameterManager::Instance();
    ASSERT_NE(parameters, nullptr);
    const ExperimentUID run = NewID();
    parameters->CreateRunParameterSet(run);
    QVariantMap periods;
    periods.insert(mSensor.GetEUID().toString(), 0.05);
    periods.insert(NewID().toString(), 2.0);
    QVariant value(periods);
    parameters->ForceSetDataParameterValue(run, ZData::DataParameter::SampleRates, value);

    // No set for the run yet: no rate.
    EXPECT_EQ(measurement->GetSampleRate(run).GetNumber(), 0.0);
    measurement->StartCollectingData(
        run, RunGroup, 1, ZData::RecordingMode::Continuous, 0.0, false, 0.0, true);
    EXPECT_DOUBLE_EQ(measurement->GetSampleRate(run).GetNumber(), 0.05);
    // A timer is not sampled, whatever the run recorded.
    mSensor.mPhotogateTimer = true;
    EXPECT_EQ(measurement->GetSampleRate(run).GetNumber(), 0.0);
}

} // namespace SensorMeasurementCollectionTestNs
