#include "devicecomm/ostrel/OstrelDriver.h"
#include "devicecomm/usb/LibUsbDriverMgr.h"
#include "doubles/RecordingUsbHandler.h"
#include "doubles/ScriptedUsbBus.h"
#include "support/SpinUntil.h"

#include <gtest/gtest.h>

#include <cstring>

namespace OstrelDriverTestNs {

// A universal interface on a scripted bus and its driver.
class OstrelDriverTest : public ::testing::Test
{
protected:
    OstrelDriverTest()
    {
        auto bus = std::make_unique<LvTest::ScriptedUsbBus>();
        mDevice = bus->Plug(0x0945, 12);
        mManager = std::make_unique<LibUsbDriverMgr>(std::move(bus));
        mManager->SetScanningChecks(1);
        mManager->CheckDevices(&mHandler);
        mDriver.SetUsbDriver(mHandler.lastAdded);
        mDriver.SetSleepFunction([this](int milliseconds) { mSleeps.append(milliseconds); });
    }
    ~OstrelDriverTest() override
    {
        mDevice->Unplug(); // ends a waiting stream read at once
        mDriver.StopSampleThread();
    }

    QVector<LvTest::ScriptedControl> Controls() const
    {
        std::lock_guard<std::mutex> lock(mDevice->mutex);
        return mDevice->controls;
    }
    void ClearControls()
    {
        std::lock_guard<std::mutex> lock(mDevice->mutex);
        mDevice->controls.clear();
    }
    static quint32 Word(const QByteArray& bytes, int at)
    {
        quint32 value = 0;
        std::memcpy(&value, bytes.constData() + at, 4);
        return value;
    }

    std::shared_ptr<LvTest::ScriptedUsbDevice> mDevice;
    std::unique_ptr<LibUsbDriverMgr> mManager;
    LvTest::RecordingUsbHandler mHandler;
    OstrelDriver mDriver;
    QVector<int> mSleeps;
};

TEST_F(OstrelDriverTest, ParametersCarryChannelIdAndConvertedValue)
{
    struct Case
    {
        const char* what;
        std::function<bool(OstrelDriver&)> call;
        int channel;
        int id;
        quint32 value;
    };
    const Case cases[] = {
        { "1 s period in ms", [](OstrelDriver& d) { return d.SetSamplePeriod(2, 1.0); }, 2, 3, 1000 },
        { "0.999 s in ns", [](OstrelDriver& d) { return d.SetSamplePeriod(2, 0.999); }, 2, 4, 999000000 },
        { "0.01 s in ns", [](OstrelDriver& d) { return d.SetSamplePeriod(1, 0.01); }, 1, 4, 10000000 },
        { "offset in us", [](OstrelDriver& d) { return d.SetSampleOffset(1, 0.0025); }, 1, 17, 2500 },
        { "phase 0", [](OstrelDriver& d) { return d.SetOutputPhase(35, 0); }, 35, 118, 0 },
        { "phase 90", [](OstrelDriver& d) { return d.SetOutputPhase(35, 90000); }, 35, 118, 3221225471u },
        { "phase -90", [](OstrelDriver& d) { return d.SetOutputPhase(35, -90000); }, 35, 118, 1073741823u },
        { "phase 450", [](OstrelDriver& d) { return d.SetOutputPhase(35, 450000); }, 35, 118, 3221225471u },
        { "duty 100 %", [](OstrelDriver& d) { return d.SetOutputDutyCycle(35, 0xFFFFFFFFu); }, 35, 120,
            0xFFFFFFFFu },
        { "sub-sample size on 4", [](OstrelDriver& d) { return d.SetSubSampleSize(8); }, 4, 11, 8 },
        { "digital states on 23", [](OstrelDriver& d) { return d.SetDigitalStates(5); }, 23, 203, 5 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearControls();
        EXPECT_TRUE(c.call(mDriver));
        const auto controls = Controls();
        ASSERT_EQ(controls.size(), 1);
        EXPECT_EQ(controls[0].request, 0x61);
        EXPECT_EQ(controls[0].value, c.channel);
        EXPECT_EQ(controls[0].index, c.id);
        ASSERT_EQ(controls[0].data.size(), 4);
        EXPECT_EQ(Word(controls[0].data, 0), c.value);
    }
}

TEST_F(OstrelDriverTest, BatchedParametersGoOutInOneRequest)
{
    EXPECT_TRUE(mDriver.FlushParams()); // nothing pending: nothing sent
    EXPECT_TRUE(Controls().isEmpty());

    mDriver.mBatching = true;
    EXPECT_TRUE(mDriver.SetSampleSize(1, 2));
    EXPECT_TRUE(mDriver.SetGain(2, 3));
    EXPECT_TRUE(mDriver.SetTriggerMode(4));
    EXPECT_TRUE(Controls().isEmpty());
    mDriver.mBatching = false;

    // A write with batching off sends the pending batch first.
    EXPECT_TRUE(mDriver.SetOutputEnable(35, true));
    const auto controls = Controls();
    ASSERT_EQ(controls.size(), 2);
    EXPECT_EQ(controls[0].request, 0x62);
    ASSERT_EQ(controls[0].data.size(), 24);
    EXPECT_EQ(Word(controls[0].data, 0), 1u + (5u << 16));
    EXPECT_EQ(Word(controls[0].data, 4), 2u);
    EXPECT_EQ(Word(controls[0].data, 8), 2u + (6u << 16));
    EXPECT_EQ(Word(controls[0].data, 16), 0u + (7u << 16));
    EXPECT_EQ(Word(controls[0].data, 20), 4u);
    EXPECT_EQ(controls[1].request, 0x61);
    EXPECT_EQ(controls[1].index, 110);
}

TEST_F(OstrelDriverTest, ReadsAnswerZeroOnFailure)
{
    QByteArray answer("\x05\x00\x00\x00", 4);
    bool fail = false;
    mDevice->controlIn = [&](const LvTest::ScriptedControl&, QByteArray& reply) {
        if (fail)
            return -1;
        reply = answer;
        return int(answer.size());
    };
    EXPECT_EQ(mDriver.GetDetectedChannels(), 5);
    EXPECT_TRUE(mDriver.GetOutputOvercurrent());
    EXPECT_EQ(Controls().last().value, 35);
    answer = QByteArray("\x05\x00", 2); // short: no value
    EXPECT_EQ(mDriver.GetDetectedChannels(), 0);
    fail = true;
    EXPECT_FALSE(mDriver.GetDigitalState(3));

    int major = 9, minor = 9, build = 9;
    EXPECT_FALSE(mDriver.GetFirmwareVersion(major, minor, build));
    EXPECT_EQ(major + minor + build, 0);
    EXPECT_EQ(mDriver.GetFirmwareGeneration(), 1);
    fail = false;
    answer = QByteArray("\x02\xFF\x10", 3);
    EXPECT_TRUE(mDriver.GetFirmwareVersion(major, minor, build));
    EXPECT_EQ(major, 2);
    EXPECT_EQ(minor, -1);
    EXPECT_EQ(build, 16);
}

TEST_F(OstrelDriverTest, SensorIdNeedsFourEqualReads)
{
    const QVector<QByteArray> replies
        = { "\x0A\x00", "\x0A\x00", "\x0B\x00", "\x0B\x00", "\x0B\x00", "\x0B\x00" };
    int call = 0;
    mDevice->controlIn = [&](const LvTest::ScriptedControl& control, QByteArray& reply) {
        EXPECT_EQ(control.request, 0x01);
        EXPECT_EQ(control.value, 3);
        reply = QByteArray(replies.at(qMin(call++, int(replies.size()) - 1)).constData(), 2);
        return 2;
    };
    EXPECT_EQ(mDriver.GetSensorID(3), 0x0B);
    EXPECT_EQ(call, 6);
}

TEST_F(OstrelDriverTest, FlashCalibrationNeedsMarkerAndLength)
{
    auto block = [](quint32 length) {
        QByteArray bytes(48, '\0');
        const quint32 marker = 0xC0EDBABE;
        std::memcpy(bytes.data(), &marker, 4);
        std::memcpy(bytes.data() + 4, &length, 4);
        const double vout = 2500.5;
        std::memcpy(bytes.data() + 32, &vout, 8);
        return bytes;
    };
    QByteArray answer = block(48);
    mDevice->controlIn = [&](const LvTest::ScriptedControl& control, QByteArray& reply) {
        EXPECT_EQ(control.value, 0xF000);
        EXPECT_EQ(control.index, 0xD41F);
        reply = answer;
        return int(answer.size());
    };
    QuenbyFlashCalData data;
    EXPECT_TRUE(mDriver.ReadFlashCalData(data));
    EXPECT_DOUBLE_EQ(data.voutReference, 2500.5);
    answer = block(47);
    EXPECT_FALSE(mDriver.ReadFlashCalData(data));
    answer = block(48).left(40); // short reply
    EXPECT_FALSE(mDriver.ReadFlashCalData(data));
}

TEST_F(OstrelDriverTest, StreamIsQueuedUntilStopRunsItDry)
{
    mDevice->QueueBulkIn(0x82, QByteArray("abcd"));
    mDevice->QueueBulkIn(0x82, QByteArray("efg"));
    ASSERT_TRUE(mDriver.StartSampling(0x0F));
    EXPECT_EQ(Controls().last().request, 0x82);
    EXPECT_EQ(Controls().last().value, 0x0F);
    QByteArray all;
    ASSERT_TRUE(LvTest::SpinUntil([&] {
        char buffer[16];
        int got = 0;
        mDriver.GetSampleData(buffer, sizeof buffer, &got);
        all.append(buffer, got);
        return all.size() == 7;
    }));
    EXPECT_EQ(all, QByteArray("abcdefg"));

    // An empty read while draining ends sampling.
    mDevice->QueueBulkIn(0x82, QByteArray());
    EXPECT_TRUE(mDriver.StopSampling());
    EXPECT_FALSE(mDriver.IsSampling());
    int got = -1;
    char buffer[4];
    EXPECT_FALSE(mDriver.GetSampleData(buffer, 4, &got));
    EXPECT_EQ(got, 0);
    EXPECT_FALSE(mDriver.HasReadError());
}

TEST_F(OstrelDriverTest, StoppingTheThreadCancelsTheReadOfASilentDevice)
{
    // The stream read waits 15 s for a silent device; the limit stays well below.
    ASSERT_TRUE(mDriver.StartSampling(1));
    ASSERT_TRUE(mDevice->WaitForWaitingRead(0x82));
    ASSERT_TRUE(LvTest::EndsWithin([this] { mDriver.StopSampleThread(); }, 10000));
    EXPECT_FALSE(mDriver.HasReadError()); // a cancelled read is no read error
    std::lock_guard<std::mutex> lock(mDevice->mutex);
    EXPECT_GE(mDevice->readsCancelled, 1);
}

TEST_F(OstrelDriverTest, FailedReadEndsSamplingWithReadError)
{
    {
        std::lock_guard<std::mutex> lock(mDevice->mutex);
        mDevice->failNextBulkIn = true;
    }
    ASSERT_TRUE(mDriver.StartSampling(1));
    ASSERT_TRUE(LvTest::SpinUntil([&] { return !mDriver.IsSampling(); }));
    EXPECT_TRUE(mDriver.HasReadError());
}

TEST_F(OstrelDriverTest, FullQueueDropsDataAndEndsAtTheNextEmptyRead)
{
    const QByteArray block(OstrelDriver::kReadBlock, 'x');
    const int blocks = OstrelDriver::kOverflowLimit / OstrelDriver::kReadBlock + 1;
    for (int i = 0; i < blocks; ++i)
        mDevice->QueueBulkIn(0x82, block);
    mDevice->QueueBulkIn(0x82, QByteArray());
    ASSERT_TRUE(mDriver.StartSampling(1));
    ASSERT_TRUE(LvTest::SpinUntil([&] { return !mDriver.IsSampling(); }));
    EXPECT_TRUE(mDriver.HasOverflowed());
    QByteArray all(OstrelDriver::kQueueSize, '\0');
    int got = 0;
    EXPECT_TRUE(mDriver.GetSampleData(all.data(), all.size(), &got));
    EXPECT_EQ(got, (blocks - 1) * OstrelDriver::kReadBlock);
}

} // namespace OstrelDriverTestNs
