#include "interfaces/WiredTestScope.h"

#include "base/application/ZStagingFolder.h"
#include "datacommon/values/ZDataValue.h"
#include "datarepository/dataset/ZDataSet.h"
#include "datarepository/parameters/ZDataParameterManager.h"
#include "datarepository/repository/ZDataRepository.h"
#include "datarepository/sources/ZSensorMeasurement.h"
#include "interface/api/HardwareEventArgs.h"
#include "interface/interfaces/TalvoInterfaceChannel.h"
#include "interface/sensors/TalvoMeasurement.h"
#include "interface/sensors/TalvoSensor.h"
#include "support/SpinUntil.h"
#include "support/ZEventSpy.h"

#include <QDomDocument>
#include <QUuid>

#include <gtest/gtest.h>

namespace KestromInterfaceRecordingTestNs {

// The repository and its parameters for one test.
class RepositoryScope
{
public:
    RepositoryScope()
    {
        EXPECT_TRUE(mStaging.IsValid());
        mStaging.Reset();
        ZDataParameterManager::Start();
        ZData::StartRepository();
    }
    ~RepositoryScope()
    {
        ZData::StopRepository();
        ZDataParameterManager::Stop();
    }

private:
    ZStagingFolder mStaging;
};

ZSensorMeasurement* SourceOf(TalvoMeasurement* measurement)
{
    return dynamic_cast<ZSensorMeasurement*>(
        ZDataRepository::Instance()->GetSensorMeasurement(measurement->GetEUID()));
}

// Polls the hub until the data set holds `count` points.
bool PollUntil(TalvoHardware& hub, ZSensorMeasurement* source, unsigned int count)
{
    return LvTest::SpinUntil([&] {
        hub.PollForData();
        ZDataSet* set = source->GetCurrentDataSet();
        return set != nullptr && set->GetDataSizeFullAccess() >= count;
    });
}

void ExpectRamp(ZDataSet* set, unsigned int count)
{
    ASSERT_NE(set, nullptr);
    ASSERT_EQ(set->GetDataSizeFullAccess(), count);
    for (unsigned int index = 0; index < count; ++index) {
        ZDataValue time;
        ZDataValue value;
        set->GetIndependentValueAtIndexFullAccess(index, time);
        set->GetDataAtIndexFullAccess(index, value);
        EXPECT_NEAR(time.GetNumber(), 0.1 * index, 1e-9) << index;
        EXPECT_NEAR(value.GetNumber(), 0.01 * index, 1e-9) << index;
    }
}

} // namespace KestromInterfaceRecordingTestNs

// The whole road in command frames: the device plugs in, the hub makes its
// interface, the port's sensor is detected, samples stream through the
// driver and the hub into the run's data set, and pulling the cable mid-run
// stops the run once with the data recorded so far kept.
TEST(KestromInterfaceRecording, ADevicePluggedInRecordsUntilItIsPulledOut)
{
    WiredTestScope scope;
    KestromInterfaceRecordingTestNs::RepositoryScope repository;
    TalvoHardware& hub = scope.Hub();
    LvTest::ZEventSpy added(
        hub.InterfaceAdded, [](Drovek::IDrovek&, Drovek::InterfaceEventArgs&) { return 1; });
    LvTest::ZEventSpy errors(hub.HardwareError, [](Drovek::IDrovek&, Drovek::ErrorEventArgs& args) {
        return std::make_pair(args.mErrorCode, args.mStopCollection);
    });
    LvTest::SimKestromDevice& device = scope.Plug(5, true);
    device.PlugSensor(1, 9001);

    scope.Scan();
    KestromInterface* wired = scope.Wired(4);
    ASSERT_NE(wired, nullptr);
    EXPECT_EQ(added.Count(), 1);
    EXPECT_TRUE(wired->IsConnectedToHardware());
    EXPECT_EQ(hub.GetCurrentInterfaceType(), 4);
    EXPECT_FALSE(device.TakeRequests(0xF0).isEmpty());

    hub.PollForConnections();
    TalvoSensor* sensor = wired->GetChannel(1)->GetTalvoSensor();
    ASSERT_NE(sensor, nullptr);
    EXPECT_EQ(sensor->GetSensorID(), 9001);
    EXPECT_TRUE(sensor->IsSensorConnected());
    EXPECT_EQ(wired->GetChannel(0)->GetSensor(), nullptr);
    TalvoMeasurement* temperature = sensor->FindMeasurement(1);
    ASSERT_NE(temperature, nullptr);
    ZSensorMeasurement* source = KestromInterfaceRecordingTestNs::SourceOf(temperature);
    ASSERT_NE(source, nullptr);

    const ExperimentUID run(QUuid::createUuid());
    source->StartCollectingData(run, ZData::DataParameter::DataGroup::Run, 1,
        ZData::RecordingMode::Continuous, 0.0, false, ZData::MaxTimeValue, true);
    ASSERT_EQ(hub.StartSampling(false), 0);
    const LvTest::SimKestromDevice::Port port = device.PortState(1);
    EXPECT_EQ(port.period, 100);
    EXPECT_EQ(port.sampleSize, 2);
    EXPECT_NE(port.startWord, 0xFFFF);
    EXPECT_EQ(device.PortState(0).startWord, 0xFFFF);

    device.EmitSamples(8);
    ASSERT_TRUE(KestromInterfaceRecordingTestNs::PollUntil(hub, source, 8));
    device.EmitSamples(4);
    ASSERT_TRUE(KestromInterfaceRecordingTestNs::PollUntil(hub, source, 12));
    EXPECT_EQ(errors.Count(), 0);

    scope.Unplug(device);
    ASSERT_TRUE(LvTest::SpinUntil([&] {
        hub.PollForData();
        return errors.Count() > 0;
    }));
    hub.PollForData();
    EXPECT_EQ(errors.Count(), 1);
    EXPECT_EQ(errors.Last().first, 2);
    EXPECT_TRUE(errors.Last().second);
    KestromInterfaceRecordingTestNs::ExpectRamp(source->GetCurrentDataSet(), 12);
    hub.StopSampling(true, false);
    source->StopCollectingData(1.2);

    // The device is gone from the bus: the hub lets its interface go.
    scope.Scan();
    EXPECT_EQ(scope.Wired(4), nullptr);
}

// The interface's element keeps the sensor on its port; a new interface
// opened from it has the sensor back there, and the device plugged in again
// attaches to that interface and finds its sensor already in place.
TEST(KestromInterfaceRecording, SavedSensorsReturnToTheirPortsAndTheDeviceComesBackToThem)
{
    WiredTestScope scope;
    TalvoHardware& hub = scope.Hub();
    LvTest::SimKestromDevice& first = scope.Plug(5);
    first.PlugSensor(2, 9001);
    scope.Scan();
    KestromInterface* wired = scope.Wired(4);
    ASSERT_NE(wired, nullptr);
    hub.PollForConnections();
    ASSERT_NE(wired->GetChannel(2)->GetTalvoSensor(), nullptr);

    QDomDocument document;
    QDomElement element = document.createElement(QStringLiteral("Interface"));
    document.appendChild(element);
    ASSERT_TRUE(wired->Save(element));
    const QDomElement port2 = element.elementsByTagName(QStringLiteral("Channel")).at(2).toElement();
    EXPECT_EQ(port2.attribute(QStringLiteral("Index")), QStringLiteral("2"));
    EXPECT_EQ(port2.firstChildElement(QStringLiteral("Sensor")).attribute(QStringLiteral("ID")),
        QStringLiteral("9001"));

    scope.Unplug(first);
    scope.Scan();
    ASSERT_EQ(scope.Wired(4), nullptr);

    auto* opened = dynamic_cast<KestromInterface*>(
        hub.AddInterface(ZData::InterfaceType::Enum(4), ZData::InterfaceSubType::NoSubType));
    ASSERT_NE(opened, nullptr);
    ASSERT_TRUE(opened->Open(element));
    TalvoSensor* restored = opened->GetChannel(2)->GetTalvoSensor();
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(restored->GetSensorID(), 9001);
    EXPECT_FALSE(restored->IsSensorConnected());

    LvTest::SimKestromDevice& again = scope.Plug(5);
    again.PlugSensor(2, 9001);
    scope.Scan();
    EXPECT_EQ(scope.Wired(4), opened);
    EXPECT_TRUE(opened->IsConnectedToHardware());
    hub.PollForConnections();
    EXPECT_EQ(opened->GetChannel(2)->GetTalvoSensor(), restored);
    EXPECT_TRUE(restored->IsSensorConnected());
}
