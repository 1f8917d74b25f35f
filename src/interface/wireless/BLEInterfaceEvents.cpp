#include "interface/wireless/BLEInterface.h"

#include "firmware/TalvoFirmwareMgr.h"
#include "interface/ZInterfaceLog.h"
#include "interface/wireless/BLEInterfacePrivate.h"

// The driver's events arrive on the link's delivery thread. Each only
// records what happened; the main-thread polls act on the records.

void BLEInterface::OnRecvBatteryInfo(int value, int percent, bool low, bool, bool)
{
    d->mBatteryReading = value;
    d->mBatteryPercent = percent;
    d->mBatteryLow = low;
}

void BLEInterface::OnSyncDone()
{
    d->mSyncInProgress = false;
}

void BLEInterface::OnInterfaceConnected()
{
    qCDebug(lcInterface) << "BLE OnInterfaceConnected";
}

void BLEInterface::OnInterfaceDisconnected(int reason)
{
    qCDebug(lcInterface) << "BLE OnInterfaceDisconnected with code " << reason;
    TalvoFirmwareMgr::Instance()->OnDeviceRemoved(nullptr, d->mEventDriver.load());
    if (reason != 0) {
        d->mErrorCode = 1;
        d->mErrorPending = true;
    }
}

void BLEInterface::OnInterfaceRemoved()
{
    qCDebug(lcInterface) << "BLEInterface OnInterfaceRemoved";
    // The hub is told on its own thread, by the next connection poll.
    d->mRemovalPending = true;
}

void BLEInterface::OnAccessoryDetected(bool attached)
{
    d->mAccessoryPortPresent = attached;
}

void BLEInterface::OnError(int, int code)
{
    d->mErrorCode = code == 3 ? 3 : 2;
    d->mErrorPending = true;
}

void BLEInterface::OnError(int code)
{
    qCDebug(lcInterface) << "TalvoBLE Interface Error" << code;
    d->mErrorCode = code == 123456 ? 6 : code == 1 ? 1 : 2;
    d->mErrorPending = true;
}

void BLEInterface::OnBurstBegin(int, int) { }

void BLEInterface::OnBurstEnd(int channel)
{
    if (channel >= 0 && channel < 32)
        d->mBurstEndedMask.fetch_or(1u << channel);
}

void BLEInterface::OnTalvocodeEvent(int value1, int value2)
{
    qCDebug(lcInterface, "OnTalvocodeEvent: evt=%d code=%d", value1, value2);
    if (value1 == 3)
        d->mTalvocodeStatus = 5;
    else if (value1 == 4)
        d->mTalvocodeStatus = 6;
}

void BLEInterface::OnMeltTempEvent(int value)
{
    qCDebug(lcInterface, "OnMeltTempEvent: evt=%d", value);
}

void BLEInterface::OnGMEvent(int value)
{
    qCDebug(lcInterface, "OnGMEvent: evt=%d", value);
    d->mGeigerEvent = value;
}

void BLEInterface::OnOverload()
{
    qCDebug(lcInterface) << "OnOverload";
    d->mOverloadPending = true;
}
