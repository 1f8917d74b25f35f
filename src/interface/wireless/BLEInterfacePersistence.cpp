#include "interface/wireless/BLEInterface.h"

#include "interface/wireless/BLEInterfacePrivate.h"

#include <QDomElement>

namespace BLEInterfacePersistenceNs {

const QString& VirtualNameAttribute()
{
    static const QString name = QStringLiteral("VirtualDeviceName");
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
    return saved;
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
    return TalvoInterface::Open(interfaceElement);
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
