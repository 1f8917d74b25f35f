// The hub's sensor bookkeeping that the interfaces use when sensors are
// plugged in, set up by hand, removed and restored: the unconnected and
// removed lists, sensors that lost their device, the sensor-support query,
// and the digital-timer interface.
#include "base/events/ZEventArgs.h"
#include "interface/api/HardwareEventArgs.h"
#include "interface/hub/TalvoHardware.h"
#include "interface/interfaces/TalvoDigitalInterface.h"
#include "interface/interfaces/TalvoInterface.h"
#include "interface/interfaces/TalvoInterfaceChannel.h"
#include "interface/sensors/TalvoSensor.h"

#include "hwresource/DatasheetManager.h"

namespace TalvoHardwareSensorsNs {

// A sensor of ID sensorID serves a request for requestedID: the same ID, or
// a member of the photogate family that 22128 stands for.
bool Matches(int sensorID, int requestedID)
{
    if (sensorID == requestedID)
        return true;
    return requestedID == 22128
        && ((sensorID >= 21001 && sensorID <= 21010) || (sensorID >= 21030 && sensorID <= 21035));
}

} // namespace TalvoHardwareSensorsNs

TalvoSensor* TalvoHardware::FindDisconnectedSensorMatch(
    int sensorID, int& interfaceIndex, int& channelIndex) const
{
    for (int index = 0; index < mInterfaces.size(); ++index) {
        TalvoInterface* hardwareInterface = mInterfaces.at(index);
        for (int channel = 0; channel < hardwareInterface->GetChannelCount(); ++channel) {
            TalvoSensor* sensor = hardwareInterface->GetChannel(channel)->GetTalvoSensor();
            if (sensor == nullptr || sensor->IsSensorConnected())
                continue;
            if (sensor->GetSensorID() == sensorID
                || (sensorID == 221 && hardwareInterface->IsKestromInterface()
                    && sensor->IsKVAnalogSensor())) {
                interfaceIndex = index;
                channelIndex = channel;
                return sensor;
            }
        }
    }
    return nullptr;
}

void TalvoHardware::RemoveDisconnectedSensor(int interfaceIndex, int channelIndex)
{
    if (interfaceIndex < 0 || interfaceIndex >= mInterfaces.size())
        return;
    if (TalvoInterfaceChannel* channel = mInterfaces.at(interfaceIndex)->GetChannel(channelIndex))
        channel->BindSensor(nullptr, 0);
}

TalvoSensor* TalvoHardware::FindDisconnectedSensor(int sensorID)
{
    for (int index = 0; index < mUnconnectedSensors.size(); ++index) {
        auto* sensor = dynamic_cast<TalvoSensor*>(mUnconnectedSensors.at(index));
        if (sensor != nullptr && TalvoHardwareSensorsNs::Matches(sensor->GetSensorID(), sensorID)) {
            mUnconnectedSensors.removeAt(index);
            return sensor;
        }
    }
    return nullptr;
}

TalvoSensor* TalvoHardware::RemoveUnconnectedSensor(int sensorID)
{
    const bool anyForAnalog = sensorID == 221 && DatasheetManager::instance()->IsSensorInGroup(221, 6);
    for (int index = 0; index < mUnconnectedSensors.size(); ++index) {
        auto* sensor = dynamic_cast<TalvoSensor*>(mUnconnectedSensors.at(index));
        if (sensor != nullptr && (anyForAnalog || sensor->GetSensorID() == sensorID)) {
            mUnconnectedSensors.removeAt(index);
            return sensor;
        }
    }
    return nullptr;
}

bool TalvoHardware::RemoveUnconnectedSensor(TalvoSensor* sensor)
{
    return sensor != nullptr && mUnconnectedSensors.removeOne(sensor);
}

bool TalvoHardware::MoveSensorToRemovedList(
    TalvoSensor* sensor, const Drovek::InterfaceChannelCollection& channels)
{
    if (sensor == nullptr)
        return false;
    mRemovedSensors.insert(sensor, channels);
    return true;
}

bool TalvoHardware::RemoveSensorFromRemovedList(TalvoSensor* sensor)
{
    return sensor != nullptr && mRemovedSensors.remove(sensor) > 0;
}

bool TalvoHardware::IsOnRemovedList(const TalvoSensor* sensor) const
{
    return sensor != nullptr && mRemovedSensors.contains(const_cast<TalvoSensor*>(sensor));
}

bool TalvoHardware::QuerySensorSupported(int sensorID)
{
    Drovek::SensorSupportQueryEventArgs args(sensorID);
    SensorSupportQuery.Fire(*this, args);
    return args.mSupported;
}

void TalvoHardware::OnSensorAddedOrRemoved()
{
    StaggerInterferingSensors();
    const QVector<TalvoInterface*> interfaces = mInterfaces;
    for (TalvoInterface* hardwareInterface : interfaces)
        hardwareInterface->OnSensorAddedOrRemoved();
}

void TalvoHardware::FindAndRemoveDisconnectedInterfaces()
{
    for (int index = 0; index < mInterfaces.size();) {
        TalvoInterface* hardwareInterface = mInterfaces.at(index);
        if (hardwareInterface == mKestromDigitalInterface || hardwareInterface->IsConnectedToHardware()
            || hardwareInterface->KeepDisconnectedInterface()) {
            ++index;
            continue;
        }
        mInterfaces.removeAt(index);
        Drovek::InterfaceRemovedEventArgs args(hardwareInterface, true);
        InterfaceRemoved.Fire(*this, args);
        delete hardwareInterface;
    }
}

TalvoDigitalInterface* TalvoHardware::GetTalvoDigitalInterface()
{
    if (mTalvoDigitalInterface == nullptr)
        mTalvoDigitalInterface = std::make_unique<TalvoDigitalInterface>();
    return mTalvoDigitalInterface.get();
}
