#pragma once

#include "devicecomm/usb/IUsbBus.h"

#include <QByteArray>
#include <QVector>

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace LvTest {

// One control transfer as a scripted device saw it.
struct ScriptedControl
{
    int requestType = 0;
    int request = 0;
    int value = 0;
    int index = 0;
    QByteArray data; // what went out (host to device)
    int length = 0;
};

// A USB device whose answers a test scripts. Shared between the bus and the
// handles opened on it; thread-safe, since bulk reads come from reader
// threads.
struct ScriptedUsbDevice
{
    quintptr id = 0;
    int vendorID = 0;
    int productID = 0;
    bool failOpen = false;
    bool failClaim = false;
    // Answers a device-to-host control transfer: fills `reply` and returns
    // the result (negative = error). None answers every request with nothing.
    std::function<int(const ScriptedControl&, QByteArray& reply)> controlIn;
    // Result of a host-to-device control transfer; none sends everything.
    std::function<int(const ScriptedControl&)> controlOut;
    // Sees each bulk write after it was recorded (for devices that answer
    // command frames); may queue bulk IN bytes.
    std::function<void(int endpoint, const QByteArray& bytes)> bulkOutSeen;

    // Queues bytes that the next bulk reads of the endpoint return.
    void QueueBulkIn(int endpoint, const QByteArray& bytes);
    // Makes every transfer fail as if the device left the bus; wakes a
    // waiting bulk read. A bulk read with nothing queued waits for bytes, an
    // unplug or its time-out.
    void Unplug();

    mutable std::mutex mutex;
    std::condition_variable bulkInArrived;
    QVector<ScriptedControl> controls;
    QVector<QPair<int, QByteArray>> bulkOut;
    QVector<int> clearedHalts;
    int claimedInterface = -1;
    bool opened = false;
    bool unplugged = false;
    // The next bulk read fails at once (a stalled pipe).
    bool failNextBulkIn = false;
    std::deque<QPair<int, QByteArray>> bulkIn;
    // A bulk read waiting for bytes; a cancel of its endpoint ends it.
    struct WaitingRead
    {
        const void* handle = nullptr;
        int endpoint = 0;
        bool cancelled = false;
    };
    std::vector<WaitingRead*> waitingReads;
    // Cancels asked for, and those that ended a waiting read.
    int cancelCalls = 0;
    int readsCancelled = 0;

    // Blocks until a bulk read of the endpoint waits for bytes (or the
    // limit passes); true when one does.
    bool WaitForWaitingRead(int endpoint, int limitMs = 5000);
};

// Runs work on a thread of its own and waits for it at most limitMs; true
// when it ended within that. Work that has not ended is still waited for
// before this returns.
bool EndsWithin(const std::function<void()>& work, int limitMs);

// A USB bus of scripted devices for the libusb manager.
class ScriptedUsbBus : public IUsbBus
{
public:
    std::shared_ptr<ScriptedUsbDevice> Plug(int vendorID, int productID);
    void Remove(const std::shared_ptr<ScriptedUsbDevice>& device);
    void SetListFails(bool fails) { mListFails = fails; }
    int ListCount() const { return mListCount; }

    bool GetDeviceList(QVector<UsbBusDevice>& devices) override;
    void FreeDeviceList() override { }
    std::unique_ptr<IUsbDeviceHandle> Open(quintptr deviceID) override;

private:
    QVector<std::shared_ptr<ScriptedUsbDevice>> mDevices;
    quintptr mNextID = 1;
    bool mListFails = false;
    int mListCount = 0;
};

} // namespace LvTest
