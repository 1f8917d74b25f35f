#pragma once

#include "base/events/ZEventArgs.h"
#include "datacommon/enums/ZInterfaceEnums.h"
#include "interface/api/HardwareCollections.h"
#include "interface/api/HardwareEnums.h"
#include "interface/api/IDataStreamProvider.h"
#include "interface/api/IMeasurement.h"

#include <QDateTime>
#include <QString>

// Argument objects of the hub's events. Each is built on the raiser's stack
// and lives for the call; pointers in them are not owned. Query events carry
// an answer preset by the raiser; every handler may overwrite it and the
// raiser acts on the last one.
namespace Drovek {

// A device or the hub reports an error.
class ErrorEventArgs : public ZEventArgs
{
public:
    ErrorEventArgs(int errorCode, ZData::InterfaceType::Enum interfaceType)
        : mErrorCode(errorCode)
        , mInterfaceType(interfaceType)
    { }
    int mErrorCode;
    ZData::InterfaceType::Enum mInterfaceType;
    // Whether the error stops the collection; false when raised.
    bool mStopCollection = false;
};

// May the program use an interface of this type? The on-board sensor
// interface (23) starts refused, every other type allowed.
class InterfaceSupportQueryEventArgs : public ZEventArgs
{
public:
    explicit InterfaceSupportQueryEventArgs(ZData::InterfaceType::Enum interfaceType)
        : mInterfaceType(interfaceType)
        , mSupported(interfaceType != ZData::InterfaceType::Enum(23))
    { }
    ZData::InterfaceType::Enum mInterfaceType;
    bool mSupported;
};

// May the program use a sensor of this datasheet ID?
class SensorSupportQueryEventArgs : public ZEventArgs
{
public:
    explicit SensorSupportQueryEventArgs(int sensorID)
        : mSensorID(sensorID)
    { }
    int mSensorID;
    bool mSupported = true;
};

class InterfaceEventArgs : public ZEventArgs
{
public:
    explicit InterfaceEventArgs(IInterface* hardwareInterface)
        : mInterface(hardwareInterface)
    { }
    // May be none.
    IInterface* mInterface;
};

class InterfaceRemovedEventArgs : public ZEventArgs
{
public:
    InterfaceRemovedEventArgs(IInterface* hardwareInterface, bool keep)
        : mInterface(hardwareInterface)
        , mKeep(keep)
    { }
    IInterface* mInterface;
    // Kept for undo rather than deleted.
    bool mKeep;
};

class InterfaceSubtypeChangedEventArgs : public ZEventArgs
{
public:
    InterfaceSubtypeChangedEventArgs(IInterface* hardwareInterface, ZData::InterfaceSubType::Enum oldSubType,
        ZData::InterfaceSubType::Enum newSubType)
        : mInterface(hardwareInterface)
        , mOldSubType(oldSubType)
        , mNewSubType(newSubType)
    { }
    IInterface* mInterface;
    ZData::InterfaceSubType::Enum mOldSubType;
    ZData::InterfaceSubType::Enum mNewSubType;
};

// Which of several candidate interfaces is the wireless device that
// connected? Handlers set the chosen index (negative: none); -1 when raised.
class InterfaceMatchQueryEventArgs : public ZEventArgs
{
public:
    InterfaceMatchQueryEventArgs(
        int interfaceType, int subType, const QString& name, const InterfaceCollection& candidates, bool flag)
        : mInterfaceType(interfaceType)
        , mSubType(subType)
        , mName(name)
        , mCandidates(candidates)
        , mFlag(flag)
    { }
    int mInterfaceType;
    int mSubType;
    QString mName;
    InterfaceCollection mCandidates;
    bool mFlag;
    int mChosenIndex = -1;
};

// Matching a connected wireless device ended; the interface is none when
// nothing matched.
class InterfaceMatchCompleteEventArgs : public ZEventArgs
{
public:
    InterfaceMatchCompleteEventArgs(
        int interfaceType, int subType, const QString& deviceName, IInterface* matched)
        : mInterfaceType(interfaceType)
        , mSubType(subType)
        , mDeviceName(deviceName)
        , mInterface(matched)
    { }
    int mInterfaceType;
    int mSubType;
    QString mDeviceName;
    IInterface* mInterface;
};

// A saved interface found no device; the name is its type's localized name.
class InterfaceMatchFailedEventArgs : public ZEventArgs
{
public:
    InterfaceMatchFailedEventArgs(
        int interfaceType, int subType, const QString& interfaceName, IInterface* hardwareInterface)
        : mInterfaceType(interfaceType)
        , mSubType(subType)
        , mInterfaceName(interfaceName)
        , mInterface(hardwareInterface)
    { }
    int mInterfaceType;
    int mSubType;
    QString mInterfaceName;
    IInterface* mInterface;
};

class TalvocodeStatusChangedEventArgs : public ZEventArgs
{
public:
    TalvocodeStatusChangedEventArgs(IInterface* hardwareInterface, TalvocodeStatus::Enum status)
        : mInterface(hardwareInterface)
        , mStatus(status)
    { }
    IInterface* mInterface;
    TalvocodeStatus::Enum mStatus;
};

class SensorEventArgs : public ZEventArgs
{
public:
    explicit SensorEventArgs(ISensor* sensor)
        : mSensor(sensor)
    { }
    ISensor* mSensor;
};

class SensorConstantEventArgs : public ZEventArgs
{
public:
    SensorConstantEventArgs(ISensor* sensor, IMeasurement* constant)
        : mSensor(sensor)
        , mConstant(constant)
    { }
    ISensor* mSensor;
    // The constant that changed; none when it is not one measurement.
    IMeasurement* mConstant;
};

class ProbeEventArgs : public ZEventArgs
{
public:
    ProbeEventArgs(int probeID, IInterfaceChannel* channel)
        : mProbeID(probeID)
        , mChannel(channel)
    { }
    int mProbeID;
    IInterfaceChannel* mChannel;
};

class SensorQueryEventArgs : public ZEventArgs
{
public:
    explicit SensorQueryEventArgs(ISensor* sensor)
        : mSensor(sensor)
    { }
    ISensor* mSensor;
    bool mAnswer = true;
};

class InterfaceQueryEventArgs : public ZEventArgs
{
public:
    explicit InterfaceQueryEventArgs(IInterface* hardwareInterface)
        : mInterface(hardwareInterface)
    { }
    IInterface* mInterface;
    bool mAnswer = true;
};

class OutputQueryEventArgs : public ZEventArgs
{
public:
    explicit OutputQueryEventArgs(IOutput* output)
        : mOutput(output)
    { }
    IOutput* mOutput;
    bool mAnswer = true;
};

class AccessoryQueryEventArgs : public ZEventArgs
{
public:
    AccessoryQueryEventArgs(IInterface* hardwareInterface, AccessoryDeviceType::Enum accessoryType)
        : mInterface(hardwareInterface)
        , mAccessoryType(accessoryType)
    { }
    IInterface* mInterface;
    AccessoryDeviceType::Enum mAccessoryType;
    bool mAnswer = true;
};

class VideoSensorEventArgs : public ZEventArgs
{
public:
    explicit VideoSensorEventArgs(IVideoSensor* sensor)
        : mSensor(sensor)
    { }
    IVideoSensor* mSensor;
};

class VideoSensorRemovedEventArgs : public ZEventArgs
{
public:
    VideoSensorRemovedEventArgs(IVideoSensor* sensor, bool keep)
        : mSensor(sensor)
        , mKeep(keep)
    { }
    IVideoSensor* mSensor;
    bool mKeep;
};

// May the video sensor be removed? Starts refused.
class VideoSensorQueryEventArgs : public ZEventArgs
{
public:
    explicit VideoSensorQueryEventArgs(IVideoSensor* sensor)
        : mSensor(sensor)
    { }
    IVideoSensor* mSensor;
    bool mAnswer = false;
};

class VideoSensorConnectionEventArgs : public ZEventArgs
{
public:
    VideoSensorConnectionEventArgs(IVideoSensor* sensor, bool connected)
        : mSensor(sensor)
        , mConnected(connected)
    { }
    IVideoSensor* mSensor;
    bool mConnected;
};

class MeasurementAddedEventArgs : public ZEventArgs
{
public:
    MeasurementAddedEventArgs(IMeasurement* measurement, bool restore)
        : mMeasurement(measurement)
        , mRestore(restore)
    { }
    IMeasurement* mMeasurement;
    // Take back a data source kept for this measurement if there is one;
    // false when the sensor announces its measurements.
    bool mRestore;
};

class MeasurementRemovedEventArgs : public ZEventArgs
{
public:
    MeasurementRemovedEventArgs(IMeasurement* measurement, bool keep)
        : mMeasurement(measurement)
        , mKeep(keep)
    { }
    IMeasurement* mMeasurement;
    bool mKeep;
};

class MeasurementQueryEventArgs : public ZEventArgs
{
public:
    MeasurementQueryEventArgs(IMeasurement* measurement, bool answer)
        : mMeasurement(measurement)
        , mAnswer(answer)
    { }
    IMeasurement* mMeasurement;
    bool mAnswer;
};

class VideoMeasurementEventArgs : public ZEventArgs
{
public:
    explicit VideoMeasurementEventArgs(IVideoMeasurement* measurement)
        : mMeasurement(measurement)
    { }
    IVideoMeasurement* mMeasurement;
};

class VideoMeasurementRemovedEventArgs : public ZEventArgs
{
public:
    VideoMeasurementRemovedEventArgs(IVideoMeasurement* measurement, bool keep)
        : mMeasurement(measurement)
        , mKeep(keep)
    { }
    IVideoMeasurement* mMeasurement;
    bool mKeep;
};

// A channel was plugged or unplugged.
class ChannelEventArgs : public ZEventArgs
{
public:
    explicit ChannelEventArgs(IInterfaceChannel* channel)
        : mChannel(channel)
    { }
    IInterfaceChannel* mChannel;
};

// Digital events were read from an interface's channel.
class DigitalEventArgs : public ZEventArgs
{
public:
    DigitalEventArgs(IInterface* hardwareInterface, int channelIndex, int value)
        : mInterface(hardwareInterface)
        , mChannelIndex(channelIndex)
        , mValue(value)
    { }
    IInterface* mInterface;
    int mChannelIndex;
    // 0 from every raiser.
    int mValue;
};

// Should the data logged in a device be downloaded? All answers start false.
class DownloadLoggedDataQueryArgs : public ZEventArgs
{
public:
    bool mDownloadData = false;
    // Options of the download; the second is passed on to each run start.
    bool mFirstOption = false;
    bool mSecondOption = false;
};

// A run of logged data begins to arrive.
class StartLoggedDataRunArgs : public ZEventArgs
{
public:
    StartLoggedDataRunArgs(const QDateTime& startTime, const QDateTime& endTime, bool option)
        : mStartTime(startTime)
        , mEndTime(endTime)
        , mOption(option)
    { }
    QDateTime mStartTime;
    QDateTime mEndTime;
    // The download query's option.
    bool mOption;
};

class EndLoggedDataRunArgs : public ZEventArgs
{
};

class BLETimeSynceEventArgs : public ZEventArgs
{
};

class ComputerInterfaceRemovedEventArgs : public ZEventArgs
{
public:
    explicit ComputerInterfaceRemovedEventArgs(IInterface* hardwareInterface)
        : mInterface(hardwareInterface)
    { }
    IInterface* mInterface;
};

class CustomerTimerEventArgs : public ZEventArgs
{
public:
    CustomerTimerEventArgs(ICustomTimer* timer, const InterfaceChannelCollection& channels)
        : mTimer(timer)
        , mChannels(channels)
    { }
    ICustomTimer* mTimer;
    // The channels the timer is on.
    InterfaceChannelCollection mChannels;
};

class ExpansionPortActivatedEventArgs : public ZEventArgs
{
public:
    ExpansionPortActivatedEventArgs(IInterface* hardwareInterface, bool active, bool connected)
        : mInterface(hardwareInterface)
        , mActive(active)
        , mConnected(connected)
    { }
    IInterface* mInterface;
    bool mActive;
    bool mConnected;
};

// Raised with the output as sender.
class OutputChangedEventArgs : public ZEventArgs
{
public:
    OutputChangedEventArgs(IOutput* output, bool state)
        : mOutput(output)
        , mState(state)
    { }
    IOutput* mOutput;
    // Added or enabled (true), removed or disabled (false).
    bool mState;
};

class OutputNameChangedEventArgs : public ZEventArgs
{
public:
    OutputNameChangedEventArgs(IOutput* output, const QString& oldName, const QString& newName)
        : mOutput(output)
        , mOldName(oldName)
        , mNewName(newName)
    { }
    IOutput* mOutput;
    QString mOldName;
    QString mNewName;
};

class AccessoryChangedEventArgs : public ZEventArgs
{
public:
    AccessoryChangedEventArgs(IInterface* hardwareInterface, AccessoryDeviceType::Enum accessoryType)
        : mInterface(hardwareInterface)
        , mAccessoryType(accessoryType)
    { }
    IInterface* mInterface;
    AccessoryDeviceType::Enum mAccessoryType;
};

// A step of the melting-temperature apparatus.
class MeltTempCommandEventArgs : public ZEventArgs
{
public:
    MeltTempCommandEventArgs(IInterface* hardwareInterface, int command, int value = -1, int intValue = 0,
        double doubleValue = 0.0)
        : mInterface(hardwareInterface)
        , mCommand(command)
        , mValue(value)
        , mIntValue(intValue)
        , mDoubleValue(doubleValue)
    { }
    IInterface* mInterface;
    int mCommand;
    // -1 when none.
    int mValue;
    // 0 when not used.
    int mIntValue;
    double mDoubleValue;
};

class StressStrainUsageChangedEventArgs : public ZEventArgs
{
public:
    StressStrainUsageChangedEventArgs(
        IInterface* hardwareInterface, bool inUse, ISensor* sensor, IMeasurement* measurement)
        : mInterface(hardwareInterface)
        , mInUse(inUse)
        , mSensor(sensor)
        , mMeasurement(measurement)
    { }
    IInterface* mInterface;
    bool mInUse;
    // The force or rotary-motion sensor and its measurement.
    ISensor* mSensor;
    IMeasurement* mMeasurement;
};

class InterfaceStateChangedEventArgs : public ZEventArgs
{
public:
    InterfaceStateChangedEventArgs(IInterface* hardwareInterface, bool state)
        : mInterface(hardwareInterface)
        , mState(state)
    { }
    IInterface* mInterface;
    bool mState;
};

class SensorClearedEventArgs : public ZEventArgs
{
};

// The custom timers of two channels were swapped.
class ChannelSwappedEventArgs : public ZEventArgs
{
public:
    ChannelSwappedEventArgs(IInterfaceChannel* from, IInterfaceChannel* to)
        : mFrom(from)
        , mTo(to)
    { }
    IInterfaceChannel* mFrom;
    IInterfaceChannel* mTo;
};

class PolynomialCalibrationChangedEventArgs : public ZEventArgs
{
public:
    PolynomialCalibrationChangedEventArgs(
        ICalibration* calibration, PolynomialCalibrationChange::Enum kind, int firstID, int secondID)
        : mCalibration(calibration)
        , mKind(kind)
        , mFirstID(firstID)
        , mSecondID(secondID)
    { }
    ICalibration* mCalibration;
    PolynomialCalibrationChange::Enum mKind;
    int mFirstID;
    int mSecondID;
};

class BatteryStatusChangedEventArgs : public ZEventArgs
{
public:
    BatteryStatusChangedEventArgs(IInterface* hardwareInterface, bool batteryLow)
        : mInterface(hardwareInterface)
        , mBatteryLow(batteryLow)
    { }
    IInterface* mInterface;
    bool mBatteryLow;
};

// A device with logged data connects: connect it (and harvest the data)?
class ConnectAndHarvestDataQueryEventArgs : public ZEventArgs
{
public:
    explicit ConnectAndHarvestDataQueryEventArgs(IInterface* hardwareInterface)
        : mInterface(hardwareInterface)
    { }
    IInterface* mInterface;
    bool mConnect = true;
    bool mFirstOption = false;
    bool mSecondOption = false;
};

class HarvestDataProgressEventArgs : public ZEventArgs
{
public:
    HarvestDataProgressEventArgs(IInterface* hardwareInterface, int progress, bool done, bool failed)
        : mInterface(hardwareInterface)
        , mProgress(progress)
        , mDone(done)
        , mFailed(failed)
    { }
    IInterface* mInterface;
    // Percent.
    int mProgress;
    bool mDone;
    bool mFailed;
};

// Events of an output, raised with the output as sender.
class VoltageLimitChangedEventArgs : public ZEventArgs
{
public:
    explicit VoltageLimitChangedEventArgs(double voltageLimit)
        : mVoltageLimit(voltageLimit)
    { }
    double mVoltageLimit;
};

class OvercurrentChangedEventArgs : public ZEventArgs
{
public:
    explicit OvercurrentChangedEventArgs(bool overcurrent)
        : mOvercurrent(overcurrent)
    { }
    bool mOvercurrent;
};

class RMSChangedEventArgs : public ZEventArgs
{
public:
    explicit RMSChangedEventArgs(double rms)
        : mRMS(rms)
    { }
    double mRMS;
};

} // namespace Drovek
