#pragma once

#include "devicecomm/kestrom/KestromDriver.h"
#include "devicecomm/usb/LibUsbDriverMgr.h"
#include "doubles/RecordingUsbHandler.h"
#include "doubles/ScriptedUsbBus.h"

#include <gtest/gtest.h>

#include <QVector>

namespace LvTest {

// A wired interface on a scripted USB bus, found by the libusb manager, and
// its driver (sample thread not started; sleeps recorded, not slept).
class KestromDriverFixture : public ::testing::Test
{
protected:
    explicit KestromDriverFixture(bool startThread = false, int productID = 9)
    {
        auto bus = std::make_unique<ScriptedUsbBus>();
        mDevice = bus->Plug(0x0945, productID);
        mManager = std::make_unique<LibUsbDriverMgr>(std::move(bus));
        mManager->SetScanningChecks(1);
        mManager->CheckDevices(&mHandler);
        mDriver = std::make_unique<KestromDriver>(startThread);
        mDriver->SetSleepFunction([this](int milliseconds) { mSleeps.append(milliseconds); });
        mDriver->SetUsbDriver(mHandler.lastAdded);
    }
    ~KestromDriverFixture() override
    {
        // A device gone from the bus ends any waiting stream read at once.
        mDevice->Unplug();
        mDriver.reset();
    }

    // Answers device-to-host request `request` from a list of replies, one a
    // call (the last repeats); an empty reply is a failed transfer.
    void AnswerRequest(int request, QVector<QByteArray> replies)
    {
        auto calls = std::make_shared<int>(0);
        mDevice->controlIn = [request, replies, calls](const ScriptedControl& control, QByteArray& reply) {
            if (control.request != request || replies.isEmpty())
                return 0;
            const QByteArray& next = replies.at(qMin(*calls, int(replies.size()) - 1));
            ++*calls;
            if (next.isEmpty())
                return -1;
            reply = next;
            return int(next.size());
        };
    }

    QVector<ScriptedControl> Controls() const
    {
        std::lock_guard<std::mutex> lock(mDevice->mutex);
        return mDevice->controls;
    }

    std::shared_ptr<ScriptedUsbDevice> mDevice;
    std::unique_ptr<LibUsbDriverMgr> mManager;
    RecordingUsbHandler mHandler;
    std::unique_ptr<KestromDriver> mDriver;
    QVector<int> mSleeps;
};

inline QByteArray Bytes(std::initializer_list<int> values)
{
    QByteArray bytes;
    for (int value : values)
        bytes.append(static_cast<char>(value));
    return bytes;
}

} // namespace LvTest
