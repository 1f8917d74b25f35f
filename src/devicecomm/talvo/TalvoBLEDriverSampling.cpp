#include "devicecomm/ZDeviceCommLog.h"
#include "devicecomm/talvo/ITalvoBLEDriverEvents.h"
#include "devicecomm/talvo/TalvoBLEDriver.h"
#include "devicecomm/talvo/TalvoBLEDriverPrivate.h"
#include "devicecomm/talvo/TalvoGenericCommand.h"

#include <QMutexLocker>

#include <algorithm>
#include <cstring>

namespace TalvoBLEDriverSamplingNs {

bool IsApiChannel(int channel)
{
    return channel >= 0 && channel < TalvoBLEDriver::kChannelCount;
}

} // namespace TalvoBLEDriverSamplingNs

void TalvoBLEDriver::OnRecvSampleData(int channel, const void* packet, int length)
{
    if (!TalvoBLEDriverSamplingNs::IsApiChannel(channel) || !packet || length <= 0)
        return;
    TalvoBLESensorInfo::Ack ack;
    if (d->mSensorInfo[channel]->ReceivePacket(static_cast<const unsigned char*>(packet), length, ack))
        AckSampleData(channel, ack.mSequence, ack.mMissingMap);
}

bool TalvoBLEDriver::AckSampleData(int channel, int sequence, unsigned int missingMap)
{
    unsigned char ack[5];
    ack[0] = static_cast<unsigned char>(missingMap & 0xFF);
    ack[1] = static_cast<unsigned char>((missingMap >> 8) & 0xFF);
    ack[2] = static_cast<unsigned char>((missingMap >> 16) & 0xFF);
    ack[3] = static_cast<unsigned char>((missingMap >> 24) & 0xFF);
    ack[4] = static_cast<unsigned char>(sequence);
    return SendData(channel + 1, 5, ack, 5, false);
}

void TalvoBLEDriver::ReadSampleData(int channel, void* destination, int capacity, int sampleSize, int& taken)
{
    taken = 0;
    if (!TalvoBLEDriverSamplingNs::IsApiChannel(channel))
        return;
    taken = d->mSensorInfo[channel]->ReadSamples(destination, capacity, sampleSize);
}

int TalvoBLEDriver::GetSampleDataCount(int channel) const
{
    return TalvoBLEDriverSamplingNs::IsApiChannel(channel) ? d->mSensorInfo[channel]->GetSampleCount() : 0;
}

void TalvoBLEDriver::OnRecvBurstBegin(int channel, unsigned int size)
{
    if (!TalvoBLEDriverSamplingNs::IsApiChannel(channel))
        return;
    TalvoBLESensorInfo& info = *d->mSensorInfo[channel];
    QMutexLocker lock(&info.mMutex);
    info.BeginBurst(size);
    if (ITalvoBLEDriverEvents* handler = d->mEventHandler.load())
        handler->OnBurstBegin(channel, int(size));
}

void TalvoBLEDriver::OnRecvBurstEnd(int channel)
{
    if (!TalvoBLEDriverSamplingNs::IsApiChannel(channel))
        return;
    d->mSensorInfo[channel]->EndBurst();
    if (ITalvoBLEDriverEvents* handler = d->mEventHandler.load())
        handler->OnBurstEnd(channel);
}

bool TalvoBLEDriver::SetSampleConfig(int channel, unsigned int periodUs, int sampleSize, bool flag)
{
    QMutexLocker lock(&d->mMutex);
    QByteArray data;
    TalvoBLEDriverPrivate::Put32(data, periodUs);
    TalvoBLEDriverPrivate::Put8(data, sampleSize);
    TalvoBLEDriverPrivate::Put8(data, flag ? 1 : 0);
    return d->FireAndForget(channel + 1, TalvoGenericCommand::SetSamplePeriod, data);
}

bool TalvoBLEDriver::SetSampleSize(int channel, int size)
{
    QMutexLocker lock(&d->mMutex);
    QByteArray data;
    TalvoBLEDriverPrivate::Put16(data, size);
    return d->FireAndForget(channel + 1, TalvoGenericCommand::SetSampleSize, data);
}

bool TalvoBLEDriver::ReadOneSample(int channel, void* destination, int length)
{
    QMutexLocker lock(&d->mMutex);
    const int wanted = qBound(0, length, 16);
    QByteArray data;
    TalvoBLEDriverPrivate::Put8(data, wanted);
    const auto response = d->SendAndWait(channel + 1, TalvoGenericCommand::ReadOneSample, data, 1000);
    if (!response.Ok()) {
        qCDebug(lcDeviceComm, "Error %d while reading a sample", response.mStatus);
        return false;
    }
    // Only what the device sent is copied; a short answer fails.
    if (response.mData.size() < wanted) {
        qCWarning(lcDeviceComm, "Short sample answer: %d of %d bytes", int(response.mData.size()), wanted);
        return false;
    }
    if (destination)
        std::memcpy(destination, response.mData.constData(), static_cast<size_t>(wanted));
    return true;
}

bool TalvoBLEDriver::StartSampling(const unsigned short* values, int count)
{
    QMutexLocker lock(&d->mMutex);
    for (auto& info : d->mSensorInfo)
        info->Reset();
    QByteArray data;
    for (int i = 0; values && i < std::min(count, 8); ++i)
        TalvoBLEDriverPrivate::Put16(data, values[i]);
    return d->FireAndForget(0, TalvoGenericCommand::StartSampling, data);
}

bool TalvoBLEDriver::StopSampling()
{
    QMutexLocker lock(&d->mMutex);
    return d->FireAndForget(0, TalvoGenericCommand::StopSampling);
}

bool TalvoBLEDriver::SetRange(int channel, int range)
{
    QMutexLocker lock(&d->mMutex);
    QByteArray data(2, '\0');
    TalvoBLEDriverPrivate::Put8(data, range);
    const auto response = d->SendAndWait(channel + 1, TalvoGenericCommand::SetRange, data, 1000);
    if (!response.Ok())
        qCDebug(lcDeviceComm, "Error %d while calling SetRange", response.mStatus);
    return response.Ok();
}

bool TalvoBLEDriver::SetTriggerMode(int channel, int mode, int p1, int p2, int p3, int p4)
{
    QMutexLocker lock(&d->mMutex);
    if (TalvoBLEDriverSamplingNs::IsApiChannel(channel))
        d->mSensorInfo[channel]->mTriggered.store(mode != 0);
    QByteArray data;
    TalvoBLEDriverPrivate::Put16(data, mode);
    TalvoBLEDriverPrivate::Put16(data, p1);
    TalvoBLEDriverPrivate::Put16(data, p2);
    TalvoBLEDriverPrivate::Put16(data, p3);
    TalvoBLEDriverPrivate::Put8(data, p4);
    return d->FireAndForget(channel + 1, TalvoGenericCommand::SetTriggerMode, data);
}

bool TalvoBLEDriver::LoadFlashCalData(int channel, bool flag)
{
    QMutexLocker lock(&d->mMutex);
    QByteArray data;
    TalvoBLEDriverPrivate::Put8(data, flag ? 1 : 0);
    TalvoBLEDriverPrivate::Put8(data, 0);
    return SendGenericData(
        channel, TalvoGenericCommand::LoadFlashCalData, data.constData(), data.size(), true, 1000);
}

bool TalvoBLEDriver::EnableRawData(int channel, unsigned int mask)
{
    QMutexLocker lock(&d->mMutex);
    QByteArray data;
    TalvoBLEDriverPrivate::Put16(data, int(mask));
    const auto response = d->SendAndWait(channel + 1, TalvoGenericCommand::EnableRawData, data, 1000);
    if (!response.Ok())
        qCDebug(lcDeviceComm, "Error %d while enabling raw data", response.mStatus);
    return response.Ok();
}

bool TalvoBLEDriver::SetCompressionParams(int channel, bool on, int shift)
{
    QMutexLocker lock(&d->mMutex);
    QByteArray data;
    TalvoBLEDriverPrivate::Put8(data, on ? 1 : 0);
    TalvoBLEDriverPrivate::Put8(data, shift);
    if (!SendGenericData(
            channel + 1, TalvoGenericCommand::SetCompression, data.constData(), data.size(), true, 2000))
        return false;
    if (TalvoBLEDriverSamplingNs::IsApiChannel(channel)) {
        d->mSensorInfo[channel]->mCompressed.store(on);
        d->mSensorInfo[channel]->mShift.store(shift);
    }
    return true;
}
