// Building an interface's ports and outputs from its library entry, output
// ports appended later, removing and restoring outputs, switching the
// outputs that follow sampling, and deleting every port with what it holds.
#include "interface/interfaces/TalvoInterface.h"

#include "base/format/ZNumberFormatter.h"
#include "hwresource/DatasheetManager.h"
#include "hwresource/ZHWResourceInfo.h"
#include "interface/api/HardwareEventArgs.h"
#include "interface/hub/TalvoHardware.h"
#include "interface/interfaces/TalvoInterfaceChannel.h"
#include "interface/outputs/TalvoOutput.h"
#include "interface/sensors/TalvoSensor.h"

#include <QDomElement>

#include <cmath>

namespace TalvoInterfaceChannelsNs {

// A decimal attribute; missing or unreadable text reads as 0.
int ReadInt(const QDomElement& element, const char* name)
{
    return element.attribute(QLatin1String(name)).toInt();
}

Drovek::ChannelType::Enum ChannelTypeOf(const QString& word)
{
    if (word == QLatin1String("Kestrom"))
        return Drovek::ChannelType::SensorPort;
    if (word == QLatin1String("KVAnalog"))
        return Drovek::ChannelType::OlderAnalogInput;
    if (word == QLatin1String("KVDigital"))
        return Drovek::ChannelType::OlderDigitalInput;
    if (word == QLatin1String("Output"))
        return Drovek::ChannelType::Output;
    return Drovek::ChannelType::Other;
}

} // namespace TalvoInterfaceChannelsNs

int TalvoInterface::GetChannelCount() const
{
    return mChannels->size();
}

TalvoInterfaceChannel* TalvoInterface::GetChannel(int index) const
{
    if (index < 0 || index >= mChannels->size())
        return nullptr;
    return mChannels->at(index);
}

const TalvoInterfaceChannels& TalvoInterface::GetChannelList() const
{
    return *mChannels;
}

TalvoInterfaceChannels& TalvoInterface::ChannelList()
{
    return *mChannels;
}

int TalvoInterface::GetChannelIndex(const Drovek::IInterfaceChannel* channel) const
{
    if (channel == nullptr)
        return -1;
    for (int index = 0; index < mChannels->size(); ++index)
        if (mChannels->at(index) == channel)
            return index;
    return -1;
}

void TalvoInterface::AppendChannel(std::unique_ptr<TalvoInterfaceChannel> channel)
{
    if (channel == nullptr)
        return;
    channel->SetInterface(this);
    mChannels->append(channel.release());
}

bool TalvoInterface::BuildFromDatasheet(ZData::InterfaceType::Enum type)
{
    QDomElement element;
    if (!DatasheetManager::instance()->GetInterfaceDatasheet(type, element) || element.isNull())
        return false;
    ZHWResourceInfo* texts = ZHWResourceInfo::Instance();
    mSensorsMutuallyExclusive = TalvoInterfaceChannelsNs::ReadInt(element, "MutuallyExclusive") != 0;
    mName = texts->GetLocalizedInterfaceName(element.attribute(QStringLiteral("NameTag")));
    mHasSensorDisplayOrder = TalvoInterfaceChannelsNs::ReadInt(element, "HasSensorDisplayOrder") == 1;

    for (QDomElement port = element.firstChildElement(QStringLiteral("Channel")); !port.isNull();
         port = port.nextSiblingElement(QStringLiteral("Channel"))) {
        auto channel = std::make_unique<TalvoInterfaceChannel>();
        channel->SetInterface(this);
        channel->SetChannelID(TalvoInterfaceChannelsNs::ReadInt(port, "ID"));
        const bool plugDetect = TalvoInterfaceChannelsNs::ReadInt(port, "PlugDetect") != 0;
        channel->SetPlugDetect(plugDetect);
        channel->SetPlugDetected(!plugDetect);

        const QString tag = port.attribute(QStringLiteral("ChannelIDTag"));
        if (!tag.isEmpty()) {
            channel->SetIDTag(tag, false);
        } else {
            const QString qualifier = port.attribute(QStringLiteral("ChannelQualifier"));
            const QString localized
                = qualifier.isEmpty() ? QString() : texts->GetLocalizedSensorMeasurementName(qualifier);
            if (!localized.isEmpty())
                channel->SetIDTag(localized, true);
            else
                channel->SetNoIDTag();
        }

        int ordinal = TalvoInterfaceChannelsNs::ReadInt(port, "Ordinal");
        QString name = texts->GetLocalizedSensorName(port.attribute(QStringLiteral("NameTag")));
        if (ordinal != 0)
            name = name.arg(ZNumberFormatter::IntegerToString(ordinal, false, false));
        else
            ordinal = TalvoInterfaceChannelsNs::ReadInt(port, "OrdinalPos");
        channel->SetName(name);

        channel->SetChannelType(
            TalvoInterfaceChannelsNs::ChannelTypeOf(port.attribute(QStringLiteral("Type"))));
        if (mHasSensorDisplayOrder)
            channel->SetSensorDisplayOrder(TalvoInterfaceChannelsNs::ReadInt(port, "SensorDisplayOrder"));

        const int outputType = TalvoInterfaceChannelsNs::ReadInt(port, "OutputType");
        if (outputType != 0) {
            auto output = std::make_unique<TalvoOutput>(Drovek::OutputDeviceType::Enum(outputType));
            output->SetOutputName(name);
            output->SetInterface(this);
            output->SetOrdinal(ordinal);
            // Owned by this interface through the port; freed by DeleteChannels.
            channel->SetOutput(output.release());
        }
        mChannels->append(channel.release());
    }
    return true;
}

bool TalvoInterface::AppendOutputChannel(Drovek::OutputDeviceType::Enum type, bool)
{
    auto channel = std::make_unique<TalvoInterfaceChannel>();
    channel->SetInterface(this);
    channel->SetChannelID(mChannels->size());
    channel->SetPlugDetect(false);
    channel->SetPlugDetected(true);
    channel->SetChannelType(Drovek::ChannelType::Output);
    auto output = std::make_unique<TalvoOutput>(type);
    output->SetInterface(this);
    // Owned by this interface through the port; freed by DeleteChannels.
    channel->SetOutput(output.release());
    mChannels->append(channel.release());
    return true;
}

bool TalvoInterface::RemoveOutput(Drovek::IInterfaceChannel* channel, bool keep)
{
    const int index = GetChannelIndex(channel);
    if (index < 0)
        return false;
    TalvoInterfaceChannel* port = mChannels->at(index);
    TalvoOutput* output = port->GetTalvoOutput();
    port->RemoveOutput();
    port->SetOutput(nullptr);
    // With keep the caller holds the output for an undo.
    if (!keep)
        delete output;
    return true;
}

bool TalvoInterface::RestoreOutput(TalvoOutput* output, Drovek::IInterfaceChannel* channel)
{
    const int index = GetChannelIndex(channel);
    if (index < 0)
        return false;
    TalvoInterfaceChannel* port = mChannels->at(index);
    port->SetOutput(output);
    port->RestoreOutput();
    if (output != nullptr)
        if (Drovek::IDrovek* hub = Drovek::Hardware()) {
            Drovek::OutputChangedEventArgs args(output, true);
            hub->OutputAdded.Fire(*output, args);
        }
    return true;
}

void TalvoInterface::EnableAutoOutputs(int first, int last, bool enable)
{
    TalvoHardware* hub = TalvoHardware::Instance();
    if ((hub != nullptr && hub->IsBusy()) || last < first)
        return;
    for (int index = first; index <= last && index < mChannels->size(); ++index) {
        if (index < 0)
            continue;
        TalvoOutput* output = mChannels->at(index)->GetTalvoOutput();
        if (output == nullptr || output->GetOutputEnabledType() != Drovek::OutputEnabledType::Automatic)
            continue;
        output->SetOutputEnabled(enable);
        if (enable && output->GetResetToZeroForAuto())
            output->ResetToZeroForAuto();
    }
}

bool TalvoInterface::StopSampling()
{
    for (TalvoInterfaceChannel* channel : qAsConst(*mChannels)) {
        TalvoSensor* sensor = channel->GetTalvoSensor();
        if (sensor != nullptr && sensor->IsSensorEnabledAndOn())
            sensor->FinalizeMeasurements();
    }
    return true;
}

void TalvoInterface::DeleteChannels()
{
    TalvoInterfaceChannels& channels = *mChannels;
    Drovek::IDrovek* hub = Drovek::Hardware();
    for (int index = 0; index < channels.size(); ++index) {
        TalvoInterfaceChannel* channel = channels.at(index);
        if (channel == nullptr)
            continue;
        if (TalvoSensor* sensor = channel->GetTalvoSensor()) {
            for (int later = index + 1; later < channels.size(); ++later) {
                TalvoInterfaceChannel* other = channels.at(later);
                if (other == nullptr || other->GetSensor() == nullptr
                    || other->GetSensor()->GetEUID() != sensor->GetEUID())
                    continue;
                sensor->RemoveInputChannel(other);
                delete other;
                channels[later] = nullptr;
            }
            if (hub != nullptr && hub->SensorRemoved.HasDelegates()) {
                sensor->RemoveAllMeasurements(false);
                Drovek::SensorEventArgs args(sensor);
                hub->SensorRemoved.Fire(*hub, args);
            }
            channel->BindSensor(nullptr, 0);
            delete sensor;
        }
        if (TalvoOutput* output = channel->GetTalvoOutput()) {
            const double volts = output->GetOutputVoltage();
            if (volts != 0.0 || std::isnan(volts)) {
                output->SetOutputVoltage(0.0);
                SetOutputVoltage(output);
            }
            channel->SetOutput(nullptr);
            delete output;
        }
    }
    for (TalvoInterfaceChannel* channel : qAsConst(channels))
        delete channel;
    channels.clear();
}
