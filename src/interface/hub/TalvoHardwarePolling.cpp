#include "base/events/ZTwoArgDelegate.h"
#include "base/log/ZAssert.h"
#include "base/timers/ZSystemUtility.h"
#include "base/timers/ZTimer.h"
#include "devicecomm/api/ISerialportManagerList.h"
#include "devicecomm/api/IUsbDeviceDetector.h"
#include "devicecomm/api/IUsbDriverMgrList.h"
#include "devicecomm/ble/IBLEScanner.h"
#include "firmware/TalvoFirmwareMgr.h"
#include "interface/api/IDataStreamProvider.h"
#include "interface/api/IMeasurement.h"
#include "interface/api/ISensor.h"
#include "interface/hub/TalvoHardware.h"
#include "interface/hub/TalvoSamplingFaces.h"
#include "interface/interfaces/TalvoDigitalInterface.h"
#include "interface/interfaces/TalvoInterface.h"
#include "interface/macros/TalvoMeasurementMacro.h"
#include "interface/sensors/TalvoMeasurement.h"
#include "interface/sensors/TalvoSensor.h"

namespace TalvoHardwarePollingNs {

// Set while a connection poll runs, whoever started it.
bool sPollInProgress = false;

using TickDelegate = ZTwoArgDelegate<TalvoHardware, TalvoHardware, ZTimer&, ZTimerElapsedEventArgs&>;

// Creates the timer on first use with the hub's handler, then (re)arms it.
void ArmTimer(std::unique_ptr<ZTimer>& timer, TimerRepeat::Enum repeat, TalvoHardware* hub,
    void (TalvoHardware::*handler)(ZTimer&, ZTimerElapsedEventArgs&), int milliseconds)
{
    if (!timer) {
        timer = std::make_unique<ZTimer>(repeat);
        timer->Elapsed.AddDelegate(TickDelegate(hub, handler));
    }
    timer->Stop();
    timer->SetInterval(milliseconds);
    timer->Start();
}

// Seconds of the wall clock, which tests may replace.
qint64 WallClockSeconds()
{
    return qint64(ZSystemUtility::GetWallClockMicroseconds() / 1000000);
}

} // namespace TalvoHardwarePollingNs

void TalvoHardware::StartPolling()
{
    TalvoHardwarePollingNs::ArmTimer(mConnectionTimer, TimerRepeat::Repeating, this,
        &TalvoHardware::OnConnectionTimerElapsed, sConnectionPollInterval);
    TalvoHardwarePollingNs::ArmTimer(
        mDataTimer, TimerRepeat::Repeating, this, &TalvoHardware::OnDataTimerElapsed, sDataPollInterval);
    TalvoHardwarePollingNs::ArmTimer(mOnBoardTimer, TimerRepeat::Once, this,
        &TalvoHardware::OnAddOnBoardSensorInterfaceTimer, sOnBoardInterval);
}

void TalvoHardware::StopPolling()
{
    if (mConnectionTimer)
        mConnectionTimer->Stop();
    if (mDataTimer)
        mDataTimer->Stop();
    if (mOnBoardTimer)
        mOnBoardTimer->Stop();
}

bool TalvoHardware::IsDrovekPolling()
{
    return (mConnectionTimer && mConnectionTimer->IsRunning()) || (mDataTimer && mDataTimer->IsRunning());
}

void TalvoHardware::OnConnectionTimerElapsed(ZTimer&, ZTimerElapsedEventArgs&)
{
    Z_ASSERT(ZAssert::IsMainThread());
    if (mTickBusy)
        return;
    mTickBusy = true;
    PollForConnections();
    mTickBusy = false;
}

void TalvoHardware::OnDataTimerElapsed(ZTimer&, ZTimerElapsedEventArgs&)
{
    Z_ASSERT(ZAssert::IsMainThread());
    if (mTickBusy)
        return;
    mTickBusy = true;
    PollForData();
    mTickBusy = false;
}

void TalvoHardware::OnAddOnBoardSensorInterfaceTimer(ZTimer& timer, ZTimerElapsedEventArgs&)
{
    timer.Stop();
    const auto onBoard = ZData::InterfaceType::Enum(23);
    if (!QueryInterfaceSupported(onBoard))
        return;
    for (TalvoInterface* hardwareInterface : mInterfaces)
        if (hardwareInterface->GetInterfaceType() == onBoard)
            return;
    AddInterface(onBoard, ZData::InterfaceSubType::NoSubType);
}

void TalvoHardware::PollForConnections()
{
    if (mSampling || mOpeningFileConfiguration || TalvoHardwarePollingNs::sPollInProgress)
        return;
    TalvoHardwarePollingNs::sPollInProgress = true;
    if (mPollCount >= 0)
        ++mPollCount;
    {
        QMutexLocker backgroundLocker(&mBackgroundLock);
        if (mInBackground && mActiveInBackground && TickCount() > mBackgroundDeadline)
            DoBackgroundActivityFinish();
        KeepAliveLocked();
    }
    IUsbDeviceDetector* detector = IUsbDeviceDetector::Instance();
    ILibUsbDriverMgr* libUsb = ILibUsbDriverMgr::Instance();
    if (detector != nullptr && libUsb != nullptr && detector->TakeDevicesChanged())
        libUsb->SetScanningChecks(3);

    QMutexLocker pollLocker(&mPollLock);
    if (IUsbDriverMgrList* managers = IUsbDriverMgrList::Instance())
        managers->CheckDevices(this);
    if (ISerialportManagerList* ports = ISerialportManagerList::Instance())
        ports->CheckDevices(this);
    CheckBLEDevices();
    TalvoFirmwareMgr::Instance()->PollForUpgrade(this);

    // Interfaces appended by a poll are polled in the same pass.
    for (int index = 0; index < mInterfaces.size(); ++index)
        mInterfaces.at(index)->PollForConnections();

    bool synchronizing = false;
    bool syncDue = false;
    const qint64 now = TalvoHardwarePollingNs::WallClockSeconds();
    for (TalvoInterface* hardwareInterface : mInterfaces) {
        const auto* wireless = dynamic_cast<const ITalvoTimeSync*>(hardwareInterface);
        if (wireless == nullptr)
            continue;
        synchronizing = synchronizing || wireless->IsSynchronizingTime();
        const QDateTime last = wireless->GetLastTimeSync();
        if (last.isValid() && now - last.toSecsSinceEpoch() >= sTimeSyncPeriodSeconds)
            syncDue = true;
    }
    if (mTimeSyncPending && !synchronizing) {
        mTimeSyncPending = false;
        if (BLETimeSyncDone.HasDelegates()) {
            Drovek::BLETimeSynceEventArgs args;
            BLETimeSyncDone.Fire(*this, args);
        }
    }
    if (syncDue)
        DoInterfaceTimeSync();
    if (mPollCount == 3) {
        mPollCount = -1;
        if (ConnectionsSettled.HasDelegates())
            ConnectionsSettled.Fire(*this);
    }
    TalvoHardwarePollingNs::sPollInProgress = false;
}

void TalvoHardware::PollForInterfaces()
{
    if (mSampling || mOpeningFileConfiguration || TalvoHardwarePollingNs::sPollInProgress)
        return;
    TalvoHardwarePollingNs::sPollInProgress = true;
    QMutexLocker pollLocker(&mPollLock);
    if (IUsbDriverMgrList* managers = IUsbDriverMgrList::Instance())
        managers->CheckDevices(this);
    TalvoFirmwareMgr::Instance()->PollForUpgrade(this);
    TalvoHardwarePollingNs::sPollInProgress = false;
}

void TalvoHardware::KeepAlive()
{
    QMutexLocker locker(&mBackgroundLock);
    KeepAliveLocked();
}

// Called with mBackgroundLock held.
void TalvoHardware::KeepAliveLocked()
{
    const quint64 now = TickCount();
    if (now < mNextKeepAlive)
        return;
    if (mInBackground && !mActiveInBackground)
        return;
    mNextKeepAlive = now + quint64(mInBackground ? sBackgroundInterval : sForegroundInterval);
    for (int index = 0; index < mInterfaces.size(); ++index)
        mInterfaces.at(index)->KeepAlive();
}

// Wireless devices the radio connected and no driver holds yet get their
// interface; at most two per poll, the rest wait for the next one.
void TalvoHardware::CheckBLEDevices()
{
    QVector<BLEDeviceInfo> devices;
    if (IBLEScanner* scanner = IBLEScanner::GetInstance())
        scanner->GetAvailableDevices(devices);
    if (IBLEScanner* dongle = IBLEScanner::GetDongleInstance())
        dongle->GetAvailableDevices(devices);
    int connected = 0;
    for (const BLEDeviceInfo& device : devices) {
        if (connected == 2)
            break;
        if (!device.mConnected || device.mInUse)
            continue;
        if (mPollCount > 0)
            mPollCount = 0;
        Drovek::IInterface* found = AddInterfaceIfNotExists(ZData::InterfaceType::Enum(device.mInterfaceType),
            ZData::InterfaceSubType::Enum(device.mInterfaceSubType), device.mName, true, false);
        if (found == nullptr)
            continue;
        found->ConnectToHardware(device.mName);
        ++connected;
    }
}

void TalvoHardware::DoBackgroundTick()
{
    QMutexLocker locker(&mBackgroundLock);
    if (mBackgroundDeadline != 0 && TickCount() > mBackgroundDeadline)
        DoBackgroundActivityFinish();
}

void TalvoHardware::PollForData()
{
    if (!mSampling)
        return;
    QMutexLocker pollLocker(&mPollLock);
    for (int index = 0; index < mInterfaces.size(); ++index)
        mInterfaces.at(index)->PollForData();
    Drovek::MeasurementCollection measurements;
    GetAllMeasurements(measurements);
    if (mTriggerState.IsTriggered() && !mTriggerState.IsHandled())
        HandleTrigger(measurements);
    if (mTriggerState.IsHandled())
        HandleBurstCompletion(measurements);
    if (!mRecordOnceMeasurement.isNull())
        HandleRecordOnce(measurements);
}

void TalvoHardware::HandleTrigger(const Drovek::MeasurementCollection& measurements)
{
    mTriggerState.SetHandled(true);
    for (Drovek::IMeasurement* measurement : measurements) {
        if (!measurement->IsEnabled() || mTriggerState.IsSecondFrame())
            continue;
        if (auto* stream = dynamic_cast<Drovek::IDataStreamProvider*>(measurement)) {
            Drovek::MeasurementEventArgs args(measurement);
            stream->TriggerFired.Fire(*this, args);
        }
    }
    for (Drovek::IMeasurement* measurement : measurements)
        if (auto* queue = dynamic_cast<ITalvoMeasurementSampling*>(measurement))
            queue->OnTrigger();
}

// A burst ends once every sensor taking part has completed its frame; then
// the frame-done events, BurstDone and, unless one-shot, a new burst.
void TalvoHardware::HandleBurstCompletion(const Drovek::MeasurementCollection& measurements)
{
    Drovek::SensorCollection sensors;
    GetAllSensors(sensors);
    for (Drovek::ISensor* sensor : sensors) {
        const auto* burst = dynamic_cast<const ITalvoSensorSampling*>(sensor);
        if (burst != nullptr && burst->IsTakingPartInBurst() && !burst->IsFrameComplete())
            return;
    }
    for (Drovek::IMeasurement* measurement : measurements) {
        if (!measurement->IsEnabled() || mTriggerState.IsSecondFrame())
            continue;
        if (auto* stream = dynamic_cast<Drovek::IDataStreamProvider*>(measurement)) {
            Drovek::MeasurementEventArgs args(measurement);
            stream->TriggerFrameDone.Fire(*this, args);
        }
    }
    BurstDone.Fire(0);
    const bool oneShot = mTriggerState.IsOneShot();
    if (!oneShot)
        mTriggerState.SetRestarting(true);
    StopSampling(false, false);
    if (!oneShot) {
        StartSampling(false);
        mTriggerState.SetRestarting(false);
    }
}

void TalvoHardware::HandleRecordOnce(const Drovek::MeasurementCollection& measurements)
{
    for (Drovek::IMeasurement* measurement : measurements) {
        if (measurement->GetEUID() != mRecordOnceMeasurement)
            continue;
        const auto* queue = dynamic_cast<const ITalvoMeasurementSampling*>(measurement);
        if (queue == nullptr || !queue->HasReceivedData())
            continue;
        Drovek::ISensor* sensor = measurement->GetSensor();
        Drovek::InterfaceEventArgs args(sensor != nullptr ? sensor->GetInterface() : nullptr);
        RecordOnceDataReceived.Fire(*this, args);
        return;
    }
}

bool TalvoHardware::DoInterfaceTimeSync()
{
    for (TalvoInterface* hardwareInterface : mInterfaces)
        if (auto* wireless = dynamic_cast<ITalvoTimeSync*>(hardwareInterface))
            wireless->DetermineTimeOffset();
    mTimeSyncPending = true;
    return true;
}

bool TalvoHardware::CanPerformBLETimesync()
{
    int direct = 0;
    int overUsb = 0;
    for (TalvoInterface* hardwareInterface : mInterfaces) {
        const int type = hardwareInterface->GetInterfaceType();
        if (type < 1024 || type > 1278 || hardwareInterface->GetBLEDriver() == nullptr)
            continue;
        if (hardwareInterface->GetUsbDriver() == nullptr)
            ++direct;
        else
            ++overUsb;
    }
    return direct >= 2 || (direct == 1 && overUsb >= 1);
}

int TalvoHardware::StopSampling(bool raiseFlushed, bool restart)
{
    // A recording's stop first takes in what the devices already delivered,
    // so the run keeps every sample sent before the stop (also when a
    // sensor's unplugging stops it). Not from inside a data tick: that tick
    // is taking the data in already.
    if (raiseFlushed && mSampling && !mTickBusy) {
        mTickBusy = true;
        PollForData();
        mTickBusy = false;
    }
    if (restart)
        mTriggerState.SetRestarting(true);
    mSampling = false;
    for (int index = 0; index < mInterfaces.size(); ++index)
        mInterfaces.at(index)->StopSampling();
    if (restart)
        mTriggerState.SetRestarting(false);
    if (raiseFlushed && DataBuffersFlushed.HasDelegates()) {
        ZEventArgs args;
        DataBuffersFlushed.Fire(*this, args);
    }
    return 0;
}

// Every connected interface is pre-started and then started at once with a
// common start time. Sizing the measurement queues, staggering interfering
// sensors and the clock-aligned start values of the Kestrom family come with
// the sensors and the USB transports.
int TalvoHardware::StartSampling(bool restart)
{
    mTriggerState.Reset();
    if (restart)
        mTriggerState.SetRestarting(true);
    Drovek::MeasurementCollection measurements;
    GetAllMeasurements(measurements);
    const bool fastMode = mTriggerState.GetSource() == nullptr;
    for (Drovek::IMeasurement* measurement : qAsConst(measurements)) {
        auto* talvoMeasurement = dynamic_cast<TalvoMeasurement*>(measurement);
        if (talvoMeasurement != nullptr && talvoMeasurement->GetMacro() != nullptr)
            talvoMeasurement->GetMacro()->SetDataQueueSize(sQueueSize, fastMode);
    }
    if (mTriggerState.GetSource() != nullptr)
        TriggerArmed.Fire(0);
    StaggerInterferingSensors();
    // The custom timers start their runs with the other sensors.
    if (mTalvoDigitalInterface != nullptr)
        if (TalvoSensor* timers = mTalvoDigitalInterface->GetCustomTimerSensor())
            timers->StartSampling();
    bool running = mKestromDigitalInterface != nullptr ? mKestromDigitalInterface->PreStartSampling() : true;
    for (int index = 0; index < mInterfaces.size() && running; ++index) {
        TalvoInterface* hardwareInterface = mInterfaces.at(index);
        if (hardwareInterface != mKestromDigitalInterface && hardwareInterface->IsConnectedToHardware())
            running = hardwareInterface->PreStartSampling();
    }
    mSampling = running;
    mStartTime = QDateTime::fromMSecsSinceEpoch(qint64(ZSystemUtility::GetWallClockMilliseconds()));
    // The Kestrom family starts first, in reverse list order.
    QVector<TalvoInterface*> startList;
    for (TalvoInterface* hardwareInterface : mInterfaces) {
        if (!hardwareInterface->IsConnectedToHardware())
            continue;
        if (hardwareInterface->IsKestromInterface())
            startList.prepend(hardwareInterface);
        else
            startList.append(hardwareInterface);
    }
    for (int index = 0; index < startList.size() && mSampling; ++index)
        mSampling = startList.at(index)->StartSampling(0xFFFE);
    if (!mSampling)
        StopSampling(false, false);
    if (restart)
        mTriggerState.SetRestarting(false);
    return mSampling ? 0 : 5;
}

void TalvoHardware::StaggerInterferingSensors()
{
    Drovek::SensorCollection sensors;
    GetAllSensors(sensors);
    QVector<TalvoSensor*> staggered;
    for (Drovek::ISensor* sensor : qAsConst(sensors)) {
        auto* talvoSensor = dynamic_cast<TalvoSensor*>(sensor);
        if (talvoSensor == nullptr || talvoSensor->GetClass() == 0)
            continue;
        talvoSensor->SetStartTimeOffset(0.0);
        if (talvoSensor->IsSensorConnected())
            staggered.append(talvoSensor);
    }
    if (staggered.size() < 2)
        return;
    const double step = std::min(0.5, staggered.first()->GetSamplePeriod(true) / staggered.size());
    for (int index = 0; index < staggered.size(); ++index)
        staggered[index]->SetStartTimeOffset(index * step);
}
