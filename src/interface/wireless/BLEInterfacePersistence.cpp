#include "interface/wireless/BLEInterface.h"

#include "interface/accessories/HardwareAccessory.h"
#include "interface/api/HardwareEventArgs.h"
#include "interface/hub/TalvoHardware.h"
#include "interface/outputs/TalvoOutput.h"
#include "interface/wireless/BLEInterfacePrivate.h"

#include <QDomDocument>
#include <QDomElement>

namespace BLEInterfacePersistenceNs {

const QString& VirtualNameAttribute()
{
    static const QString name = QStringLiteral("VirtualDeviceName");
    return name;
}

const QString& AccessoryTag()
{
    static const QString name = QStringLiteral("HWAccessory");
    return name;
}

const QString& AccessoryTypeAttribute()
{
    static const QString name = QStringLiteral("AccessoryDeviceType");
    return name;
}

const QString& RequestedIDAttribute()
{
    static const QString name = QStringLiteral("RequestedID");
    return name;
}

} // namespace BLEInterfacePersistenceNs

bool BLEInterface::Save(QDomElement& interfaceElement)
{
    const bool saved = TalvoInterface::Save(interfaceElement);
    if (HasVirtualDeviceName())
        interfaceElement.setAttribute(BLEInterfacePersistenceNs::VirtualNameAttribute(), d->mDeviceName);
    if (GetInterfaceType() == 1029)
        SaveAccessories(interfaceElement);
    return saved;
}

// One "HWAccessory" element per accessory of the cart, by type, except the
// one the last channel's output stands for (saved with its channel).
void BLEInterface::SaveAccessories(QDomElement& interfaceElement)
{
    TalvoOutput* last = LastChannelOutput();
    QDomDocument document = interfaceElement.ownerDocument();
    for (auto it = d->mAccessories.cbegin(); it != d->mAccessories.cend(); ++it) {
        Drovek::IOutput* output = it.value()->GetOutputInterface();
        if (last != nullptr && output == last)
            continue;
        QDomElement element = document.createElement(BLEInterfacePersistenceNs::AccessoryTag());
        element.setAttribute(BLEInterfacePersistenceNs::AccessoryTypeAttribute(), int(it.key()));
        if (auto* talvoOutput = dynamic_cast<TalvoOutput*>(output))
            talvoOutput->Save(element);
        interfaceElement.appendChild(element);
    }
}

void BLEInterface::SaveChannelInfo(unsigned int index, QDomElement& channelElement)
{
    QMutexLocker locker(&d->mRecordLock);
    if (index < unsigned(d->mSensorIDs.size()) && d->mSensorIDs.at(int(index)) != 0)
        channelElement.setAttribute(
            BLEInterfacePersistenceNs::RequestedIDAttribute(), d->mSensorIDs.at(int(index)));
}

bool BLEInterface::Open(QDomElement& interfaceElement)
{
    if (interfaceElement.hasAttribute(BLEInterfacePersistenceNs::VirtualNameAttribute()))
        SetVirtualDeviceName(interfaceElement.attribute(BLEInterfacePersistenceNs::VirtualNameAttribute()));
    const bool opened = TalvoInterface::Open(interfaceElement);
    if (GetInterfaceType() == 1029)
        OpenAccessories(interfaceElement);
    return opened;
}

void BLEInterface::OpenAccessories(QDomElement& interfaceElement)
{
    using Type = Drovek::AccessoryDeviceType;
    if (TalvoOutput* last = LastChannelOutput()) {
        const Type::Enum type = last->GetAccessoryDeviceType();
        if (type != Type::None) {
            if (d->mAccessories.value(type) != last)
                delete d->mAccessories.take(type);
            d->mAccessories.insert(type, last);
            if (d->mAccessoryType == 0)
                d->mAccessoryType = type;
        }
    }
    TalvoHardware* hub = TalvoHardware::Instance();
    for (QDomElement element = interfaceElement.firstChildElement(BLEInterfacePersistenceNs::AccessoryTag());
         !element.isNull(); element = element.nextSiblingElement(BLEInterfacePersistenceNs::AccessoryTag())) {
        const int value = element.attribute(BLEInterfacePersistenceNs::AccessoryTypeAttribute()).toInt();
        const auto type = Type::Enum(value);
        if (value == Type::Fan || value == Type::Motor) {
            // The fan's or motor's output; one that a channel already carries
            // stays as it is.
            if (d->mAccessories.contains(type))
                continue;
            auto* output = new TalvoOutput(
                value == Type::Fan ? Drovek::OutputDeviceType::CartFan : Drovek::OutputDeviceType::CartMotor);
            output->SetInterface(this);
            output->Open(element);
            d->mAccessories.insert(type, output);
        } else if (value == Type::BallisticCart || value == Type::VectorAccessory
            || value == Type::TriggerDropper) {
            delete d->mAccessories.take(type);
            d->mAccessories.insert(type, new HardwareAccessory(this, type));
            if (hub != nullptr) {
                Drovek::AccessoryChangedEventArgs args(this, type);
                hub->AccessoryAdded.Fire(*hub, args);
            }
        } else {
            continue;
        }
        if (d->mAccessoryType == 0)
            d->mAccessoryType = value;
    }
}

void BLEInterface::OpenChannelInfo(unsigned int index, QDomElement& channelElement)
{
    if (!channelElement.hasAttribute(BLEInterfacePersistenceNs::RequestedIDAttribute()))
        return;
    // A channel index far beyond any device's ports is not a saved port.
    if (index >= 32)
        return;
    bool ok = false;
    int requested
        = channelElement.attribute(BLEInterfacePersistenceNs::RequestedIDAttribute()).toInt(&ok, 10);
    if (!ok)
        requested = 0;
    QMutexLocker locker(&d->mRecordLock);
    while (d->mSensorIDs.size() <= int(index)) {
        d->mSensorIDs.append(0);
        d->mSensorPresent.append(-1);
    }
    d->mSensorIDs[int(index)] = requested;
    if (GetInterfaceType() == 1057 && index <= 2)
        d->mManualSensorMask |= 1u << index;
}

void BLEInterface::BasicOpen(QDomElement& interfaceElement)
{
    if (interfaceElement.hasAttribute(BLEInterfacePersistenceNs::VirtualNameAttribute()))
        SetVirtualDeviceName(interfaceElement.attribute(BLEInterfacePersistenceNs::VirtualNameAttribute()));
    TalvoInterface::BasicOpen(interfaceElement);
}
