#include "devicecomm/serial/USBToSerialDriver.h"
#include "devicecomm/usb/LibUsbDriverMgr.h"
#include "doubles/RecordingUsbHandler.h"
#include "doubles/ScriptedUsbBus.h"
#include "support/SpinUntil.h"

#include <gtest/gtest.h>

namespace USBToSerialDriverTestNs {

// The maker's USB serial bridge on a scripted bus.
class USBToSerialDriverTest : public ::testing::Test
{
protected:
    USBToSerialDriverTest()
    {
        auto bus = std::make_unique<LvTest::ScriptedUsbBus>();
        mDevice = bus->Plug(0x0945, 0x0100);
        mManager = std::make_unique<LibUsbDriverMgr>(std::move(bus));
        mManager->SetScanningChecks(1);
        mManager->CheckDevices(&mHandler);
    }
    ~USBToSerialDriverTest() override { mDevice->Unplug(); }

    QVector<LvTest::ScriptedControl> Controls() const
    {
        std::lock_guard<std::mutex> lock(mDevice->mutex);
        return mDevice->controls;
    }

    std::shared_ptr<LvTest::ScriptedUsbDevice> mDevice;
    std::unique_ptr<LibUsbDriverMgr> mManager;
    LvTest::RecordingUsbHandler mHandler;
};

TEST_F(USBToSerialDriverTest, SetParamsPicksBaudRequestOrDivisor)
{
    struct Case
    {
        int baud;
        int request;
        int value;
    };
    const Case cases[] = { { 19200, 17, 19200 }, { 9600, 17, 9600 }, { 2400, 18, 312 }, { 4800, 18, 156 },
        { 115200, 18, 6 } };
    USBToSerialDriver serial(false);
    EXPECT_EQ(serial.GetUsbDriver(), nullptr);
    EXPECT_FALSE(serial.SetParams(9600, ISerialPort::ParityNone, 8, 1)); // no transport
    serial.SetUsbDriver(mHandler.lastAdded);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.baud);
        std::lock_guard<std::mutex>(mDevice->mutex), mDevice->controls.clear();
        EXPECT_TRUE(serial.SetParams(c.baud, ISerialPort::ParityNone, 8, 1));
        const auto controls = Controls();
        ASSERT_EQ(controls.size(), 4);
        EXPECT_EQ(controls[0].request, 22);
        EXPECT_EQ(controls[0].value, 1); // RTS on, CTS off
        EXPECT_EQ(controls[1].request, 19);
        EXPECT_EQ(controls[1].value, 1);
        EXPECT_EQ(controls[2].request, c.request);
        EXPECT_EQ(controls[2].value, c.value);
        EXPECT_EQ(controls[3].request, 16);
    }
    mDevice->controlOut
        = [](const LvTest::ScriptedControl& control) { return control.request == 19 ? -1 : control.length; };
    EXPECT_FALSE(serial.SetParams(9600, ISerialPort::ParityNone, 8, 1));
}

TEST_F(USBToSerialDriverTest, ReadRequestsNeedTheirExactLength)
{
    USBToSerialDriver serial(false);
    serial.SetUsbDriver(mHandler.lastAdded);
    QByteArray answer;
    mDevice->controlIn = [&answer](const LvTest::ScriptedControl&, QByteArray& reply) {
        reply = answer;
        return int(answer.size());
    };
    int first = -1, toSend = -1;
    answer = QByteArray("\x05\x00\x03\x00", 4);
    EXPECT_TRUE(serial.GetQueueStats(&first, &toSend));
    EXPECT_EQ(first, 5);
    EXPECT_EQ(toSend, 3);
    answer = QByteArray("\x05\x00\x03", 3);
    first = toSend = -1;
    EXPECT_FALSE(serial.GetQueueStats(&first, &toSend));
    EXPECT_EQ(first, -1);

    bool a = false, b = false;
    int bits = 0;
    answer = QByteArray("\x05", 1);
    EXPECT_TRUE(serial.GetBits(&a, &b, &bits));
    EXPECT_TRUE(a);
    EXPECT_FALSE(b);
    EXPECT_EQ(bits, 8);

    // FlushOutput asks until nothing is left to send, at most 10 times.
    std::lock_guard<std::mutex>(mDevice->mutex), mDevice->controls.clear();
    answer = QByteArray("\x00\x00\x01\x00", 4);
    serial.FlushOutput();
    EXPECT_EQ(Controls().size(), 10);
}

TEST_F(USBToSerialDriverTest, ReceiveThreadQueuesBytesForReadData)
{
    USBToSerialDriver serial(true);
    serial.SetUsbDriver(mHandler.lastAdded);
    mDevice->QueueBulkIn(0x82, QByteArray("hello"));
    char buffer[16] = {};
    int got = 0;
    // Returns as soon as the count has arrived.
    ASSERT_TRUE(serial.ReadData(buffer, 5, &got, 60000));
    EXPECT_EQ(got, 5);
    EXPECT_EQ(QByteArray(buffer, 5), QByteArray("hello"));

    EXPECT_TRUE(serial.WriteData("cmd", 3));
    {
        std::lock_guard<std::mutex> lock(mDevice->mutex);
        ASSERT_EQ(mDevice->bulkOut.size(), 1);
        EXPECT_EQ(mDevice->bulkOut.first().first, 2);
        EXPECT_EQ(mDevice->bulkOut.first().second, QByteArray("cmd"));
    }
    // Without a time-out it takes what is there, possibly nothing.
    got = -1;
    EXPECT_TRUE(serial.ReadData(buffer, 5, &got, 0));
    EXPECT_EQ(got, 0);
    mDevice->QueueBulkIn(0x82, QByteArray("z")); // ends the read in progress
    EXPECT_TRUE(serial.KillThread());
    EXPECT_EQ(Controls().last().request, 16);
}

TEST_F(USBToSerialDriverTest, KillThreadCancelsTheReadOfASilentBridge)
{
    // The bulk read waits 15 s for a silent bridge; the limit stays well below.
    USBToSerialDriver serial(true);
    serial.SetUsbDriver(mHandler.lastAdded);
    ASSERT_TRUE(mDevice->WaitForWaitingRead(0x82));
    ASSERT_TRUE(LvTest::EndsWithin([&] { EXPECT_TRUE(serial.KillThread()); }, 10000));
    std::lock_guard<std::mutex> lock(mDevice->mutex);
    EXPECT_GE(mDevice->readsCancelled, 1);
    EXPECT_TRUE(mDevice->clearedHalts.isEmpty()); // a cancelled read is no stall
    EXPECT_EQ(mDevice->controls.last().request, 16); // the bridge was reset
}

TEST_F(USBToSerialDriverTest, OverflowDropsDataUntilReported)
{
    USBToSerialDriver serial(true);
    serial.SetUsbDriver(mHandler.lastAdded);
    const QByteArray block(USBToSerialDriver::kReadBlock, 'x');
    const int blocks = USBToSerialDriver::kOverflowLimit / USBToSerialDriver::kReadBlock + 1;
    for (int i = 0; i < blocks; ++i)
        mDevice->QueueBulkIn(0x82, block);
    ASSERT_TRUE(LvTest::SpinUntil([&] {
        std::lock_guard<std::mutex> lock(mDevice->mutex);
        return mDevice->bulkIn.empty();
    }));
    // Everything that fitted is read, then the overflow is reported once.
    QByteArray all(USBToSerialDriver::kQueueSize, '\0');
    int got = 0;
    EXPECT_TRUE(serial.ReadData(all.data(), all.size(), &got, 0));
    EXPECT_EQ(got, (blocks - 1) * USBToSerialDriver::kReadBlock);
    EXPECT_FALSE(serial.ReadData(all.data(), all.size(), &got, 0));
    got = -1;
    EXPECT_TRUE(serial.ReadData(all.data(), all.size(), &got, 0));
    EXPECT_EQ(got, 0);
    mDevice->Unplug(); // ends the read in progress
}

} // namespace USBToSerialDriverTestNs
