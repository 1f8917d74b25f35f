#include "interface/interfaces/KestromDigitalInterface.h"

#include "base/text/QStringHelper.h"
#include "base/text/ZResourceManager.h"
#include "hwresource/DatasheetManager.h"
#include "hwresource/ZHWResourceInfo.h"
#include "interface/api/HardwareEventArgs.h"
#include "interface/hub/TalvoHardware.h"
#include "interface/interfaces/TalvoInterfaceChannel.h"
#include "interface/sensors/TalvoSensor.h"

#include <QDomDocument>
#include <QDomElement>

namespace KestromDigitalInterfaceNs {

// The numbered text of the interface's name.
constexpr unsigned int kNameText = 37002;

// Inputs of the adapter whose third input is no photogate.
bool HasPhotogateInputs(int adapterID)
{
    return adapterID == 266 || adapterID == 2055;
}

int NumInputsOf(const TalvoSensor* sensor)
{
    return sensor != nullptr ? sensor->GetNumInputs() : 0;
}

} // namespace KestromDigitalInterfaceNs

KestromDigitalInterface::KestromDigitalInterface()
{
    SetInterfaceID(ZData::InterfaceType::Enum(1));
    const ZResourceManager& texts = ZResourceManager::sInstance;
    mName = texts.HasStringResource(KestromDigitalInterfaceNs::kNameText)
        ? texts.LoadStringResource(KestromDigitalInterfaceNs::kNameText)
        : QStringLiteral("Kestrom Digital");
}

KestromDigitalInterface::~KestromDigitalInterface()
{
    ClearAllInputs();
    TalvoInterface::ResetInterface();
}

int KestromDigitalInterface::AdapterInputCount(int sensorID)
{
    switch (sensorID) {
    case 266:
    case 2055:
        return 4;
    case 1128:
    case 1129:
        return 2;
    default:
        return 0;
    }
}

bool KestromDigitalInterface::ConnectToHardware(const QString&)
{
    return true;
}

bool KestromDigitalInterface::IsConnectedToHardware()
{
    return !mAdapterSlots.isEmpty() && mAdapterSlots.first().mAdapter != nullptr;
}

bool KestromDigitalInterface::KeepDisconnectedInterface()
{
    for (const DigitalAdapterSlot& slot : qAsConst(mAdapterSlots)) {
        if (slot.mAdapter == nullptr || !SlotFits(slot))
            continue;
        for (int input = 0; input < slot.mInputs.size(); ++input)
            if (GetChannel(slot.mFirstChannel + input)->GetSensor() != nullptr)
                return true;
    }
    return false;
}

void KestromDigitalInterface::OnSensorAddedOrRemoved()
{
    PreStartSampling();
}

void KestromDigitalInterface::ResetInterface()
{
    ClearAllInputs();
    TalvoInterface::ResetInterface();
}

bool KestromDigitalInterface::SlotFits(const DigitalAdapterSlot& slot) const
{
    return slot.mFirstChannel >= 0 && slot.mFirstChannel + slot.mInputs.size() <= GetChannelCount();
}

void KestromDigitalInterface::AppendDigitalChannels(int count)
{
    for (int made = 0; made < count; ++made) {
        auto channel = std::make_unique<TalvoInterfaceChannel>();
        channel->SetChannelID(GetChannelCount());
        channel->SetPlugDetect(true);
        channel->SetPlugDetected(false);
        channel->SetChannelType(Drovek::ChannelType::OlderDigitalInput);
        AppendChannel(std::move(channel));
    }
}

bool KestromDigitalInterface::AddAdapter(TalvoSensor* adapter, int port)
{
    const int inputs = adapter != nullptr ? AdapterInputCount(adapter->GetSensorID()) : 0;
    if (inputs == 0 || GetAdapterIndex(adapter) >= 0)
        return false;
    for (DigitalAdapterSlot& slot : mAdapterSlots)
        if (slot.mAdapter == nullptr && slot.mInputs.size() == inputs) {
            slot.mAdapter = adapter;
            UpdateUniqueChannelIDStrings();
            return true;
        }
    int first = 0;
    for (const DigitalAdapterSlot& slot : qAsConst(mAdapterSlots))
        first += slot.mInputs.size();
    AppendDigitalChannels(first + inputs - GetChannelCount());
    DigitalAdapterSlot slot;
    slot.mAdapter = adapter;
    slot.mPort = port;
    slot.mFirstChannel = first;
    slot.mLastLevels = 0;
    slot.mInputs.resize(inputs);
    mAdapterSlots.append(slot);
    UpdateUniqueChannelIDStrings();
    if (Drovek::IDrovek* hub = Drovek::Hardware()) {
        Drovek::InterfaceEventArgs args(this);
        hub->InterfaceAdded.Fire(*hub, args);
    }
    return true;
}

bool KestromDigitalInterface::AddAdapterAtPosition(TalvoSensor* adapter, int slot)
{
    if (adapter == nullptr || AdapterInputCount(adapter->GetSensorID()) == 0 || GetAdapterIndex(adapter) >= 0
        || slot < 0 || slot >= mAdapterSlots.size())
        return false;
    mAdapterSlots[slot].mAdapter = adapter;
    return true;
}

void KestromDigitalInterface::UpdateUniqueChannelIDStrings()
{
    ZHWResourceInfo* texts = ZHWResourceInfo::Instance();
    const QString format = texts->GetLocalizedInterfaceName(QStringLiteral("DAPortJoin"));
    TalvoHardware* hub = TalvoHardware::Instance();
    for (const DigitalAdapterSlot& slot : qAsConst(mAdapterSlots)) {
        if (!SlotFits(slot))
            break;
        const QString base = slot.mAdapter != nullptr ? slot.mAdapter->GetUniqueChannelIDString() : QString();
        for (int input = 0; input < slot.mInputs.size(); ++input) {
            TalvoInterfaceChannel* channel = GetChannel(slot.mFirstChannel + input);
            const QString tag = format.arg(base, QString::number(input + 1));
            channel->SetIDTag(tag, false);
            QString probeName = QStringHelper::BuildDataName(
                texts->GetLocalizedSensorName(channel->GetDigitalProbeID()), tag, false, false);
            if (slot.mAdapter != nullptr
                && KestromDigitalInterfaceNs::HasPhotogateInputs(slot.mAdapter->GetSensorID()) && input != 2
                && hub != nullptr)
                probeName = hub->GetPortivaFormatString().arg(probeName);
            channel->SetProbe(channel->GetDigitalProbeID(), probeName);
        }
    }
}

void KestromDigitalInterface::RemoveAdapter(TalvoSensor* adapter)
{
    if (adapter == nullptr)
        return;
    for (DigitalAdapterSlot& slot : mAdapterSlots)
        if (slot.mAdapter == adapter) {
            slot.mAdapter = nullptr;
            return;
        }
}

int KestromDigitalInterface::CountAdapters() const
{
    int count = 0;
    for (const DigitalAdapterSlot& slot : mAdapterSlots)
        if (slot.mAdapter != nullptr)
            ++count;
    return count;
}

int KestromDigitalInterface::CountAllAdapters() const
{
    return mAdapterSlots.size();
}

TalvoSensor* KestromDigitalInterface::GetAdapterAtIndex(int slot) const
{
    if (slot < 0 || slot >= mAdapterSlots.size())
        return nullptr;
    return mAdapterSlots.at(slot).mAdapter;
}

TalvoSensor* KestromDigitalInterface::GetAdapterAtChannel(int channel, int& input) const
{
    if (channel < 0 || channel >= GetChannelCount())
        return nullptr;
    const DigitalAdapterSlot* found = nullptr;
    for (const DigitalAdapterSlot& slot : mAdapterSlots)
        if (slot.mFirstChannel <= channel)
            found = &slot;
    if (found == nullptr)
        return nullptr;
    input = channel - found->mFirstChannel;
    return found->mAdapter;
}

TalvoSensor* KestromDigitalInterface::GetDigitalAdapterForSensor(
    const Drovek::IInterfaceChannel* channel) const
{
    int input = 0;
    return GetDigitalAdapterForSensor(channel, input);
}

TalvoSensor* KestromDigitalInterface::GetDigitalAdapterForSensor(
    const Drovek::IInterfaceChannel* channel, int& input) const
{
    const int index = GetChannelIndex(channel);
    if (index < 0)
        return nullptr;
    for (const DigitalAdapterSlot& slot : mAdapterSlots)
        if (SlotFits(slot) && index >= slot.mFirstChannel
            && index < slot.mFirstChannel + slot.mInputs.size()) {
            input = index - slot.mFirstChannel;
            return slot.mAdapter;
        }
    return nullptr;
}

Drovek::InterfaceChannelCollection KestromDigitalInterface::GetChannelsForDigitalAdapter(
    const TalvoSensor* adapter) const
{
    Drovek::InterfaceChannelCollection channels;
    if (adapter == nullptr)
        return channels;
    for (const DigitalAdapterSlot& slot : mAdapterSlots) {
        if (slot.mAdapter != adapter)
            continue;
        if (SlotFits(slot))
            for (int input = 0; input < slot.mInputs.size(); ++input)
                channels.append(GetChannel(slot.mFirstChannel + input));
        break;
    }
    return channels;
}

TalvoInterfaceChannel* KestromDigitalInterface::GetInputChannel(const TalvoSensor* adapter, int input) const
{
    if (adapter == nullptr)
        return nullptr;
    for (const DigitalAdapterSlot& slot : mAdapterSlots)
        if (slot.mAdapter == adapter && input >= 0 && input < slot.mInputs.size()
            && slot.mFirstChannel + input < GetChannelCount())
            return GetChannel(slot.mFirstChannel + input);
    return nullptr;
}

int KestromDigitalInterface::GetAdapterIndex(const TalvoSensor* adapter) const
{
    if (adapter == nullptr)
        return -1;
    for (int index = 0; index < mAdapterSlots.size(); ++index)
        if (mAdapterSlots.at(index).mAdapter == adapter)
            return index;
    return -1;
}

int KestromDigitalInterface::GetPortIndex(TalvoSensor* sensor)
{
    if (sensor == nullptr)
        return -1;
    const int channel = GetChannelIndex(GetSensorChannel(sensor));
    if (channel < 0)
        return -1;
    for (const DigitalAdapterSlot& slot : qAsConst(mAdapterSlots))
        if (slot.mFirstChannel + slot.mInputs.size() > channel)
            return slot.mPort;
    return -1;
}

void KestromDigitalInterface::ClearAllInputs()
{
    mAdapterSlots.clear();
    TalvoHardware* hub = TalvoHardware::Instance();
    TalvoInterfaceChannels& channels = ChannelList();
    for (TalvoInterfaceChannel* channel : qAsConst(channels)) {
        TalvoSensor* sensor = channel->GetTalvoSensor();
        if (sensor == nullptr)
            continue;
        // A sensor on several inputs goes with all of them.
        for (TalvoInterfaceChannel* holder : qAsConst(channels))
            if (holder->GetSensor() == sensor)
                holder->BindSensor(nullptr, 0);
        if (hub != nullptr) {
            Drovek::SensorEventArgs args(sensor);
            hub->SensorRemoved.Fire(*hub, args);
        }
        delete sensor;
    }
    // The ports go with their slots; no other interface refers to them.
    qDeleteAll(channels);
    channels.clear();
}

void KestromDigitalInterface::ClearChannel(TalvoSensor* sensor)
{
    if (sensor == nullptr)
        return;
    for (TalvoInterfaceChannel* channel : ChannelList())
        if (channel->GetSensor() == sensor) {
            channel->BindSensor(nullptr, 0);
            sensor->RemoveAllMeasurements(false);
        }
}

void KestromDigitalInterface::RemoveTimersForDigitalAdapter(Drovek::ISensor* adapter)
{
    TalvoHardware* hub = TalvoHardware::Instance();
    if (adapter == nullptr || hub == nullptr)
        return;
    for (const DigitalAdapterSlot& slot : QVector<DigitalAdapterSlot>(mAdapterSlots)) {
        if (slot.mAdapter != adapter || !SlotFits(slot))
            continue;
        for (int input = 0; input < slot.mInputs.size(); ++input)
            if (Drovek::ISensor* sensor = GetChannel(slot.mFirstChannel + input)->GetSensor())
                hub->RemoveSensor(sensor, true, nullptr);
    }
}

bool KestromDigitalInterface::CanRemoveAdapter(const TalvoSensor* adapter) const
{
    for (const DigitalAdapterSlot& slot : mAdapterSlots) {
        if (slot.mAdapter != adapter || adapter == nullptr || !SlotFits(slot))
            continue;
        for (int input = 0; input < slot.mInputs.size(); ++input) {
            const TalvoInterfaceChannel* channel = GetChannel(slot.mFirstChannel + input);
            if (channel->GetSensor() != nullptr || channel->GetDigitalProbeID() != 0)
                return false;
        }
    }
    return true;
}

bool KestromDigitalInterface::HasProbeUnassociatedWithAdapter(const TalvoSensor* adapter) const
{
    for (const DigitalAdapterSlot& slot : mAdapterSlots) {
        if (slot.mAdapter == adapter || !SlotFits(slot))
            continue;
        for (int input = 0; input < slot.mInputs.size(); ++input) {
            const TalvoInterfaceChannel* channel = GetChannel(slot.mFirstChannel + input);
            if (channel->GetSensor() != nullptr || channel->GetDigitalProbeID() != 0)
                return true;
        }
    }
    return false;
}

TalvoInterfaceChannel* KestromDigitalInterface::GetFreeChannel() const
{
    for (const DigitalAdapterSlot& slot : mAdapterSlots) {
        if (slot.mAdapter == nullptr || !SlotFits(slot))
            continue;
        for (int input = 0; input < slot.mInputs.size(); ++input)
            if (GetChannel(slot.mFirstChannel + input)->GetSensor() == nullptr)
                return GetChannel(slot.mFirstChannel + input);
    }
    return nullptr;
}

bool KestromDigitalInterface::Save(QDomElement& interfaceElement)
{
    TalvoInterface::Save(interfaceElement);
    QDomDocument document = interfaceElement.ownerDocument();
    for (const DigitalAdapterSlot& slot : qAsConst(mAdapterSlots)) {
        QDomElement adapterElement = document.createElement(QStringLiteral("Adapter"));
        if (slot.mAdapter != nullptr)
            adapterElement.setAttribute(QStringLiteral("EUID"), slot.mAdapter->GetEUID().toString());
        adapterElement.setAttribute(QStringLiteral("Index"), slot.mFirstChannel);
        adapterElement.setAttribute(QStringLiteral("Size"), slot.mInputs.size());
        interfaceElement.appendChild(adapterElement);
    }
    return true;
}

bool KestromDigitalInterface::Open(QDomElement& interfaceElement)
{
    mAdapterSlots.clear();
    // A saved file names at most this many ports; larger indexes are damage.
    constexpr int kMaxPorts = 4096;
    for (QDomElement channel = interfaceElement.firstChildElement(QStringLiteral("Channel"));
         !channel.isNull(); channel = channel.nextSiblingElement(QStringLiteral("Channel"))) {
        bool ok = false;
        const int index = channel.attribute(QStringLiteral("Index")).toInt(&ok);
        if (ok && index >= 0 && index < kMaxPorts && GetChannelCount() <= index)
            AppendDigitalChannels(index + 1 - GetChannelCount());
    }
    TalvoHardware* hub = TalvoHardware::Instance();
    int first = 0;
    for (QDomElement adapter = interfaceElement.firstChildElement(QStringLiteral("Adapter"));
         !adapter.isNull(); adapter = adapter.nextSiblingElement(QStringLiteral("Adapter"))) {
        int size = adapter.attribute(QStringLiteral("Size")).toInt();
        if (size == 0)
            size = 2;
        if (size < 0 || size > 4)
            continue;
        DigitalAdapterSlot slot;
        if (hub != nullptr)
            slot.mAdapter = dynamic_cast<TalvoSensor*>(
                hub->GetSensor(ExperimentUID(QUuid(adapter.attribute(QStringLiteral("EUID"))))));
        slot.mPort = 0;
        slot.mLastLevels = 0;
        slot.mFirstChannel = first;
        slot.mInputs.resize(size);
        mAdapterSlots.append(slot);
        first += size;
    }
    TalvoInterface::Open(interfaceElement);
    if (mAdapterSlots.isEmpty())
        for (int pair = 0; pair + 1 < GetChannelCount(); pair += 2) {
            DigitalAdapterSlot slot;
            slot.mPort = 0;
            slot.mLastLevels = 0;
            slot.mFirstChannel = pair;
            slot.mInputs.resize(2);
            mAdapterSlots.append(slot);
        }
    return true;
}
