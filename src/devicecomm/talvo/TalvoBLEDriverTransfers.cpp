#include "base/timers/ZSystemUtility.h"
#include "devicecomm/ZDeviceCommLog.h"
#include "devicecomm/talvo/TalvoBLEDriver.h"
#include "devicecomm/talvo/TalvoBLEDriverPrivate.h"
#include "devicecomm/talvo/TalvoGenericCommand.h"

#include <QElapsedTimer>
#include <QMutexLocker>

#include <algorithm>
#include <cstring>

namespace TalvoBLEDriverTransfersNs {

constexpr int kMaxPasses = 5;
constexpr int kMaxWriteFailures = 3;
constexpr int kDoneRequests = 3;
constexpr int kMaxBurstPackets = 32;
constexpr int kVendorOutChunk = 18;
constexpr int kMaxResendIndices = 17;

quint32 FullMap(int packets)
{
    return packets >= 32 ? 0xFFFFFFFFu : ((1u << packets) - 1u);
}

} // namespace TalvoBLEDriverTransfersNs

quint16 TalvoBLEDriver::BurstChecksum(const void* data, int size)
{
    quint16 sum = 0;
    const auto* p = static_cast<const unsigned char*>(data);
    for (int i = 0; p && i < size; ++i)
        sum = quint16(sum + p[i]);
    return quint16(~sum);
}

void TalvoBLEDriverPrivate::ClearTransferBuffer()
{
    QMutexLocker lock(&mResponseMutex);
    mBurstBuffer = nullptr;
    mBurstSize = 0;
    mVendorActive = false;
}

void TalvoBLEDriverPrivate::HandleBurstData(const unsigned char* p, int length)
{
    QMutexLocker lock(&mResponseMutex);
    if (!mBurstBuffer || mBurstSize == 0 || mBurstChunkSize <= 0)
        return;
    if (length < 3) {
        qCWarning(lcDeviceComm, "Dropping short burst data packet of %d bytes", length);
        return;
    }
    const int n = length - 2;
    if (n > mBurstChunkSize) {
        qCWarning(
            lcDeviceComm, "Dropping burst data packet of %d bytes for chunks of %d", n, mBurstChunkSize);
        return;
    }
    const int index = p[1] & 0x1F;
    const int packets = (mBurstSize + mBurstChunkSize - 1) / mBurstChunkSize;
    const int lastIndex = packets - 1;
    const int lastLength = mBurstSize - lastIndex * mBurstChunkSize;
    if (index > lastIndex || (index == lastIndex && n > lastLength)) {
        qCWarning(lcDeviceComm, "Dropping burst data packet %d of %d bytes outside the block", index, n);
        return;
    }
    mBurstPending &= ~(1u << index);
    std::memcpy(mBurstBuffer + index * mBurstChunkSize, p + 2, static_cast<size_t>(n));
}

void TalvoBLEDriverPrivate::HandleBurstDone(const unsigned char* p, int length)
{
    if (length < 7) {
        qCWarning(lcDeviceComm, "Dropping short burst-done notification of %d bytes", length);
        return;
    }
    QMutexLocker lock(&mResponseMutex);
    if (!mBurstBuffer)
        mBurstPending = Get32(p + 1);
    mBurstChecksum = quint32(Get16(p + 5));
    mBurstDone = true;
    mResponseCondition.wakeOne();
}

void TalvoBLEDriverPrivate::HandleVendorIn(const unsigned char* p, int length)
{
    if (length < 3) {
        qCWarning(lcDeviceComm, "Dropping short vendor data packet of %d bytes", length);
        return;
    }
    QMutexLocker lock(&mResponseMutex);
    const int chunk = mRecvPacketSize.load() - 2;
    if (!mBurstBuffer || chunk <= 0)
        return;
    const int index = p[1];
    const int offset = index * chunk;
    const int n = length - 2;
    if (n > chunk || offset + n > mBurstSize) {
        qCWarning(lcDeviceComm, "Dropping vendor data chunk %d of %d bytes outside the buffer", index, n);
        return;
    }
    std::memcpy(mBurstBuffer + offset, p + 2, static_cast<size_t>(n));
    mVendorInMap[index / 32] |= 1u << (index % 32);
}

void TalvoBLEDriverPrivate::HandleVendorStatus(const unsigned char* p, int length)
{
    if (length < 4) {
        qCWarning(lcDeviceComm, "Dropping short vendor status packet of %d bytes", length);
        return;
    }
    QMutexLocker lock(&mResponseMutex);
    if (!mVendorActive) {
        qCWarning(lcDeviceComm, "Dropping vendor status 0x%02x outside a vendor request", p[1]);
        return;
    }
    mResponseStatus = p[1];
    const int total = Get16(p + 2);
    const int chunk = mRecvPacketSize.load() - 2;
    if (mBurstBuffer && chunk > 0 && total > 0) {
        const int chunks = std::min((total + chunk - 1) / chunk, 256);
        QByteArray resend;
        Put8(resend, TalvoGenericCommand::BleUsbResendCmd);
        for (int i = 0; i < chunks && resend.size() - 1 < TalvoBLEDriverTransfersNs::kMaxResendIndices; ++i) {
            if (!(mVendorInMap[i / 32] & (1u << (i % 32))))
                Put8(resend, i);
        }
        if (resend.size() > 1) {
            lock.unlock();
            q->SendData(0, 2, resend.constData(), resend.size(), false);
            return;
        }
    }
    mVendorInLength = std::min(total, mBurstSize);
    mVendorDone = true;
    mVendorActive = false;
    mResponseCondition.wakeOne();
}

bool TalvoBLEDriver::StartBurstXfer(bool read, int size, int chunkSize)
{
    QByteArray data;
    TalvoBLEDriverPrivate::Put8(data, read ? 1 : 0);
    TalvoBLEDriverPrivate::Put16(data, size);
    TalvoBLEDriverPrivate::Put8(data, chunkSize);
    return d->FireAndForget(0, TalvoGenericCommand::StartBurstXfer, data);
}

bool TalvoBLEDriver::WriteBurstData(int index, const void* data, int length)
{
    if (length > 144 || length < 0)
        return false;
    QByteArray packet;
    TalvoBLEDriverPrivate::Put8(packet, index);
    packet.append(static_cast<const char*>(data), length);
    return d->FireAndForget(0, TalvoGenericCommand::WriteBurstData, packet);
}

bool TalvoBLEDriver::BurstXferDone(int value)
{
    QByteArray data;
    TalvoBLEDriverPrivate::Put32(data, quint32(value));
    return d->FireAndForget(0, TalvoGenericCommand::BurstDataDone, data);
}

int TalvoBLEDriver::GetRecommendedBurstSize(bool read) const
{
    if (!d->mLargePackets.load())
        return 256;
    const int s = read ? d->mRecvPacketSize.load() : d->mSendPacketSize.load();
    if (s > 65)
        return 1024;
    if (s > 33)
        return 512;
    return 256;
}

bool TalvoBLEDriver::DoBurstWriteTransfer(const void* data, int size)
{
    if (!data || size <= 0 || size > kMaxBurstSize)
        return false;
    QMutexLocker lock(&d->mMutex);
    const int send = d->mSendPacketSize.load();
    const int chunk = send == 20 ? 16 : std::min(send, 128);
    const int packets = (size + chunk - 1) / chunk;
    if (chunk <= 0 || packets > TalvoBLEDriverTransfersNs::kMaxBurstPackets) {
        qCWarning(lcDeviceComm, "Burst of %d bytes needs %d packets, more than a burst holds", size, packets);
        return false;
    }
    const quint32 fullMap = TalvoBLEDriverTransfersNs::FullMap(packets);
    {
        QMutexLocker response(&d->mResponseMutex);
        d->mBurstPending = fullMap;
        d->mBurstBuffer = nullptr;
        d->mBurstSize = 0;
        d->mBurstChunkSize = chunk;
    }
    if (!StartBurstXfer(false, size, chunk)) {
        qCDebug(lcDeviceComm) << "Failed to start burst write transfer";
        return false;
    }
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (int pass = 0; pass < TalvoBLEDriverTransfersNs::kMaxPasses; ++pass) {
        quint32 pending = 0;
        {
            QMutexLocker response(&d->mResponseMutex);
            d->mBurstDone = false;
            pending = d->mBurstPending;
        }
        for (int k = 0; k < packets; ++k) {
            if (!(pending & (1u << k)))
                continue;
            const int length = std::min(chunk, size - k * chunk);
            int failures = 0;
            while (!WriteBurstData(k, bytes + k * chunk, length)) {
                if (++failures >= TalvoBLEDriverTransfersNs::kMaxWriteFailures) {
                    qCDebug(lcDeviceComm)
                        << "Failed write burst transfer due to excessive BLE write failures";
                    return false;
                }
                ZSystemUtility::SleepMilliseconds(20);
            }
        }
        bool done = false;
        for (int request = 0; !done && request < TalvoBLEDriverTransfersNs::kDoneRequests; ++request) {
            {
                QMutexLocker response(&d->mResponseMutex);
                if (d->mBurstDone) {
                    done = true;
                    break;
                }
            }
            BurstXferDone(0);
            QMutexLocker response(&d->mResponseMutex);
            done = d->WaitLocked([this] { return d->mBurstDone; }, 1000);
        }
        if (!done) {
            qCDebug(lcDeviceComm) << "Failed write burst transfer due to DONE request not being received";
            return false;
        }
        quint32 missing = 0;
        quint16 deviceSum = 0;
        {
            QMutexLocker response(&d->mResponseMutex);
            d->mBurstPending &= fullMap;
            missing = d->mBurstPending;
            deviceSum = quint16(d->mBurstChecksum & 0xFFFF);
        }
        if (missing != 0) {
            qCDebug(lcDeviceComm, "Not all burst packets made it to the device.  Retrying: 0x%08x/%08x",
                missing, fullMap);
            continue;
        }
        const quint16 sum = BurstChecksum(data, size);
        if (sum != deviceSum) {
            qCDebug(lcDeviceComm, "Failed write burst transfer due to checksum failure: %04x/%04x", deviceSum,
                sum);
            return false;
        }
        return true;
    }
    return false;
}

bool TalvoBLEDriver::DoBurstReadTransfer(void* data, int size)
{
    if (!data || size <= 0 || size > kMaxBurstSize)
        return false;
    QMutexLocker lock(&d->mMutex);
    const int recv = d->mRecvPacketSize.load();
    const int chunk = recv < 21 ? 16 : (recv < 131 ? recv - 2 : 128);
    const int packets = (size + chunk - 1) / chunk;
    if (packets > TalvoBLEDriverTransfersNs::kMaxBurstPackets) {
        qCWarning(lcDeviceComm, "Burst of %d bytes needs %d packets, more than a burst holds", size, packets);
        return false;
    }
    const quint32 fullMap = TalvoBLEDriverTransfersNs::FullMap(packets);
    {
        QMutexLocker response(&d->mResponseMutex);
        d->mBurstPending = fullMap;
        d->mBurstBuffer = static_cast<unsigned char*>(data);
        d->mBurstSize = size;
        d->mBurstChunkSize = chunk;
        d->mBurstDone = false;
    }
    // Whatever way the transfer ends, late packets must not reach the buffer.
    struct Release
    {
        TalvoBLEDriverPrivate* d;
        ~Release() { d->ClearTransferBuffer(); }
    } release { d.get() };
    if (!StartBurstXfer(true, size, chunk)) {
        qCDebug(lcDeviceComm) << "Failed to start burst read transfer";
        return false;
    }
    for (int pass = 0; pass < TalvoBLEDriverTransfersNs::kMaxPasses; ++pass) {
        quint32 missing = 0;
        {
            QMutexLocker response(&d->mResponseMutex);
            if (!d->WaitLocked([this] { return d->mBurstDone; }, 3000)) {
                qCDebug(lcDeviceComm) << "Failed read burst transfer due to DONE request not being received";
                return false;
            }
            missing = d->mBurstPending;
            if (missing != 0)
                d->mBurstDone = false;
        }
        if (missing == 0)
            return true;
        qCDebug(lcDeviceComm, "Not all burst packets made it from the device.  Retrying: 0x%08x/%08x",
            missing, fullMap);
        if (pass + 1 == TalvoBLEDriverTransfersNs::kMaxPasses)
            break;
        if (!BurstXferDone(0)) {
            qCDebug(lcDeviceComm) << "Failed to request resending of missing packets for burst read transfer";
            return false;
        }
    }
    return false;
}

int TalvoBLEDriver::VendorRequestIn(int request, int value, int index, void* data, int length, int* received)
{
    {
        QMutexLocker response(&d->mResponseMutex);
        d->mBurstBuffer = static_cast<unsigned char*>(data);
        d->mBurstSize = data ? std::max(length, 0) : 0;
        d->mVendorInLength = 0;
        d->mVendorDone = false;
        d->mVendorActive = true;
        d->mResponseStatus = -1;
        std::fill(std::begin(d->mVendorInMap), std::end(d->mVendorInMap), 0u);
    }
    struct Release
    {
        TalvoBLEDriverPrivate* d;
        ~Release() { d->ClearTransferBuffer(); }
    } release { d.get() };
    QByteArray setup;
    TalvoBLEDriverPrivate::Put8(setup, TalvoGenericCommand::BleUsbSetupCmd);
    TalvoBLEDriverPrivate::Put8(setup, 0xC0);
    TalvoBLEDriverPrivate::Put8(setup, request);
    TalvoBLEDriverPrivate::Put16(setup, value);
    TalvoBLEDriverPrivate::Put16(setup, index);
    TalvoBLEDriverPrivate::Put16(setup, length);
    if (!SendData(0, 2, setup.constData(), setup.size(), true))
        return -1;
    QMutexLocker response(&d->mResponseMutex);
    d->WaitLocked([this] { return d->mVendorDone; }, std::max(length, 0) + 1000);
    if (received)
        *received = d->mVendorInLength;
    return d->mVendorDone ? d->mResponseStatus : -1;
}

int TalvoBLEDriver::VendorRequestOut(int request, int value, int index, const void* data, int length)
{
    {
        QMutexLocker response(&d->mResponseMutex);
        d->mResponseStatus = -1;
        d->mVendorDone = false;
        d->mVendorActive = true;
        d->mBurstBuffer = nullptr;
        d->mBurstSize = 0;
    }
    struct Release
    {
        TalvoBLEDriverPrivate* d;
        ~Release() { d->ClearTransferBuffer(); }
    } release { d.get() };
    QByteArray setup;
    TalvoBLEDriverPrivate::Put8(setup, TalvoGenericCommand::BleUsbSetupCmd);
    TalvoBLEDriverPrivate::Put8(setup, 0x40);
    TalvoBLEDriverPrivate::Put8(setup, request);
    TalvoBLEDriverPrivate::Put16(setup, value);
    TalvoBLEDriverPrivate::Put16(setup, index);
    TalvoBLEDriverPrivate::Put16(setup, length);
    if (!SendData(0, 2, setup.constData(), setup.size(), true))
        return -1;
    const auto* bytes = static_cast<const char*>(data);
    for (int offset = 0, sequence = 0; bytes && offset < length;
         offset += TalvoBLEDriverTransfersNs::kVendorOutChunk, ++sequence) {
        QByteArray packet;
        TalvoBLEDriverPrivate::Put8(packet, TalvoGenericCommand::BleUsbOutCmd);
        TalvoBLEDriverPrivate::Put8(packet, sequence);
        packet.append(bytes + offset, std::min(TalvoBLEDriverTransfersNs::kVendorOutChunk, length - offset));
        if (!SendData(0, 2, packet.constData(), packet.size(), true))
            return -1;
    }
    QMutexLocker response(&d->mResponseMutex);
    d->WaitLocked([this] { return d->mVendorDone; }, 1000);
    return d->mVendorDone ? d->mResponseStatus : -1;
}

bool TalvoBLEDriver::EraseFlash(int address, int length, int area)
{
    QMutexLocker lock(&d->mMutex);
    QByteArray data;
    TalvoBLEDriverPrivate::Put32(data, quint32(address));
    TalvoBLEDriverPrivate::Put16(data, length);
    TalvoBLEDriverPrivate::Put8(data, area);
    const auto response = d->SendAndWait(0, TalvoGenericCommand::EraseFlash, data, 5000);
    if (!response.Ok())
        qCDebug(lcDeviceComm, "Error %d erasing flash", response.mStatus);
    return response.Ok();
}

bool TalvoBLEDriver::XferBurstRam(bool fromFlash, int area, int address, int size, int* result)
{
    QMutexLocker lock(&d->mMutex);
    QByteArray data;
    TalvoBLEDriverPrivate::Put8(data, (fromFlash ? 0x80 : 0) | (area & 0x7F));
    TalvoBLEDriverPrivate::Put32(data, quint32(address));
    TalvoBLEDriverPrivate::Put16(data, size);
    const auto response = d->SendAndWait(0, TalvoGenericCommand::XferBurstRam, data, 1000);
    if (result)
        *result = (response.Ok() && response.mData.size() >= 2)
            ? TalvoBLEDriverPrivate::Get16(response.mData, 0)
            : 0;
    if (!response.Ok())
        qCDebug(lcDeviceComm, "Error %d reading flash into RAM", response.mStatus);
    return response.Ok();
}

bool TalvoBLEDriver::InstallFirmware(int value)
{
    QMutexLocker lock(&d->mMutex);
    QByteArray data;
    TalvoBLEDriverPrivate::Put32(data, quint32(value));
    return d->FireAndForget(0, TalvoGenericCommand::DoFirmwareUpgrade, data);
}

bool TalvoBLEDriver::UnlockUpgrade(int value)
{
    QMutexLocker lock(&d->mMutex);
    QByteArray data;
    TalvoBLEDriverPrivate::Put8(data, value);
    return d->FireAndForget(0, TalvoGenericCommand::UnlockUpgrade, data);
}

bool TalvoBLEDriver::SendJTAGBit(bool tms, bool tdi, bool* tdo)
{
    const char bits = char((tms ? 1 : 0) | (tdi ? 2 : 0));
    if (!SendGenericData(0, TalvoGenericCommand::SendJtagBit, &bits, 1, true, 1000))
        return false;
    const auto response = [this] {
        QMutexLocker lock(&d->mResponseMutex);
        return d->TakeResponse();
    }();
    if (response.mData.isEmpty())
        return false;
    if (tdo)
        *tdo = response.mData.at(0) != 0;
    return true;
}

bool TalvoBLEDriver::SendJTAGBits(
    int count, const unsigned char* tms, const unsigned char* tdi, unsigned char* tdo)
{
    if (count <= 0 || !tms || !tdi)
        return false;
    bool ok = false;
    int position = 0;
    while (position < count) {
        const int bits = std::min(64, count - position);
        const int bytes = (bits + 7) / 8;
        QByteArray data(17, '\0');
        data[0] = char(bits);
        std::memcpy(data.data() + 1, tms, static_cast<size_t>(bytes));
        std::memcpy(data.data() + 9, tdi, static_cast<size_t>(bytes));
        ok = SendGenericData(0, TalvoGenericCommand::SendJtagBits, data.constData(), data.size(), true, 1000);
        if (!ok)
            break;
        if (tdo) {
            QMutexLocker lock(&d->mResponseMutex);
            const auto response = d->TakeResponse();
            for (int i = 0; i < bits; ++i) {
                const bool bit = (i / 8) < response.mData.size() && (response.mData.at(i / 8) >> (i % 8)) & 1;
                const int at = position + i;
                if (bit)
                    tdo[at / 8] = static_cast<unsigned char>(tdo[at / 8] | (1 << (at % 8)));
                else
                    tdo[at / 8] = static_cast<unsigned char>(tdo[at / 8] & ~(1 << (at % 8)));
            }
        }
        tms += bytes;
        tdi += bytes;
        position += bits;
    }
    return ok;
}

bool TalvoBLEDriver::WriteNVR(int record, const void* data, int count)
{
    QMutexLocker lock(&d->mMutex);
    if (count < 1 || count > 16 || !data) {
        qCDebug(lcDeviceComm, "Invalid count %d while writing NVR", count);
        return false;
    }
    QByteArray packet;
    TalvoBLEDriverPrivate::Put8(packet, record);
    packet.append(static_cast<const char*>(data), count);
    const auto response = d->SendAndWait(0, TalvoGenericCommand::WriteNvr, packet, 1000);
    if (!response.Ok())
        qCDebug(lcDeviceComm, "Error %d while writing NVR", response.mStatus);
    return response.Ok();
}

bool TalvoBLEDriver::ReadNVR(int record, void* data, int count, int& received)
{
    received = 0;
    QMutexLocker lock(&d->mMutex);
    if (count < 1 || count > 16 || !data) {
        qCDebug(lcDeviceComm, "Invalid count %d while reading NVR", count);
        return false;
    }
    QByteArray packet;
    TalvoBLEDriverPrivate::Put8(packet, record);
    TalvoBLEDriverPrivate::Put8(packet, count);
    const auto response = d->SendAndWait(0, TalvoGenericCommand::ReadNvr, packet, 1000);
    if (!response.Ok()) {
        qCDebug(lcDeviceComm, "Error %d while reading NVR", response.mStatus);
        return false;
    }
    received = std::min(int(response.mData.size()), count);
    std::memcpy(data, response.mData.constData(), static_cast<size_t>(received));
    return true;
}

bool TalvoBLEDriver::DeleteNVR(int record)
{
    QMutexLocker lock(&d->mMutex);
    QByteArray packet;
    TalvoBLEDriverPrivate::Put8(packet, record);
    const auto response = d->SendAndWait(0, TalvoGenericCommand::DeleteNvr, packet, 1000);
    if (!response.Ok())
        qCDebug(lcDeviceComm, "Error %d while writing NVR", response.mStatus);
    return response.Ok();
}

bool TalvoBLEDriver::StartLogging(qint64 startTime, bool flag)
{
    QMutexLocker lock(&d->mMutex);
    QByteArray data;
    TalvoBLEDriverPrivate::Put32(data, quint32(quint64(startTime) & 0xFFFFFFFFu));
    TalvoBLEDriverPrivate::Put32(data, quint32(quint64(startTime) >> 32));
    TalvoBLEDriverPrivate::Put8(data, flag ? 1 : 0);
    const auto response = d->SendAndWait(0, TalvoGenericCommand::LogStart, data, 1000);
    if (!response.Ok())
        qCDebug(lcDeviceComm, "Error %d while starting logging", response.mStatus);
    return response.Ok();
}

bool TalvoBLEDriver::StopLogging()
{
    QMutexLocker lock(&d->mMutex);
    const auto response = d->SendAndWait(0, TalvoGenericCommand::LogStop, QByteArray(), 1000);
    if (!response.Ok())
        qCDebug(lcDeviceComm, "Error %d while stopping logging", response.mStatus);
    return response.Ok();
}

bool TalvoBLEDriver::DeleteLoggedData()
{
    QMutexLocker lock(&d->mMutex);
    const auto response = d->SendAndWait(0, TalvoGenericCommand::LogDelete, QByteArray(), 1000);
    if (!response.Ok())
        qCDebug(lcDeviceComm, "Error %d while deleting logged data", response.mStatus);
    return response.Ok();
}

bool TalvoBLEDriver::EraseLogMemory()
{
    QMutexLocker lock(&d->mMutex);
    QElapsedTimer timer;
    timer.start();
    const bool sent = SendGenericData(0, TalvoGenericCommand::LogEraseMem, nullptr, 0, true, 10000);
    qCDebug(lcDeviceComm, "Erase log memory took %d ms", int(timer.elapsed()));
    int status = -1;
    {
        QMutexLocker response(&d->mResponseMutex);
        status = d->mResponseStatus;
    }
    if (status != 0)
        qCDebug(lcDeviceComm, "Error %d while erasing log memory", status);
    return sent && status == 0;
}

bool TalvoBLEDriver::GetLogStatus(bool& logging, bool& startFlag, int& count, int& capacity)
{
    unsigned char flag = 0;
    int received = 0;
    startFlag = ReadNVR(31, &flag, 1, received) && received >= 1 && flag != 0;
    // A write failure or a time-out leaves the status at -1.
    SendGenericData(0, TalvoGenericCommand::LogStatus, nullptr, 0, true, 2000);
    TalvoBLEDriverPrivate::Response response;
    {
        QMutexLocker lock(&d->mResponseMutex);
        response = d->TakeResponse();
    }
    if (response.mStatus == -1)
        return false;
    if (response.mStatus != 0)
        qCDebug(lcDeviceComm, "Error %d while getting log status", response.mStatus);
    const QByteArray& b = response.mData;
    if (b.size() >= 4) {
        const auto* u = reinterpret_cast<const unsigned char*>(b.constData());
        count = int(u[1] | (u[2] << 8) | (u[3] << 16));
        logging = (u[0] & 1) != 0;
        capacity = b.size() >= 6 ? u[5] * 262144 + u[4] * 1024 : 131072;
    }
    return response.mStatus == 0 && b.size() > 3;
}
