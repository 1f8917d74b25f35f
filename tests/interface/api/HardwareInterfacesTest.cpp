#include "doubles/FakeCalibration.h"
#include "doubles/FakeHub.h"
#include "doubles/FakeInterface.h"
#include "doubles/FakeInterfaceChannel.h"
#include "doubles/FakeMeasurement.h"
#include "doubles/FakeSensor.h"
#include "support/ZEventSpy.h"

#include "base/events/ZEventHandlerHost.h"
#include "base/events/ZTwoArgDelegate.h"
#include "datacommon/enums/ZInterfaceEnums.h"
#include "datacommon/enums/ZUnitEnums.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <QUuid>

namespace HardwareInterfacesTestNs {

// Follows the hub and a measurement as the data repository does, writing one
// line per event it hears.
class HubEventLog : public LvTest::ZEventJournal<QString>
{
public:
    void WatchHub(Drovek::IDrovek& hub)
    {
        mHub = &hub;
        Watch(hub.SensorAdded, [](Drovek::IDrovek&, Drovek::SensorEventArgs& args) {
            return "SensorAdded " + args.mSensor->GetName();
        });
        mSensorSenders.Watch(
            hub.SensorAdded, [](Drovek::IDrovek& sender, Drovek::SensorEventArgs&) { return &sender; });
        Watch(hub.MeasurementAdded, [](Drovek::IDrovek&, Drovek::MeasurementAddedEventArgs& args) {
            return QString("MeasurementAdded %1 restore=%2")
                .arg(args.mMeasurement->GetName())
                .arg(args.mRestore);
        });
        Watch(hub.BurstDone, [](int value) { return QString("BurstDone %1").arg(value); });
    }
    void WatchStream(Drovek::IDataStreamProvider& stream)
    {
        Watch(stream.NewData, [](Drovek::IDataStreamProvider&, Drovek::ZNewDataEventArgs& args) {
            QStringList points;
            for (int i = 0; i < args.mCount; ++i)
                points.append(QString("%1:%2").arg(args.mPoints[i].x()).arg(args.mPoints[i].y()));
            return QString("NewData %1 [%2]").arg(args.mMeasurement->GetName(), points.join(' '));
        });
    }
    void WatchMeasurement(Drovek::IMeasurement& measurement)
    {
        Watch(measurement.PreferredColorChanged,
            [](Drovek::IMeasurement&, Drovek::MeasurementPreferredColorChangedEventArgs& args) {
                return QString("Color %1->%2 %3->%4")
                    .arg(args.mOldHasPreference)
                    .arg(args.mNewHasPreference)
                    .arg(args.mOldColor.GetARGB(), 0, 16)
                    .arg(args.mNewColor.GetARGB(), 0, 16);
            });
    }

    QStringList Lines() const { return Entries(); }
    // Whether the latest sensor-added event came with the hub as its sender.
    bool SensorSenderWasHub() const { return !mSensorSenders.IsEmpty() && mSensorSenders.Last() == mHub; }

private:
    Drovek::IDrovek* mHub = nullptr;
    LvTest::ZEventJournal<Drovek::IDrovek*> mSensorSenders;
};

// Answers the hub's remove-sensor query with a fixed answer.
class SensorQueryAnswer : public ZEventHandlerHost
{
public:
    explicit SensorQueryAnswer(bool answer)
        : mAnswer(answer)
    { }
    void OnCanRemoveSensor(Drovek::IDrovek&, Drovek::SensorQueryEventArgs& args) { args.mAnswer = mAnswer; }

private:
    bool mAnswer;
};

// A hub with one interface whose channel carries a sensor with one
// measurement, calibrated through a recording calibration.
class HardwareInterfacesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mInterface.mName = "Universal";
        mInterface.mEUID = QUuid::createUuid();
        mInterface.mChannels = { &mChannel };
        mChannel.mInterface = &mInterface;
        mChannel.mLabel = "CH 1";
        mChannel.mSensor = &mSensor;
        mSensor.mSensorID = 2004;
        mSensor.mName = "Temperature Sensor";
        mSensor.mEUID = QUuid::createUuid();
        mSensor.mInterface = &mInterface;
        mSensor.mInputChannels = { &mChannel };
        mSensor.mMeasurements = { &mMeasurement };
        mMeasurement.mName = "Temperature";
        mMeasurement.mEUID = QUuid::createUuid();
        mMeasurement.mSensor = &mSensor;
        mMeasurement.mCalibration = &mCalibration;
        mCalibration.mMeasurement = &mMeasurement;
        mHub.mInterfaces = { &mInterface };
        mHub.mSensors = { &mSensor };
        mHub.mSensorChannels.insert(&mSensor, { &mChannel });
    }

    FakeHub mHub;
    FakeInterface mInterface;
    FakeInterfaceChannel mChannel;
    FakeSensor mSensor;
    FakeMeasurement mMeasurement;
    FakeCalibration mCalibration;
    HubEventLog mLog;
};

TEST_F(HardwareInterfacesTest, HubEventsReachSubscribersWithTheHubAsSender)
{
    mLog.WatchHub(mHub);

    mHub.RaiseSensor(mHub.SensorAdded, &mSensor);
    Drovek::MeasurementAddedEventArgs added(&mMeasurement, false);
    mHub.MeasurementAdded.Fire(mHub, added);
    mHub.BurstDone.Fire(0);

    EXPECT_EQ(mLog.Lines(),
        QStringList(
            { "SensorAdded Temperature Sensor", "MeasurementAdded Temperature restore=0", "BurstDone 0" }));
    EXPECT_TRUE(mLog.SensorSenderWasHub());
}

TEST_F(HardwareInterfacesTest, QueryAnswerIsPresetAndTheLastHandlerDecides)
{
    EXPECT_TRUE(mHub.AskCanRemoveSensor(&mSensor)) << "nobody listening keeps the preset answer";

    using QueryDelegate = ZTwoArgDelegate<SensorQueryAnswer, SensorQueryAnswer, Drovek::IDrovek&,
        Drovek::SensorQueryEventArgs&>;
    SensorQueryAnswer vetoing(false);
    SensorQueryAnswer allowing(true);
    mHub.CanRemoveSensor.AddDelegate(QueryDelegate(&vetoing, &SensorQueryAnswer::OnCanRemoveSensor));
    EXPECT_FALSE(mHub.AskCanRemoveSensor(&mSensor));
    mHub.CanRemoveSensor.AddDelegate(QueryDelegate(&allowing, &SensorQueryAnswer::OnCanRemoveSensor));
    EXPECT_TRUE(mHub.AskCanRemoveSensor(&mSensor));
}

TEST(HardwareEventArgsTest, QueriesStartWithTheirPresetAnswers)
{
    struct Case
    {
        const char* query;
        bool answer;
        bool expected;
    };
    const Case cases[] = {
        { "interface type 3 supported",
            Drovek::InterfaceSupportQueryEventArgs(ZData::InterfaceType::Enum(3)).mSupported, true },
        { "on-board interface (23) supported",
            Drovek::InterfaceSupportQueryEventArgs(ZData::InterfaceType::Enum(23)).mSupported, false },
        { "sensor supported", Drovek::SensorSupportQueryEventArgs(2004).mSupported, true },
        { "interface kept", Drovek::InterfaceQueryEventArgs(nullptr).mAnswer, true },
        { "output removable", Drovek::OutputQueryEventArgs(nullptr).mAnswer, true },
        { "accessory removable",
            Drovek::AccessoryQueryEventArgs(nullptr, Drovek::AccessoryDeviceType::Fan).mAnswer, true },
        { "video sensor removable", Drovek::VideoSensorQueryEventArgs(nullptr).mAnswer, false },
        { "logged data downloaded", Drovek::DownloadLoggedDataQueryArgs().mDownloadData, false },
        { "connect to harvest", Drovek::ConnectAndHarvestDataQueryEventArgs(nullptr).mConnect, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        EXPECT_EQ(c.answer, c.expected);
    }
}

TEST_F(HardwareInterfacesTest, SamplesAndColourChangesLeaveThroughTheMeasurement)
{
    Drovek::IDataStreamProvider* stream = mMeasurement.GetDataStreamProvider();
    ASSERT_NE(stream, nullptr);
    mLog.WatchStream(*stream);
    mLog.WatchMeasurement(mMeasurement);

    mMeasurement.SendBlock({ ZPointEx<double>(0.0, 21.5), ZPointEx<double>(0.5, 21.75) });
    mMeasurement.SetPreferredColorPreference(true, ZColor(0xffff0000u));

    EXPECT_EQ(mLog.Lines(),
        QStringList({ "NewData Temperature [0:21.5 0.5:21.75]", "Color 0->1 ffffffff->ffff0000" }));
}

TEST_F(HardwareInterfacesTest, HubQueriesFindTheHardwareThroughItsInterfaces)
{
    EXPECT_EQ(mHub.GetSensor(mSensor.mEUID), &mSensor);
    EXPECT_EQ(mHub.GetSensor(2004), &mSensor);
    EXPECT_EQ(mHub.GetSensor(33002), nullptr) << "the retained sensor is not looked up among the others";
    EXPECT_EQ(mHub.GetMeasurement(mMeasurement.mEUID), &mMeasurement);
    EXPECT_EQ(mHub.GetMeasurement(QUuid::createUuid()), nullptr);
    EXPECT_EQ(mHub.GetInterface(mInterface.mEUID), &mInterface);
    EXPECT_EQ(mHub.FindSensorChannel(&mSensor), Drovek::InterfaceChannelCollection({ &mChannel }));

    // Walking down from the hub as a data source names its sensor.
    Drovek::IInterface* hardwareInterface = mHub.GetInterfaces().value(0);
    ASSERT_NE(hardwareInterface, nullptr);
    Drovek::IInterfaceChannel* channel = hardwareInterface->Channels().value(0);
    ASSERT_NE(channel, nullptr);
    EXPECT_EQ(channel->GetInterface(), hardwareInterface);
    EXPECT_EQ(hardwareInterface->GetSensors(), Drovek::SensorCollection({ &mSensor }));
    EXPECT_EQ(channel->GetSensor()->Measurements(false).value(0)->GetSensor(), channel->GetSensor());
}

TEST_F(HardwareInterfacesTest, CalibrationCallsReachTheMeasurementsCalibration)
{
    Drovek::ICalibration* calibration = mMeasurement.GetCalibration();
    ASSERT_NE(calibration, nullptr);
    calibration->SetGenericMeasurementType(ZData::GenericMeasurementType::Custom, "Heat");
    calibration->SetCalibrationUnitType(ZData::UnitType::Enum(1280));
    calibration->SetCustomCalibrationUnit("furlong");

    EXPECT_EQ(mCalibration.mCalls,
        QStringList({ "SetGenericMeasurementType(1000, Heat)", "SetCalibrationUnitType(1280)",
            "SetCustomCalibrationUnit(furlong)" }));
    EXPECT_EQ(calibration->GetMeasurement(), &mMeasurement);
}

TEST(DrovekHardwareTest, HardwareIsTheInstalledHubWhileItLives)
{
    EXPECT_EQ(Drovek::Hardware(), nullptr);
    EXPECT_FALSE(Drovek::IsDrovekSubsystemRunning());
    {
        FakeHub hub;
        EXPECT_EQ(Drovek::Hardware(), nullptr) << "a hub is not the hardware until it installs itself";
        hub.Install();
        EXPECT_EQ(Drovek::Hardware(), &hub);
        EXPECT_TRUE(Drovek::IsDrovekSubsystemRunning());
        Drovek::IDrovek::sRunning = false;
        EXPECT_FALSE(Drovek::IsDrovekSubsystemRunning()) << "a hub shutting down is no longer running";
        EXPECT_EQ(Drovek::Hardware(), &hub);
    }
    EXPECT_EQ(Drovek::Hardware(), nullptr);
    EXPECT_FALSE(Drovek::IsDrovekSubsystemRunning());
}

TEST(DrovekHardwareTest, StressStrainSensorsByID)
{
    struct Case
    {
        int sensorID;
        bool force;
        bool rotary;
    };
    const Case cases[]
        = { { 130, true, false }, { 250, true, false }, { 2023, true, false }, { 1131, false, true },
              { 2047, false, true }, { 0, false, false }, { 131, false, false }, { 2004, false, false } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sensorID);
        EXPECT_EQ(Drovek::IsStressStrainCompatibleForceSensor(c.sensorID), c.force);
        EXPECT_EQ(Drovek::IsStressStrainCompatibleRotaryMotionSensor(c.sensorID), c.rotary);
        EXPECT_EQ(Drovek::IsStressStrainCompatibleSensor(c.sensorID), c.force || c.rotary);
    }
}

} // namespace HardwareInterfacesTestNs
