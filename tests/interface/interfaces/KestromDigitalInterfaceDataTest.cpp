#include "interfaces/WiredTestScope.h"

#include "doubles/SampleBlocks.h"
#include "hwresource/NameValuePairVector.h"
#include "interface/api/HardwareEventArgs.h"
#include "interface/api/ICustomTimer.h"
#include "interface/interfaces/KestromDigitalInterface.h"
#include "interface/interfaces/TalvoDigitalInterface.h"
#include "interface/interfaces/TalvoInterfaceChannel.h"
#include "interface/macros/TalvoMeasurementMacro.h"
#include "interface/sensors/TalvoMeasurement.h"
#include "interface/sensors/TalvoSensor.h"
#include "support/ZEventSpy.h"

#include <QtEndian>

#include <cstring>

#include <gtest/gtest.h>

namespace KestromDigitalInterfaceDataTestNs {

// A digital adapter plugged into port `port` of a wired interface, its
// inputs on the hub's digital-adapter interface, and a custom timer from
// the first to the second timed event.
struct AdapterRig
{
    AdapterRig(WiredTestScope& scope, int adapterID, int port)
        : device(scope.Plug(5))
    {
        device.PlugSensor(port, adapterID);
        scope.Scan();
        wired = scope.Wired(4);
        if (wired == nullptr)
            return;
        scope.Hub().PollForConnections();
        adapter = wired->GetChannel(port)->GetTalvoSensor();
        digital = dynamic_cast<KestromDigitalInterface*>(scope.Hub().GetKestromDigitalInterface(false));
    }

    // Times from (first input, first edge) to (second input, second edge).
    std::unique_ptr<SampleBlocks::Blocks> Time(TalvoHardware& hub, int firstInput,
        Drovek::DigitalTimer::EventType firstEdge, int secondInput,
        Drovek::DigitalTimer::EventType secondEdge)
    {
        Drovek::ICustomTimer* timer = hub.GetTalvoDigitalInterface()->CreateCustomTimer(QString());
        if (timer == nullptr)
            return nullptr;
        timer->AppendEvent(digital->GetInputChannel(adapter, firstInput), firstEdge);
        timer->AppendEvent(digital->GetInputChannel(adapter, secondInput), secondEdge);
        auto* measurement = dynamic_cast<TalvoMeasurement*>(timer->GetMeasurement());
        measurement->GetMacro()->SetDataQueueSize(64, true);
        return SampleBlocks::WatchBlocks(*measurement);
    }

    LvTest::SimKestromDevice& device;
    KestromInterface* wired = nullptr;
    TalvoSensor* adapter = nullptr;
    KestromDigitalInterface* digital = nullptr;
};

// One record of the two-input adapter: time (2-µs units), levels, counts.
QByteArray TwoInputRecord(qint32 time, int levels)
{
    QByteArray record(7, '\0');
    qToLittleEndian<qint32>(time, record.data());
    record[4] = char(levels);
    return record;
}

// One entry of the four-input adapter: flags, time (3-µs units).
QByteArray FourInputEntry(int flags, int time)
{
    QByteArray entry(3, '\0');
    entry[0] = char(flags);
    qToLittleEndian<quint16>(quint16(time), entry.data() + 1);
    return entry;
}

QByteArray ModeCommand(LvTest::SimKestromDevice& device)
{
    for (const LvTest::SimKestromDevice::Request& request : device.TakeRequests(0xC6))
        if (!request.in && !request.data.isEmpty() && request.data.at(0) == 9)
            return request.data;
    return {};
}

} // namespace KestromDigitalInterfaceDataTestNs

// The two-input adapter gets mode 1 (nothing on its inputs) and its records'
// level changes become edges: 0b01 after 0b00 unblocks input 1, 0b11 after
// it input 2.
TEST(KestromDigitalInterfaceData, TwoInputAdapterLevelChangesBecomeEdges)
{
    using KestromDigitalInterfaceDataTestNs::TwoInputRecord;
    WiredTestScope scope;
    KestromDigitalInterfaceDataTestNs::AdapterRig rig(scope, 1129, 0);
    ASSERT_NE(rig.adapter, nullptr);
    ASSERT_NE(rig.digital, nullptr);
    auto blocks
        = rig.Time(scope.Hub(), 0, Drovek::DigitalTimer::Unblocked, 1, Drovek::DigitalTimer::Unblocked);
    ASSERT_NE(blocks, nullptr);

    rig.device.TakeRequests(0xC6);
    ASSERT_TRUE(rig.digital->PreStartSampling());
    EXPECT_EQ(KestromDigitalInterfaceDataTestNs::ModeCommand(rig.device), QByteArray("\x09\x01", 2));

    QByteArray records = TwoInputRecord(0, 0) + TwoInputRecord(500000, 1) + TwoInputRecord(750000, 3);
    EXPECT_TRUE(
        rig.digital->ProcessData(rig.adapter, reinterpret_cast<unsigned char*>(records.data()), 6, false));
    EXPECT_EQ(blocks->Count(), 0);
    EXPECT_TRUE(rig.digital->ProcessData(
        rig.adapter, reinterpret_cast<unsigned char*>(records.data()), int(records.size()), false));
    ASSERT_EQ(blocks->Count(), 1);
    EXPECT_EQ(blocks->First(), SampleBlocks::Points({ ZPointEx<double>(1.5, 0.5) }));

    TalvoSensor stranger;
    EXPECT_FALSE(
        rig.digital->ProcessData(&stranger, reinterpret_cast<unsigned char*>(records.data()), 7, false));
}

// The four-input adapter: a timer wrap adds 0.196608 s to the time base
// before the entry's own time; a level bit that rises blocks its input, one
// that falls unblocks it.
TEST(KestromDigitalInterfaceData, FourInputAdapterEntriesCarryTheirTimeBase)
{
    using KestromDigitalInterfaceDataTestNs::FourInputEntry;
    WiredTestScope scope;
    KestromDigitalInterfaceDataTestNs::AdapterRig rig(scope, 2055, 1);
    ASSERT_NE(rig.adapter, nullptr);
    ASSERT_NE(rig.digital, nullptr);
    auto blocks = rig.Time(scope.Hub(), 0, Drovek::DigitalTimer::Blocked, 0, Drovek::DigitalTimer::Unblocked);
    ASSERT_NE(blocks, nullptr);

    rig.device.TakeRequests(0xC6);
    ASSERT_TRUE(rig.digital->PreStartSampling());
    EXPECT_EQ(KestromDigitalInterfaceDataTestNs::ModeCommand(rig.device), QByteArray("\x09\x01\x00", 3));

    QByteArray entries = FourInputEntry(0x04, 0) + FourInputEntry(0x15, 1000) + FourInputEntry(0x04, 2000);
    EXPECT_TRUE(rig.digital->ProcessData(
        rig.adapter, reinterpret_cast<unsigned char*>(entries.data()), int(entries.size()), false));
    ASSERT_EQ(blocks->Count(), 1);
    ASSERT_EQ(blocks->First().size(), 1);
    EXPECT_NEAR(blocks->First().first().x(), 0.196608 + 0.006, 1e-9);
    EXPECT_NEAR(blocks->First().first().y(), 0.003, 1e-9);
}

// The four-input adapter's memory read through a wired interface gives one
// value, too few for its spacing: the spacing stays as it was. Inputs
// offer the sensors of their adapter's groups; a port past them none.
TEST(KestromDigitalInterfaceData, FourInputAdapterCalibrationAndOfferedSensors)
{
    WiredTestScope scope;
    KestromDigitalInterfaceDataTestNs::AdapterRig rig(scope, 2055, 2);
    ASSERT_NE(rig.adapter, nullptr);
    ASSERT_NE(rig.digital, nullptr);
    double spacing = 0.0;
    QByteArray calibration(16, '\0');
    const double stored = 0.0152;
    std::memcpy(calibration.data(), &stored, sizeof stored);
    rig.device.SetArea(2, 1, calibration);
    double kept = 0.015;
    EXPECT_FALSE(rig.digital->ReadPortivaCal(rig.adapter, kept));
    EXPECT_EQ(kept, 0.015);
    TalvoSensor stranger;
    EXPECT_FALSE(rig.digital->ReadPortivaCal(&stranger, spacing));

    NameValuePairVector sensors;
    EXPECT_TRUE(rig.digital->GetPossibleSensors(
        rig.digital->GetInputChannel(rig.adapter, 0)->GetChannelID(), sensors));
    NameValuePairVector none;
    EXPECT_FALSE(rig.digital->GetPossibleSensors(rig.digital->GetChannelCount(), none));
    EXPECT_TRUE(none.isEmpty());
}

// The photogate-timer adapter: mode 5 with the free second input's bit;
// a time-base entry sets the base in 65,536-µs units and edges follow in
// microseconds; an overflow entry stops the run through the hub's error.
TEST(KestromDigitalInterfaceData, PhotogateTimerEntriesFollowTheirTimeBase)
{
    WiredTestScope scope;
    TalvoHardware& hub = scope.Hub();
    KestromDigitalInterfaceDataTestNs::AdapterRig rig(scope, 266, 0);
    ASSERT_NE(rig.adapter, nullptr);
    ASSERT_NE(rig.digital, nullptr);
    auto blocks = rig.Time(hub, 0, Drovek::DigitalTimer::Blocked, 0, Drovek::DigitalTimer::Unblocked);
    ASSERT_NE(blocks, nullptr);
    LvTest::ZEventSpy errors(hub.HardwareError, [](Drovek::IDrovek&, Drovek::ErrorEventArgs& args) {
        return std::make_pair(args.mErrorCode, args.mStopCollection);
    });

    rig.device.TakeRequests(0xC6);
    ASSERT_TRUE(rig.digital->PreStartSampling());
    EXPECT_EQ(KestromDigitalInterfaceDataTestNs::ModeCommand(rig.device), QByteArray("\x09\x05\x01", 3));
    EXPECT_EQ(rig.adapter->GetRawSampleSize(), 16);

    const auto entry = [](int flags, int value) {
        return KestromDigitalInterfaceDataTestNs::FourInputEntry(flags, value);
    };
    QByteArray record = QByteArray(1, '\0') + entry(0x10, 2) + entry(0x03, 1500) + entry(0x02, 2500)
        + entry(0, 0) + entry(0, 0);
    ASSERT_EQ(record.size(), 16);
    EXPECT_TRUE(
        rig.digital->ProcessData(rig.adapter, reinterpret_cast<unsigned char*>(record.data()), 16, false));
    ASSERT_EQ(blocks->Count(), 1);
    ASSERT_EQ(blocks->First().size(), 1);
    EXPECT_NEAR(blocks->First().first().x(), 0.131072 + 0.0025, 1e-9);
    EXPECT_NEAR(blocks->First().first().y(), 0.001, 1e-9);
    EXPECT_EQ(errors.Count(), 0);

    QByteArray overflow
        = QByteArray(1, '\0') + entry(0x20, 0) + entry(0, 0) + entry(0, 0) + entry(0, 0) + entry(0, 0);
    EXPECT_TRUE(
        rig.digital->ProcessData(rig.adapter, reinterpret_cast<unsigned char*>(overflow.data()), 16, false));
    ASSERT_EQ(errors.Count(), 1);
    EXPECT_EQ(errors.Last(), std::make_pair(3, true));
}
