#include "devicecomm/usb/LibUsbDriverMgr.h"
#include "devicecomm/usb/UsbDriverMgrList.h"
#include "doubles/RecordingUsbHandler.h"
#include "doubles/ScriptedUsbBus.h"
#include "support/SpinUntil.h"

#include <QSemaphore>

#include <thread>

#include <gtest/gtest.h>

namespace LibUsbDriverMgrTestNs {

class LibUsbDriverMgrTest : public ::testing::Test
{
protected:
    LibUsbDriverMgrTest() { MakeManager(false); }

    void MakeManager(bool onWorker)
    {
        mManager.reset();
        auto bus = std::make_unique<LvTest::ScriptedUsbBus>();
        mBus = bus.get();
        mManager = std::make_unique<LibUsbDriverMgr>(std::move(bus));
        mManager->SetScanOnWorker(onWorker);
        mOnWorker = onWorker;
    }

    // Runs one scan with a pending scan allowed. On the worker the first
    // check starts it and reports nothing; a check after it ends reports.
    bool Scan()
    {
        mManager->SetScanningChecks(1);
        if (!mOnWorker)
            return mManager->CheckDevices(&mHandler);
        EXPECT_FALSE(mManager->CheckDevices(&mHandler));
        EXPECT_TRUE(LvTest::SpinUntil([this] { return mManager->IsScanFinished(); }));
        return mManager->CheckDevices(&mHandler);
    }

    LvTest::ScriptedUsbBus* mBus = nullptr;
    std::unique_ptr<LibUsbDriverMgr> mManager;
    LvTest::RecordingUsbHandler mHandler;
    bool mOnWorker = false;
};

// The scan tests run with the scan on the calling thread and on the worker.
class LibUsbDriverMgrScanTest : public LibUsbDriverMgrTest, public ::testing::WithParamInterface<bool>
{
protected:
    LibUsbDriverMgrScanTest() { MakeManager(GetParam()); }
};

INSTANTIATE_TEST_SUITE_P(CallerAndWorker, LibUsbDriverMgrScanTest, ::testing::Bool());

TEST_F(LibUsbDriverMgrTest, ScansOnlyWhilePendingScansRemain)
{
    mBus->Plug(0x0945, 5);
    EXPECT_FALSE(mManager->CheckDevices(&mHandler));
    EXPECT_EQ(mBus->ListCount(), 0);

    mManager->SetScanningChecks(3);
    EXPECT_TRUE(mManager->CheckDevices(&mHandler));
    EXPECT_TRUE(mManager->CheckDevices(&mHandler));
    EXPECT_TRUE(mManager->CheckDevices(&mHandler));
    EXPECT_FALSE(mManager->CheckDevices(&mHandler));
    EXPECT_EQ(mBus->ListCount(), 3);
    EXPECT_EQ(mHandler.events, QStringList { "added 945:5" });
}

TEST_P(LibUsbDriverMgrScanTest, ReportsWatchedVendorsAndClaimsTheirInterface)
{
    auto maker = mBus->Plug(0x0945, 9);
    auto other = mBus->Plug(0x1234, 9);
    auto ezUsb = mBus->Plug(0x0547, 0x2131);
    auto ocean = mBus->Plug(0x2457, 0x1002);
    auto brolight = mBus->Plug(0x8866, 0x8866);
    ASSERT_TRUE(Scan());

    EXPECT_EQ(mHandler.events,
        (QStringList { "added 945:9", "added 547:8497", "added 2457:4098", "added 8866:34918" }));
    EXPECT_FALSE(other->opened);
    EXPECT_EQ(maker->claimedInterface, 0);
    EXPECT_EQ(ezUsb->claimedInterface, 0);
    EXPECT_EQ(ocean->claimedInterface, 0);
    EXPECT_EQ(brolight->claimedInterface, 1);
    EXPECT_EQ(mHandler.lastAdded->GetTransportKind(), 1);
}

TEST_P(LibUsbDriverMgrScanTest, DeviceThatCannotBeOpenedOrClaimedIsTriedAgainNextScan)
{
    auto unopened = mBus->Plug(0x0945, 5);
    auto unclaimed = mBus->Plug(0x0945, 6);
    unopened->failOpen = true;
    unclaimed->failClaim = true;
    ASSERT_TRUE(Scan());
    EXPECT_TRUE(mHandler.events.isEmpty());
    EXPECT_FALSE(unclaimed->opened); // closed again after the failed claim
    EXPECT_EQ(mManager->GetDeviceCount(), 0);

    unopened->failOpen = false;
    unclaimed->failClaim = false;
    ASSERT_TRUE(Scan());
    EXPECT_EQ(mHandler.events, (QStringList { "added 945:5", "added 945:6" }));
}

TEST_P(LibUsbDriverMgrScanTest, FailedDeviceListEndsTheScan)
{
    mBus->Plug(0x0945, 5);
    mBus->SetListFails(true);
    EXPECT_FALSE(Scan());
    EXPECT_TRUE(mHandler.events.isEmpty());
}

TEST_P(LibUsbDriverMgrScanTest, GenericIdentityTakesTheFauxProductID)
{
    struct Case
    {
        int result;
        QByteArray reply;
        int productID;
    };
    const Case cases[] = {
        { 2, QByteArray("\x0C\x00", 2), 12 }, // answers 12
        { -1, QByteArray(), 2 }, // request fails
        { 2, QByteArray("\x00\x00", 2), 2 }, // answers 0
        { 1, QByteArray("\x0C", 1), 2 }, // one byte only
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.productID);
        MakeManager(mOnWorker);
        mHandler.events.clear();
        auto device = mBus->Plug(0x0945, 2);
        device->controlIn = [c](const LvTest::ScriptedControl& control, QByteArray& reply) {
            EXPECT_EQ(control.request, 0xED);
            EXPECT_EQ(control.requestType, 0xC0);
            reply = c.reply;
            return c.result;
        };
        ASSERT_TRUE(Scan());
        EXPECT_EQ(mHandler.events, QStringList { "added 945:" + QString::number(c.productID) });
    }
}

TEST_P(LibUsbDriverMgrScanTest, UnloadedAdapterGetsItsFirmwareAndNoEvent)
{
    auto adapter = mBus->Plug(0x0945, 1);
    QByteArray image(5168, '\0');
    for (int i = 0; i < image.size(); ++i)
        image[i] = char(i * 7);
    mManager->SetTamsorFirmwareImage(image);
    ASSERT_TRUE(Scan());

    EXPECT_TRUE(mHandler.events.isEmpty());
    EXPECT_EQ(mManager->GetDeviceCount(), 0);
    EXPECT_FALSE(adapter->opened);
    ASSERT_EQ(adapter->controls.size(), 8);
    EXPECT_EQ(adapter->controls.first().value, 0x7F92);
    EXPECT_EQ(adapter->controls.first().data, QByteArray(1, '\x01'));
    QByteArray written;
    for (int block = 0; block < 6; ++block) {
        const LvTest::ScriptedControl& control = adapter->controls.at(block + 1);
        EXPECT_EQ(control.request, 0xA0);
        EXPECT_EQ(control.requestType, 0x40);
        EXPECT_EQ(control.value, block * 1000);
        EXPECT_EQ(control.length, block < 5 ? 1000 : 168);
        written += control.data;
    }
    EXPECT_EQ(written, image);
    EXPECT_EQ(adapter->controls.last().value, 0x7F92);
    EXPECT_EQ(adapter->controls.last().data, QByteArray(1, '\x00'));
}

TEST_P(LibUsbDriverMgrScanTest, FailedFirmwareBlockLeavesTheCpuInReset)
{
    auto adapter = mBus->Plug(0x0945, 1);
    adapter->controlOut
        = [](const LvTest::ScriptedControl& control) { return control.value == 2000 ? -1 : control.length; };
    mManager->SetTamsorFirmwareImage(QByteArray(5168, 'x'));
    ASSERT_TRUE(Scan());
    ASSERT_EQ(adapter->controls.size(), 4); // reset, blocks 0, 1000, 2000
    EXPECT_EQ(adapter->controls.last().value, 2000);
    EXPECT_TRUE(mHandler.events.isEmpty());
}

TEST_P(LibUsbDriverMgrScanTest, UnpluggedDevicesAreRemovedInOneScan)
{
    auto first = mBus->Plug(0x0945, 5);
    auto second = mBus->Plug(0x0945, 6);
    auto third = mBus->Plug(0x0945, 9);
    ASSERT_TRUE(Scan());
    mHandler.events.clear();

    mBus->Remove(first);
    mBus->Remove(second);
    ASSERT_TRUE(Scan());
    EXPECT_EQ(mHandler.events, (QStringList { "removed 945:5", "removed 945:6" }));
    EXPECT_EQ(mManager->GetDeviceCount(), 1);
    EXPECT_FALSE(first->opened);
    EXPECT_TRUE(third->opened);

    // A scan of an unchanged bus reports nothing.
    mHandler.events.clear();
    ASSERT_TRUE(Scan());
    EXPECT_TRUE(mHandler.events.isEmpty());
}

TEST_P(LibUsbDriverMgrScanTest, ResetClosesOnlyItsOwnTransports)
{
    mBus->Plug(0x0945, 5);
    auto second = mBus->Plug(0x0945, 6);
    ASSERT_TRUE(Scan());
    UsbDriver* secondTransport = mHandler.lastAdded;
    mHandler.events.clear();

    UsbDriver foreign;
    EXPECT_TRUE(mManager->Reset(&mHandler, &foreign));
    EXPECT_EQ(mManager->GetDeviceCount(), 2);
    EXPECT_TRUE(mHandler.events.isEmpty());

    EXPECT_TRUE(mManager->Reset(&mHandler, secondTransport));
    EXPECT_EQ(mHandler.events, QStringList { "removed 945:6" });
    EXPECT_FALSE(second->opened);

    // Reset forgets the device, so the next scan finds it again.
    mHandler.events.clear();
    ASSERT_TRUE(Scan());
    EXPECT_EQ(mHandler.events, QStringList { "added 945:6" });

    mHandler.events.clear();
    EXPECT_TRUE(mManager->Reset(&mHandler, nullptr));
    EXPECT_EQ(mHandler.events.size(), 2);
    EXPECT_EQ(mManager->GetDeviceCount(), 0);
}

TEST_P(LibUsbDriverMgrScanTest, TransportRequestsFollowTheControlAndBulkRules)
{
    auto device = mBus->Plug(0x0945, 5);
    ASSERT_TRUE(Scan());
    UsbDriver* transport = mHandler.lastAdded;

    // An OUT request counts only when every byte went out.
    device->controlOut = [](const LvTest::ScriptedControl& control) { return control.length - 1; };
    const char eight[8] = {};
    EXPECT_FALSE(transport->VendorRequestOut(0x10, 0, 0, eight, 8));
    device->controlOut = nullptr;
    EXPECT_TRUE(transport->VendorRequestOut(0x10, 0, 0, eight, 8));

    // An IN request that returns no bytes succeeds with 0 received.
    int received = -1;
    char buffer[4];
    EXPECT_TRUE(transport->VendorRequestIn(0x20, 0, 0, buffer, 4, &received));
    EXPECT_EQ(received, 0);
    device->controlIn = [](const LvTest::ScriptedControl&, QByteArray&) { return -7; };
    EXPECT_FALSE(transport->VendorRequestIn(0x20, 0, 0, buffer, 4, &received));
    EXPECT_EQ(received, 0);

    device->QueueBulkIn(0x82, QByteArray("abc"));
    EXPECT_TRUE(transport->BulkReadRequest(0x82, buffer, 4, &received));
    EXPECT_EQ(received, 3);
    int written = 0;
    EXPECT_TRUE(transport->BulkWriteRequest(0x01, "xy", 2, &written));
    EXPECT_EQ(written, 2);
    EXPECT_TRUE(transport->ClearEpStall(0x182));
    EXPECT_EQ(device->clearedHalts, QVector<int> { 0x82 });
    EXPECT_EQ(transport->GetCurrentFrame(), -1);

    // A device gone from the bus fails its transfers instead of hanging.
    device->Unplug();
    EXPECT_FALSE(transport->BulkReadRequest(0x82, buffer, 4, &received));
    EXPECT_FALSE(transport->VendorRequestIn(0x20, 0, 0, buffer, 4, &received));
}

// A bulk read waits on a silent device for its whole time-out (15 s); these
// limits stay well below it.
constexpr int kWellBeforeTheReadTimesOut = 10000;

TEST_F(LibUsbDriverMgrTest, AbortEpEndsTheReadWaitingOnItsEndpoint)
{
    auto device = mBus->Plug(0x0945, 5);
    ASSERT_TRUE(Scan());
    UsbDriver* transport = mHandler.lastAdded;
    EXPECT_FALSE(transport->AbortEp(0x82)); // nothing in flight

    bool ok = true;
    int received = -1;
    char buffer[8];
    ASSERT_TRUE(LvTest::EndsWithin(
        [&] {
            std::thread reader([&] { ok = transport->BulkReadRequest(0x82, buffer, 8, &received); });
            EXPECT_TRUE(device->WaitForWaitingRead(0x82));
            EXPECT_FALSE(transport->AbortEp(0x81)); // another endpoint's reads go on
            EXPECT_TRUE(transport->AbortEp(0x182));
            reader.join();
        },
        kWellBeforeTheReadTimesOut));
    EXPECT_FALSE(ok);
    EXPECT_EQ(received, 0);

    // The endpoint works again afterwards.
    device->QueueBulkIn(0x82, QByteArray("ab"));
    EXPECT_TRUE(transport->BulkReadRequest(0x82, buffer, 8, &received));
    EXPECT_EQ(received, 2);
}

TEST_F(LibUsbDriverMgrTest, ClosingAnEntryEndsItsWaitingRead)
{
    auto device = mBus->Plug(0x0945, 5);
    ASSERT_TRUE(Scan());
    UsbDriver* transport = mHandler.lastAdded;
    bool ok = true;
    ASSERT_TRUE(LvTest::EndsWithin(
        [&] {
            std::thread reader([&] {
                char buffer[8];
                int received = 0;
                ok = transport->BulkReadRequest(0x82, buffer, 8, &received);
            });
            EXPECT_TRUE(device->WaitForWaitingRead(0x82));
            EXPECT_TRUE(mManager->Reset(&mHandler, transport));
            reader.join();
        },
        kWellBeforeTheReadTimesOut));
    EXPECT_FALSE(ok);
    EXPECT_FALSE(device->opened);
    EXPECT_EQ(device->readsCancelled, 1);
}

TEST_F(LibUsbDriverMgrTest, WorkerScanLeavesTheCallerFreeWhileADeviceIsSlowToAnswer)
{
    MakeManager(true);
    // The generic device's identity request blocks until the test lets it answer.
    QSemaphore answer;
    auto device = mBus->Plug(0x0945, 2);
    device->controlIn = [&answer](const LvTest::ScriptedControl&, QByteArray& reply) {
        answer.acquire();
        reply = QByteArray("\x0C\x00", 2);
        return 2;
    };
    mManager->SetScanningChecks(3);
    EXPECT_FALSE(mManager->CheckDevices(&mHandler));
    EXPECT_TRUE(mManager->IsScanPending());
    // Checks while the scan waits neither block nor start a second scan.
    EXPECT_FALSE(mManager->CheckDevices(&mHandler));
    EXPECT_FALSE(mManager->CheckDevices(&mHandler));
    EXPECT_TRUE(mHandler.events.isEmpty());

    answer.release();
    ASSERT_TRUE(LvTest::SpinUntil([this] { return mManager->IsScanFinished(); }));
    EXPECT_EQ(mBus->ListCount(), 1);
    // The check that reports the result starts the next pending scan.
    EXPECT_TRUE(mManager->CheckDevices(&mHandler));
    EXPECT_EQ(mHandler.events, QStringList { "added 945:12" });
    ASSERT_TRUE(LvTest::SpinUntil([this] { return mManager->IsScanFinished(); }));
    EXPECT_TRUE(mManager->CheckDevices(&mHandler));
    EXPECT_EQ(mHandler.events.size(), 1); // known devices are not opened again
    ASSERT_TRUE(LvTest::SpinUntil([this] { return mManager->IsScanFinished(); }));
    EXPECT_EQ(mBus->ListCount(), 3);
}

TEST_F(LibUsbDriverMgrTest, ManagerDeletedDuringAWorkerScanClosesWhatTheScanOpened)
{
    MakeManager(true);
    QSemaphore answer;
    auto device = mBus->Plug(0x0945, 2);
    device->controlIn = [&answer](const LvTest::ScriptedControl&, QByteArray& reply) {
        answer.acquire();
        reply = QByteArray("\x0C\x00", 2);
        return 2;
    };
    mManager->SetScanningChecks(1);
    EXPECT_FALSE(mManager->CheckDevices(&mHandler));
    answer.release();
    mManager.reset();
    EXPECT_FALSE(device->opened);
    EXPECT_TRUE(mHandler.events.isEmpty());
}

TEST(UsbDriverMgrListTest, InitCreatesTheManagersOnceAndRegistersTheList)
{
    int buses = 0;
    LvTest::ScriptedUsbBus* bus = nullptr;
    {
        UsbDriverMgrList list([&] {
            ++buses;
            auto created = std::make_unique<LvTest::ScriptedUsbBus>();
            bus = created.get();
            return std::unique_ptr<IUsbBus>(std::move(created));
        });
        EXPECT_EQ(IUsbDriverMgrList::Instance(), &list);
        list.Init(true, false);
        list.Init(true, false);
        EXPECT_EQ(buses, 1);
        ASSERT_EQ(list.GetManagerCount(), 1);
        EXPECT_EQ(ILibUsbDriverMgr::Instance(), dynamic_cast<ILibUsbDriverMgr*>(list.GetManager(0)));

        bus->Plug(0x0945, 5);
        LvTest::RecordingUsbHandler handler;
        ILibUsbDriverMgr::Instance()->SetScanningChecks(3);
        list.CheckDevices(&handler);
        EXPECT_EQ(handler.events, QStringList { "added 945:5" });
        std::vector<UsbDriver*> devices { nullptr };
        list.GetAllDevices(devices, 0);
        EXPECT_TRUE(devices.empty()); // the libusb manager lists nothing
        EXPECT_FALSE(list.ConnectDevice(&handler, QStringLiteral("port")));
        list.Reset(&handler, nullptr);
        EXPECT_EQ(handler.events.last(), QStringLiteral("removed 945:5"));
    }
    EXPECT_EQ(IUsbDriverMgrList::Instance(), nullptr);
    EXPECT_EQ(ILibUsbDriverMgr::Instance(), nullptr);

    UsbDriverMgrList withoutLibUsb([&] {
        ++buses;
        return std::unique_ptr<IUsbBus>(std::make_unique<LvTest::ScriptedUsbBus>());
    });
    withoutLibUsb.Init(true, true);
    EXPECT_EQ(withoutLibUsb.GetManagerCount(), 0);
    EXPECT_EQ(buses, 1);
}

} // namespace LibUsbDriverMgrTestNs
