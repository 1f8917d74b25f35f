#include "devicecomm/serial/OhausBalanceManager.h"
#include "devicecomm/api/ISerialPortEventHandler.h"
#include "devicecomm/serial/ISerialPort.h"
#include "devicecomm/serial/ISerialPortEnumerator.h"
#include "devicecomm/serial/SerialPortManagerList.h"

#include <gtest/gtest.h>

#include <QMap>
#include <QPair>

namespace OhausBalanceManagerTestNs {

// Serial nodes per vendor and product ID, as a test plugs them in.
class ScriptedEnumerator : public ISerialPortEnumerator
{
public:
    bool FindPorts(int vendorID, int productID, QStringList& nodeNames) override
    {
        if (fails)
            return false;
        nodeNames += nodes.value({ vendorID, productID });
        return true;
    }
    QMap<QPair<int, int>, QStringList> nodes;
    bool fails = false;
};

class RecordingPortHandler : public ISerialPortEventHandler
{
public:
    bool OnDeviceAdded(ISerialPort* port) override
    {
        events.append("added " + port->GetPortName() + " " + port->GetDeviceID());
        EXPECT_FALSE(port->IsPortOpen());
        return true;
    }
    bool OnDeviceRemoved(ISerialPort* port) override
    {
        events.append("removed " + port->GetPortName());
        return true;
    }
    QStringList events;
};

class OhausBalanceManagerTest : public ::testing::Test
{
protected:
    OhausBalanceManagerTest()
    {
        auto enumerator = std::make_unique<ScriptedEnumerator>();
        mEnumerator = enumerator.get();
        mManager = std::make_unique<OhausBalanceManager>(std::move(enumerator));
    }
    ScriptedEnumerator* mEnumerator = nullptr;
    std::unique_ptr<OhausBalanceManager> mManager;
    RecordingPortHandler mHandler;
};

TEST_F(OhausBalanceManagerTest, AdaptersAreReportedOnceWithTheirDeviceID)
{
    mEnumerator->nodes[{ 0x1A86, 0x7523 }] = QStringList { "ttyUSB1", "" };
    mEnumerator->nodes[{ 0x0403, 0x6001 }] = QStringList { "ttyUSB0" };
    mEnumerator->nodes[{ 0x1234, 0x5678 }] = QStringList { "ttyUSB7" }; // not a balance adapter
    EXPECT_TRUE(mManager->CheckDevices(&mHandler));
    EXPECT_EQ(mHandler.events,
        (QStringList {
            "added ttyUSB0 FTDIBUS\\COMPORT&VID_0403&PID_6001", "added ttyUSB1 VID_1A86&PID_7523" }));
    mHandler.events.clear();
    EXPECT_TRUE(mManager->CheckDevices(&mHandler));
    EXPECT_TRUE(mHandler.events.isEmpty());
    EXPECT_EQ(mManager->GetPortCount(), 2);
}

TEST_F(OhausBalanceManagerTest, OnlyThePortWhoseNodeLeftIsRemoved)
{
    mEnumerator->nodes[{ 0x0403, 0x6015 }] = QStringList { "ttyUSB0", "ttyUSB1" };
    mManager->CheckDevices(&mHandler);
    mHandler.events.clear();

    mEnumerator->fails = true; // a device list that cannot be read changes nothing
    mManager->CheckDevices(&mHandler);
    EXPECT_TRUE(mHandler.events.isEmpty());
    EXPECT_EQ(mManager->GetPortCount(), 2);

    mEnumerator->fails = false;
    mEnumerator->nodes[{ 0x0403, 0x6015 }] = QStringList { "ttyUSB1" };
    mManager->CheckDevices(&mHandler);
    EXPECT_EQ(mHandler.events, QStringList { "removed ttyUSB0" });
    EXPECT_EQ(mManager->GetPortCount(), 1);
}

TEST_F(OhausBalanceManagerTest, ResetReportsAndDeletesPorts)
{
    mEnumerator->nodes[{ 0x0403, 0x6001 }] = QStringList { "ttyUSB0", "ttyUSB1", "ttyUSB2" };
    ISerialPort* second = nullptr;
    struct Capture : RecordingPortHandler
    {
        ISerialPort** second;
        bool OnDeviceAdded(ISerialPort* port) override
        {
            if (port->GetPortName() == "ttyUSB1")
                *second = port;
            return RecordingPortHandler::OnDeviceAdded(port);
        }
    } capture;
    capture.second = &second;
    mManager->CheckDevices(&capture);
    ASSERT_NE(second, nullptr);

    EXPECT_TRUE(mManager->Reset(&mHandler, second));
    EXPECT_EQ(mHandler.events, QStringList { "removed ttyUSB1" });
    mHandler.events.clear();
    EXPECT_TRUE(mManager->ResetDevice(&mHandler, nullptr));
    EXPECT_EQ(mHandler.events, (QStringList { "removed ttyUSB2", "removed ttyUSB0" }));
    EXPECT_EQ(mManager->GetPortCount(), 0);
}

TEST(SerialPortManagerListTest, RegistersItselfAndPassesChecksOn)
{
    auto enumerator = std::make_unique<ScriptedEnumerator>();
    enumerator->nodes[{ 0x1A86, 0x7523 }] = QStringList { "ttyUSB3" };
    RecordingPortHandler handler;
    {
        SerialPortManagerList list(std::move(enumerator));
        EXPECT_EQ(ISerialportManagerList::Instance(), &list);
        list.CheckDevices(&handler);
        EXPECT_EQ(handler.events, QStringList { "added ttyUSB3 VID_1A86&PID_7523" });
        list.Reset(&handler, nullptr);
        EXPECT_EQ(handler.events.last(), QStringLiteral("removed ttyUSB3"));
    }
    EXPECT_EQ(ISerialportManagerList::Instance(), nullptr);
}

} // namespace OhausBalanceManagerTestNs
