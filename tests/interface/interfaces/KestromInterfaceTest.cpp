#include "interfaces/WiredTestScope.h"

#include "devicecomm/kestrom/KestromDriver.h"
#include "hwresource/NameValuePairVector.h"
#include "interface/api/HardwareEventArgs.h"
#include "interface/api/IDataStreamProvider.h"
#include "interface/interfaces/TalvoInterfaceChannel.h"
#include "interface/sensors/TalvoMeasurement.h"
#include "interface/sensors/TalvoSensor.h"
#include "support/SpinUntil.h"
#include "support/ZEventSpy.h"

#include <QPointF>
#include <QtEndian>

#include <memory>

#include <gtest/gtest.h>

namespace KestromInterfaceTestNs {

using Request = LvTest::SimKestromDevice::Request;

QByteArray U16(int value)
{
    QByteArray bytes(2, '\0');
    qToLittleEndian<quint16>(quint16(value), bytes.data());
    return bytes;
}

QByteArray U32(qint64 value)
{
    QByteArray bytes(4, '\0');
    qToLittleEndian<quint32>(quint32(value), bytes.data());
    return bytes;
}

QByteArray Float(float value)
{
    QByteArray bytes(4, '\0');
    std::memcpy(bytes.data(), &value, 4);
    return bytes;
}

// A tagged record; tags with bit 15 set carry a 32-bit length.
QByteArray Record(int tag, const QByteArray& payload)
{
    return U16(tag) + ((tag & 0x8000) != 0 ? U32(payload.size()) : U16(payload.size())) + payload;
}

// The device's interface once the hub took it on and polled its ports.
KestromInterface* Connect(WiredTestScope& scope, int type)
{
    scope.Scan();
    KestromInterface* wired = scope.Wired(type);
    if (wired != nullptr)
        scope.Hub().PollForConnections();
    return wired;
}

int CountOut(const QVector<Request>& requests, int value)
{
    int count = 0;
    for (const Request& request : requests)
        count += !request.in && request.value == value ? 1 : 0;
    return count;
}

} // namespace KestromInterfaceTestNs

// Interfaces that report every plugged port in one mask ask once per poll;
// the others ask port by port. Either way a sensor comes and goes with its
// port.
TEST(KestromInterface, PortsAreDetectedOneByOneOrThroughTheSensorMask)
{
    WiredTestScope scope;
    LvTest::SimKestromDevice& gravon = scope.Plug(5);
    LvTest::SimKestromDevice& air = scope.Plug(13);
    scope.Scan();
    KestromInterface* byPort = scope.Wired(4);
    KestromInterface* byMask = scope.Wired(16);
    ASSERT_NE(byPort, nullptr);
    ASSERT_NE(byMask, nullptr);
    gravon.TakeRequests(0xF1);
    air.TakeRequests(0xEC);

    air.PlugSensor(3, 9001);
    gravon.PlugSensor(0, 9001);
    scope.Hub().PollForConnections();
    EXPECT_EQ(gravon.TakeRequests(0xF1).size(), 4);
    EXPECT_EQ(gravon.TakeRequests(0xEC).size(), 0);
    EXPECT_EQ(air.TakeRequests(0xEC).size(), 1);
    EXPECT_EQ(air.TakeRequests(0xF1).size(), 0);
    for (KestromInterface* wired : { byPort, byMask }) {
        const int port = wired == byPort ? 0 : 3;
        TalvoSensor* sensor = wired->GetChannel(port)->GetTalvoSensor();
        ASSERT_NE(sensor, nullptr) << port;
        EXPECT_EQ(sensor->GetSensorID(), 9001);
        EXPECT_TRUE(sensor->IsSensorConnected());
    }

    air.UnplugSensor(3);
    scope.Hub().PollForConnections();
    TalvoSensor* left = byMask->GetChannel(3)->GetTalvoSensor();
    EXPECT_TRUE(left == nullptr || !left->IsSensorConnected());
    EXPECT_FALSE(byMask->GetChannel(3)->IsPlugDetected());
}

// Each sampled port is configured by its sensor's period: 10-s steps (with
// decimation) from 60 s, milliseconds down to 1 ms, microseconds below; a
// trigger-capable sensor is disarmed first.
TEST(KestromInterface, PreStartConfiguresEachPortByItsPeriod)
{
    struct Case
    {
        double period;
        int sent;
        bool milliseconds;
    };
    const Case cases[] = {
        { 60.0, 10000, true },
        { 59.999, 59999, true },
        { 0.25, 250, true },
        { 0.0005, 500, false },
    };
    WiredTestScope scope;
    LvTest::SimKestromDevice& device = scope.Plug(5);
    device.PlugSensor(1, 9001);
    KestromInterface* wired = KestromInterfaceTestNs::Connect(scope, 4);
    ASSERT_NE(wired, nullptr);
    TalvoSensor* sensor = wired->GetChannel(1)->GetTalvoSensor();
    ASSERT_NE(sensor, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.period);
        sensor->ResetSamplePeriods(c.period);
        device.TakeRequests(0xC6);
        ASSERT_TRUE(wired->PreStartSampling());
        EXPECT_TRUE(wired->IsSampling());
        EXPECT_EQ(device.PortState(1).period, c.sent);
        EXPECT_EQ(device.PortState(1).milliseconds, c.milliseconds);
        EXPECT_EQ(device.PortState(1).sampleSize, 2);
        const QVector<KestromInterfaceTestNs::Request> commands = device.TakeRequests(0xC6);
        // Disarmed, then (no trigger chosen) the disarm form again.
        ASSERT_EQ(KestromInterfaceTestNs::CountOut(commands, 10), 2);
        for (const KestromInterfaceTestNs::Request& command : commands) {
            if (!command.in && command.value == 10) {
                EXPECT_EQ(command.data, QByteArray("\0\0\0\0\0\0\xFF\xFF\0\0", 10));
            }
        }
    }
    EXPECT_FALSE(scope.Hub().TriggerState().IsUsingHardwareTrigger());
}

// Start words: at once (0xFFFE) whatever the stagger, else the 11-bit start
// time plus the sensor's stagger; nothing is sent while no port is armed.
TEST(KestromInterface, StartWordsFollowTheStartTimeAndStagger)
{
    WiredTestScope scope;
    LvTest::SimKestromDevice& device = scope.Plug(5);
    device.PlugSensor(2, 9001);
    KestromInterface* wired = KestromInterfaceTestNs::Connect(scope, 4);
    ASSERT_NE(wired, nullptr);
    TalvoSensor* sensor = wired->GetChannel(2)->GetTalvoSensor();
    ASSERT_NE(sensor, nullptr);
    sensor->SetStartTimeOffset(0.010);

    ASSERT_TRUE(wired->PreStartSampling());
    ASSERT_TRUE(wired->StartSampling(2040));
    EXPECT_EQ(device.PortState(2).startWord, 2);
    EXPECT_EQ(device.PortState(0).startWord, 0xFFFF);
    EXPECT_TRUE(wired->StopSampling());
    EXPECT_FALSE(device.IsStreaming());
    EXPECT_FALSE(wired->IsSampling());
    ASSERT_TRUE(wired->PreStartSampling());
    ASSERT_TRUE(wired->StartSampling(0xFFFE));
    EXPECT_EQ(device.PortState(2).startWord, 0xFFFE);
    EXPECT_TRUE(wired->StopSampling());

    device.UnplugSensor(2);
    scope.Hub().PollForConnections();
    device.TakeRequests(0x82);
    ASSERT_TRUE(wired->PreStartSampling());
    EXPECT_FALSE(wired->IsSampling());
    EXPECT_TRUE(wired->StartSampling(0xFFFE));
    EXPECT_TRUE(device.TakeRequests(0x82).isEmpty());
}

TEST(KestromInterface, RequestedPeriodsFitTheDevicesGrid)
{
    struct Case
    {
        double requested;
        bool frameMode;
        double expected;
    };
    const Case cases[] = {
        { 0.0123, false, 0.012 },
        { 0.0004, false, 0.001 },
        { 2.5, false, 2.5 },
        { 0.0023, true, 0.0025 },
        { 0.2, true, 0.1 },
    };
    WiredTestScope scope;
    LvTest::SimKestromDevice& device = scope.Plug(5);
    device.PlugSensor(0, 9001);
    KestromInterface* wired = KestromInterfaceTestNs::Connect(scope, 4);
    ASSERT_NE(wired, nullptr);
    TalvoSensor* sensor = wired->GetChannel(0)->GetTalvoSensor();
    ASSERT_NE(sensor, nullptr);
    for (const Case& c : cases)
        EXPECT_NEAR(wired->ValidateSamplePeriod(sensor, c.requested, c.frameMode), c.expected, 1e-12)
            << c.requested << (c.frameMode ? " fast" : "");
    EXPECT_EQ(wired->ValidateSamplePeriod(nullptr, 0.5, false), 0.0);
}

// Factory calibration is 16.16 fixed point, four values a count; user
// calibration must come back whole; tare is command 14; a single reading
// goes through the sensor's macros; the battery reads -1 until polled.
TEST(KestromInterface, SensorMemoryTareAndBattery)
{
    WiredTestScope scope;
    LvTest::SimKestromDevice& device = scope.Plug(5);
    device.PlugSensor(0, 9001);
    device.SetArea(0, 1,
        KestromInterfaceTestNs::U32(65536) + KestromInterfaceTestNs::U32(-163840)
            + KestromInterfaceTestNs::U32(0) + KestromInterfaceTestNs::U32(196608));
    device.SetArea(0, 197, QByteArray("abcd"));
    device.SetBattery(55, true, false);
    KestromInterface* wired = KestromInterfaceTestNs::Connect(scope, 4);
    ASSERT_NE(wired, nullptr);

    QVector<double> values;
    ASSERT_TRUE(wired->ReadSensorFactoryCalData(0, 1, values));
    EXPECT_EQ(values, QVector<double>({ 1.0, -2.5, 0.0, 3.0 }));
    QVector<double> none;
    EXPECT_FALSE(wired->ReadSensorFactoryCalData(3, 1, none));
    EXPECT_TRUE(none.isEmpty());

    char user[4] = {};
    EXPECT_TRUE(wired->ReadRawUserCalDataFromSensor(0, 4, user));
    EXPECT_EQ(QByteArray(user, 4), QByteArray("abcd"));
    char longer[8] = {};
    EXPECT_FALSE(wired->ReadRawUserCalDataFromSensor(0, 8, longer));
    EXPECT_TRUE(wired->WriteRawUserCalDataToSensor(0, 3, "xyz"));
    EXPECT_EQ(device.Area(0, 197), QByteArray("xyz"));

    device.TakeRequests(0xC6);
    EXPECT_TRUE(wired->TareSensor(0));
    const QVector<KestromInterfaceTestNs::Request> tare = device.TakeRequests(0xC6);
    ASSERT_EQ(tare.size(), 1);
    EXPECT_EQ(tare.first().value, 14);

    // A single reading: a 100-ms configuration, then one sample.
    device.SetSignal([](int, qint64) { return 250; });
    TalvoSensor* sensor = wired->GetChannel(0)->GetTalvoSensor();
    ASSERT_NE(sensor, nullptr);
    EXPECT_DOUBLE_EQ(wired->ReadOneValue(sensor->FindMeasurement(1)), 2.5);
    EXPECT_EQ(device.PortState(0).period, 100);

    bool charging = false;
    bool full = true;
    EXPECT_EQ(wired->GetBatteryPercent(&charging, &full), -1);
    wired->PollBatteryLevel();
    EXPECT_EQ(wired->GetBatteryPercent(&charging, &full), 55);
    EXPECT_TRUE(charging);
    EXPECT_FALSE(full);
}

// The single-port adapter loads its controller's firmware below 1.8 and
// needs a configuration before single samples under major version 1.
TEST(KestromInterface, AdapterFirmwareDecidesLoadingAndSingleSampleConfiguration)
{
    struct Case
    {
        int major;
        int minor;
        bool loads;
        bool needsConfig;
    };
    const Case cases[] = {
        { 1, 7, true, true },
        { 1, 8, false, true },
        { 2, 0, false, false },
    };
    KestromInterface::SetTamsorFirmwareImage(QByteArray(10, '\x5A'));
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.major << "." << c.minor);
        WiredTestScope scope;
        LvTest::SimKestromDevice& device = scope.Plug(2);
        device.SetFirmwareVersion(c.major, c.minor);
        scope.Scan();
        KestromInterface* wired = scope.Wired(3);
        ASSERT_NE(wired, nullptr);
        EXPECT_EQ(!device.TakeRequests(0xA0).isEmpty(), c.loads);
        EXPECT_EQ(wired->NeedsOneSampleConfig(), c.needsConfig);

        device.TakeRequests(0x81);
        char sample[2] = {};
        EXPECT_TRUE(wired->ReadOneSpiSampleFromSensor(0, 2, sample));
        EXPECT_EQ(device.TakeRequests(0x81).size(), c.needsConfig ? 1 : 0);
    }
    KestromInterface::SetTamsorFirmwareImage(QByteArray());
}

// The handheld logger's runs: each run file becomes one run framed by the
// hub's start and end events, its values and samples reaching the sensor
// named by the logger's datasheet files, when the application wants them.
TEST(KestromInterface, LoggedRunsAreReadWhenTheApplicationWantsThem)
{
    using KestromInterfaceTestNs::Record;
    using KestromInterfaceTestNs::U16;
    using KestromInterfaceTestNs::U32;
    const QByteArray run = Record(2, U32(100) + U16(0)) + Record(3, U16(9001) + QByteArray(1, '\0'))
        + Record(4, KestromInterfaceTestNs::Float(0.5F))
        + Record(5,
            QByteArray(1, '\x01') + U16(1) + KestromInterfaceTestNs::Float(1.5F) + U16(7)
                + KestromInterfaceTestNs::Float(9.0F))
        + Record(2, U32(102) + U16(500)) + Record(0x8001, QByteArray("\x0A\x00\x14\x00", 4))
        + Record(2, U32(1300) + U16(500));

    for (bool wanted : { false, true }) {
        SCOPED_TRACE(wanted);
        WiredTestScope scope;
        TalvoHardware& hub = scope.Hub();
        // The sensor exists once the query is raised: its points are watched
        // from then on.
        using PointsSpy
            = LvTest::ZEventSpy<Drovek::IDataStreamProvider&, Drovek::ZNewDataEventArgs&, QVector<QPointF>>;
        std::unique_ptr<PointsSpy> points;
        LvTest::ZEventSpy queries(hub.DownloadLoggedDataQuery,
            [wanted, &hub, &points](Drovek::IDrovek&, Drovek::DownloadLoggedDataQueryArgs& args) {
                args.mDownloadData = wanted;
                args.mSecondOption = true;
                const Drovek::SensorCollection sensors = hub.GetUnconnectedSensors();
                if (auto* sensor = sensors.isEmpty() ? nullptr : dynamic_cast<TalvoSensor*>(sensors.first()))
                    if (TalvoMeasurement* measurement = sensor->FindMeasurement(1))
                        points = std::make_unique<PointsSpy>(measurement->NewData,
                            [](Drovek::IDataStreamProvider&, Drovek::ZNewDataEventArgs& data) {
                                QVector<QPointF> copied;
                                for (int i = 0; i < data.mCount; ++i)
                                    copied.append(QPointF(data.mPoints[i].x(), data.mPoints[i].y()));
                                return copied;
                            });
                return 1;
            });
        LvTest::ZEventSpy starts(
            hub.StartLoggedDataRun, [](Drovek::IDrovek&, Drovek::StartLoggedDataRunArgs& args) {
                return std::make_tuple(args.mStartTime, args.mEndTime, args.mOption);
            });
        LvTest::ZEventSpy ends(
            hub.EndLoggedDataRun, [](Drovek::IDrovek&, Drovek::EndLoggedDataRunArgs&) { return 1; });
        LvTest::SimKestromDevice& device = scope.Plug(3);
        // A second run of 5,000 bytes holds only its text.
        const QByteArray text = Record(1, QByteArray(4995, 'x') + QByteArray(1, '\0'));
        device.SetLogFiles({ U16(0), U16(9001) }, { run, text });
        scope.Scan();
        ASSERT_NE(scope.Wired(5), nullptr);
        EXPECT_EQ(queries.Count(), 1);
        const Drovek::SensorCollection unconnected = hub.GetUnconnectedSensors();
        ASSERT_EQ(unconnected.size(), 1);
        EXPECT_EQ(unconnected.first()->GetSensorID(), 9001);
        if (!wanted) {
            EXPECT_TRUE(device.TakeRequests(0x86).isEmpty());
            EXPECT_EQ(starts.Count(), 0);
            continue;
        }
        ASSERT_EQ(starts.Count(), 1);
        const QDateTime origin(QDate(2000, 1, 1), QTime(0, 0), Qt::LocalTime);
        EXPECT_EQ(std::get<0>(starts.Last()), origin.addSecs(100));
        EXPECT_EQ(std::get<1>(starts.Last()), origin.addMSecs(1300500));
        EXPECT_TRUE(std::get<2>(starts.Last()));
        EXPECT_EQ(ends.Count(), 2);
        QVector<int> reads;
        for (const KestromInterfaceTestNs::Request& read : device.TakeRequests(0x88))
            if (read.value == 0x2002)
                reads.append(read.length);
        EXPECT_EQ(reads, QVector<int>({ 4096, 904 }));
        auto* sensor = dynamic_cast<TalvoSensor*>(unconnected.first());
        ASSERT_NE(sensor, nullptr);
        EXPECT_DOUBLE_EQ(sensor->GetSamplePeriod(false), 0.5);
        ASSERT_NE(points, nullptr);
        QVector<QPointF> all;
        for (int i = 0; i < points->Count(); ++i)
            all += points->At(i);
        // The single value at the run's first time stamp, then the two
        // logged samples (10 and 20 counts) half a second apart.
        ASSERT_EQ(all.size(), 3);
        EXPECT_EQ(all.at(0), QPointF(0.0, 1.5));
        EXPECT_NEAR(all.at(1).y(), 0.1, 1e-9);
        EXPECT_NEAR(all.at(2).y(), 0.2, 1e-9);
        EXPECT_NEAR(all.at(2).x() - all.at(1).x(), 0.5, 1e-9);
    }
}

// No files, or datasheet files naming no sensor: nothing is asked.
TEST(KestromInterface, LoggersWithoutRunsOrSensorsAskNothing)
{
    struct Case
    {
        const char* what;
        QVector<QByteArray> datasheets;
        QVector<QByteArray> runs;
    };
    const Case cases[] = {
        { "no run files", { KestromInterfaceTestNs::U16(9001) }, {} },
        { "no datasheet files", {}, { QByteArray(4, '\0') } },
        { "no sensor named", { KestromInterfaceTestNs::U16(0) }, { QByteArray(4, '\0') } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WiredTestScope scope;
        LvTest::ZEventSpy queries(scope.Hub().DownloadLoggedDataQuery,
            [](Drovek::IDrovek&, Drovek::DownloadLoggedDataQueryArgs&) { return 1; });
        LvTest::SimKestromDevice& device = scope.Plug(3);
        device.SetLogFiles(c.datasheets, c.runs);
        scope.Scan();
        KestromInterface* wired = scope.Wired(5);
        ASSERT_NE(wired, nullptr);
        EXPECT_EQ(queries.Count(), 0);
        EXPECT_FALSE(wired->RetrieveLoggedVantrekData());
        EXPECT_TRUE(device.TakeRequests(0x86).isEmpty());
    }
}

// The trigger record: the level in raw counts, pre and post counts within
// the 512 samples the device keeps, and the type (2 and 3 swapped for a
// measurement that falls as the counts rise).
TEST(KestromInterface, HardwareTriggerIsSetUpInRawUnits)
{
    struct Case
    {
        const char* what;
        int measurement;
        int mode;
        double pre;
        double post;
        QByteArray record;
    };
    using KestromInterfaceTestNs::U16;
    const Case cases[] = {
        { "immediate, pre past the limit", 1, 1, 60.0, 10.0,
            U16(150) + U16(512) + U16(0) + U16(0xFFFF) + U16(0x90) },
        { "rising, pre + post past the limit", 1, 2, 30.0, 30.0,
            U16(150) + U16(300) + U16(212) + U16(0xFFFF) + U16(0x30) },
        { "rising on a falling measurement", 2, 2, 0.5, 0.2,
            U16(-150) + U16(5) + U16(2) + U16(0xFFFF) + U16(0x10) },
        { "falling on a falling measurement", 2, 3, 0.5, 0.2,
            U16(-150) + U16(5) + U16(2) + U16(0xFFFF) + U16(0x30) },
    };
    WiredTestScope scope;
    LvTest::SimKestromDevice& device = scope.Plug(5);
    device.PlugSensor(1, 9001);
    KestromInterface* wired = KestromInterfaceTestNs::Connect(scope, 4);
    ASSERT_NE(wired, nullptr);
    TalvoSensor* sensor = wired->GetChannel(1)->GetTalvoSensor();
    ASSERT_NE(sensor, nullptr);
    TalvoTriggerState& state = scope.Hub().TriggerState();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        state.SetMode(ZData::TriggerMode::Enum(c.mode), sensor->FindMeasurement(c.measurement), true, 1.5,
            c.pre, c.post);
        device.TakeRequests(0xC6);
        ASSERT_TRUE(wired->PreStartSampling());
        EXPECT_TRUE(state.IsUsingHardwareTrigger());
        EXPECT_EQ(device.PortState(1).period, 1);
        EXPECT_EQ(device.PortState(1).sampleSize, 1);
        QVector<QByteArray> records;
        for (const KestromInterfaceTestNs::Request& command : device.TakeRequests(0xC6))
            if (!command.in && command.value == 10)
                records.append(command.data);
        ASSERT_EQ(records.size(), 2);
        EXPECT_EQ(records.last(), c.record);
    }
}

// The armed sensor's stream carries one status byte a sample; the first with
// bit 0 set stops the device, and the captured block is read and delivered
// with the trigger time from the capture status.
TEST(KestromInterface, AFiredHardwareTriggerDeliversTheCapturedBlock)
{
    WiredTestScope scope;
    TalvoHardware& hub = scope.Hub();
    LvTest::SimKestromDevice& device = scope.Plug(5);
    device.PlugSensor(1, 9001);
    KestromInterface* wired = KestromInterfaceTestNs::Connect(scope, 4);
    ASSERT_NE(wired, nullptr);
    TalvoSensor* sensor = wired->GetChannel(1)->GetTalvoSensor();
    ASSERT_NE(sensor, nullptr);
    TalvoTriggerState& state = hub.TriggerState();
    state.SetMode(ZData::TriggerMode::PositiveEdge, sensor->FindMeasurement(1), true, 1.5, 0.5, 0.2);
    LvTest::ZEventSpy bursts(hub.BurstDataRead);
    QByteArray block;
    for (int sample = 0; sample < 7; ++sample)
        block += KestromInterfaceTestNs::U16(100 + sample);
    device.SetCapture(20, block);

    ASSERT_TRUE(wired->PreStartSampling());
    ASSERT_TRUE(wired->StartSampling(0xFFFE));
    device.EmitRaw(QByteArray("\xC3\x01\x03\x00\x00\x00\x00", 7));
    device.EmitRaw(QByteArray("\xC3\x01\x02\x00\x00\x01", 6));
    ASSERT_TRUE(LvTest::SpinUntil([&] {
        wired->PollForData();
        return bursts.Count() > 0;
    }));
    EXPECT_EQ(bursts.Count(), 1);
    EXPECT_TRUE(state.IsTriggered());
    EXPECT_NEAR(state.GetTriggerTime(), 0.1 * (20 - 2), 1e-9);
    EXPECT_TRUE(sensor->IsFrameComplete());
    EXPECT_FALSE(device.IsStreaming());
    const QVector<KestromInterfaceTestNs::Request> commands = device.TakeRequests(0xC6);
    QByteArray request;
    for (const KestromInterfaceTestNs::Request& command : commands)
        if (!command.in && command.value == 12)
            request = command.data;
    EXPECT_EQ(request, KestromInterfaceTestNs::U16(-14) + KestromInterfaceTestNs::U16(14));
    EXPECT_TRUE(wired->StopSampling());
}

// A sensor added by hand sits on its port until the device reports one; an
// undoable removal can be undone, except where the device now reports a
// sensor of the same kind on that port.
TEST(KestromInterface, HandAddedSensorsAreRemovedAndRestoredUnlessTheDeviceHasOneThere)
{
    WiredTestScope scope;
    TalvoHardware& hub = scope.Hub();
    LvTest::SimKestromDevice& device = scope.Plug(5);
    KestromInterface* wired = KestromInterfaceTestNs::Connect(scope, 4);
    ASSERT_NE(wired, nullptr);

    NameValuePairVector offered;
    EXPECT_TRUE(wired->GetPossibleSensors(3, offered));
    QVector<int> ids;
    for (const NameValuePair& pair : offered)
        ids.append(pair.mValue);
    EXPECT_TRUE(ids.contains(9001));
    NameValuePairVector past;
    EXPECT_TRUE(wired->GetPossibleSensors(9, past));
    EXPECT_TRUE(past.isEmpty());

    TalvoInterfaceChannel* port = wired->GetChannel(3);
    auto* sensor = dynamic_cast<TalvoSensor*>(wired->AddSensor(port, 9001, false));
    ASSERT_NE(sensor, nullptr);
    EXPECT_EQ(port->GetTalvoSensor(), sensor);
    EXPECT_FALSE(sensor->IsSensorConnected());
    const Drovek::InterfaceChannelCollection channels = hub.FindSensorChannel(sensor);

    ASSERT_TRUE(wired->RemoveSensor(port, true, false, nullptr));
    EXPECT_EQ(port->GetSensor(), nullptr);
    EXPECT_TRUE(hub.IsOnRemovedList(sensor));
    ASSERT_TRUE(wired->RestoreSensor(sensor, channels));
    EXPECT_EQ(port->GetTalvoSensor(), sensor);
    EXPECT_FALSE(hub.IsOnRemovedList(sensor));

    ASSERT_TRUE(wired->RemoveSensor(port, true, false, nullptr));
    device.PlugSensor(3, 9001);
    hub.PollForConnections();
    TalvoSensor* plugged = port->GetTalvoSensor();
    ASSERT_NE(plugged, nullptr);
    EXPECT_NE(plugged, sensor);
    EXPECT_TRUE(plugged->IsSensorConnected());
    EXPECT_FALSE(wired->RestoreSensor(sensor, channels));
    EXPECT_EQ(port->GetTalvoSensor(), plugged);
    EXPECT_TRUE(hub.IsOnRemovedList(sensor));
}
