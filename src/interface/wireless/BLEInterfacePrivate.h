#pragma once

#include "devicecomm/talvo/TalvoBLEDriver.h"
#include "interface/accessories/HWAccessoryMap.h"

#include <QDateTime>
#include <QMutex>
#include <QString>
#include <QVector>

#include <atomic>
#include <memory>
#include <vector>

class ZThreadMessenger;

// What the worker thread learnt while connecting a device by name; handed to
// the main thread, which applies it.
struct BLEConnectReport
{
    bool mConnected = false;
    bool mLogStatusRead = false;
    bool mLogging = false;
    bool mNewData = false;
    int mLogCount = 0;
    int mLogCapacity = 0;
    // The device name read with its flag set (part 1).
    QString mDeviceName;
    // The cart colour record (record 10, one byte).
    bool mColourRead = false;
    int mColour = 0;
    // The answer to the accessory port query, -1 when none.
    int mAccessoryPort = -1;
    // The 24-bit device number of the link information, -1 when unread.
    int mDeviceNumber = -1;
};

// The state of a BLEInterface. Members written by the driver's events on
// the delivery thread are atomic words, or, for the per-channel sensor IDs
// and their masks, guarded by mRecordLock; everything else belongs to the
// main thread.
class BLEInterfacePrivate
{
public:
    std::unique_ptr<TalvoBLEDriver> mDriver;
    QString mDeviceName;
    bool mConnected = false;
    bool mDisconnectWhenSafe = false;
    std::atomic<bool> mErrorPending { false };
    std::atomic<int> mErrorCode { 0 };
    bool mRestored = true;
    std::atomic<int> mBatteryReading { 0 };
    std::atomic<int> mBatteryPercent { 0 };
    std::atomic<bool> mBatteryLow { false };
    bool mSupportsLogging = false;
    int mLogCapacity = 0;
    quint64 mNextKeepAliveTick = 0;
    bool mSamplingConfigured = false;
    std::vector<unsigned char> mSampleBuffer;

    // Per channel: the sensor ID reported or assigned (0 = none) and whether
    // the device reported a sensor there (-1 = no report yet).
    mutable QMutex mRecordLock;
    QVector<int> mSensorIDs;
    QVector<int> mSensorPresent;
    quint32 mManualSensorMask = 0;
    quint32 mSensorReconnectMask = 0;

    QString mSavedPortName;
    int mSyncOffset = -1;
    QDateTime mSyncStartTime;
    std::atomic<bool> mSyncInProgress { false };
    std::atomic<bool> mAccessoryPortPresent { false };
    int mDetectedAccessoryType = 0;
    // The interface's accessory type and whether it is present; the
    // accessories by type (the cart's).
    int mAccessoryType = 0;
    bool mAccessoryConnected = false;
    HWAccessoryMap mAccessories;
    int mBallisticTriggerType = 0;
    double mBallisticTriggerValue = 0.0;
    int mGeigerVoltageA = 0;
    int mGeigerVoltageB = 0;
    std::atomic<int> mGeigerEvent { -1 };
    std::atomic<bool> mOverloadPending { false };
    std::atomic<int> mTalvocodeStatus { 0 };
    // The device reported its own removal; acted upon by the next poll.
    std::atomic<bool> mRemovalPending { false };
    // Bit n: the burst of channel n ended; the next data poll marks the
    // channel's sensor.
    std::atomic<quint32> mBurstEndedMask { 0 };
    // The driver as the event handlers see it (they run on the delivery
    // thread while the main thread may drop the driver).
    std::atomic<TalvoBLEDriver*> mEventDriver { nullptr };
    // When a tared charge sensor's new zero is to be read, 0 = none.
    quint64 mTareReadDueTick = 0;

    // A connection by name in progress on the driver's worker thread, and
    // the messenger that brings its report back.
    bool mConnecting = false;
    QString mConnectingName;
    ZThreadMessenger* mMessenger = nullptr;
    QMutex mReportLock;
    BLEConnectReport mReport;
    // The report of the last connection, kept by the main thread.
    BLEConnectReport mConnectInfo;
};
