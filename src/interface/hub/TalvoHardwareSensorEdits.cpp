// The hub's undoable sensor edits and sensor queries: sensors are removed
// (kept for an undo or deleted), disconnected, restored and deleted for good,
// with their events in a fixed order; and the collections, duplicate checks
// and free ports the hardware set-up asks for.
#include "base/events/ZEventArgs.h"
#include "datacommon/naming/SensorNumberFactory.h"
#include "hwresource/DatasheetManager.h"
#include "interface/ZInterfaceLog.h"
#include "interface/api/HardwareEventArgs.h"
#include "interface/hub/TalvoHardware.h"
#include "interface/interfaces/KestromDigitalInterface.h"
#include "interface/interfaces/TalvoInterface.h"
#include "interface/interfaces/TalvoInterfaceChannel.h"
#include "interface/sensors/TalvoSensor.h"

#include <QDomDocument>
#include <QDomElement>

#include <algorithm>

namespace TalvoHardwareSensorEditsNs {

constexpr int kPortivaAdapterID = 1129;

void Raise(
    ZEvent<Drovek::IDrovek&, Drovek::SensorEventArgs&>& event, Drovek::IDrovek& hub, Drovek::ISensor* sensor)
{
    if (!event.HasDelegates())
        return;
    Drovek::SensorEventArgs args(sensor);
    event.Fire(hub, args);
}

bool MatchesWithAlternate(const Drovek::ISensor* sensor, int sensorID, int alternateID)
{
    return sensor != nullptr && (sensor->GetSensorID() == sensorID || sensor->GetSensorID() == alternateID);
}

} // namespace TalvoHardwareSensorEditsNs

bool TalvoHardware::RemoveSensor(Drovek::ISensor* sensor, bool keep, Drovek::IInterfaceChannel* channel)
{
    return RemoveSensor(sensor, keep, false, channel);
}

bool TalvoHardware::RemoveSensor(
    Drovek::ISensor* sensor, bool keep, bool disconnect, Drovek::IInterfaceChannel* channel)
{
    namespace Ns = TalvoHardwareSensorEditsNs;
    auto* talvoSensor = dynamic_cast<TalvoSensor*>(sensor);
    if (talvoSensor == nullptr)
        return false;
    if (mUnconnectedSensors.contains(sensor)) {
        if (talvoSensor->IsDigitalAdapter())
            talvoSensor->SetRemoved(true);
        mUnconnectedSensors.removeOne(sensor);
        talvoSensor->RemoveAllMeasurements(keep);
        Ns::Raise(SensorRemoved, *this, sensor);
        if (keep) {
            mRemovedSensors.insert(sensor, {});
        } else {
            mRemovedSensors.remove(sensor);
            if (sensor == mRetainedSensor)
                mRetainedSensor = nullptr;
            delete talvoSensor;
        }
        return true;
    }
    if (IsSensorInConnectedList(talvoSensor)) {
        const QVector<TalvoInterface*> interfaces = mInterfaces;
        for (TalvoInterface* hardwareInterface : interfaces) {
            TalvoInterfaceChannel* port = hardwareInterface->GetSensorChannel(talvoSensor);
            if (port == nullptr)
                continue;
            if (talvoSensor->IsDigitalAdapter()) {
                if (auto* adapters
                    = dynamic_cast<KestromDigitalInterface*>(GetKestromDigitalInterface(true))) {
                    mDisplacedAdapters.insert(talvoSensor, adapters->GetAdapterIndex(talvoSensor));
                    adapters->RemoveAdapter(talvoSensor);
                }
            }
            // The sensor may be deleted by this call; nothing reads it after.
            hardwareInterface->RemoveSensor(port, keep, disconnect, channel);
            if (!keep && !disconnect)
                break;
        }
        return true;
    }
    if (!keep && mRemovedSensors.contains(sensor)) {
        mRemovedSensors.remove(sensor);
        mDisplacedAdapters.remove(talvoSensor);
        delete talvoSensor;
        return true;
    }
    return false;
}

bool TalvoHardware::DisconnectSensor(Drovek::ISensor* sensor, bool keep, Drovek::IInterfaceChannel* channel)
{
    if (auto* talvoSensor = dynamic_cast<TalvoSensor*>(sensor)) {
        if (talvoSensor->IsSensorConnected()) {
            talvoSensor->SetMarkedDisconnected(true);
            TalvoHardwareSensorEditsNs::Raise(SensorDisconnected, *this, sensor);
        }
    }
    return RemoveSensor(sensor, keep, true, channel);
}

bool TalvoHardware::RemoveSensorAndClearAllChannels(Drovek::ISensor* sensor, bool keep)
{
    auto* talvoSensor = dynamic_cast<TalvoSensor*>(sensor);
    if (talvoSensor == nullptr)
        return false;
    if (IsSensorInConnectedList(talvoSensor)) {
        const QVector<TalvoInterface*> interfaces = mInterfaces;
        for (TalvoInterface* hardwareInterface : interfaces) {
            TalvoInterfaceChannel* port = hardwareInterface->GetSensorChannel(talvoSensor);
            if (port == nullptr)
                continue;
            if (talvoSensor->IsDigitalAdapter()) {
                if (auto* adapters
                    = dynamic_cast<KestromDigitalInterface*>(GetKestromDigitalInterface(true))) {
                    mDisplacedAdapters.insert(talvoSensor, adapters->GetAdapterIndex(talvoSensor));
                    adapters->RemoveAdapter(talvoSensor);
                }
            }
            hardwareInterface->RemoveSensorAndClearAllChannels(port, keep);
            if (!keep)
                break;
        }
        return true;
    }
    if (!keep && mRemovedSensors.contains(sensor)) {
        mRemovedSensors.remove(sensor);
        mDisplacedAdapters.remove(talvoSensor);
        delete talvoSensor;
        return true;
    }
    return false;
}

bool TalvoHardware::RestoreSensor(Drovek::ISensor* sensor)
{
    auto* talvoSensor = dynamic_cast<TalvoSensor*>(sensor);
    if (talvoSensor == nullptr)
        return false;
    mUnconnectedSensors.removeOne(sensor);
    if (!mRemovedSensors.contains(sensor))
        return false;
    if (talvoSensor->IsDigitalAdapter())
        talvoSensor->SetRemoved(false);
    const Drovek::InterfaceChannelCollection channels = mRemovedSensors.take(sensor);
    auto* owner = dynamic_cast<TalvoInterface*>(talvoSensor->GetInterface());
    if (owner != nullptr && !channels.isEmpty()) {
        owner->RestoreSensor(talvoSensor, channels);
        if (talvoSensor->IsDigitalAdapter()) {
            if (auto* adapters = dynamic_cast<KestromDigitalInterface*>(GetKestromDigitalInterface(true))) {
                if (mDisplacedAdapters.contains(talvoSensor))
                    adapters->AddAdapterAtPosition(talvoSensor, mDisplacedAdapters.take(talvoSensor));
                else
                    adapters->AddAdapter(talvoSensor, 0);
            }
        }
    } else {
        talvoSensor->RestoreAllMeasurements();
        mUnconnectedSensors.append(sensor);
    }
    TalvoHardwareSensorEditsNs::Raise(SensorRestored, *this, sensor);
    return true;
}

bool TalvoHardware::RestoreSensor(Drovek::ISensor* sensor, Drovek::IInterface* hardwareInterface,
    Drovek::InterfaceChannelCollection channels)
{
    namespace Ns = TalvoHardwareSensorEditsNs;
    auto* talvoSensor = dynamic_cast<TalvoSensor*>(sensor);
    if (talvoSensor == nullptr)
        return false;
    // A sensor whose device reports it plugged in is back already.
    for (TalvoInterface* present : qAsConst(mInterfaces))
        for (Drovek::IInterfaceChannel* port : present->Channels())
            if (port->GetSensor() == sensor && talvoSensor->IsKestromSensor()
                && talvoSensor->IsSensorConnected())
                return false;
    auto* target = dynamic_cast<TalvoInterface*>(hardwareInterface);
    if (target != nullptr && !channels.isEmpty()) {
        const bool wasMarked = talvoSensor->IsSensorMarkedAsDisconnected();
        const bool wasUnconnected = mUnconnectedSensors.removeOne(sensor);
        talvoSensor->SetInterface(target);
        const bool restored = target->RestoreSensor(talvoSensor, channels);
        if (!restored && wasUnconnected)
            mUnconnectedSensors.append(sensor);
        if (talvoSensor->GetSensorID() == Ns::kPortivaAdapterID) {
            if (auto* adapters = dynamic_cast<KestromDigitalInterface*>(GetKestromDigitalInterface(true))) {
                if (mDisplacedAdapters.contains(talvoSensor))
                    adapters->AddAdapterAtPosition(talvoSensor, mDisplacedAdapters.take(talvoSensor));
                else
                    adapters->AddAdapter(talvoSensor, 0);
            }
        }
        if (!restored)
            return false;
        mUnconnectedSensors.removeOne(sensor);
        Ns::Raise(SensorRestored, *this, sensor);
        if (wasMarked) {
            talvoSensor->SetMarkedDisconnected(false);
            if (talvoSensor->IsSensorConnected())
                Ns::Raise(SensorConnected, *this, sensor);
        }
        return true;
    }
    talvoSensor->RestoreAllMeasurements();
    if (!mUnconnectedSensors.contains(sensor))
        mUnconnectedSensors.append(sensor);
    return false;
}

bool TalvoHardware::DeleteRemovedSensor(ExperimentUID sensorID)
{
    for (auto entry = mRemovedSensors.begin(); entry != mRemovedSensors.end(); ++entry) {
        Drovek::ISensor* sensor = entry.key();
        if (sensor == nullptr || sensor->GetEUID() != sensorID)
            continue;
        auto* talvoSensor = dynamic_cast<TalvoSensor*>(sensor);
        if (talvoSensor != nullptr
            && talvoSensor->GetSensorID() == TalvoHardwareSensorEditsNs::kPortivaAdapterID) {
            RemoveDigitalAdapter(talvoSensor);
            TalvoHardwareSensorEditsNs::Raise(SensorRemoved, *this, sensor);
        }
        mRemovedSensors.erase(entry);
        mDisplacedAdapters.remove(talvoSensor);
        if (sensor == mRetainedSensor)
            mRetainedSensor = nullptr;
        delete sensor;
        return true;
    }
    return false;
}

Drovek::ISensor* TalvoHardware::AddSensor(QDomElement& sensorElement)
{
    bool valid = false;
    const int sensorID = sensorElement.attribute(QStringLiteral("ID")).toInt(&valid);
    if (!valid)
        return nullptr;
    TalvoSensor* sensor = CreateSensor(sensorID);
    if (sensor == nullptr)
        return nullptr;
    if (sensor->IsDigitalAdapter())
        if (auto* adapters = dynamic_cast<KestromDigitalInterface*>(GetKestromDigitalInterface(true)))
            adapters->AddAdapter(sensor, -1);
    sensor->Open(sensorElement);
    AddUnconnectedSensor(static_cast<Drovek::ISensor*>(sensor));
    sensor->SendSensorAndMeasurementAddedEvents();
    return sensor;
}

bool TalvoHardware::ValidateSensorExistence(ExperimentUID sensorID, Drovek::ISensor* sensor)
{
    if (sensor == nullptr)
        return false;
    if (GetSensor(sensorID) == sensor)
        return true;
    return mRemovedSensors.contains(sensor) && sensor->GetEUID() == sensorID;
}

bool TalvoHardware::IsSensorInConnectedList(TalvoSensor* sensor) const
{
    Drovek::SensorCollection connected;
    GetConnectedSensors(connected);
    return sensor != nullptr && connected.contains(sensor);
}

bool TalvoHardware::IsSensorInUnconnectedList(int sensorID) const
{
    for (Drovek::ISensor* sensor : mUnconnectedSensors) {
        const int id = sensor->GetSensorID();
        if (id == sensorID)
            return true;
        if (sensorID == 22128 && id != 21006
            && ((id >= 21001 && id <= 21010) || (id >= 21030 && id <= 21035)))
            return true;
    }
    return false;
}

bool TalvoHardware::CheckDuplicateSensorName(const QString& name)
{
    SensorNumberFactory* names = SensorNumberFactory::Instance();
    return names != nullptr && names->SensorNameUsed(name);
}

bool TalvoHardware::CheckForDuplicateSensors(const int& sensorID)
{
    const int alternate = DatasheetManager::instance()->FindMatchingAlternateSensorID(sensorID);
    int count = 0;
    for (Drovek::ISensor* sensor : GetConnectedSensors())
        if (TalvoHardwareSensorEditsNs::MatchesWithAlternate(sensor, sensorID, alternate))
            ++count;
    return count >= 2;
}

bool TalvoHardware::CheckForDuplicateSensorInOtherInterface(const int& sensorID)
{
    const int alternate = DatasheetManager::instance()->FindMatchingAlternateSensorID(sensorID);
    Drovek::IInterface* first = nullptr;
    bool seen = false;
    for (Drovek::ISensor* sensor : GetConnectedSensors()) {
        if (!TalvoHardwareSensorEditsNs::MatchesWithAlternate(sensor, sensorID, alternate))
            continue;
        if (!seen) {
            first = sensor->GetInterface();
            seen = true;
        } else if (sensor->GetInterface() != first) {
            return true;
        }
    }
    return false;
}

Drovek::SensorCollection TalvoHardware::GetSensorsEnabledAndOn()
{
    Drovek::SensorCollection sensors;
    for (Drovek::ISensor* sensor : GetConnectedSensors())
        if (sensor->IsSensorEnabledAndOn())
            sensors.append(sensor);
    return sensors;
}

Drovek::SensorCollection TalvoHardware::GetSensorsNoDigitalAdaptersNoFixedSampleRates()
{
    Drovek::SensorCollection sensors;
    for (Drovek::ISensor* sensor : GetSensors())
        if (!sensor->IsDigitalAdapter() && sensor->CanChangeSampleRate())
            sensors.append(sensor);
    return sensors;
}

bool TalvoHardware::AllSensorsTurnedOff()
{
    Drovek::SensorCollection sensors;
    GetAllSensors(sensors);
    return std::none_of(
        sensors.cbegin(), sensors.cend(), [](Drovek::ISensor* sensor) { return sensor->IsSensorTurnedOn(); });
}

QVector<double> TalvoHardware::GetSamplingPeriods()
{
    QVector<double> periods;
    Drovek::SensorCollection sensors;
    GetAllSensors(sensors);
    for (Drovek::ISensor* sensor : sensors)
        for (double period : sensor->GetSamplePeriods())
            if (!periods.contains(period))
                periods.append(period);
    std::sort(periods.begin(), periods.end());
    return periods;
}

Drovek::IInterfaceChannel* TalvoHardware::GetFreeInterfacePort(Drovek::ChannelType::Enum type)
{
    if (type == 5)
        return nullptr;
    if (type == 6)
        InitAVInterface();
    for (TalvoInterface* hardwareInterface : qAsConst(mInterfaces)) {
        if (hardwareInterface->GetInterfaceType() == 1057)
            continue;
        for (Drovek::IInterfaceChannel* channel : hardwareInterface->Channels()) {
            auto* port = dynamic_cast<TalvoInterfaceChannel*>(channel);
            if (port == nullptr || port->GetSensor() != nullptr || port->GetDigitalProbeID() != 0
                || port->GetChannelType() != type || port->IsOstrelExpansionPortChannel())
                continue;
            if (type == 2 && port->IsAnalogMinMaxVoltageChannel())
                continue;
            return port;
        }
    }
    return nullptr;
}

Drovek::IInterfaceChannel* TalvoHardware::GetFreeDigitalAdapterChannel()
{
    auto* adapters
        = dynamic_cast<KestromDigitalInterface*>(GetInterfaceOfType(ZData::InterfaceType::Enum(1)));
    return adapters != nullptr ? adapters->GetFreeChannel() : nullptr;
}

void TalvoHardware::OnDriverCreatedForInterface(Drovek::IInterface* hardwareInterface, bool created)
{
    if (hardwareInterface != nullptr && created && hardwareInterface->GetBLEDriver() != nullptr)
        GenerateUniqueInterfaceIDStrings(QualifyReason::DriverCreated, true);
}

bool TalvoHardware::RemoveDigitalAdapter(Drovek::ISensor* sensor)
{
    auto* adapter = dynamic_cast<TalvoSensor*>(sensor);
    auto* adapters = dynamic_cast<KestromDigitalInterface*>(mKestromDigitalInterface);
    if (adapter == nullptr || adapters == nullptr || !mInterfaces.contains(mKestromDigitalInterface)
        || adapters->GetAdapterIndex(adapter) == -1)
        return false;
    adapters->RemoveAdapter(adapter);
    adapters->CountAdapters();
    return true;
}

void TalvoHardware::RemoveDigitalAdaptersFromDisplacedList()
{
    auto* adapters = dynamic_cast<KestromDigitalInterface*>(mKestromDigitalInterface);
    for (int index = mUnconnectedSensors.size() - 1; index >= 0; --index) {
        auto* sensor = dynamic_cast<TalvoSensor*>(mUnconnectedSensors.at(index));
        if (sensor == nullptr || !sensor->IsDigitalAdapter())
            continue;
        if (adapters != nullptr)
            adapters->RemoveAdapter(sensor);
        mUnconnectedSensors.removeAt(index);
    }
}
