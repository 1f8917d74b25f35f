// The hub's interface list: adding and removing interfaces (undoably, with
// their sensors), the qualifier strings that tell interfaces of one kind
// apart, cart colours, and the choice and switch of the interface family.
#include "base/events/ZEventArgs.h"
#include "devicecomm/api/ISerialportManagerList.h"
#include "devicecomm/api/IUsbDeviceDetector.h"
#include "devicecomm/api/IUsbDriverMgrList.h"
#include "devicecomm/ble/IBLEScanner.h"
#include "devicecomm/serial/USBToSerialDriver.h"
#include "devicecomm/usb/UsbDriver.h"
#include "devicecomm/usb/UsbDriverMgrList.h"
#include "hwresource/ZHWResourceInfo.h"
#include "interface/ZInterfaceLog.h"
#include "interface/api/HardwareEventArgs.h"
#include "interface/api/IOutput.h"
#include "interface/hub/TalvoHardware.h"
#include "interface/interfaces/KestromDigitalInterface.h"
#include "interface/interfaces/KestromInterface.h"
#include "interface/interfaces/TalvoDigitalInterface.h"
#include "interface/interfaces/TalvoInterface.h"
#include "interface/interfaces/TalvoInterfaceChannel.h"
#include "interface/sensors/TalvoSensor.h"
#include "interface/wireless/BLEInterface.h"

#include <vector>

namespace TalvoHardwareInterfacesNs {

constexpr quint32 kCartRed = 0xFFFF0000u;
constexpr quint32 kCartBlue = 0xFF0000FFu;
constexpr int kCartType = 1029;

bool NeverCurrent(int type)
{
    return type == 1 || type == 2 || type == 11 || type == 14;
}

bool IsWirelessSensorType(int type)
{
    return type >= 1024 && type <= 1279;
}

// The device ID a wireless interface shows; other interfaces show their
// qualifier.
QString DeviceIDString(TalvoInterface* hardwareInterface)
{
    if (IsWirelessSensorType(hardwareInterface->GetInterfaceType())) {
        const QString unique = hardwareInterface->GetUniqueDeviceID();
        if (!unique.isEmpty())
            return unique;
        if (hardwareInterface->HasVirtualDeviceName())
            return hardwareInterface->GetName();
        return {};
    }
    return hardwareInterface->GetQualifiedName();
}

// "A".."Z", then "AA", "AB", ...
QString Letters(int index)
{
    if (index < 26)
        return QString(QChar('A' + index));
    return QString(QChar('A' + index / 26 - 1)) + QChar('A' + index % 26);
}

bool IsTakenOnByFamily(int type)
{
    return (type >= 3 && type <= 8) || type == 13 || type == 16 || type == 17 || type == 22 || type == 25
        || type == 26 || type == 28 || IsWirelessSensorType(type);
}

} // namespace TalvoHardwareInterfacesNs

// ---- Adding ----

TalvoInterface* TalvoHardware::AddInterfaceAndRedetect(
    ZData::InterfaceType::Enum type, ZData::InterfaceSubType::Enum subType, bool virtualName)
{
    TalvoInterface* created = AddUnconnectedInterface(type, subType, true, virtualName);
    if (created != nullptr)
        RedetectUnusedTalvoUsbDevice(created);
    return created;
}

Drovek::IInterface* TalvoHardware::AddInterface(
    ZData::InterfaceType::Enum type, ZData::InterfaceSubType::Enum subType)
{
    return AddInterfaceAndRedetect(type, subType, false);
}

Drovek::IInterface* TalvoHardware::AddInterface(
    Drovek::IInterface* hardwareInterface, Drovek::SensorChannelMap sensors)
{
    auto* restored = dynamic_cast<TalvoInterface*>(hardwareInterface);
    if (restored == nullptr)
        return nullptr;
    mInterfaces.append(restored);
    mRemovedInterfaces.removeOne(restored);
    restored->OnInterfaceRestored();
    GenerateUniqueInterfaceIDStrings(QualifyReason::Added, false);
    if (InterfaceAdded.HasDelegates()) {
        Drovek::InterfaceEventArgs args(restored);
        InterfaceAdded.Fire(*this, args);
    }
    for (auto entry = sensors.cbegin(); entry != sensors.cend(); ++entry) {
        auto* sensor = dynamic_cast<TalvoSensor*>(entry.key());
        if (sensor == nullptr)
            continue;
        mUnconnectedSensors.removeOne(sensor);
        if (restored->RestoreSensor(sensor, entry.value()) && SensorRestored.HasDelegates()) {
            Drovek::SensorEventArgs args(sensor);
            SensorRestored.Fire(*this, args);
        }
    }
    // Outputs removed with the interface come back through the output
    // bookkeeping of the hub, which keeps none yet.
    RedetectUnusedTalvoUsbDevice(restored);
    return restored;
}

// ---- Removing ----

void TalvoHardware::RemoveInterface(Drovek::IInterface* hardwareInterface, bool disconnect, bool keep)
{
    auto* removed = dynamic_cast<TalvoInterface*>(hardwareInterface);
    if (removed == nullptr || !mInterfaces.contains(removed))
        return;
    if (!mClearingInterfaces) {
        mInterfaces.removeOne(removed);
        GenerateUniqueInterfaceIDStrings(QualifyReason::Removed, false);
    }
    if (disconnect) {
        removed->ConnectToHardware(QString());
        removed->SetUsbDriver(nullptr);
        if (keep && !mRemovedInterfaces.contains(removed))
            mRemovedInterfaces.append(removed);
    }
    if (!InterfaceRemoved.HasDelegates())
        return;
    for (Drovek::IInterfaceChannel* channel : removed->Channels()) {
        if (channel->GetChannelType() != Drovek::ChannelType::Output || channel->GetOutput() == nullptr)
            continue;
        if (!RemoveOutput(channel->GetOutput(), keep))
            removed->RemoveOutput(channel, keep);
    }
    if (removed->GetAccessoryDeviceType() != 0)
        RemoveAccessoryFromInterface(removed->GetAccessoryDeviceType(), removed);
    Drovek::InterfaceRemovedEventArgs args(removed, true);
    InterfaceRemoved.Fire(*this, args);
}

void TalvoHardware::RemoveInterface(
    Drovek::IInterface* hardwareInterface, Drovek::SensorChannelMap sensors, bool keep)
{
    auto* removed = dynamic_cast<TalvoInterface*>(hardwareInterface);
    for (auto entry = sensors.cbegin(); entry != sensors.cend(); ++entry) {
        auto* sensor = dynamic_cast<TalvoSensor*>(entry.key());
        if (sensor == nullptr)
            continue;
        if (sensor->IsPhotogateTimerSensor()) {
            RemoveSensor(sensor, true, nullptr);
            continue;
        }
        if (sensor->IsDigitalAdapter() && mKestromDigitalInterface != nullptr) {
            bool inUse = false;
            auto* adapters = dynamic_cast<KestromDigitalInterface*>(mKestromDigitalInterface);
            if (adapters != nullptr) {
                for (Drovek::IInterfaceChannel* input : adapters->GetChannelsForDigitalAdapter(sensor)) {
                    auto* port = dynamic_cast<TalvoInterfaceChannel*>(input);
                    if (port != nullptr
                        && (port->GetSensor() != nullptr || port->GetDigitalProbeID() != 0
                            || port->HasCustomTimers()))
                        inUse = true;
                }
            }
            if (!inUse)
                continue;
        }
        const bool movable = removed != nullptr && sensor->IsKestromSensor()
            && (dynamic_cast<KestromInterface*>(removed) != nullptr
                || dynamic_cast<BLEInterface*>(removed) != nullptr);
        if (movable)
            TalvoInterface::MoveExistingSensorFromChannel(sensor, false);
        else
            AddUnconnectedSensor(static_cast<Drovek::ISensor*>(sensor));
    }
    if (removed == nullptr)
        return;
    const Drovek::InterfaceChannelCollection channels = removed->Channels();
    RemoveInterface(removed, true, keep);
    for (Drovek::IInterfaceChannel* channel : channels) {
        auto* port = dynamic_cast<TalvoInterfaceChannel*>(channel);
        Drovek::ISensor* sensor = channel->GetSensor();
        if (port == nullptr || sensor == nullptr)
            continue;
        port->BindSensor(nullptr, 0);
        if (SensorDisconnected.HasDelegates()) {
            Drovek::SensorEventArgs args(sensor);
            SensorDisconnected.Fire(*this, args);
        }
    }
}

bool TalvoHardware::RemoveInterfaceFromRemovedInterfaceList(TalvoInterface* hardwareInterface)
{
    return hardwareInterface != nullptr && mRemovedInterfaces.removeOne(hardwareInterface);
}

bool TalvoHardware::IsOnRemovedInterfaceList(const TalvoInterface* hardwareInterface) const
{
    return mRemovedInterfaces.contains(const_cast<TalvoInterface*>(hardwareInterface));
}

void TalvoHardware::SendOutputAdded(TalvoInterface* hardwareInterface)
{
    if (hardwareInterface == nullptr)
        return;
    for (Drovek::IInterfaceChannel* channel : hardwareInterface->Channels()) {
        Drovek::IOutput* output
            = channel->GetChannelType() == Drovek::ChannelType::Output ? channel->GetOutput() : nullptr;
        if (output == nullptr)
            continue;
        Drovek::OutputChangedEventArgs args(output, false);
        OutputAdded.Fire(*output, args);
    }
}

void TalvoHardware::GetUnassignedUsbDrivers(QVector<UsbDriver*>& drivers)
{
    auto* managers = dynamic_cast<UsbDriverMgrList*>(IUsbDriverMgrList::Instance());
    if (managers == nullptr)
        return;
    std::vector<UsbDriver*> all;
    managers->GetAllDevices(all, 0);
    for (UsbDriver* driver : all) {
        bool held = false;
        for (TalvoInterface* hardwareInterface : qAsConst(mInterfaces))
            held = held || hardwareInterface->GetUsbDriver() == driver;
        if (!held)
            drivers.append(driver);
    }
}

bool TalvoHardware::RedetectUnusedTalvoUsbDevice(TalvoInterface* hardwareInterface)
{
    if (hardwareInterface == nullptr)
        return false;
    int productID = 0;
    switch (int(hardwareInterface->GetInterfaceType())) {
    case 1024:
        productID = 1024;
        break;
    case 9:
        productID = 257;
        break;
    default:
        productID = TalvoInterface::IfaceIDToProductID(hardwareInterface->GetInterfaceType());
        break;
    }
    if (productID == 0)
        return false;
    QVector<UsbDriver*> unassigned;
    GetUnassignedUsbDrivers(unassigned);
    for (UsbDriver* driver : qAsConst(unassigned)) {
        if (driver->GetProductID() != productID)
            continue;
        IUsbDriverMgrList::Instance()->Reset(this, driver);
        return true;
    }
    return false;
}

// ---- Qualifier strings ----

void TalvoHardware::GenerateUniqueInterfaceIDStrings(QualifyReason::Enum reason, bool force)
{
    namespace Ns = TalvoHardwareInterfacesNs;
    QVector<TalvoInterface*> redCarts;
    QVector<TalvoInterface*> otherCarts;
    QVector<TalvoInterface*> others;
    for (TalvoInterface* hardwareInterface : qAsConst(mInterfaces)) {
        const int type = hardwareInterface->GetInterfaceType();
        if (type == 0 || type == 1 || type == 2 || type == 11 || type == 12 || type == 14 || type == 15)
            continue;
        if (type == Ns::kCartType) {
            // Every cart takes part; a matcher placeholder standing in for
            // one would be left out here once the matching exists.
            (hardwareInterface->GetInterfaceSubType() == 1 ? redCarts : otherCarts).append(hardwareInterface);
        } else if (type == 23) {
            if (!hardwareInterface->GetSensors().isEmpty())
                others.append(hardwareInterface);
        } else {
            others.append(hardwareInterface);
        }
    }
    const int cartCount = redCarts.size() + otherCarts.size();
    const auto set = [this, force](TalvoInterface* hardwareInterface, const QString& text) {
        if (force || hardwareInterface->GetQualifiedName() != text)
            SetAndNotifyInterfaceQualifierStringChanged(hardwareInterface, text);
    };
    QVector<TalvoInterface*> lettered;
    if (others.size() + cartCount == 1) {
        if (reason == QualifyReason::Removed && !others.isEmpty()) {
            TalvoInterface* single = others.first();
            if (!(Ns::IsWirelessSensorType(single->GetInterfaceType())
                    && !Ns::DeviceIDString(single).isEmpty()))
                lettered.append(single);
        }
    } else if (others.size() + cartCount >= 2) {
        for (TalvoInterface* hardwareInterface : qAsConst(others)) {
            const QString deviceID = Ns::DeviceIDString(hardwareInterface);
            if (Ns::IsWirelessSensorType(hardwareInterface->GetInterfaceType()) && !deviceID.isEmpty())
                set(hardwareInterface, deviceID);
            else
                lettered.append(hardwareInterface);
        }
    }
    if (lettered.size() >= 2) {
        for (int index = 0; index < lettered.size(); ++index)
            set(lettered.at(index), Ns::Letters(index));
    } else if (lettered.size() == 1
        && (reason == QualifyReason::Removed || reason == QualifyReason::DriverCreated)) {
        if (!lettered.first()->GetQualifiedName().isEmpty() || force)
            SetAndNotifyInterfaceQualifierStringChanged(lettered.first(), QString());
    }
    if (cartCount > 0) {
        const bool several = redCarts.size() > 1 || otherCarts.size() > 1;
        GenerateUniqueInterfaceIDStringsForKinecarts(redCarts, several);
        GenerateUniqueInterfaceIDStringsForKinecarts(otherCarts, several);
    }
}

void TalvoHardware::GenerateUniqueInterfaceIDStringsForKinecarts()
{
    QVector<TalvoInterface*> redCarts;
    QVector<TalvoInterface*> otherCarts;
    for (TalvoInterface* hardwareInterface : qAsConst(mInterfaces))
        if (hardwareInterface->GetInterfaceType() == TalvoHardwareInterfacesNs::kCartType)
            (hardwareInterface->GetInterfaceSubType() == 1 ? redCarts : otherCarts).append(hardwareInterface);
    if (redCarts.isEmpty() && otherCarts.isEmpty())
        return;
    const bool several = redCarts.size() > 1 || otherCarts.size() > 1;
    GenerateUniqueInterfaceIDStringsForKinecarts(redCarts, several);
    GenerateUniqueInterfaceIDStringsForKinecarts(otherCarts, several);
}

void TalvoHardware::GenerateUniqueInterfaceIDStringsForKinecarts(
    const QVector<TalvoInterface*>& carts, bool several)
{
    if (carts.isEmpty())
        return;
    const bool numbered = several || carts.size() > 1;
    QString word;
    if (!numbered) {
        const QString tag = carts.first()->GetInterfaceSubType() == 1
            ? QStringLiteral("KinecartRedQualifier")
            : QStringLiteral("KinecartBlueQualifier");
        if (ZHWResourceInfo* texts = ZHWResourceInfo::Instance())
            word = texts->GetLocalizedInterfaceName(tag);
        qCDebug(lcInterface).noquote() << "Trying to localize tag" << tag << "yielded" << word;
    }
    int number = 1;
    for (TalvoInterface* cart : carts) {
        QString qualifier = word;
        if (numbered) {
            qualifier = TalvoHardwareInterfacesNs::DeviceIDString(cart);
            if (qualifier.isEmpty())
                qualifier = QString::number(number++);
        }
        SetAndNotifyInterfaceQualifierStringChanged(cart, qualifier);
    }
}

void TalvoHardware::SetAndNotifyInterfaceQualifierStringChanged(
    TalvoInterface* hardwareInterface, const QString& qualifier)
{
    if (hardwareInterface == nullptr)
        return;
    hardwareInterface->SetQualifiedName(qualifier);
    for (Drovek::ISensor* sensor : hardwareInterface->GetSensors()) {
        Drovek::SensorEventArgs args(sensor);
        SensorChannelIDNameChanged.Fire(*this, args);
    }
    for (Drovek::IOutput* output : hardwareInterface->Outputs()) {
        if (output == nullptr)
            continue;
        Drovek::OutputChangedEventArgs args(output, output->IsOutputEnabled());
        OutputQualifierChanged.Fire(*output, args);
    }
    const Drovek::AccessoryDeviceType::Enum accessory = hardwareInterface->GetAccessoryDeviceType();
    if (accessory != 0 && AccessoryQualifierChanged.HasDelegates()) {
        Drovek::AccessoryChangedEventArgs args(hardwareInterface, accessory);
        AccessoryQualifierChanged.Fire(*this, args);
    }
}

QString TalvoHardware::GenerateNewVirtualWirelessQualifierString(bool advance)
{
    const QString number = QString::number(mVirtualWirelessSensorIndex);
    QString name = QStringLiteral("xxx-000");
    name.chop(number.size());
    name += number;
    if (advance) {
        ++mVirtualWirelessSensorIndex;
        if (mVirtualWirelessSensorIndex >= 1000)
            mVirtualWirelessSensorIndex = 1;
    }
    return name;
}

QVector<TalvoInterface*> TalvoHardware::GetInterfacesOfType(
    ZData::InterfaceType::Enum type, bool onlyUnconnected) const
{
    QVector<TalvoInterface*> found;
    for (TalvoInterface* hardwareInterface : mInterfaces)
        if (hardwareInterface->GetInterfaceType() == type
            && (!onlyUnconnected || !hardwareInterface->IsConnectedToHardware()))
            found.append(hardwareInterface);
    return found;
}

TalvoInterface* TalvoHardware::GetBestKinecartMatch(ZData::InterfaceSubType::Enum subType,
    const QString& name, Drovek::AccessoryDeviceType::Enum accessory) const
{
    TalvoInterface* best = nullptr;
    int bestScore = 0;
    for (TalvoInterface* cart : mInterfaces) {
        if (cart->GetInterfaceType() != TalvoHardwareInterfacesNs::kCartType)
            continue;
        if (!name.isEmpty() && cart->GetSerialPortName() == name)
            return cart;
        if (cart->IsConnectedToHardware())
            continue;
        int score = 0;
        if (cart->GetAccessoryDeviceType() == accessory)
            score = 10;
        else if (!cart->GetAccessories(accessory).isEmpty())
            score = 7;
        if (cart->GetInterfaceSubType() == subType)
            score += 5;
        if (score > bestScore) {
            best = cart;
            bestScore = score;
        }
    }
    return best;
}

void TalvoHardware::HandleAddedKinecartPreferredColor(TalvoInterface* hardwareInterface)
{
    namespace Ns = TalvoHardwareInterfacesNs;
    if (hardwareInterface == nullptr || hardwareInterface->GetInterfaceType() != Ns::kCartType)
        return;
    QVector<TalvoInterface*> red;
    QVector<TalvoInterface*> blue;
    for (TalvoInterface* cart : qAsConst(mInterfaces)) {
        if (cart->GetInterfaceType() != Ns::kCartType)
            continue;
        if (cart->GetInterfaceSubType() == 1)
            red.append(cart);
        else if (cart->GetInterfaceSubType() == 2)
            blue.append(cart);
    }
    if (red.isEmpty() || blue.isEmpty())
        return;
    if (red.contains(hardwareInterface)) {
        if (red.size() == 1)
            for (TalvoInterface* cart : qAsConst(blue))
                cart->SetPreferredMeasurementColor(ZColor(Ns::kCartBlue));
        hardwareInterface->SetPreferredMeasurementColor(ZColor(Ns::kCartRed));
    } else if (blue.contains(hardwareInterface)) {
        if (blue.size() == 1)
            for (TalvoInterface* cart : qAsConst(red))
                cart->SetPreferredMeasurementColor(ZColor(Ns::kCartRed));
        hardwareInterface->SetPreferredMeasurementColor(ZColor(Ns::kCartBlue));
    }
}

// ---- Interface family ----

void TalvoHardware::SetCurrentInterface(ZData::InterfaceType::Enum type)
{
    if (!TalvoHardwareInterfacesNs::NeverCurrent(type))
        mCurrentInterfaceType = type;
}

Drovek::ChannelType::Enum TalvoHardware::GetCurrentChannelType() const
{
    return IsKVInterface(mCurrentInterfaceType) ? Drovek::ChannelType::Enum(2) : Drovek::ChannelType::Enum(3);
}

bool TalvoHardware::KestromToKV(ZData::InterfaceType::Enum type) const
{
    return IsKestromType(mCurrentInterfaceType) && IsKVInterface(type);
}

bool TalvoHardware::KVToKestrom(ZData::InterfaceType::Enum type) const
{
    return IsKVInterface(mCurrentInterfaceType) && IsKestromType(type);
}

bool TalvoHardware::UnchangedKVInterface(ZData::InterfaceType::Enum type) const
{
    if (!IsKVInterface(type))
        return false;
    for (TalvoInterface* hardwareInterface : mInterfaces)
        if (hardwareInterface->GetInterfaceType() == type)
            return true;
    return false;
}

int TalvoHardware::GetInterfaceCount(ZData::InterfaceType::Enum type) const
{
    return GetInterfacesOfType(type, false).size();
}

TalvoInterface* TalvoHardware::GetInterfaceOfType(ZData::InterfaceType::Enum type) const
{
    for (TalvoInterface* hardwareInterface : mInterfaces)
        if (hardwareInterface->GetInterfaceType() == type)
            return hardwareInterface;
    return nullptr;
}

void TalvoHardware::AutoDetectInterface(int lastUsed)
{
    namespace Ns = TalvoHardwareInterfacesNs;
    mAutoDetecting = true;
    IUsbDeviceDetector* detector = IUsbDeviceDetector::Instance();
    if (detector != nullptr && ILibUsbDriverMgr::Instance() != nullptr && detector->TakeDevicesChanged())
        ILibUsbDriverMgr::Instance()->SetScanningChecks(3);
    for (int poll = 0; poll < 5; ++poll)
        PollForInterfaces();
    mAutoDetecting = false;

    QVector<TalvoInterface*> candidates;
    for (TalvoInterface* hardwareInterface : qAsConst(mInterfaces)) {
        const int type = hardwareInterface->GetInterfaceType();
        if (type != 1 && type != 14 && type != 23)
            candidates.append(hardwareInterface);
    }
    if (candidates.isEmpty()) {
        qCDebug(lcInterface).nospace() << "no hardware connected: last used interface: " << lastUsed;
        if (lastUsed == 1) {
            mCurrentInterfaceType = ZData::InterfaceType::Enum(4);
        } else if (lastUsed == 2 || lastUsed == 3) {
            const auto type = ZData::InterfaceType::Enum(lastUsed == 2 ? 10 : 9);
            mCurrentInterfaceType = type;
            AddInterface(type, ZData::InterfaceSubType::NoSubType);
        } else {
            mCurrentInterfaceType = ZData::InterfaceType::Enum(0);
        }
        return;
    }
    if (candidates.size() == 1) {
        qCDebug(lcInterface).nospace()
            << "1 interface connected: last used interface: " << int(candidates.first()->GetInterfaceType());
        mCurrentInterfaceType = candidates.first()->GetInterfaceType();
        return;
    }
    bool hasKestrom = false;
    bool hasTS5 = false;
    bool hasTS7 = false;
    for (TalvoInterface* candidate : qAsConst(candidates)) {
        const int type = candidate->GetInterfaceType();
        hasKestrom = hasKestrom || Ns::IsTakenOnByFamily(type);
        hasTS5 = hasTS5 || type == 10;
        hasTS7 = hasTS7 || type == 9;
    }
    if (hasKestrom && !hasTS5 && !hasTS7) {
        qCDebug(lcInterface) << "hasKestrom mode: make sure mCurrentHardwarType is set.";
        mCurrentInterfaceType = ZData::InterfaceType::Enum(4);
        return;
    }
    const bool ambiguous = (hasKestrom && (hasTS5 || hasTS7)) || (!hasKestrom && hasTS5 && hasTS7);
    if (ambiguous) {
        qCDebug(lcInterface).nospace() << "plugged in interfaces are ambiguous: " << lastUsed;
        const auto dropUnless = [this, &candidates](auto keeps, const char* line) {
            for (int index = candidates.size() - 1; index >= 0; --index) {
                TalvoInterface* candidate = candidates.at(index);
                if (keeps(int(candidate->GetInterfaceType())))
                    continue;
                if (line != nullptr)
                    qCDebug(lcInterface).nospace() << line << int(candidate->GetInterfaceType());
                candidates.removeAt(index);
                RemoveInterface(candidate, true, false);
                delete candidate;
            }
        };
        if (lastUsed == 1) {
            dropUnless([](int type) { return Ns::IsTakenOnByFamily(type); },
                "current interface is kestrom. Remove the following: ");
        } else if (lastUsed == 3) {
            mCurrentInterfaceType = ZData::InterfaceType::Enum(9);
            dropUnless(
                [](int type) { return type == 9; }, "current interface is 750. Remove the following: ");
        } else if (lastUsed == 2) {
            mCurrentInterfaceType = ZData::InterfaceType::Enum(10);
            dropUnless([](int type) { return type == 10; }, nullptr);
        }
    } else {
        mCurrentInterfaceType = candidates.first()->GetInterfaceType();
    }
    if (mCurrentInterfaceType == 0)
        mCurrentInterfaceType = ZData::InterfaceType::Enum(4);
    for (TalvoInterface* candidate : qAsConst(candidates)) {
        candidate->SetUsbDriver(nullptr);
        candidate->SetSerialDriver(nullptr);
    }
    ResetUsbDrivers();
    ResetBleScanner();
}

void TalvoHardware::ResetTalvoInterfaces()
{
    auto* adapters = dynamic_cast<KestromDigitalInterface*>(mKestromDigitalInterface);
    if (mKestromDigitalInterface != nullptr && mInterfaces.removeOne(mKestromDigitalInterface))
        mInterfaces.append(mKestromDigitalInterface);
    bool keepAdapters = false;
    for (int index = mInterfaces.size() - 1; index >= 0; --index) {
        TalvoInterface* hardwareInterface = mInterfaces.at(index);
        if (hardwareInterface->GetInterfaceType() == 14 && mVideoServices != nullptr)
            continue;
        const Drovek::InterfaceChannelCollection channels = hardwareInterface->Channels();
        for (int channelIndex = 0; channelIndex < channels.size(); ++channelIndex) {
            auto* port = dynamic_cast<TalvoInterfaceChannel*>(channels.at(channelIndex));
            TalvoSensor* sensor = port != nullptr ? port->GetTalvoSensor() : nullptr;
            if (sensor == nullptr)
                continue;
            if (!sensor->CanRemoveSensor()) {
                sensor->SetInterface(nullptr);
                AddUnconnectedSensor(static_cast<Drovek::ISensor*>(sensor));
                for (Drovek::IInterfaceChannel* held : channels) {
                    auto* holder = dynamic_cast<TalvoInterfaceChannel*>(held);
                    if (holder != nullptr && holder->GetSensor() == sensor)
                        holder->BindSensor(nullptr, 0);
                }
                if (SensorDisconnected.HasDelegates()) {
                    Drovek::SensorEventArgs args(sensor);
                    SensorDisconnected.Fire(*this, args);
                }
            } else if (hardwareInterface != mKestromDigitalInterface) {
                sensor->SetInterface(nullptr);
                hardwareInterface->RemoveSensor(port, false, false, nullptr);
            } else if (adapters != nullptr) {
                TalvoSensor* adapter = adapters->GetDigitalAdapterForSensor(port);
                if (adapter != nullptr && mUnconnectedSensors.contains(adapter)) {
                    keepAdapters = true;
                    continue;
                }
                sensor->SetInterface(nullptr);
                hardwareInterface->RemoveSensor(port, false, false, nullptr);
                if (adapter != nullptr)
                    adapters->RemoveAdapter(adapter);
            }
        }
        if (keepAdapters || hardwareInterface == mKestromDigitalInterface)
            continue;
        if (InterfaceRemoved.HasDelegates()) {
            Drovek::InterfaceRemovedEventArgs args(hardwareInterface, false);
            InterfaceRemoved.Fire(*this, args);
        }
        if (dynamic_cast<KestromInterface*>(hardwareInterface) != nullptr)
            hardwareInterface->SetUsbDriver(nullptr);
        else
            hardwareInterface->SetSerialDriver(nullptr);
        mInterfaces.removeAt(index);
        hardwareInterface->DeleteChannels();
        delete hardwareInterface;
    }
    if (!keepAdapters && mKestromDigitalInterface != nullptr) {
        if (InterfaceRemoved.HasDelegates()) {
            Drovek::InterfaceRemovedEventArgs args(mKestromDigitalInterface, false);
            InterfaceRemoved.Fire(*this, args);
        }
        DeleteKestromDigitalInterface();
    }
    for (Drovek::ISensor* unconnected : qAsConst(mUnconnectedSensors))
        if (auto* sensor = dynamic_cast<TalvoSensor*>(unconnected)) {
            sensor->SetInputChannels({});
            sensor->SetInterface(nullptr);
        }
}

void TalvoHardware::ResetUsbDrivers()
{
    for (ISerialPort* port : qAsConst(mSerialBridges)) {
        if (auto* bridge = dynamic_cast<USBToSerialDriver*>(port))
            bridge->KillThread();
        delete port;
    }
    mSerialBridges.clear();
    if (IUsbDriverMgrList* managers = IUsbDriverMgrList::Instance())
        managers->Reset(this, nullptr);
    if (ISerialportManagerList* ports = ISerialportManagerList::Instance())
        ports->Reset(this, nullptr);
    // The detector's flag cannot be set from here; the libusb manager is
    // told directly that its next check rescans the bus.
    if (ILibUsbDriverMgr* libusb = ILibUsbDriverMgr::Instance())
        libusb->SetScanningChecks(1);
}

void TalvoHardware::ResetBleScanner()
{
    if (IBLEScanner* scanner = IBLEScanner::GetInstance())
        scanner->Reset();
    if (IBLEScanner* dongle = IBLEScanner::GetDongleInstance())
        dongle->Reset();
}

// A new experiment: every interface, sensor and device goes; the older
// analog interface of the current family is added again.
void TalvoHardware::ResetDrovek()
{
    mPollCount = 0;
    if (mSampling)
        StopSampling(false, false);
    const bool polling = IsDrovekPolling();
    if (polling)
        StopPolling();
    mTriggerState.HardReset();
    ResetUnconnectedSensorList();
    DeleteKestromDigitalInterface();
    mRecordOnceMeasurement = ExperimentUID::Null;

    mClearingInterfaces = true;
    const QStringList calibratable = mCalibratableDevices;
    for (int index = mInterfaces.size() - 1; index >= 0; --index) {
        TalvoInterface* hardwareInterface = mInterfaces.at(index);
        if (hardwareInterface->GetInterfaceType() <= 1023) {
            if (InterfaceRemoved.HasDelegates()) {
                Drovek::InterfaceRemovedEventArgs args(hardwareInterface, false);
                InterfaceRemoved.Fire(*this, args);
            }
            hardwareInterface->ResetInterface();
            hardwareInterface->SetUsbDriver(nullptr);
            hardwareInterface->SetSerialDriver(nullptr);
        }
        mInterfaces.removeAt(index);
        delete hardwareInterface;
    }
    mClearingInterfaces = false;

    ResetRemovedInterfaceList();
    mTalvoDigitalInterface.reset();
    for (auto entry = mRemovedSensors.begin(); entry != mRemovedSensors.end(); ++entry) {
        if (entry.key() == mRetainedSensor)
            mRetainedSensor = nullptr;
        delete entry.key();
    }
    mRemovedSensors.clear();
    mDisplacedAdapters.clear();
    ResetUsbDrivers();
    ResetBleScanner();
    mInterfaces.clear();
    delete mRetainedSensor;
    mRetainedSensor = nullptr;

    if (IsKVInterface(mCurrentInterfaceType))
        AddInterface(mCurrentInterfaceType, ZData::InterfaceSubType::NoSubType);
    mVirtualWirelessSensorIndex = 1;
    HardwareReset.Fire(*this);
    if (polling)
        StartPolling();
    mCalibratableDevices = calibratable;
}
