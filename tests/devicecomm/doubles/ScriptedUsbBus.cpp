#include "doubles/ScriptedUsbBus.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <future>
#include <thread>

namespace LvTest {

namespace ScriptedUsbBusNs {

class Handle : public IUsbDeviceHandle
{
public:
    explicit Handle(std::shared_ptr<ScriptedUsbDevice> device)
        : mDevice(std::move(device))
    { }
    ~Handle() override
    {
        // Like libusb: reads in flight are cancelled and waited for.
        CancelTransfers(kAllEndpoints);
        std::unique_lock<std::mutex> lock(mDevice->mutex);
        mDevice->bulkInArrived.wait(lock, [this] {
            return std::none_of(mDevice->waitingReads.begin(), mDevice->waitingReads.end(),
                [this](const ScriptedUsbDevice::WaitingRead* waiting) { return waiting->handle == this; });
        });
        mDevice->opened = false;
        mDevice->claimedInterface = -1;
    }

    bool ClaimInterface(int number) override
    {
        std::lock_guard<std::mutex> lock(mDevice->mutex);
        if (mDevice->failClaim)
            return false;
        mDevice->claimedInterface = number;
        return true;
    }

    int ControlTransfer(int requestType, int request, int value, int index, unsigned char* data, int length,
        unsigned int) override
    {
        ScriptedControl control { requestType, request, value, index, QByteArray(), length };
        const bool in = (requestType & 0x80) != 0;
        if (!in && length > 0)
            control.data = QByteArray(reinterpret_cast<const char*>(data), length);
        std::function<int(const ScriptedControl&, QByteArray&)> answerIn;
        std::function<int(const ScriptedControl&)> answerOut;
        {
            std::lock_guard<std::mutex> lock(mDevice->mutex);
            if (mDevice->unplugged)
                return kErrorNoDevice;
            mDevice->controls.append(control);
            answerIn = mDevice->controlIn;
            answerOut = mDevice->controlOut;
        }
        if (!in)
            return answerOut ? answerOut(control) : length;
        QByteArray reply;
        const int result = answerIn ? answerIn(control, reply) : 0;
        if (result < 0)
            return result;
        const int count = qMin(int(reply.size()), length);
        if (count > 0)
            std::memcpy(data, reply.constData(), size_t(count));
        return qMin(result, length);
    }

    int BulkTransfer(
        int endpoint, unsigned char* data, int length, int* transferred, unsigned int timeoutMs) override
    {
        *transferred = 0;
        std::unique_lock<std::mutex> lock(mDevice->mutex);
        if (mDevice->unplugged)
            return kErrorNoDevice;
        if ((endpoint & 0x80) == 0) {
            const QByteArray bytes(reinterpret_cast<const char*>(data), length);
            mDevice->bulkOut.append({ endpoint, bytes });
            *transferred = length;
            auto seen = mDevice->bulkOutSeen;
            lock.unlock();
            if (seen)
                seen(endpoint, bytes);
            return 0;
        }
        if (mDevice->failNextBulkIn) {
            mDevice->failNextBulkIn = false;
            return kErrorIo;
        }
        auto queued = [&] {
            for (auto it = mDevice->bulkIn.begin(); it != mDevice->bulkIn.end(); ++it) {
                if (it->first == endpoint)
                    return it;
            }
            return mDevice->bulkIn.end();
        };
        ScriptedUsbDevice::WaitingRead waiting { this, endpoint & 0xFF, false };
        mDevice->waitingReads.push_back(&waiting);
        mDevice->bulkInArrived.notify_all(); // for WaitForWaitingRead
        mDevice->bulkInArrived.wait_for(lock, std::chrono::milliseconds(timeoutMs),
            [&] { return mDevice->unplugged || waiting.cancelled || queued() != mDevice->bulkIn.end(); });
        auto& list = mDevice->waitingReads;
        list.erase(std::find(list.begin(), list.end(), &waiting));
        mDevice->bulkInArrived.notify_all(); // for the destructor
        if (mDevice->unplugged)
            return kErrorNoDevice;
        if (waiting.cancelled)
            return kErrorInterrupted;
        {
            const auto it = queued();
            if (it == mDevice->bulkIn.end())
                return kErrorTimeout;
            const int count = qMin(int(it->second.size()), length);
            std::memcpy(data, it->second.constData(), size_t(count));
            *transferred = count;
            if (count < it->second.size())
                it->second.remove(0, count);
            else
                mDevice->bulkIn.erase(it);
            return 0;
        }
    }

    int ClearHalt(int endpoint) override
    {
        std::lock_guard<std::mutex> lock(mDevice->mutex);
        if (mDevice->unplugged)
            return kErrorNoDevice;
        mDevice->clearedHalts.append(endpoint);
        return 0;
    }

    bool CancelTransfers(int endpoint) override
    {
        bool any = false;
        {
            std::lock_guard<std::mutex> lock(mDevice->mutex);
            ++mDevice->cancelCalls;
            for (ScriptedUsbDevice::WaitingRead* waiting : mDevice->waitingReads) {
                if (waiting->handle != this || waiting->cancelled)
                    continue;
                if (endpoint == kAllEndpoints || waiting->endpoint == (endpoint & 0xFF)) {
                    waiting->cancelled = true;
                    ++mDevice->readsCancelled;
                    any = true;
                }
            }
        }
        if (any)
            mDevice->bulkInArrived.notify_all();
        return any;
    }

private:
    std::shared_ptr<ScriptedUsbDevice> mDevice;
};

} // namespace ScriptedUsbBusNs

void ScriptedUsbDevice::QueueBulkIn(int endpoint, const QByteArray& bytes)
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        bulkIn.push_back({ endpoint, bytes });
    }
    bulkInArrived.notify_all();
}

bool ScriptedUsbDevice::WaitForWaitingRead(int endpoint, int limitMs)
{
    std::unique_lock<std::mutex> lock(mutex);
    return bulkInArrived.wait_for(lock, std::chrono::milliseconds(limitMs), [&] {
        return std::any_of(waitingReads.begin(), waitingReads.end(),
            [endpoint](const WaitingRead* waiting) { return waiting->endpoint == (endpoint & 0xFF); });
    });
}

void ScriptedUsbDevice::Unplug()
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        unplugged = true;
    }
    bulkInArrived.notify_all();
}

bool EndsWithin(const std::function<void()>& work, int limitMs)
{
    std::packaged_task<void()> task(work);
    std::future<void> done = task.get_future();
    std::thread thread(std::move(task));
    const bool ended = done.wait_for(std::chrono::milliseconds(limitMs)) == std::future_status::ready;
    thread.join();
    return ended;
}

std::shared_ptr<ScriptedUsbDevice> ScriptedUsbBus::Plug(int vendorID, int productID)
{
    auto device = std::make_shared<ScriptedUsbDevice>();
    device->id = mNextID++;
    device->vendorID = vendorID;
    device->productID = productID;
    mDevices.append(device);
    return device;
}

void ScriptedUsbBus::Remove(const std::shared_ptr<ScriptedUsbDevice>& device)
{
    device->Unplug();
    mDevices.removeAll(device);
}

bool ScriptedUsbBus::GetDeviceList(QVector<UsbBusDevice>& devices)
{
    ++mListCount;
    devices.clear();
    if (mListFails)
        return false;
    for (const auto& device : mDevices)
        devices.append({ device->id, device->vendorID, device->productID });
    return true;
}

std::unique_ptr<IUsbDeviceHandle> ScriptedUsbBus::Open(quintptr deviceID)
{
    for (const auto& device : mDevices) {
        if (device->id != deviceID)
            continue;
        std::lock_guard<std::mutex> lock(device->mutex);
        if (device->failOpen)
            return nullptr;
        device->opened = true;
        return std::make_unique<ScriptedUsbBusNs::Handle>(device);
    }
    return nullptr;
}

} // namespace LvTest
