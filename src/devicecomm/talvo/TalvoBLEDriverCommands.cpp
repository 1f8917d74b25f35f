#include "base/timers/ZHighResolutionTimer.h"
#include "devicecomm/ZDeviceCommLog.h"
#include "devicecomm/talvo/ITalvoBLEDriverEvents.h"
#include "devicecomm/talvo/TalvoBLEDriver.h"
#include "devicecomm/talvo/TalvoBLEDriverPrivate.h"
#include "devicecomm/talvo/TalvoGenericCommand.h"

#include <QMutexLocker>

#include <cmath>

namespace TalvoBLEDriverCommandsNs {

constexpr int kMaxDeviceNameLength = 12;

// The bytes of an answer up to the first zero byte.
QByteArray UpToZero(const QByteArray& bytes)
{
    const int zero = bytes.indexOf('\0');
    return zero < 0 ? bytes : bytes.left(zero);
}

} // namespace TalvoBLEDriverCommandsNs

void TalvoBLEDriverPrivate::HandleSyncReport(const unsigned char* p, int length)
{
    // Byte 1 is the more-to-come flag, bytes 2 to 5 the device's time stamp.
    if (length < 6) {
        qCWarning(lcDeviceComm, "Dropping short synchronisation report of %d bytes", length);
        return;
    }
    const quint32 device = Get32(p + 2) / 100u;
    const double nowMs = ZHighResolutionTimer::GetCurrentTimeInMs();
    const quint32 host = quint32(std::fmod(std::floor(nowMs + 0.5), 4294967296.0));
    const int difference = int((device - host) & 0x7FFu);
    if (difference > mSyncMax.load())
        mSyncMax.store(difference);
    if (p[1] == 0) {
        mSyncOffset.store(mSyncMax.load());
        if (ITalvoBLEDriverEvents* handler = mEventHandler.load())
            handler->OnSyncDone();
    }
}

int TalvoBLEDriver::GetSyncOffset() const
{
    return d->mSyncOffset.load();
}

int TalvoBLEDriver::GetSyncMax() const
{
    return d->mSyncMax.load();
}

bool TalvoBLEDriver::SendNop()
{
    QMutexLocker lock(&d->mMutex);
    return d->FireAndForget(0, TalvoGenericCommand::Nop);
}

bool TalvoBLEDriver::RequestSensorID(int channel)
{
    QMutexLocker lock(&d->mMutex);
    return SendGenericData(channel + 1, TalvoGenericCommand::RequestSensorId, nullptr, 0, true, 5000);
}

bool TalvoBLEDriver::RequestSensorID_WFC(int channel, int timeoutMs)
{
    QMutexLocker lock(&d->mMutex);
    return SendGenericData(
        channel + 1, TalvoGenericCommand::RequestSensorId, nullptr, 0, true, timeoutMs < 1 ? 50 : timeoutMs);
}

bool TalvoBLEDriver::RequestBatteryInfo()
{
    QMutexLocker lock(&d->mMutex);
    return d->FireAndForget(0, TalvoGenericCommand::RequestBatteryInfo);
}

bool TalvoBLEDriver::ForceDisconnectFromDevice()
{
    QMutexLocker lock(&d->mMutex);
    return d->FireAndForget(0, TalvoGenericCommand::Disconnect);
}

bool TalvoBLEDriver::PowerOffDevice()
{
    QMutexLocker lock(&d->mMutex);
    return d->FireAndForget(0, TalvoGenericCommand::PowerOff);
}

bool TalvoBLEDriver::SetLeds(int leds)
{
    QMutexLocker lock(&d->mMutex);
    QByteArray data;
    TalvoBLEDriverPrivate::Put16(data, leds);
    return d->FireAndForget(0, TalvoGenericCommand::SetLeds, data);
}

bool TalvoBLEDriver::TestWatchdog()
{
    QMutexLocker lock(&d->mMutex);
    return d->FireAndForget(0, TalvoGenericCommand::TestWatchdog);
}

bool TalvoBLEDriver::TestReset()
{
    QMutexLocker lock(&d->mMutex);
    return d->FireAndForget(0, TalvoGenericCommand::TestWatchdog, QByteArray(1, '\1'));
}

bool TalvoBLEDriver::AckEvent(int value)
{
    QMutexLocker lock(&d->mMutex);
    QByteArray data;
    TalvoBLEDriverPrivate::Put32(data, quint32(value));
    return d->FireAndForget(0, TalvoGenericCommand::AckEvent, data);
}

bool TalvoBLEDriver::GetFirmwareVersion(int& major, int& minor, QString* text)
{
    QMutexLocker lock(&d->mMutex);
    const auto response = d->SendAndWait(0, TalvoGenericCommand::GetFirmwareVersion, QByteArray(), 500);
    if (!response.Ok() || response.mData.size() < 2) {
        qCDebug(lcDeviceComm, "Error %d while getting firmware version", response.mStatus);
        return false;
    }
    major = static_cast<unsigned char>(response.mData.at(0));
    minor = static_cast<unsigned char>(response.mData.at(1));
    if (text)
        *text = QString::fromUtf8(TalvoBLEDriverCommandsNs::UpToZero(response.mData.mid(2)));
    return true;
}

int TalvoBLEDriver::GetFirmwareGeneration()
{
    QMutexLocker lock(&d->mMutex);
    const auto response = d->SendAndWait(0, TalvoGenericCommand::GetFwGeneration, QByteArray(), 1000);
    if (response.Ok() && !response.mData.isEmpty())
        return static_cast<unsigned char>(response.mData.at(0));
    return 1;
}

QString TalvoBLEDriver::GetDeviceName(int part)
{
    QMutexLocker lock(&d->mMutex);
    QByteArray data;
    TalvoBLEDriverPrivate::Put8(data, part);
    const auto response = d->SendAndWait(0, TalvoGenericCommand::ReadDeviceName, data, 1000);
    if (!response.Ok()) {
        qCDebug(lcDeviceComm, "Error %d reading device name", response.mStatus);
        return QString();
    }
    return QString::fromLatin1(TalvoBLEDriverCommandsNs::UpToZero(response.mData));
}

bool TalvoBLEDriver::SetDeviceName(const QString& name)
{
    QMutexLocker lock(&d->mMutex);
    QString text = name;
    if (text.size() > TalvoBLEDriverCommandsNs::kMaxDeviceNameLength) {
        qCDebug(lcDeviceComm) << "Device name truncated to 12 characters";
        text.truncate(TalvoBLEDriverCommandsNs::kMaxDeviceNameLength);
    }
    const auto response = d->SendAndWait(0, TalvoGenericCommand::WriteDeviceName, text.toUtf8(), 1000);
    if (!response.Ok())
        qCDebug(lcDeviceComm, "Error %d writing device name", response.mStatus);
    return response.Ok();
}

bool TalvoBLEDriver::Locate()
{
    QMutexLocker lock(&d->mMutex);
    return d->FireAndForget(0, TalvoGenericCommand::Locate, QByteArray(1, char(20)));
}

bool TalvoBLEDriver::SyncStartScan(const QString& name)
{
    QMutexLocker lock(&d->mMutex);
    const QByteArray bytes = name.toUtf8();
    return SendGenericData(
        0, TalvoGenericCommand::StartSyncScan, bytes.constData(), bytes.size(), true, 1000);
}

bool TalvoBLEDriver::SyncStopScan()
{
    QMutexLocker lock(&d->mMutex);
    return SendGenericData(0, TalvoGenericCommand::StopSyncScan, nullptr, 0, true, 1000);
}

bool TalvoBLEDriver::SyncReadScanTStamps(bool second, QVector<unsigned int>& stamps)
{
    QMutexLocker lock(&d->mMutex);
    const int command
        = second ? TalvoGenericCommand::ReadSyncTstamps1 : TalvoGenericCommand::ReadSyncTstamps0;
    if (!SendGenericData(0, command, nullptr, 0, true, 1000))
        return false;
    QMutexLocker response(&d->mResponseMutex);
    const auto answer = d->TakeResponse();
    if (answer.mData.size() != 16)
        return false;
    for (int i = 0; i < 4; ++i)
        stamps.append(TalvoBLEDriverPrivate::Get32(answer.mData, 4 * i));
    return true;
}

bool TalvoBLEDriver::SyncReadSysTStamp(unsigned int* first, unsigned int* second)
{
    QMutexLocker lock(&d->mMutex);
    if (!SendGenericData(0, TalvoGenericCommand::ReadSysTstamp, nullptr, 0, true, 1000))
        return false;
    QMutexLocker response(&d->mResponseMutex);
    const auto answer = d->TakeResponse();
    if (answer.mData.size() != 8)
        return false;
    if (first)
        *first = TalvoBLEDriverPrivate::Get32(answer.mData, 0);
    if (second)
        *second = TalvoBLEDriverPrivate::Get32(answer.mData, 4);
    return true;
}

bool TalvoBLEDriver::SyncStartSyncEvents(int value1, int value2, int value3)
{
    d->mSyncOffset.store(-1);
    d->mSyncMax.store(0);
    QByteArray data;
    TalvoBLEDriverPrivate::Put8(data, value1);
    TalvoBLEDriverPrivate::Put32(data, quint32(value2));
    TalvoBLEDriverPrivate::Put32(data, quint32(value3));
    return SendGenericData(0, TalvoGenericCommand::SendSyncEvts, data.constData(), data.size(), true, 1000);
}
