#include "devicecomm/talvo/TalvoBLEDriver.h"

#include "devicecomm/ZDeviceCommLog.h"
#include "devicecomm/ble/IBLEDevice.h"
#include "devicecomm/ble/IBLEScanner.h"
#include "devicecomm/talvo/ITalvoBLEDriverEvents.h"
#include "devicecomm/talvo/TalvoBLEDriverPrivate.h"
#include "devicecomm/talvo/TalvoGenericCommand.h"

#include <QDeadlineTimer>
#include <QMutexLocker>

#include <cstring>

namespace TalvoBLEDriverNs {

constexpr int kMakerTopByte = 0x4A;
constexpr quint32 kMakerBase = 0x4A000000u;
constexpr int kConnectTimeoutMs = 5000;
constexpr int kProbeSize = 140;
constexpr int kDefaultPacketSize = 20;

int CharacteristicId(int channel, int characteristic)
{
    return int(kMakerBase + 256u * quint32(channel & 0xFF) + quint32(characteristic & 0xFF));
}

} // namespace TalvoBLEDriverNs

// ---- Private ----

TalvoBLEDriverPrivate::TalvoBLEDriverPrivate(TalvoBLEDriver* owner)
    : q(owner)
{
    for (auto& info : mSensorInfo)
        info = std::make_unique<TalvoBLESensorInfo>();
}

bool TalvoBLEDriverPrivate::WaitLocked(const std::function<bool()>& done, int waitMs)
{
    QDeadlineTimer deadline(waitMs > 0 ? waitMs : 0);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        mResponseCondition.wait(&mResponseMutex, deadline);
    }
    return true;
}

TalvoBLEDriverPrivate::Response TalvoBLEDriverPrivate::TakeResponse()
{
    Response response;
    response.mStatus = mResponseStatus;
    response.mData = QByteArray(reinterpret_cast<const char*>(mResponseData), mResponseLength);
    return response;
}

TalvoBLEDriverPrivate::Response TalvoBLEDriverPrivate::SendAndWait(
    int channel, int command, const QByteArray& data, int waitMs)
{
    if (!q->SendGenericData(channel, command, data.constData(), data.size(), true, 0))
        return Response();
    QMutexLocker lock(&mResponseMutex);
    WaitLocked([this] { return mResponseStatus != -1; }, waitMs);
    return TakeResponse();
}

bool TalvoBLEDriverPrivate::FireAndForget(int channel, int command, const QByteArray& data)
{
    return q->SendGenericData(channel, command, data.constData(), data.size(), false, 0);
}

void TalvoBLEDriverPrivate::ForgetLink(bool detach)
{
    IBLEDevice* link = mDevice.exchange(nullptr);
    if (link && detach) {
        link->SetEventHandler(nullptr);
        link->mClaimed.store(false);
    }
}

void TalvoBLEDriverPrivate::EnableAllNotifications()
{
    bool ok = q->EnableNotifications(0, 3, true);
    bool sensorsOk = ok;
    for (int channel = 1; ok && channel <= TalvoBLEDriver::kChannelCount; ++channel) {
        ok = q->EnableNotifications(channel, 4, true) && q->EnableNotifications(channel, 3, true);
        if (channel == 1)
            sensorsOk = ok;
    }
    if (!sensorsOk)
        qCDebug(lcDeviceComm) << "TalvoBLEDriver could not enable sensor notifications";
}

void TalvoBLEDriverPrivate::NegotiatePacketSize()
{
    if (q->BlePacketSizeProbe(TalvoBLEDriverNs::kProbeSize)) {
        q->SetMaxBlePacketSize(TalvoBLEDriverNs::kProbeSize);
        qCDebug(lcDeviceComm, "BLE Packet Size: %d", TalvoBLEDriverNs::kProbeSize);
        return;
    }
    BleConnectionInfo info;
    if (q->GetBleConnectionInfo(info)) {
        mSendPacketSize.store(info.mRxPacketSize);
        mRecvPacketSize.store(info.mTxPacketSize);
        mLargePackets.store(info.mHasLinkInfo);
        qCDebug(lcDeviceComm, "BLE Packet Size: send=%d, recv=%d, interval=%d", info.mRxPacketSize,
            info.mTxPacketSize, info.mIntervalMs);
        return;
    }
    mSendPacketSize.store(TalvoBLEDriverNs::kDefaultPacketSize);
    mRecvPacketSize.store(TalvoBLEDriverNs::kDefaultPacketSize);
    mLargePackets.store(false);
    qCDebug(lcDeviceComm) << "BLE Packet Size: Default(20)";
}

void TalvoBLEDriverPrivate::HandleResponse(const unsigned char* p, int length)
{
    // Status and command code are bytes 1 and 2; no device sends more than
    // 140 data bytes.
    if (length < 3 || length > 3 + TalvoBLEDriver::kMaxResponseData) {
        qCWarning(lcDeviceComm, "Dropping malformed response packet of %d bytes", length);
        return;
    }
    const int pending = mPendingCommand.load();
    if (p[2] != pending || pending == 0)
        return;
    mPendingCommand.store(0);
    QMutexLocker lock(&mResponseMutex);
    mResponseStatus = p[1];
    mResponseLength = length - 3;
    std::memcpy(mResponseData, p + 3, static_cast<size_t>(mResponseLength));
    mResponseCondition.wakeOne();
}

void TalvoBLEDriverPrivate::HandleEvent(int channel, const unsigned char* p, int length)
{
    ITalvoBLEDriverEvents* handler = mEventHandler.load();
    const auto tooShort = [&](int needed) {
        if (length >= needed)
            return false;
        qCWarning(lcDeviceComm, "Dropping short device event 0x%02x of %d bytes", p[0], length);
        return true;
    };
    switch (p[0]) {
    case 0x82: {
        if (channel == 0 || tooShort(3))
            return;
        if (handler) {
            const int count = (length - 1) / 2;
            for (int i = 0; i < count; ++i)
                handler->OnRecvSensorID(i, Get16(p + 1 + 2 * i));
        }
        if (mPendingCommand.load() == TalvoGenericCommand::RequestSensorId) {
            QMutexLocker lock(&mResponseMutex);
            mResponseStatus = 0;
            mResponseLength = 0;
            mResponseCondition.wakeOne();
        }
        return;
    }
    case 0x85:
        if (channel != 0 || tooShort(6) || !handler)
            return;
        handler->OnRecvBatteryInfo(
            Get16(p + 1), Get16(p + 3), (p[5] & 2) != 0, (p[5] & 1) != 0, (p[5] & 4) != 0);
        return;
    case 0x88:
        if (!tooShort(2) && handler)
            handler->OnAccessoryDetected(p[1] != 0);
        return;
    case 0x83:
        if (!tooShort(2) && handler)
            handler->OnError(0, p[1]);
        return;
    case 0x8A:
        if (!tooShort(3) && handler)
            handler->OnTalvocodeEvent(p[1], p[2]);
        return;
    case 0x8B:
        if (!tooShort(2) && handler)
            handler->OnMeltTempEvent(p[1]);
        return;
    case 0x8C:
        if (!tooShort(2) && handler)
            handler->OnGMEvent(p[1]);
        return;
    case 0x89:
        if (!tooShort(2) && handler)
            handler->OnOverload();
        return;
    default:
        qCDebug(
            lcDeviceComm, "Ignoring device packet 0x%02x of %d bytes on channel %d", p[0], length, channel);
        return;
    }
}

// ---- Driver ----

TalvoBLEDriver::TalvoBLEDriver()
    : d(std::make_unique<TalvoBLEDriverPrivate>(this))
{ }

TalvoBLEDriver::~TalvoBLEDriver()
{
    WaitForBackgroundConnect();
    // Detach before taking the lock: once the link let go of us no callback
    // runs, and a callback waiting for the lock cannot hold the link up.
    d->ForgetLink(true);
    ITalvoBLEDriverEvents* handler = nullptr;
    {
        QMutexLocker lock(&d->mMutex);
        handler = d->mEventHandler.exchange(nullptr);
    }
    if (handler)
        handler->OnInterfaceRemoved();
}

bool TalvoBLEDriver::Connect(const QString& name)
{
    d->ForgetLink(true);
    QMutexLocker lock(&d->mMutex);
    d->mPortName = name;
    if (name.isEmpty())
        return false;
    IBLEDevice* link = IBLEScanner::GetInstance()->GetBLEDevice(name);
    if (!link) {
        if (IBLEScanner* dongle = IBLEScanner::GetDongleInstance())
            link = dongle->GetBLEDevice(name);
    }
    if (!link) {
        qCDebug(lcDeviceComm) << "TalvoBLEDriver failed to find BLE device for " << name;
        return false;
    }
    if (!link->Connect(TalvoBLEDriverNs::kConnectTimeoutMs)) {
        link->SetEventHandler(nullptr);
        link->mClaimed.store(false);
        qCDebug(lcDeviceComm) << "TalvoBLEDriver failed to connect to " << name;
        return false;
    }
    d->mDevice.store(link);
    link->SetEventHandler(this);
    d->EnableAllNotifications();
    d->NegotiatePacketSize();
    return true;
}

bool TalvoBLEDriver::ConnectInBackground(const QString& name, std::function<void(bool)> done)
{
    if (d->mConnecting.exchange(true))
        return false;
    if (d->mConnectThread.joinable())
        d->mConnectThread.join();
    d->mConnectThread = std::thread([this, name, done = std::move(done)] {
        const bool ok = Connect(name);
        if (done)
            done(ok);
        d->mConnecting.store(false);
    });
    return true;
}

void TalvoBLEDriver::WaitForBackgroundConnect()
{
    if (d->mConnectThread.joinable())
        d->mConnectThread.join();
}

void TalvoBLEDriver::SetBLEDriver(IBLEDevice* link)
{
    d->ForgetLink(false);
    QMutexLocker lock(&d->mMutex);
    d->mDevice.store(link);
    if (!link)
        return;
    // Answers to the negotiation reach the driver only through its handler.
    link->SetEventHandler(this);
    d->NegotiatePacketSize();
}

bool TalvoBLEDriver::Disconnect()
{
    QMutexLocker lock(&d->mMutex);
    IBLEDevice* link = d->mDevice.load();
    return link ? link->Disconnect() : false;
}

int TalvoBLEDriver::GetInterfaceID()
{
    QMutexLocker lock(&d->mMutex);
    IBLEDevice* link = d->mDevice.load();
    return link ? link->mInterfaceType : 0;
}

QString TalvoBLEDriver::GetPortName() const
{
    QMutexLocker lock(&d->mMutex);
    return d->mPortName;
}

void TalvoBLEDriver::SetEventHandler(ITalvoBLEDriverEvents* handler)
{
    QMutexLocker lock(&d->mMutex);
    d->mEventHandler.store(handler);
}

bool TalvoBLEDriver::IsConnected() const
{
    return d->mDevice.load() != nullptr;
}

int TalvoBLEDriver::GetSendPacketSize() const
{
    return d->mSendPacketSize.load();
}

int TalvoBLEDriver::GetRecvPacketSize() const
{
    return d->mRecvPacketSize.load();
}

bool TalvoBLEDriver::HasLargePackets() const
{
    return d->mLargePackets.load();
}

bool TalvoBLEDriver::SendGenericData(
    int channel, int command, const void* data, int length, bool needResponse, int timeoutMs)
{
    IBLEDevice* link = d->mDevice.load();
    if (!link)
        return false;
    const int dataLength = data ? qBound(0, length, d->mSendPacketSize.load() - 1) : 0;
    unsigned char packet[1 + 256];
    packet[0] = static_cast<unsigned char>(command);
    if (dataLength > 0)
        std::memcpy(packet + 1, data, static_cast<size_t>(qMin(dataLength, 256)));
    {
        QMutexLocker lock(&d->mResponseMutex);
        d->mResponseStatus = -1;
        d->mResponseLength = 0;
    }
    d->mPendingCommand.store(command);
    if (!link->SendData(
            TalvoBLEDriverNs::CharacteristicId(channel, 2), packet, qMin(dataLength, 256) + 1, false)) {
        qCDebug(lcDeviceComm, "Failed to send generic data: ch=%d, gcmd=%d, size=%d, needResp=%d", channel,
            command, dataLength, int(needResponse));
        return false;
    }
    if (timeoutMs == 0)
        return true;
    int status = -1;
    {
        QMutexLocker lock(&d->mResponseMutex);
        d->WaitLocked([this] { return d->mResponseStatus != -1; }, timeoutMs);
        status = d->mResponseStatus;
    }
    if (status != 0) {
        qCDebug(lcDeviceComm, "Error %d response to generic BLE cmd 0x%02x (%s)", status, command,
            qPrintable(GetGenericCmdName(command)));
        return false;
    }
    return true;
}

bool TalvoBLEDriver::SendData(
    int channel, int characteristic, const void* data, int length, bool needResponse)
{
    IBLEDevice* link = d->mDevice.load();
    if (link
        && link->SendData(TalvoBLEDriverNs::CharacteristicId(channel, characteristic), data, length, false))
        return true;
    qCDebug(lcDeviceComm, "Failed to send data: ch=%d, cmd=%d, size=%d, needResp=%d", channel, characteristic,
        length, int(needResponse));
    return false;
}

bool TalvoBLEDriver::RequestData(int channel, int characteristic, int size)
{
    IBLEDevice* link = d->mDevice.load();
    if (link && link->RecvData(TalvoBLEDriverNs::CharacteristicId(channel, characteristic), size))
        return true;
    qCDebug(lcDeviceComm, "Failed to request data: ch=%d, cmd=%d, size=%d", channel, characteristic, size);
    return false;
}

bool TalvoBLEDriver::RequestInterfaceID()
{
    QMutexLocker lock(&d->mMutex);
    return RequestData(0, 1, 2);
}

bool TalvoBLEDriver::EnableNotifications(int channel, int characteristic, bool enable)
{
    IBLEDevice* link = d->mDevice.load();
    return link
        ? link->EnableNotifications(TalvoBLEDriverNs::CharacteristicId(channel, characteristic), enable)
        : false;
}

QString TalvoBLEDriver::GetGenericCmdName(int command)
{
    return TalvoGenericCommand::GetName(command);
}

bool TalvoBLEDriver::GetBleConnectionInfo(BleConnectionInfo& info)
{
    info = BleConnectionInfo();
    const auto response = d->SendAndWait(0, TalvoGenericCommand::GetUsbBleInfo, QByteArray(), 1000);
    if (response.mStatus == -1)
        return false;
    if (!response.Ok()) {
        qCDebug(lcDeviceComm, "Error %d while getting connection info", response.mStatus);
        return false;
    }
    const QByteArray& b = response.mData;
    if (b.size() > 3) {
        const auto* u = reinterpret_cast<const unsigned char*>(b.constData());
        info.mBleConnected = u[0] != 0;
        info.mDeviceId = int(u[1] | (u[2] << 8) | (u[3] << 16));
        if (b.size() >= 10) {
            info.mTxPacketSize = u[4];
            info.mRxPacketSize = u[5];
            info.mIntervalMs = TalvoBLEDriverPrivate::Get16(u + 6) * 5 / 4;
            info.mFreeHeap = TalvoBLEDriverPrivate::Get16(u + 8);
            info.mHasLinkInfo = true;
        }
    }
    return true;
}

bool TalvoBLEDriver::BlePacketSizeProbe(int size)
{
    QByteArray data;
    TalvoBLEDriverPrivate::Put8(data, size);
    const auto response = d->SendAndWait(0, TalvoGenericCommand::ProbeMaxPacketSize, data, 1000);
    return response.Ok() && response.mData.size() + 3 == size;
}

bool TalvoBLEDriver::SetMaxBlePacketSize(int size)
{
    d->mSendPacketSize.store(size);
    d->mRecvPacketSize.store(size);
    d->mLargePackets.store(true);
    QByteArray data;
    TalvoBLEDriverPrivate::Put8(data, size);
    return d->FireAndForget(0, TalvoGenericCommand::SetMaxPacketSize, data);
}

void TalvoBLEDriver::OnRecvData(int characteristicId, const void* data, int length)
{
    if (!data || length <= 0)
        return;
    const quint32 id = quint32(characteristicId);
    if ((id >> 24) != quint32(TalvoBLEDriverNs::kMakerTopByte))
        return;
    const int c = int(id & 0xFF);
    const int ch = int((id >> 8) & 0xFF);
    const auto* p = static_cast<const unsigned char*>(data);
    const int b0 = p[0];
    const bool sensorChannel = ch >= 1 && ch <= kChannelCount;
    if (c == 3 && b0 == 0x53)
        d->HandleVendorIn(p, length);
    else if (c == 3 && b0 == 0x54)
        d->HandleVendorStatus(p, length);
    else if (c == 3 && b0 == 0x0A)
        d->HandleBurstData(p, length);
    else if (c == 3 && b0 == 0x0B)
        d->HandleBurstDone(p, length);
    else if (c == 3 && b0 == 0xC0)
        d->HandleResponse(p, length);
    else if (c == 3 && b0 == 0x81)
        d->HandleSyncReport(p, length);
    else if (c == 4 && sensorChannel)
        OnRecvSampleData(ch - 1, p, length);
    else if (c == 3 && sensorChannel && b0 == 0x86) {
        if (length >= 5)
            OnRecvBurstBegin(ch - 1, TalvoBLEDriverPrivate::Get32(p + 1));
        else
            qCWarning(lcDeviceComm, "Dropping short burst-begin notification of %d bytes", length);
    } else if (c == 3 && sensorChannel && b0 == 0x87)
        OnRecvBurstEnd(ch - 1);
    else if (c == 3 && d->mEventHandler.load())
        d->HandleEvent(ch, p, length);
}

void TalvoBLEDriver::OnError(int characteristicId, int code)
{
    ITalvoBLEDriverEvents* handler = d->mEventHandler.load();
    qCDebug(lcDeviceComm) << "TalvoBLEDriver::OnError " << (handler ? "with" : "Without") << " event handler";
    if (handler)
        handler->OnError(characteristicId, code);
}

void TalvoBLEDriver::OnError(int code)
{
    if (IBLEDevice* link = d->mDevice.load())
        link->SetEventHandler(nullptr);
    if (ITalvoBLEDriverEvents* handler = d->mEventHandler.load())
        handler->OnError(code);
}

void TalvoBLEDriver::OnConnected()
{
    if (ITalvoBLEDriverEvents* handler = d->mEventHandler.load())
        handler->OnInterfaceConnected();
}

void TalvoBLEDriver::OnDisconnected(int reason)
{
    QMutexLocker lock(&d->mMutex);
    d->ForgetLink(true);
    if (ITalvoBLEDriverEvents* handler = d->mEventHandler.load())
        handler->OnInterfaceDisconnected(reason);
}
