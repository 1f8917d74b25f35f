#include "interface/interfaces/TalvoDigitalInterface.h"

#include "hwresource/DatasheetManager.h"
#include "interface/api/HardwareEventArgs.h"
#include "interface/api/ICustomTimer.h"
#include "interface/api/IDrovek.h"
#include "interface/hub/TalvoHardware.h"
#include "interface/interfaces/DigitalEventRecord.h"
#include "interface/interfaces/KestromDigitalInterface.h"
#include "interface/interfaces/TalvoInterface.h"
#include "interface/interfaces/TalvoInterfaceChannel.h"
#include "interface/macros/TalvoMacroKinds.h"
#include "interface/sensors/TalvoMeasurement.h"
#include "interface/sensors/TalvoSensor.h"

#include <QDomDocument>
#include <QDomElement>

namespace TalvoDigitalInterfaceNs {

// Probe IDs of photogates; 21022 counts only as a counting probe.
bool IsPhotogateProbe(int probeID)
{
    return probeID == 22016 || probeID == 22020 || probeID == 22128 || probeID == 22133;
}

bool IsCountedProbe(int probeID)
{
    return probeID == 21022 || IsPhotogateProbe(probeID);
}

constexpr int kPhotogateGroup = 16;
// The two-input adapter with motion-sensor support.
constexpr int kMotionAdapterID = 1129;

Drovek::ICustomTimer* TimerOf(TalvoMeasurement* measurement)
{
    if (measurement == nullptr)
        return nullptr;
    return dynamic_cast<TalvoMacroCustomTimer*>(measurement->GetMacro());
}

TalvoMeasurement* MeasurementOf(Drovek::ICustomTimer* timer)
{
    return timer != nullptr ? dynamic_cast<TalvoMeasurement*>(timer->GetMeasurement()) : nullptr;
}

QVector<TalvoInterface*> Interfaces()
{
    QVector<TalvoInterface*> interfaces;
    if (TalvoHardware* hub = TalvoHardware::Instance())
        hub->GetAllInterfaces(interfaces);
    return interfaces;
}

bool IsDigital(const Drovek::IInterfaceChannel* channel)
{
    return channel != nullptr && channel->GetChannelType() == Drovek::ChannelType::OlderDigitalInput;
}

} // namespace TalvoDigitalInterfaceNs

TalvoDigitalInterface::TalvoDigitalInterface() = default;

TalvoDigitalInterface::~TalvoDigitalInterface()
{
    ReleaseCustomTimerSensor();
}

// Ports keep pointers to the timers; they let go before a timer is deleted.
void TalvoDigitalInterface::ForgetTimerOnChannels(Drovek::ICustomTimer* timer)
{
    for (TalvoInterface* hardwareInterface : TalvoDigitalInterfaceNs::Interfaces())
        for (Drovek::IInterfaceChannel* channel : hardwareInterface->Channels())
            while (channel->RemoveCustomTimerMeasurement(timer)) { }
}

void TalvoDigitalInterface::ReleaseCustomTimerSensor()
{
    if (mCustomTimerSensor == nullptr)
        return;
    for (Drovek::ICustomTimer* timer : GetCustomTimers())
        ForgetTimerOnChannels(timer);
    mCustomTimerSensor.reset();
}

Drovek::SensorCollection TalvoDigitalInterface::GetUserTimers()
{
    Drovek::SensorCollection timers;
    TalvoHardware* hub = TalvoHardware::Instance();
    if (hub == nullptr)
        return timers;
    Drovek::SensorCollection sensors;
    hub->GetAllSensors(sensors);
    for (Drovek::ISensor* sensor : qAsConst(sensors)) {
        auto* talvoSensor = dynamic_cast<TalvoSensor*>(sensor);
        if (talvoSensor == nullptr || talvoSensor->GetSensorID() == sCustomTimerSensorID
            || timers.contains(sensor))
            continue;
        if (talvoSensor->IsDigitalCounter() || talvoSensor->IsPhotogateTimerSensor())
            timers.append(sensor);
    }
    return timers;
}

Drovek::CustomTimerCollection TalvoDigitalInterface::GetCustomTimers()
{
    Drovek::CustomTimerCollection timers;
    if (mCustomTimerSensor == nullptr)
        return timers;
    for (TalvoMeasurement* measurement : mCustomTimerSensor->TalvoMeasurements())
        if (Drovek::ICustomTimer* timer = TalvoDigitalInterfaceNs::TimerOf(measurement))
            timers.append(timer);
    return timers;
}

Drovek::ICustomTimer* TalvoDigitalInterface::CreateCustomTimer(const QString& name)
{
    if (mCustomTimerSensor == nullptr && !CreateCustomTimer(true))
        return nullptr;
    return TalvoDigitalInterfaceNs::TimerOf(mCustomTimerSensor->CreateCustomTimerMeasurement(name, true));
}

bool TalvoDigitalInterface::CreateCustomTimer(bool raiseEvent)
{
    TalvoHardware* hub = TalvoHardware::Instance();
    TalvoSensor* created = hub != nullptr ? hub->CreateSensor(sCustomTimerSensorID) : nullptr;
    if (created == nullptr)
        return false;
    ReleaseCustomTimerSensor();
    mCustomTimerSensor.reset(created);
    if (raiseEvent) {
        Drovek::SensorEventArgs args(created);
        hub->SensorAdded.Fire(*hub, args);
    }
    return true;
}

bool TalvoDigitalInterface::RemoveCustomTimer(Drovek::ICustomTimer* timer, bool keep)
{
    TalvoMeasurement* measurement = TalvoDigitalInterfaceNs::MeasurementOf(timer);
    if (measurement == nullptr || mCustomTimerSensor == nullptr
        || mCustomTimerSensor->FindMeasurement(measurement->GetMeasurementID()) == nullptr)
        return false;
    if (!keep && mCustomTimerSensor->TalvoMeasurements().contains(measurement))
        ForgetTimerOnChannels(timer);
    return mCustomTimerSensor->RemoveCustomTimerMeasurement(measurement, keep);
}

bool TalvoDigitalInterface::RestoreCustomTimer(Drovek::ICustomTimer* timer)
{
    TalvoMeasurement* measurement = TalvoDigitalInterfaceNs::MeasurementOf(timer);
    if (measurement == nullptr || mCustomTimerSensor == nullptr)
        return false;
    const QVector<TalvoMeasurement*>& held = mCustomTimerSensor->TalvoMeasurements();
    if (held.size() == 1 && held.first()->GetMeasurementID() == measurement->GetMeasurementID()) {
        mCustomTimerSensor->RestoreCustomTimerMeasurement(held.first());
        return true;
    }
    if (mCustomTimerSensor->FindMeasurement(measurement->GetMeasurementID()) == nullptr)
        return false;
    return mCustomTimerSensor->RestoreCustomTimerMeasurement(measurement);
}

bool TalvoDigitalInterface::DeleteRemovedCustomTimer(Drovek::ICustomTimer*)
{
    return true;
}

Drovek::InterfaceChannelCollection TalvoDigitalInterface::GetAllDigitalChannels()
{
    Drovek::InterfaceChannelCollection channels;
    for (TalvoInterface* hardwareInterface : TalvoDigitalInterfaceNs::Interfaces())
        for (Drovek::IInterfaceChannel* channel : hardwareInterface->Channels())
            if (TalvoDigitalInterfaceNs::IsDigital(channel))
                channels.append(channel);
    return channels;
}

bool TalvoDigitalInterface::AllProbesBelongToDevice(Drovek::IInterface* device, Drovek::ISensor* sensor)
{
    for (TalvoInterface* hardwareInterface : TalvoDigitalInterfaceNs::Interfaces()) {
        if (hardwareInterface->GetInterfaceType() == ZData::InterfaceType::Enum(1)) {
            auto* adapters = dynamic_cast<KestromDigitalInterface*>(hardwareInterface);
            if (adapters != nullptr
                && adapters->HasProbeUnassociatedWithAdapter(dynamic_cast<TalvoSensor*>(sensor)))
                return false;
            continue;
        }
        for (Drovek::IInterfaceChannel* channel : hardwareInterface->Channels())
            if (TalvoDigitalInterfaceNs::IsDigital(channel) && channel->GetDigitalProbeID() != 0
                && channel->GetInterface() != device)
                return false;
    }
    return true;
}

bool TalvoDigitalInterface::HasPhotogates()
{
    DatasheetManager* library = DatasheetManager::instance();
    for (Drovek::IInterfaceChannel* channel : GetAllDigitalChannels()) {
        if (TalvoDigitalInterfaceNs::IsPhotogateProbe(channel->GetDigitalProbeID()))
            return true;
        const int sensorID = channel->GetSensor() != nullptr ? channel->GetSensor()->GetSensorID() : 0;
        if (library->IsSensorInGroup(sensorID, TalvoDigitalInterfaceNs::kPhotogateGroup))
            return true;
    }
    return false;
}

int TalvoDigitalInterface::NumPhotogates()
{
    int count = 0;
    for (Drovek::IInterfaceChannel* channel : GetAllDigitalChannels())
        if (TalvoDigitalInterfaceNs::IsCountedProbe(channel->GetDigitalProbeID()))
            ++count;
    return count;
}

int TalvoDigitalInterface::NumInterfacePhotogates(
    Drovek::IInterface* hardwareInterface, bool includeAdapterInputs)
{
    if (hardwareInterface == nullptr)
        return 0;
    int count = 0;
    const Drovek::InterfaceChannelCollection channels = hardwareInterface->Channels();
    for (Drovek::IInterfaceChannel* channel : channels)
        if (TalvoDigitalInterfaceNs::IsDigital(channel)
            && TalvoDigitalInterfaceNs::IsCountedProbe(channel->GetDigitalProbeID()))
            ++count;
    if (!includeAdapterInputs)
        return count;
    TalvoHardware* hub = TalvoHardware::Instance();
    auto* adapters = hub != nullptr && hub->HasKestromDigitalInterface()
        ? dynamic_cast<KestromDigitalInterface*>(hub->GetKestromDigitalInterface(false))
        : nullptr;
    if (adapters == nullptr)
        return count;
    for (Drovek::IInterfaceChannel* channel : channels) {
        auto* adapter = dynamic_cast<TalvoSensor*>(channel->GetSensor());
        if (adapter == nullptr || adapter->GetSensorID() != TalvoDigitalInterfaceNs::kMotionAdapterID)
            continue;
        for (Drovek::IInterfaceChannel* input : adapters->GetChannelsForDigitalAdapter(adapter))
            if (TalvoDigitalInterfaceNs::IsCountedProbe(input->GetDigitalProbeID()))
                ++count;
    }
    return count;
}

bool TalvoDigitalInterface::ProcessData(DigitalEventRecord& record)
{
    if (record.channel != nullptr)
        if (TalvoSensor* sensor = record.channel->GetTalvoSensor())
            sensor->ProcessDigitalEvent(record);
    if (mCustomTimerSensor != nullptr)
        mCustomTimerSensor->ProcessDigitalEvent(record);
    return true;
}

bool TalvoDigitalInterface::ConstructIndexToChannelMap(QMap<int, Drovek::IInterfaceChannel*>& map)
{
    map.clear();
    for (Drovek::IInterfaceChannel* channel : GetAllDigitalChannels())
        map.insert(channel->GetChannelID(), channel);
    return !map.isEmpty();
}

void TalvoDigitalInterface::UpdateCustomTimerMeasurementValidity()
{
    TalvoHardware* hub = TalvoHardware::Instance();
    for (Drovek::ICustomTimer* timer : GetCustomTimers()) {
        bool valid = true;
        for (int index = 0; index < timer->GetEventCount() && valid; ++index) {
            Drovek::IInterfaceChannel* channel = nullptr;
            Drovek::DigitalTimer::EventType type = Drovek::DigitalTimer::Blocked;
            if (!timer->GetEvent(index, channel, type))
                continue;
            auto* port = dynamic_cast<TalvoInterfaceChannel*>(channel);
            if (port == nullptr)
                continue;
            if (port->HasPlugDetect() && !port->IsPlugDetected())
                valid = false;
            else if (port->GetTalvoInterface() != nullptr
                && !port->GetTalvoInterface()->IsConnectedToHardware())
                valid = false;
        }
        TalvoMeasurement* measurement = TalvoDigitalInterfaceNs::MeasurementOf(timer);
        if (measurement == nullptr)
            continue;
        measurement->SetValid(valid);
        if (hub == nullptr)
            continue;
        if (valid) {
            Drovek::MeasurementAddedEventArgs args(measurement, false);
            hub->MeasurementAdded.Fire(*hub, args);
        } else {
            Drovek::MeasurementRemovedEventArgs args(measurement, false);
            hub->MeasurementRemoved.Fire(*hub, args);
        }
    }
}

bool TalvoDigitalInterface::IsChannelUsedByCustomTimer(Drovek::IInterfaceChannel* channel)
{
    if (channel == nullptr)
        return false;
    for (Drovek::ICustomTimer* timer : GetCustomTimers())
        for (int index = 0; index < timer->GetEventCount(); ++index) {
            Drovek::IInterfaceChannel* used = nullptr;
            Drovek::DigitalTimer::EventType type = Drovek::DigitalTimer::Blocked;
            if (timer->GetEvent(index, used, type) && used == channel)
                return true;
        }
    return false;
}

bool TalvoDigitalInterface::Save(QDomElement& interfaceElement)
{
    QDomDocument document = interfaceElement.ownerDocument();
    interfaceElement.setAttribute(QStringLiteral("Type"), 15);
    QDomElement channelElement = document.createElement(QStringLiteral("Channel"));
    channelElement.setAttribute(QStringLiteral("Index"), 0);
    interfaceElement.appendChild(channelElement);
    if (mCustomTimerSensor == nullptr)
        return true;
    QDomElement sensorElement = document.createElement(QStringLiteral("Sensor"));
    sensorElement.setAttribute(QStringLiteral("ID"), mCustomTimerSensor->GetSensorID());
    sensorElement.setAttribute(QStringLiteral("Name"), mCustomTimerSensor->GetName());
    sensorElement.setAttribute(QStringLiteral("EUID"), mCustomTimerSensor->GetEUID().toString());
    channelElement.appendChild(sensorElement);
    for (TalvoMeasurement* measurement : mCustomTimerSensor->TalvoMeasurements()) {
        QDomElement measurementElement = document.createElement(QStringLiteral("Measurement"));
        // The measurement's own saved state comes with the measurement model;
        // the timer needs its name back.
        measurementElement.setAttribute(QStringLiteral("Name"), measurement->GetName());
        SaveMeasurementEvents(measurement, measurementElement);
        sensorElement.appendChild(measurementElement);
    }
    return true;
}

bool TalvoDigitalInterface::SaveMeasurementEvents(
    TalvoMeasurement* measurement, QDomElement& measurementElement)
{
    Drovek::ICustomTimer* timer = TalvoDigitalInterfaceNs::TimerOf(measurement);
    if (timer == nullptr || timer->GetEventCount() == 0)
        return false;
    QDomDocument document = measurementElement.ownerDocument();
    QDomElement list = document.createElement(QStringLiteral("EventList"));
    for (int index = 0; index < timer->GetEventCount(); ++index) {
        Drovek::IInterfaceChannel* channel = nullptr;
        Drovek::DigitalTimer::EventType type = Drovek::DigitalTimer::Blocked;
        // An event without a port cannot be found again on open; it is left out.
        if (!timer->GetEvent(index, channel, type) || channel == nullptr)
            continue;
        QDomElement event = document.createElement(QStringLiteral("Event"));
        event.setAttribute(QStringLiteral("EventType"), int(type));
        event.setAttribute(QStringLiteral("Index"), channel->GetChannelID());
        list.appendChild(event);
    }
    measurementElement.appendChild(list);
    return true;
}

bool TalvoDigitalInterface::Open(QDomElement& interfaceElement)
{
    const QDomElement channelElement = interfaceElement.firstChildElement(QStringLiteral("Channel"));
    if (channelElement.isNull())
        return false;
    QDomElement sensorElement = channelElement.firstChildElement(QStringLiteral("Sensor"));
    if (sensorElement.isNull())
        return true;
    TalvoHardware* hub = TalvoHardware::Instance();
    TalvoSensor* created = hub != nullptr ? hub->CreateSensor(sCustomTimerSensorID) : nullptr;
    if (created == nullptr)
        return false;
    // A timer sensor opened again replaces the earlier one, which goes with
    // its measurements announced as removed.
    ReleaseCustomTimerSensor();
    mCustomTimerSensor.reset(created);
    created->OpenBasicAttributes(sensorElement);
    bool result = true;
    QDomElement measurementElement = sensorElement.firstChildElement(QStringLiteral("Measurement"));
    if (!measurementElement.isNull()) {
        QMap<int, Drovek::IInterfaceChannel*> channels;
        ConstructIndexToChannelMap(channels);
        for (; !measurementElement.isNull();
             measurementElement = measurementElement.nextSiblingElement(QStringLiteral("Measurement"))) {
            TalvoMeasurement* measurement = created->CreateCustomTimerMeasurement(
                measurementElement.attribute(QStringLiteral("Name")), false);
            if (measurement != nullptr && !OpenMeasurementEvents(measurement, measurementElement, channels)
                && !measurementElement.firstChildElement(QStringLiteral("EventList")).isNull())
                result = false;
        }
    }
    created->SendSensorAndMeasurementAddedEvents();
    return result;
}

bool TalvoDigitalInterface::OpenMeasurementEvents(TalvoMeasurement* measurement,
    QDomElement& measurementElement, const QMap<int, Drovek::IInterfaceChannel*>& channels)
{
    Drovek::ICustomTimer* timer = TalvoDigitalInterfaceNs::TimerOf(measurement);
    const QDomElement list = measurementElement.firstChildElement(QStringLiteral("EventList"));
    if (timer == nullptr || list.isNull())
        return false;
    bool result = true;
    for (QDomElement event = list.firstChildElement(QStringLiteral("Event")); !event.isNull();
         event = event.nextSiblingElement(QStringLiteral("Event"))) {
        const int type = event.attribute(QStringLiteral("EventType")).toInt();
        Drovek::IInterfaceChannel* channel = channels.value(event.attribute(QStringLiteral("Index")).toInt());
        if (channel == nullptr) {
            result = false;
            continue;
        }
        channel->AddCustomTimerMeasurement(timer);
        timer->AppendEvent(channel, Drovek::DigitalTimer::EventType(type));
    }
    return result;
}
