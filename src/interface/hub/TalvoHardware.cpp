#include "interface/hub/TalvoHardware.h"

#include "base/log/ZAssert.h"
#include "base/timers/ZSystemUtility.h"
#include "base/timers/ZTimer.h"
#include "devicecomm/api/IUsbDeviceDetector.h"
#include "devicecomm/api/IUsbDriverMgrList.h"
#include "devicecomm/ble/IBLEScanner.h"
#include "devicecomm/serial/USBToSerialDriver.h"
#include "interface/ZInterfaceLog.h"
#include "interface/api/ISensor.h"
#include "interface/hub/DrovekLifecycle.h"
#include "interface/interfaces/KestromDigitalInterface.h"
#include "interface/interfaces/KestromInterface.h"
#include "interface/interfaces/TalvoDigitalInterface.h"
#include "interface/interfaces/TalvoInterface.h"
#include "interface/sensors/TalvoSensor.h"
#include "interface/wireless/BLEInterface.h"

#include <sys/resource.h>

namespace TalvoHardwareNs {

TalvoHardware* gInstance = nullptr;
TalvoHardware::InterfaceMaker gMakers[TalvoInterfaceKind::Count] = {};
TalvoHardware::TickClock gTickClock = nullptr;
QString gConnectedViaUSBString;
QString gDisconnectedString;
QString gPortivaFormatString;

// The number the rejection line gives the rejected kind.
int RejectedKindNumber(TalvoInterfaceKind::Enum kind)
{
    switch (kind) {
    case TalvoInterfaceKind::TS5:
        return 1;
    case TalvoInterfaceKind::TS7:
        return 2;
    case TalvoInterfaceKind::Ostrel:
        return 3;
    default:
        return 0;
    }
}

} // namespace TalvoHardwareNs

TalvoHardware::TalvoHardware(bool timerMode)
    : mTriggerState(*this)
{
    // The idle-thread way of polling is not offered: the hub always polls on
    // main-thread timers.
    if (!timerMode)
        qCDebug(lcInterface) << "The hardware hub polls on main-thread timers only";
    InitializeInstance();
    mRunning = true;
    Drovek::IDrovek::sRunning = true;
}

TalvoHardware::~TalvoHardware()
{
    ExitInstance();
    if (TalvoHardwareNs::gInstance == this) {
        TalvoHardwareNs::gInstance = nullptr;
        Drovek::IDrovek::sInstance = nullptr;
    }
}

TalvoHardware* TalvoHardware::Instance()
{
    return TalvoHardwareNs::gInstance;
}

void TalvoHardware::Start(bool timerMode)
{
    rlimit limit {};
    const int result = getrlimit(RLIMIT_NOFILE, &limit);
    qCDebug(lcInterface).nospace() << "getrlimit returned " << result
                                   << " with { rlim_cur = " << limit.rlim_cur
                                   << ", rlim_max = " << limit.rlim_max << " }";
    Initialize(timerMode);
}

void TalvoHardware::Initialize(bool timerMode)
{
    if (TalvoHardwareNs::gInstance != nullptr)
        return;
    auto* hub = new TalvoHardware(timerMode);
    TalvoHardwareNs::gInstance = hub;
    Drovek::IDrovek::sInstance = hub;
}

void TalvoHardware::Stop()
{
    delete TalvoHardwareNs::gInstance;
    TalvoHardwareNs::gInstance = nullptr;
    Drovek::IDrovek::sInstance = nullptr;
    Drovek::IDrovek::sRunning = false;
}

void TalvoHardware::RegisterInterfaceMaker(TalvoInterfaceKind::Enum kind, InterfaceMaker maker)
{
    if (!Z_EXPECTS(kind >= 0 && kind < TalvoInterfaceKind::Count))
        return;
    TalvoHardwareNs::gMakers[kind] = maker;
}

TalvoInterfaceKind::Enum TalvoHardware::KindOfType(ZData::InterfaceType::Enum type, bool* known)
{
    *known = true;
    switch (int(type)) {
    case 1:
        return TalvoInterfaceKind::KestromDigital;
    case 3:
    case 4:
    case 5:
    case 7:
    case 8:
    case 16:
    case 17:
    case 21:
    case 25:
    case 26:
    case 28:
        return TalvoInterfaceKind::Kestrom;
    case 6:
        return TalvoInterfaceKind::HXR;
    case 9:
        return TalvoInterfaceKind::TS7;
    case 10:
        return TalvoInterfaceKind::TS5;
    case 11:
        return TalvoInterfaceKind::DFG;
    case 12:
    case 20:
    case 27:
        return TalvoInterfaceKind::OO;
    case 13:
    case 22:
        return TalvoInterfaceKind::Ostrel;
    case 14:
        return TalvoInterfaceKind::Computer;
    case 18:
    case 29:
        return TalvoInterfaceKind::Ohaus;
    case 23:
        return TalvoInterfaceKind::OnBoard;
    case 24:
        return TalvoInterfaceKind::StandardBLE;
    case 30:
        return TalvoInterfaceKind::StressStrain;
    default:
        break;
    }
    if (type >= 1024 && type <= 1279)
        return TalvoInterfaceKind::BLE;
    *known = false;
    return TalvoInterfaceKind::Count;
}

void TalvoHardware::SetTickClock(TickClock clock)
{
    TalvoHardwareNs::gTickClock = clock;
}

quint64 TalvoHardware::TickCount()
{
    if (TalvoHardwareNs::gTickClock != nullptr)
        return TalvoHardwareNs::gTickClock();
    return ZSystemUtility::GetTickCountMilliseconds();
}

bool TalvoHardware::IsKestromType(ZData::InterfaceType::Enum type)
{
    switch (int(type)) {
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
    case 8:
    case 13:
    case 16:
    case 17:
    case 18:
    case 21:
    case 22:
    case 25:
    case 26:
    case 28:
    case 29:
    case 30:
        return true;
    default:
        return type >= 1024 && type <= 1279;
    }
}

bool TalvoHardware::IsKVInterface(ZData::InterfaceType::Enum type)
{
    return type == 9 || type == 10;
}

QString TalvoHardware::GetDisconnectedText()
{
    return TalvoHardwareNs::gDisconnectedString;
}

QString TalvoHardware::GetConnectedViaUSBText()
{
    return TalvoHardwareNs::gConnectedViaUSBString;
}

void TalvoHardware::InitializeInstance()
{
    if (IUsbDeviceDetector* detector = IUsbDeviceDetector::Instance()) {
        detector->StartUsbDeviceDetector();
        detector->RegisterForDeviceNotifications();
    }
    if (IUsbDriverMgrList* managers = IUsbDriverMgrList::Instance())
        managers->Init(true, false);
    StopSampling(false, false);
}

void TalvoHardware::ExitInstance()
{
    {
        QMutexLocker backgroundLocker(&mBackgroundLock);
        DoBackgroundActivityFinish();
    }
    QMutexLocker pollLocker(&mPollLock);
    mRunning = false;
    Drovek::IDrovek::sRunning = false;
    StopPolling();
    KillTimers();
    DeleteRemovedOutputs();
    if (IUsbDeviceDetector* detector = IUsbDeviceDetector::Instance())
        detector->StopThread();
    StopSampling(false, false);
    ResetUnconnectedSensorList();
    DeleteKestromDigitalInterface();

    // Interfaces go last to first; wireless ones (1024 and above) keep their
    // drivers and outputs as they are.
    mClearingInterfaces = true;
    while (!mInterfaces.isEmpty()) {
        TalvoInterface* hardwareInterface = mInterfaces.takeLast();
        if (hardwareInterface->GetInterfaceType() <= 1023) {
            hardwareInterface->ResetExpansionPortOutputs();
            hardwareInterface->SetUsbDriver(nullptr);
            hardwareInterface->SetSerialDriver(nullptr);
        }
        delete hardwareInterface;
    }
    mClearingInterfaces = false;
    ResetRemovedInterfaceList();
    mTalvoDigitalInterface.reset();
    for (ISerialPort* port : qAsConst(mSerialBridges)) {
        if (auto* bridge = dynamic_cast<USBToSerialDriver*>(port))
            bridge->KillThread();
        delete port;
    }
    mSerialBridges.clear();
    mDisplacedAdapters.clear();

    for (auto it = mRemovedSensors.begin(); it != mRemovedSensors.end(); ++it) {
        if (it.key() == mRetainedSensor)
            mRetainedSensor = nullptr;
        delete it.key();
    }
    mRemovedSensors.clear();
    if (!mUnconnectedSensors.contains(mRetainedSensor))
        delete mRetainedSensor;
    mRetainedSensor = nullptr;

    IBLEScanner::FreeInstance();
    if (IUsbDeviceDetector* detector = IUsbDeviceDetector::Instance())
        detector->StopUsbDeviceDetector();
}

void TalvoHardware::KillTimers()
{
    mConnectionTimer.reset();
    mDataTimer.reset();
    mOnBoardTimer.reset();
}

void TalvoHardware::ResetUnconnectedSensorList()
{
    while (!mUnconnectedSensors.isEmpty()) {
        Drovek::ISensor* sensor = mUnconnectedSensors.takeFirst();
        mRemovedSensors.remove(sensor);
        if (SensorRemoved.HasDelegates()) {
            Drovek::SensorEventArgs args(sensor);
            SensorRemoved.Fire(*this, args);
        }
        if (sensor == mRetainedSensor)
            mRetainedSensor = nullptr;
        delete sensor;
    }
}

void TalvoHardware::ResetRemovedInterfaceList()
{
    while (!mRemovedInterfaces.isEmpty()) {
        TalvoInterface* hardwareInterface = mRemovedInterfaces.takeFirst();
        hardwareInterface->ResetInterface();
        // Every listener hears that the object goes, wireless ones included,
        // so none keeps a pointer to it.
        if (InterfaceRemoved.HasDelegates()) {
            Drovek::InterfaceRemovedEventArgs args(hardwareInterface, false);
            InterfaceRemoved.Fire(*this, args);
        }
        delete hardwareInterface;
    }
}

void TalvoHardware::DeleteKestromDigitalInterface()
{
    if (mKestromDigitalInterface == nullptr)
        return;
    mKestromDigitalInterface->ResetInterface();
    mInterfaces.removeAll(mKestromDigitalInterface);
    mRemovedInterfaces.removeAll(mKestromDigitalInterface);
    delete mKestromDigitalInterface;
    mKestromDigitalInterface = nullptr;
}

TalvoInterface* TalvoHardware::CreateInterface(
    ZData::InterfaceType::Enum type, ZData::InterfaceSubType::Enum subType, bool skipRejection)
{
    bool known = false;
    const TalvoInterfaceKind::Enum kind = KindOfType(type, &known);
    if (!known)
        return nullptr;
    if (kind == TalvoInterfaceKind::KestromDigital)
        return GetKestromDigitalInterface(true);
    if (kind == TalvoInterfaceKind::Computer && mVideoServices == nullptr)
        return nullptr;
    InterfaceMaker maker = TalvoHardwareNs::gMakers[kind];
    // The wireless and wired interfaces live in this library; a registered
    // maker replaces theirs.
    if (maker == nullptr && kind == TalvoInterfaceKind::BLE)
        maker = &BLEInterface::Make;
    if (maker == nullptr && kind == TalvoInterfaceKind::Kestrom)
        maker = &KestromInterface::Make;
    if (maker == nullptr) {
        qCDebug(lcInterface) << "No interface of type" << type << "can be created here";
        return nullptr;
    }
    TalvoInterface* created = maker(type, subType);
    if (created == nullptr)
        return nullptr;
    if (type == 6)
        created->SetHasFileManager(true);
    if (type == 9 || type == 13 || type == 22 || type == 1051 || type == 1073)
        created->SetChoosableInterface(true);
    if (type == 3 || type == 4)
        created->SetCanFlashPortLED(true);

    if (skipRejection || mAutoDetecting)
        return created;
    const bool currentIsKestrom = IsKestromType(mCurrentInterfaceType);
    bool reject = false;
    if (kind == TalvoInterfaceKind::TS7)
        reject = currentIsKestrom || mCurrentInterfaceType == 10;
    else if (kind == TalvoInterfaceKind::TS5)
        reject = currentIsKestrom || mCurrentInterfaceType == 9;
    else if (kind != TalvoInterfaceKind::Computer)
        reject = IsKVInterface(mCurrentInterfaceType);
    if (!reject)
        return created;
    delete created;
    qCDebug(lcInterface).nospace() << "Reject interface - current hardware type: "
                                   << int(mCurrentInterfaceType) << " interface being deleted: "
                                   << TalvoHardwareNs::RejectedKindNumber(kind);
    return nullptr;
}

TalvoInterface* TalvoHardware::GetKestromDigitalInterface(bool addToList)
{
    if (mKestromDigitalInterface == nullptr) {
        // The adapters' interface lives in this library; a registered maker
        // (a test's) takes its place.
        const InterfaceMaker maker = TalvoHardwareNs::gMakers[TalvoInterfaceKind::KestromDigital];
        if (maker != nullptr)
            mKestromDigitalInterface
                = maker(ZData::InterfaceType::Enum(1), ZData::InterfaceSubType::NoSubType);
        else
            mKestromDigitalInterface = new KestromDigitalInterface();
    }
    if (addToList && mKestromDigitalInterface != nullptr && !mInterfaces.contains(mKestromDigitalInterface))
        mInterfaces.append(mKestromDigitalInterface);
    return mKestromDigitalInterface;
}

bool TalvoHardware::AddInterface(TalvoInterface* hardwareInterface)
{
    if (hardwareInterface == nullptr || hardwareInterface->GetInterfaceType() == 1)
        return false;
    mInterfaces.append(hardwareInterface);
    mRemovedInterfaces.removeOne(hardwareInterface);
    GenerateUniqueInterfaceIDStrings(QualifyReason::Added, false);
    HandleAddedKinecartPreferredColor(hardwareInterface);
    if (InterfaceAdded.HasDelegates() && !mOpeningFileConfiguration) {
        Drovek::InterfaceEventArgs args(hardwareInterface);
        InterfaceAdded.Fire(*this, args);
        SendOutputAdded(hardwareInterface);
    }
    return true;
}

TalvoInterface* TalvoHardware::AddUnconnectedInterface(ZData::InterfaceType::Enum type,
    ZData::InterfaceSubType::Enum subType, bool skipTypeCheck, bool virtualName)
{
    TalvoInterface* created = CreateInterface(type, subType, skipTypeCheck);
    if (created == nullptr)
        return nullptr;
    const int createdType = created->GetInterfaceType();
    if (virtualName && createdType >= 1024 && createdType <= 1279)
        created->SetVirtualDeviceName(GenerateNewVirtualWirelessQualifierString(true));
    // The digital adapters' interface is already listed by the factory.
    if (created != mKestromDigitalInterface)
        AddInterface(created);
    if (createdType != 1 && createdType != 2 && createdType != 11 && createdType != 14)
        mCurrentInterfaceType = created->GetInterfaceType();
    return created;
}

void TalvoHardware::AddUnconnectedSensor(Drovek::ISensor* sensor)
{
    if (sensor == nullptr || mUnconnectedSensors.contains(sensor))
        return;
    mUnconnectedSensors.append(sensor);
    if (SensorChannelIDNameChanged.HasDelegates()) {
        Drovek::SensorEventArgs args(sensor);
        SensorChannelIDNameChanged.Fire(*this, args);
    }
}

bool TalvoHardware::GetAllInterfaces(QVector<TalvoInterface*>& interfaces) const
{
    interfaces = mInterfaces;
    return true;
}

void TalvoHardware::GetAllSensors(Drovek::SensorCollection& sensors) const
{
    sensors.clear();
    sensors += mUnconnectedSensors;
    for (TalvoInterface* hardwareInterface : mInterfaces)
        for (Drovek::ISensor* sensor : hardwareInterface->GetSensors())
            if (sensor != nullptr)
                sensors.append(sensor);
    if (mTalvoDigitalInterface != nullptr)
        if (TalvoSensor* timers = mTalvoDigitalInterface->GetCustomTimerSensor())
            sensors.append(timers);
}

void TalvoHardware::GetConnectedSensors(Drovek::SensorCollection& sensors) const
{
    sensors.clear();
    for (TalvoInterface* hardwareInterface : mInterfaces)
        for (Drovek::ISensor* sensor : hardwareInterface->GetSensors())
            if (sensor != nullptr)
                sensors.append(sensor);
}

void TalvoHardware::GetAllMeasurements(Drovek::MeasurementCollection& measurements) const
{
    measurements.clear();
    Drovek::SensorCollection sensors;
    GetAllSensors(sensors);
    for (Drovek::ISensor* sensor : sensors)
        measurements += sensor->Measurements(true);
}

Drovek::InterfaceCollection TalvoHardware::GetMatchableInterfaces(
    ZData::InterfaceType::Enum type, bool onlyUnconnected)
{
    Drovek::InterfaceCollection found;
    for (TalvoInterface* hardwareInterface : mInterfaces) {
        if (!hardwareInterface->IsMatchable())
            continue;
        if (type != 0 && hardwareInterface->GetInterfaceType() != type)
            continue;
        if (onlyUnconnected && hardwareInterface->IsConnectedToHardware())
            continue;
        found.append(hardwareInterface);
    }
    return found;
}

Drovek::SensorCollection TalvoHardware::GetMatchableSensors()
{
    Drovek::SensorCollection sensors = mUnconnectedSensors;
    for (TalvoInterface* hardwareInterface : mInterfaces)
        if (hardwareInterface->IsMatchable())
            for (Drovek::ISensor* sensor : hardwareInterface->GetSensors())
                if (sensor != nullptr)
                    sensors.append(sensor);
    return sensors;
}

TalvoInterface* TalvoHardware::FindComputerInterface()
{
    if (mVideoServices == nullptr)
        return nullptr;
    for (TalvoInterface* hardwareInterface : mInterfaces)
        if (hardwareInterface->GetInterfaceType() == 14)
            return hardwareInterface;
    return nullptr;
}

TalvoInterface* TalvoHardware::InitAVInterface()
{
    if (mVideoServices == nullptr)
        return nullptr;
    if (TalvoInterface* existing = FindComputerInterface())
        return existing;
    TalvoInterface* computer
        = CreateInterface(ZData::InterfaceType::Enum(14), ZData::InterfaceSubType::NoSubType, true);
    if (computer != nullptr)
        mInterfaces.append(computer);
    return computer;
}

bool TalvoHardware::HasTalvoDigitalInterface() const
{
    return mTalvoDigitalInterface != nullptr;
}

bool TalvoHardware::IsInBackground()
{
    QMutexLocker locker(&mBackgroundLock);
    return mInBackground;
}

bool TalvoHardware::IsActiveInBackground()
{
    QMutexLocker locker(&mBackgroundLock);
    return mInBackground && mActiveInBackground;
}

bool TalvoHardware::InitForConnections()
{
    if (IUsbDeviceDetector* detector = IUsbDeviceDetector::Instance()) {
        detector->StartUsbDeviceDetector();
        detector->RegisterForDeviceNotifications();
    }
    return true;
}

void TalvoHardware::DoDebugAction() { }

void TalvoHardware::Sleep()
{
    if (IsInBackground())
        return;
    StopSampling(false, false);
    for (TalvoInterface* hardwareInterface : QVector<TalvoInterface*>(mInterfaces))
        hardwareInterface->Sleep();
    if (IBLEScanner* scanner = IBLEScanner::GetInstance())
        scanner->Sleep();
    if (IBLEScanner* dongle = IBLEScanner::GetDongleInstance())
        dongle->Sleep();
    if (mConnectionTimer && mDataTimer) {
        mConnectionTimer->Stop();
        mConnectionTimer->SetInterval(sBackgroundInterval);
        mConnectionTimer->Start();
        mDataTimer->Stop();
    }
    QMutexLocker locker(&mBackgroundLock);
    const quint64 now = TickCount();
    mInBackground = true;
    mActiveInBackground = true;
    mBackgroundDeadline = now + sBackgroundActivityPeriod;
    mNextKeepAlive = now;
    KeepAliveLocked();
}

void TalvoHardware::Resume()
{
    if (!IsInBackground())
        return;
    for (TalvoInterface* hardwareInterface : QVector<TalvoInterface*>(mInterfaces))
        hardwareInterface->Resume();
    if (IBLEScanner* scanner = IBLEScanner::GetInstance())
        scanner->Resume();
    if (IBLEScanner* dongle = IBLEScanner::GetDongleInstance())
        dongle->Resume();
    {
        QMutexLocker locker(&mBackgroundLock);
        mNextKeepAlive = TickCount() + sForegroundInterval;
        DoBackgroundActivityFinish();
        mInBackground = false;
    }
    if (mConnectionTimer && mDataTimer) {
        mConnectionTimer->Stop();
        mConnectionTimer->SetInterval(sConnectionPollInterval);
        mConnectionTimer->Start();
        mDataTimer->Start();
    }
}

// Called with mBackgroundLock held.
void TalvoHardware::DoBackgroundActivityFinish()
{
    if (!mActiveInBackground)
        return;
    mActiveInBackground = false;
    mBackgroundDeadline = 0;
    if (BackgroundActivityFinished.HasDelegates())
        BackgroundActivityFinished.Fire(*this);
    StopPolling();
}

void Drovek::StartDrovek(bool timerMode)
{
    TalvoHardware::Start(timerMode);
}

void Drovek::StopDrovek()
{
    TalvoHardware::Stop();
}
