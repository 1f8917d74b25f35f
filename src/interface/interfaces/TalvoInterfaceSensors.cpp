// Sensors on an interface's ports: detection of plugged and unplugged
// sensors, the questions about the sensors on the ports, and adding,
// removing and restoring sensors by hand. The hub's events come in fixed
// orders because the experiment, the repository and the displays react to
// them.
#include "interface/interfaces/TalvoInterface.h"

#include "hwresource/DataSheet.h"
#include "hwresource/DatasheetManager.h"
#include "interface/ZInterfaceLog.h"
#include "interface/api/HardwareEventArgs.h"
#include "interface/hub/TalvoHardware.h"
#include "interface/interfaces/KestromDigitalInterface.h"
#include "interface/interfaces/TalvoInterfaceChannel.h"
#include "interface/macros/TalvoMeasurementMacro.h"
#include "interface/sensors/TalvoMeasurement.h"
#include "interface/sensors/TalvoSensor.h"

#include <QDomDocument>
#include <QDomElement>

namespace TalvoInterfaceSensorsNs {

// The adapter through which an older-family analog sensor is plugged into a
// Kestrom port.
constexpr int kAnalogAdapterID = 221;
// Library groups: older-family analog sensors, digital probes, photogates.
constexpr int kKVAnalogGroup = 6;
constexpr int kDigitalProbeGroup = 7;
constexpr int kPhotogateGroup = 16;
// The computer's camera sensor.
constexpr int kCameraSensorID = 33000;

void Raise(ZEvent<Drovek::IDrovek&, Drovek::SensorEventArgs&>& event, TalvoSensor* sensor)
{
    Drovek::IDrovek* hub = Drovek::Hardware();
    if (hub == nullptr || sensor == nullptr)
        return;
    Drovek::SensorEventArgs args(sensor);
    event.Fire(*hub, args);
}

TalvoHardware* Hub()
{
    return TalvoHardware::Instance();
}

KestromDigitalInterface* DigitalAdapters(bool create)
{
    TalvoHardware* hub = Hub();
    if (hub == nullptr || (!create && !hub->HasKestromDigitalInterface()))
        return nullptr;
    return dynamic_cast<KestromDigitalInterface*>(hub->GetKestromDigitalInterface(create));
}

void OnSensorsChanged()
{
    if (TalvoHardware* hub = Hub())
        hub->OnSensorAddedOrRemoved();
}

// An older-family analog port takes a group-6 sensor's digital reading from
// measurement 4 instead of measurement 0.
void AdjustForAnalogPort(QDomElement& sensorElement)
{
    QDomElement first = DataSheet::FindMeasurement(sensorElement, 0);
    QDomElement fourth = DataSheet::FindMeasurement(sensorElement, 4);
    if (first.isNull() || fourth.isNull())
        return;
    first.setAttribute(QStringLiteral("DataSize"), QStringLiteral("0"));
    fourth.setAttribute(QStringLiteral("Type"), QStringLiteral("RawDigital"));
    fourth.setAttribute(QStringLiteral("DataSize"), QStringLiteral("8"));
    fourth.removeAttribute(QStringLiteral("Inputs"));
}

// Sets both stored periods of a sensor to its actual one and announces it.
void RenewSamplePeriod(Drovek::ISensor* sensor)
{
    auto* talvoSensor = dynamic_cast<TalvoSensor*>(sensor);
    if (talvoSensor == nullptr)
        return;
    talvoSensor->ResetSamplePeriods(talvoSensor->GetSamplePeriod(true));
    if (Drovek::IDrovek* hub = Drovek::Hardware()) {
        Drovek::SensorEventArgs args(talvoSensor);
        hub->SensorSamplePeriodChanged.Fire(*hub, args);
    }
}

} // namespace TalvoInterfaceSensorsNs

bool TalvoInterface::OnAutoDetectSensorAdded(
    int channel, int sensorID, bool& queried, bool createOnly, bool announceConnected)
{
    namespace Ns = TalvoInterfaceSensorsNs;
    if (channel < 0 || channel >= mChannels->size() || sensorID < 1)
        return false;
    if (!CanAutoAddSensor(channel, sensorID))
        return false;
    TalvoHardware* hub = TalvoHardware::Instance();
    TalvoInterfaceChannel* port = mChannels->at(channel);
    TalvoSensor* existing = port->GetTalvoSensor();

    if (!createOnly) {
        // The sensor already on the port is back.
        if (existing != nullptr
            && (existing->GetSensorID() == sensorID
                || (sensorID == Ns::kAnalogAdapterID && existing->IsKVAnalogSensor()))) {
            existing->InitMeasurementValidity();
            UpdateFactoryCalData(channel);
            Ns::Raise(hub->SensorConnected, existing);
            return true;
        }

        // A disconnected sensor of that ID comes back, possibly from another port.
        int interfaceIndex = -1;
        int channelIndex = -1;
        TalvoSensor* disconnected = hub != nullptr
            ? hub->FindDisconnectedSensorMatch(sensorID, interfaceIndex, channelIndex)
            : nullptr;
        if (disconnected != nullptr) {
            disconnected->SetMarkedDisconnected(false);
            if (disconnected == existing) {
                Ns::Raise(hub->SensorConnected, disconnected);
                return true;
            }
            hub->RemoveDisconnectedSensor(interfaceIndex, channelIndex);
            Ns::Raise(hub->SensorRemoved, disconnected);
            port->BindSensor(disconnected, 0);
            disconnected->SetInputChannels({ port });
            disconnected->SetInterface(this);
            disconnected->InitMeasurementValidity();
            UpdateFactoryCalData(channel);
            Ns::OnSensorsChanged();
            Ns::Raise(hub->SensorAdded, disconnected);
            Ns::Raise(hub->SensorConnected, disconnected);
            Ns::Raise(hub->SensorChannelIDNameChanged, disconnected);
            if (disconnected->IsDigitalAdapter())
                if (KestromDigitalInterface* adapters = Ns::DigitalAdapters(false))
                    for (Drovek::IInterfaceChannel* input :
                        adapters->GetChannelsForDigitalAdapter(disconnected))
                        if (auto* onInput = dynamic_cast<TalvoSensor*>(input->GetSensor())) {
                            adapters->UpdateUniqueChannelIDStrings();
                            Ns::Raise(hub->SensorChannelIDNameChanged, onInput);
                        }
            hub->FindAndRemoveDisconnectedInterfaces();
            if (existing != nullptr && existing->GetSensorID() != sensorID)
                MoveExistingSensorFromChannel(existing, true);
            return true;
        }

        // A sensor set up by hand while nothing was plugged in.
        if (existing != nullptr && existing->GetSensorID() != sensorID) {
            port->BindSensor(nullptr, 0);
            MoveExistingSensorFromChannel(existing, true);
            existing = nullptr;
        }
        TalvoSensor* waiting = hub != nullptr ? hub->RemoveUnconnectedSensor(sensorID) : nullptr;
        if (waiting != nullptr) {
            if (waiting->IsDigitalAdapter())
                Ns::DigitalAdapters(true);
            port->BindSensor(waiting, 0);
            waiting->SetInputChannels({ port });
            waiting->SetInterface(this);
            waiting->InitMeasurementValidity();
            UpdateFactoryCalData(channel);
            Ns::OnSensorsChanged();
            Ns::Raise(hub->SensorConnected, waiting);
            Ns::Raise(hub->SensorChannelIDNameChanged, waiting);
            return true;
        }
    }

    // A new sensor from its datasheet: the library's, else the sensor's own.
    QDomDocument document;
    QDomElement element = document.createElement(QStringLiteral("Sensor"));
    document.appendChild(element);
    if (!DatasheetManager::instance()->GetDatasheet(sensorID, element)
        && !ReadSensorDatasheet(channel, element)) {
        qCDebug(
            lcInterface, "Failed to read datasheet from the sensor (channel=%d, id=%d)\n", channel, sensorID);
        return false;
    }
    if (port->GetChannelType() == Drovek::ChannelType::OlderAnalogInput
        && DatasheetManager::instance()->IsSensorInGroup(sensorID, Ns::kKVAnalogGroup))
        Ns::AdjustForAnalogPort(element);
    if (hub != nullptr && !hub->QuerySensorSupported(sensorID)) {
        port->BindSensor(nullptr, 0);
        return false;
    }
    TalvoSensor* created = hub != nullptr ? hub->CreateSensor(element) : nullptr;
    if (created == nullptr)
        return false;
    created->SetInterface(this);
    if (hub->IsOpening() || hub->IsPollingAfterOpen()) {
        Drovek::SensorQueryEventArgs query(created);
        hub->CanAddAutoDetectedSensor.Fire(*hub, query);
        queried = true;
        if (!query.mAnswer) {
            delete created;
            return false;
        }
    }
    created->InitMeasurementValidity();
    created->SetInputChannels({ port });
    port->BindSensor(created, 0);
    if (created->IsDigitalAdapter())
        if (KestromDigitalInterface* adapters = Ns::DigitalAdapters(true))
            adapters->AddAdapter(created, channel);
    UpdateFactoryCalData(channel);
    created->SetSpecialSettings();
    Ns::OnSensorsChanged();
    created->SendSensorAndMeasurementAddedEvents();
    if (announceConnected && created->IsSensorConnected())
        Ns::Raise(hub->SensorConnected, created);
    return true;
}

bool TalvoInterface::OnAutoDetectSensorRemoved(int channel)
{
    namespace Ns = TalvoInterfaceSensorsNs;
    if (channel < 0 || channel >= mChannels->size())
        return false;
    TalvoInterfaceChannel* port = mChannels->at(channel);
    TalvoSensor* sensor = port->GetTalvoSensor();
    TalvoHardware* hub = TalvoHardware::Instance();
    if (sensor == nullptr || hub == nullptr)
        return false;
    if (!sensor->CanRemoveSensor()) {
        Ns::Raise(hub->SensorDisconnected, sensor);
        return false;
    }
    if (sensor->IsDigitalAdapter())
        if (KestromDigitalInterface* adapters = Ns::DigitalAdapters(false)) {
            adapters->RemoveAdapter(sensor);
            if (adapters->CountAdapters() == 0)
                hub->RemoveInterface(adapters, true, false);
        }
    port->BindSensor(nullptr, 0);
    Ns::OnSensorsChanged();
    Ns::Raise(hub->SensorDisconnected, sensor);
    sensor->RemoveAllMeasurements(false);
    Ns::Raise(hub->SensorRemoved, sensor);
    delete sensor;
    return true;
}

void TalvoInterface::MoveExistingSensorFromChannel(TalvoSensor* sensor, bool detach)
{
    namespace Ns = TalvoInterfaceSensorsNs;
    TalvoHardware* hub = TalvoHardware::Instance();
    if (sensor == nullptr || hub == nullptr)
        return;
    if (!sensor->CanRemoveSensor() || hub->IsOpening()) {
        if (detach)
            sensor->SetInterface(nullptr);
        hub->AddUnconnectedSensor(static_cast<Drovek::ISensor*>(sensor));
        Ns::Raise(hub->SensorDisconnected, sensor);
        Ns::Raise(hub->SensorChannelIDNameChanged, sensor);
        return;
    }
    sensor->RemoveAllMeasurements(true);
    hub->MoveSensorToRemovedList(sensor, hub->FindSensorChannel(sensor));
    Ns::Raise(hub->SensorRemoved, sensor);
}

// The instrument calibrations the sensor keeps in its memory, for each
// measurement that takes polynomial calibrations.
void TalvoInterface::RetrieveInstrumentCalibrations(TalvoSensor* sensor)
{
    for (TalvoMeasurement* measurement : sensor->TalvoMeasurements())
        if (measurement->GetMacro() != nullptr && measurement->GetMacro()->GetPolyCal() != nullptr)
            measurement->RetrieveInstrumentCalibrationsFromSensor();
}

bool TalvoInterface::UpdateFactoryCalData(int channel)
{
    if (channel < 0 || channel >= mChannels->size())
        return false;
    TalvoSensor* sensor = mChannels->at(channel)->GetTalvoSensor();
    if (sensor == nullptr)
        return false;
    if (KestromDigitalInterface* adapters = TalvoInterfaceSensorsNs::DigitalAdapters(true))
        adapters->UpdateFactoryCalibrations();
    const int count = sensor->GetNumFactoryCalibrations();
    if (count == 0) {
        RetrieveInstrumentCalibrations(sensor);
        return true;
    }
    QVector<double> values;
    if (!ReadSensorFactoryCalData(channel, count, values) || values.size() < count) {
        qCDebug(lcInterface, "Failed to read factory calibration data from the sensor\n");
        return false;
    }
    if (!sensor->ApplyFactoryCalibrations(count, values.constData())) {
        qCDebug(lcInterface, "Failed to apply %d factory calibrations data to sensor %d\n", count,
            sensor->GetSensorID());
        return false;
    }
    RetrieveInstrumentCalibrations(sensor);
    return true;
}

void TalvoInterface::GetConnectedSensors(TalvoSensorVector& sensors) const
{
    sensors.clear();
    const TalvoInterfaceChannels& channels = *mChannels;
    if (mHasSensorDisplayOrder) {
        for (int order = 0; order < channels.size(); ++order)
            for (TalvoInterfaceChannel* channel : channels)
                if (channel->GetSensor() != nullptr && channel->GetSensorDisplayOrder() == order) {
                    // A sensor on several ports is listed once.
                    TalvoSensor* sensor = channel->GetTalvoSensor();
                    if (sensor != nullptr && !sensors.contains(sensor))
                        sensors.append(sensor);
                    break;
                }
        return;
    }
    for (int index = 0; index < channels.size(); ++index) {
        TalvoSensor* sensor = channels.at(index)->GetTalvoSensor();
        if (sensor == nullptr)
            continue;
        bool later = false;
        for (int next = index + 1; next < channels.size() && !later; ++next)
            later = channels.at(next)->GetSensor() == sensor;
        if (!later)
            sensors.append(sensor);
    }
}

bool TalvoInterface::IsSensorConnected(Drovek::IInterfaceChannel* channel)
{
    const int index = GetChannelIndex(channel);
    if (index < 0)
        return false;
    TalvoInterfaceChannel* port = mChannels->at(index);
    if (!IsConnectedToHardware() || !IsChannelConnectedToHardware(port))
        return false;
    const auto plugged = [](const TalvoInterfaceChannel* candidate) {
        return !candidate->HasPlugDetect() || candidate->IsPlugDetected();
    };
    Drovek::ISensor* sensor = port->GetSensor();
    if (sensor != nullptr && sensor->GetNumInputs() > 1 && index + 1 < mChannels->size()
        && mChannels->at(index + 1)->GetSensor() == sensor)
        return plugged(port) && plugged(mChannels->at(index + 1));
    return plugged(port);
}

TalvoInterfaceChannel* TalvoInterface::GetSensorChannel(const TalvoSensor* sensor) const
{
    return mChannels->FindChannel(sensor);
}

TalvoInterfaceChannel* TalvoInterface::GetOutputChannel(const TalvoOutput* output) const
{
    if (output == nullptr)
        return nullptr;
    for (TalvoInterfaceChannel* channel : qAsConst(*mChannels))
        if (channel->GetTalvoOutput() == output)
            return channel;
    return nullptr;
}

int TalvoInterface::GetSensorIndex(const TalvoSensor* sensor)
{
    int position = 0;
    for (TalvoInterfaceChannel* channel : qAsConst(*mChannels)) {
        Drovek::ISensor* held = channel->GetSensor();
        if (held == nullptr)
            continue;
        if (sensor != nullptr && held == sensor)
            return position;
        ++position;
    }
    return -1;
}

namespace TalvoInterfaceSensorsNs {

// The ports a sensor of inputs inputs takes from the given ones: the rule
// the hand-added sensors and the hardware set-up share. False when the
// ports run out.
bool GatherPorts(const TalvoInterface& owner, TalvoInterfaceChannels& ports, int inputs)
{
    if (ports.isEmpty())
        return false;
    int next = ports.first()->GetChannelID();
    while (ports.size() < inputs) {
        if (owner.GetInterfaceType() == ZData::InterfaceType::Enum(1)) {
            // Adapter inputs pair by position: 0 with 1, 2 with 3.
            const int position = owner.GetChannelIndex(ports.first());
            if (position >= 0 && position % 2 == 1 && next > 0) {
                if (TalvoInterfaceChannel* before = owner.GetChannel(next - 1))
                    ports.prepend(before);
            } else if (TalvoInterfaceChannel* after = owner.GetChannel(next + 1)) {
                ports.append(after);
            }
            return true;
        }
        TalvoInterfaceChannel* after = owner.GetChannel(next + 1);
        if (after == nullptr)
            return false;
        ports.append(after);
        ++next;
    }
    return true;
}

TalvoInterfaceChannels OwnPorts(const Drovek::InterfaceChannelCollection& channels)
{
    TalvoInterfaceChannels ports;
    for (Drovek::IInterfaceChannel* channel : channels)
        if (auto* port = dynamic_cast<TalvoInterfaceChannel*>(channel))
            ports.append(port);
    return ports;
}

// The library's datasheet of the sensor into element; false, with the
// debug line, when the library has none.
bool LibraryDatasheet(int sensorID, QDomElement& element)
{
    if (sensorID >= 1 && !DatasheetManager::instance()->GetDatasheet(sensorID, element)) {
        qCDebug(lcInterface).noquote() << "AddSensor: Could not find datasheet for sensor " << sensorID;
        return false;
    }
    return true;
}

int NumInputs(const QDomElement& element)
{
    return element.attribute(QStringLiteral("NumInputs"), QStringLiteral("1")).toInt();
}

// Takes a sensor that may not be removed off the interface, to the hub's
// unconnected list.
void Displace(TalvoSensor* sensor)
{
    TalvoHardware* hub = TalvoHardware::Instance();
    sensor->SetInterface(nullptr);
    if (hub == nullptr)
        return;
    hub->AddUnconnectedSensor(static_cast<Drovek::ISensor*>(sensor));
    Raise(hub->SensorDisconnected, sensor);
}

} // namespace TalvoInterfaceSensorsNs

Drovek::ISensor* TalvoInterface::AddSensor(Drovek::IInterfaceChannel* channel, int sensorID, bool opening)
{
    if (channel == nullptr)
        return nullptr;
    return AddSensor(Drovek::InterfaceChannelCollection { channel }, sensorID, false, opening);
}

Drovek::ISensor* TalvoInterface::AddSensor(
    const Drovek::InterfaceChannelCollection& channels, int sensorID, bool, bool opening)
{
    namespace Ns = TalvoInterfaceSensorsNs;
    TalvoHardware* hub = TalvoHardware::Instance();
    DatasheetManager* library = DatasheetManager::instance();
    if (library->IsSensorInGroup(sensorID, Ns::kDigitalProbeGroup)) {
        if (!channels.isEmpty() && channels.first() != nullptr)
            channels.first()->SetDigitalProbeID(sensorID);
        return nullptr;
    }
    TalvoInterfaceChannels ports = Ns::OwnPorts(channels);
    if (ports.isEmpty())
        return nullptr;
    QDomDocument document;
    QDomElement element = document.createElement(QStringLiteral("Sensor"));
    document.appendChild(element);
    if (!Ns::LibraryDatasheet(sensorID, element))
        return nullptr;
    const int inputs = Ns::NumInputs(element);
    if (!Ns::GatherPorts(*this, ports, inputs))
        return nullptr;
    for (int index = 1; index < ports.size(); ++index)
        if (ports.at(index)->GetChannelType() != Drovek::ChannelType::OlderDigitalInput) {
            qCDebug(lcInterface).noquote()
                << "AddSensor: channel index " << ports.at(index)->GetChannelID() << " is not digital";
            return nullptr;
        }

    // Clear what is in the way.
    for (TalvoInterfaceChannel* port : qAsConst(ports)) {
        TalvoSensor* sensor = port->GetTalvoSensor();
        if (sensor == nullptr)
            continue;
        if (sensor->GetNumInputs() > 1 && ports.size() == 1) {
            for (int index = 0; index < mChannels->size(); ++index) {
                TalvoInterfaceChannel* holder = mChannels->at(index);
                TalvoSensor* held = holder->GetTalvoSensor();
                if (held == nullptr || held->GetSensorID() != sensor->GetSensorID()
                    || held->GetNumInputs() <= 1)
                    continue;
                if (held->CanRemoveSensor()) {
                    RemoveSensor(holder, false, false, nullptr);
                } else {
                    Ns::Displace(held);
                    holder->BindSensor(nullptr, 0);
                    if (index + 1 < mChannels->size())
                        mChannels->at(index + 1)->BindSensor(nullptr, 0);
                }
                break;
            }
        } else if (sensor->GetSensorID() == Ns::kAnalogAdapterID && IsKestromInterface()) {
            RemoveSensor(port, true, false, nullptr);
        } else if (sensor->CanRemoveSensor()) {
            RemoveSensor(port, true, false, nullptr);
        } else {
            Ns::Displace(sensor);
            port->BindSensor(nullptr, 0);
        }
    }
    if (sensorID < 1) {
        Ns::OnSensorsChanged();
        return nullptr;
    }
    if (ports.size() == 1 && ports.first()->GetChannelType() == Drovek::ChannelType::OlderAnalogInput
        && library->IsSensorInGroup(sensorID, Ns::kKVAnalogGroup))
        Ns::AdjustForAnalogPort(element);

    if (!opening && hub != nullptr)
        if (TalvoSensor* reused = hub->FindDisconnectedSensor(sensorID)) {
            AddSensorInfo(ports, reused, inputs, 0);
            Ns::OnSensorsChanged();
            Ns::Raise(hub->SensorAdded, reused);
            Ns::Raise(hub->SensorChannelIDNameChanged, reused);
            reused->SetSpecialSettings();
            if (reused->IsSensorMarkedAsDisconnected()) {
                reused->SetMarkedDisconnected(false);
                if (reused->IsSensorConnected())
                    Ns::Raise(hub->SensorConnected, reused);
            }
            return reused;
        }

    TalvoSensor* created = hub != nullptr ? hub->CreateSensor(element) : nullptr;
    if (created == nullptr)
        return nullptr;
    if (sensorID == Ns::kCameraSensorID)
        created->SetAVDeviceID(hub->GetTempAVDeviceID());
    AddSensorInfo(ports, created, inputs, 0);
    Ns::OnSensorsChanged();
    const TalvoInterfaceChannel* first = ports.first();
    if (first->HasPlugDetect() && !first->IsPlugDetected()
        && first->GetChannelType() == Drovek::ChannelType::OlderDigitalInput)
        for (TalvoMeasurement* measurement : created->TalvoMeasurements())
            measurement->SetValid(false);
    created->SetSpecialSettings();
    if (!opening) {
        created->SendSensorAndMeasurementAddedEvents();
        Ns::Raise(hub->SensorChannelIDNameChanged, created);
    }
    for (Drovek::ISensor* associated : GetSensorsWithAssociatedSampleRates(created))
        Ns::RenewSamplePeriod(associated);
    Ns::RenewSamplePeriod(created);
    return created;
}

void TalvoInterface::AddSensorInfo(
    TalvoInterfaceChannels& ports, TalvoSensor* sensor, unsigned long count, int)
{
    namespace Ns = TalvoInterfaceSensorsNs;
    if (sensor == nullptr)
        return;
    sensor->SetInterface(this);
    sensor->SetInputChannels({});
    for (int index = 0; index < int(count) && index < ports.size(); ++index) {
        TalvoInterfaceChannel* port = ports.at(index);
        sensor->AppendInputChannel(port);
        port->BindSensor(sensor, index);
    }
    sensor->ResolveDetectorChannels(false);
    if (sensor->IsDigitalAdapter() && !ports.isEmpty())
        if (KestromDigitalInterface* adapters = Ns::DigitalAdapters(true))
            adapters->AddAdapter(sensor, ports.first()->GetChannelID());
    const int sensorID = sensor->GetSensorID();
    if (sensorID == 266 || sensorID == 2055
        || DatasheetManager::instance()->IsSensorInGroup(sensorID, Ns::kPhotogateGroup))
        if (KestromDigitalInterface* adapters = Ns::DigitalAdapters(true))
            adapters->UpdateFactoryCalibrations();
}

bool TalvoInterface::HasEnoughChannels(int sensorID, const Drovek::InterfaceChannelCollection& channels) const
{
    namespace Ns = TalvoInterfaceSensorsNs;
    TalvoInterfaceChannels ports = Ns::OwnPorts(channels);
    if (ports.isEmpty())
        return false;
    QDomDocument document;
    QDomElement element = document.createElement(QStringLiteral("Sensor"));
    document.appendChild(element);
    if (sensorID >= 1 && !DatasheetManager::instance()->GetDatasheet(sensorID, element))
        return false;
    if (!Ns::GatherPorts(*this, ports, Ns::NumInputs(element)))
        return false;
    if (ports.size() > 1)
        for (const TalvoInterfaceChannel* port : qAsConst(ports))
            if (port->GetChannelType() != Drovek::ChannelType::OlderDigitalInput || !port->HasIDTag()
                || port->GetSensor() != nullptr || port->IsOstrelExpansionPortDigitalChannel())
                return false;
    return true;
}

Drovek::InterfaceChannelCollection TalvoInterface::FindTwoPortChannels(
    int sensorID, Drovek::IInterfaceChannel* channel)
{
    namespace Ns = TalvoInterfaceSensorsNs;
    Drovek::InterfaceChannelCollection result { channel };
    auto* start = dynamic_cast<TalvoInterfaceChannel*>(channel);
    QDomDocument document;
    QDomElement element = document.createElement(QStringLiteral("Sensor"));
    document.appendChild(element);
    if (!Ns::LibraryDatasheet(sensorID, element))
        return result;
    if (start == nullptr || Ns::NumInputs(element) <= 1)
        return result;
    TalvoInterfaceChannels ports;
    ports.append(start);
    Ns::GatherPorts(*this, ports, Ns::NumInputs(element));
    result.clear();
    for (TalvoInterfaceChannel* port : qAsConst(ports))
        result.append(port);
    return result;
}

bool TalvoInterface::RemoveSensor(Drovek::IInterfaceChannel* channel, bool undoable, bool toUnconnected,
    Drovek::IInterfaceChannel* probeChannel)
{
    namespace Ns = TalvoInterfaceSensorsNs;
    auto* port = dynamic_cast<TalvoInterfaceChannel*>(channel);
    TalvoSensor* sensor = port != nullptr ? port->GetTalvoSensor() : nullptr;
    if (sensor == nullptr)
        return false;
    TalvoHardware* hub = TalvoHardware::Instance();
    const Drovek::InterfaceChannelCollection held
        = hub != nullptr ? hub->FindSensorChannel(sensor) : Drovek::InterfaceChannelCollection {};
    const bool measurementsFirst = !sensor->IsAnalogAdapter() && !toUnconnected;
    if (measurementsFirst)
        sensor->RemoveAllMeasurements(undoable);
    const Drovek::SensorCollection associated = GetSensorsWithAssociatedSampleRates(sensor);
    for (TalvoInterfaceChannel* holder : qAsConst(*mChannels)) {
        if (holder->GetSensor() != sensor)
            continue;
        holder->BindSensor(nullptr, 0);
        if (holder == probeChannel)
            holder->SetProbe(0, QString());
    }
    Ns::OnSensorsChanged();
    if (toUnconnected) {
        if (hub != nullptr)
            hub->AddUnconnectedSensor(static_cast<Drovek::ISensor*>(sensor));
    } else if (!measurementsFirst) {
        sensor->RemoveAllMeasurements(undoable);
    }
    if (hub != nullptr) {
        Ns::Raise(hub->SensorRemoved, sensor);
        Ns::Raise(hub->SensorChannelIDNameChanged, sensor);
    }
    for (Drovek::ISensor* other : associated)
        Ns::RenewSamplePeriod(other);
    if (toUnconnected)
        return true;
    if (undoable) {
        if (hub != nullptr)
            hub->MoveSensorToRemovedList(sensor, held);
    } else {
        if (hub != nullptr)
            hub->RemoveSensorFromRemovedList(sensor);
        delete sensor;
    }
    return true;
}

bool TalvoInterface::RemoveSensor(
    Drovek::IInterfaceChannel* channel, Drovek::ISensor* replacement, bool undoable)
{
    namespace Ns = TalvoInterfaceSensorsNs;
    auto* port = dynamic_cast<TalvoInterfaceChannel*>(channel);
    TalvoSensor* sensor = port != nullptr ? port->GetTalvoSensor() : nullptr;
    if (sensor == nullptr)
        return false;
    TalvoHardware* hub = TalvoHardware::Instance();
    const Drovek::InterfaceChannelCollection held
        = hub != nullptr ? hub->FindSensorChannel(sensor) : Drovek::InterfaceChannelCollection {};
    sensor->RemoveAllMeasurements(undoable);
    auto* substitute = dynamic_cast<TalvoSensor*>(replacement);
    for (TalvoInterfaceChannel* holder : qAsConst(*mChannels))
        if (holder->GetSensor() == sensor)
            holder->BindSensor(substitute, 0);
    if (hub != nullptr) {
        Ns::Raise(hub->SensorRemoved, sensor);
        Ns::Raise(hub->SensorChannelIDNameChanged, sensor);
    }
    if (undoable && hub != nullptr)
        hub->MoveSensorToRemovedList(sensor, held);
    else
        delete sensor;
    return true;
}

bool TalvoInterface::RemoveSensorAndClearAllChannels(Drovek::IInterfaceChannel* channel, bool undoable)
{
    namespace Ns = TalvoInterfaceSensorsNs;
    auto* port = dynamic_cast<TalvoInterfaceChannel*>(channel);
    TalvoSensor* sensor = port != nullptr ? port->GetTalvoSensor() : nullptr;
    if (sensor == nullptr)
        return false;
    TalvoHardware* hub = TalvoHardware::Instance();
    const Drovek::InterfaceChannelCollection held
        = hub != nullptr ? hub->FindSensorChannel(sensor) : Drovek::InterfaceChannelCollection {};
    if (!sensor->IsAnalogAdapter())
        sensor->RemoveAllMeasurements(undoable);
    const Drovek::SensorCollection associated = GetSensorsWithAssociatedSampleRates(sensor);
    for (TalvoInterfaceChannel* holder : qAsConst(*mChannels))
        if (holder->GetSensor() == sensor) {
            holder->BindSensor(nullptr, 0);
            holder->SetProbe(0, QString());
        }
    Ns::OnSensorsChanged();
    sensor->RemoveAllMeasurements(undoable);
    if (hub != nullptr) {
        Ns::Raise(hub->SensorRemoved, sensor);
        Ns::Raise(hub->SensorChannelIDNameChanged, sensor);
    }
    for (Drovek::ISensor* other : associated)
        Ns::RenewSamplePeriod(other);
    if (undoable) {
        if (hub != nullptr)
            hub->MoveSensorToRemovedList(sensor, held);
    } else {
        if (hub != nullptr)
            hub->RemoveSensorFromRemovedList(sensor);
        delete sensor;
    }
    return true;
}

bool TalvoInterface::RestoreSensor(TalvoSensor* sensor, const Drovek::InterfaceChannelCollection& channels)
{
    namespace Ns = TalvoInterfaceSensorsNs;
    if (sensor == nullptr || sensor->GetInterface() != this)
        return false;
    TalvoHardware* hub = TalvoHardware::Instance();
    sensor->SetInputChannels({});
    bool restored = false;
    for (int index = 0; index < mChannels->size(); ++index) {
        TalvoInterfaceChannel* port = mChannels->at(index);
        if (!channels.contains(port))
            continue;
        // The real sensor of that ID is plugged in there: it wins.
        TalvoSensor* present = port->GetTalvoSensor();
        if (TalvoHardware::IsKestromType(GetInterfaceType()) && IsConnectedToHardware() && present != nullptr
            && present->GetSensorID() == sensor->GetSensorID())
            return false;
        port->BindSensor(sensor, index);
        sensor->AppendInputChannel(port);
        sensor->RestoreAllMeasurements();
        restored = true;
    }
    if (restored && hub != nullptr)
        hub->RemoveSensorFromRemovedList(sensor);
    if (hub != nullptr)
        Ns::Raise(hub->SensorChannelIDNameChanged, sensor);
    return restored;
}
